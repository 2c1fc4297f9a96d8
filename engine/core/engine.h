// The engine: owns the game objects, runs the frame loop, the timed sequences, scene loading and
// object templates.
//
// Frame order (Engine::Frame), the one place it is written down:
//   1. subsystems' BeginFrame (input is read here)
//   2. pending Start calls
//   3. zero or more physics steps, each: every FixedUpdate, then the subsystems' PhysicsStep
//      (the Bullet step, then trigger and collision reports); the frame after a scene load makes
//      at most one, so the time the load took is not made up
//   4. pending Start calls, then every Update
//   5. timed sequences resume
//   6. every LateUpdate
//   7. subsystems' Render
//   8. deferred destruction, then a requested scene change; subsystems' EndFrame
//
// What a callback adds during a pass waits for the next pass; what it destroys is skipped at once
// and removed at step 8.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace eng {

// A piece of the platform that hooks into the frame loop (physics, renderer, input, audio, ...).
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void BeginFrame() {}
  virtual void PhysicsStep(float /*dt*/) {}
  virtual void Render() {}
  virtual void EndFrame() {}
  // Called before a scene's objects are destroyed and after the new scene is built.
  virtual void BeforeSceneUnload() {}
  virtual void AfterSceneLoaded() {}
};

// Builds a scene's objects. Awake and OnEnable run after the builder returns.
using SceneBuilder = std::function<void()>;
// Builds one object tree for Instantiate by resource name.
using PrefabFactory = std::function<GameObject*()>;

// A template reference as a scene field: names a registered factory.
struct Prefab {
  std::string resource;
  bool valid() const { return !resource.empty(); }
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that the free functions below act on. Set on construction.
  static Engine& Current();
  static bool HasCurrent();
  void MakeCurrent();

  Time time;
  Random random;

  // --- Frame loop ---------------------------------------------------------------------------
  // Runs one frame of realDeltaTime seconds (already capped by the host as it likes).
  void Frame(double realDeltaTime);
  bool quitRequested() const { return quitRequested_; }
  void Quit() { quitRequested_ = true; }

  // --- Objects ------------------------------------------------------------------------------
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // Takes effect at the end of the frame (or after delay seconds of scaled time).
  void Destroy(GameObject* obj, float delay = 0.0f);
  void Destroy(Component* c, float delay = 0.0f);
  // Removes at once; for tests and teardown.
  void DestroyImmediate(GameObject* obj);
  void DontDestroyOnLoad(GameObject* obj);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // Changes whenever an object may have become findable: made, built, re-parented, given a
  // component or made active in the hierarchy. A lookup that found nothing need not run again
  // until it changes (destroying or deactivating only takes results away). Renaming or
  // re-tagging an object alone does not change it.
  std::uint64_t structureVersion() const { return structureVersion_; }
  void NoteStructureChange() { ++structureVersion_; }

  // Active objects only (active in the hierarchy, not destroyed), in creation order; the
  // components of one object in their own order. Each looks only at the objects or components
  // that can match (see SearchIndex).
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType() const {
    Component* c = index_.FirstOfType(std::type_index(typeid(T)), &IsOfType<T>);
    return c ? dynamic_cast<T*>(c) : nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : index_.AllOfType(std::type_index(typeid(T)), &IsOfType<T>))
      out.push_back(dynamic_cast<T*>(c));
    return out;
  }

  // --- Templates ----------------------------------------------------------------------------
  // A name is registered once: a second registration of it is refused with an error line and
  // false (the first factory stays).
  bool RegisterPrefab(std::string resource, PrefabFactory factory);
  bool HasPrefab(std::string_view resource) const;
  // Builds a copy; nullptr (and a log line) for an unknown name.
  GameObject* Instantiate(std::string_view resource, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);
  GameObject* Instantiate(std::string_view resource, Transform* parent = nullptr);
  GameObject* Instantiate(const Prefab& p, Vec3 position, Quat rotation,
                          Transform* parent = nullptr) {
    return Instantiate(p.resource, position, rotation, parent);
  }

  // --- Scenes -------------------------------------------------------------------------------
  // A build index and a scene name are registered once: a second registration of either is
  // refused with an error line and false (the first scene stays).
  bool RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
  // Requests a load at the end of this frame.
  void LoadScene(std::string_view name);
  void LoadScene(int buildIndex);
  // Loads at once (start-up and tests).
  void LoadSceneNow(int buildIndex);
  bool HasScene(int buildIndex) const { return scenes_.count(buildIndex) != 0; }
  int activeSceneIndex() const { return activeScene_; }
  const std::string& activeSceneName() const;
  int sceneLoadCount() const { return sceneLoads_; }
  // Builds objects with Awake/OnEnable held back until fn returns, as a scene load does.
  void Build(const std::function<void()>& fn);

  // --- Layers -------------------------------------------------------------------------------
  int NameToLayer(std::string_view name) const;  // -1 when unknown
  std::string LayerToName(int layer) const;
  void SetLayerName(int layer, std::string name);
  int GetMask(std::initializer_list<std::string_view> names) const;

  // --- Subsystems ---------------------------------------------------------------------------
  template <class T>
  T* AddSubsystem(std::unique_ptr<T> s) {
    T* raw = s.get();
    subsystemIndex_[std::type_index(typeid(T))] = raw;
    subsystems_.push_back(std::move(s));
    return raw;
  }
  template <class T>
  T* GetSubsystem() const {
    auto it = subsystemIndex_.find(std::type_index(typeid(T)));
    return it == subsystemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // --- Timed sequences ----------------------------------------------------------------------
  SequenceHandle StartSequence(Component* owner, Routine routine);
  // Starts child for the sequence parentId, which resumes once child ends. Returns child's id.
  std::uint64_t StartChildSequence(std::uint64_t parentId, Routine child);
  void StopSequence(SequenceHandle h);
  void StopAllSequences(Component* owner);
  bool IsRunning(SequenceHandle h) const;
  size_t runningSequenceCount() const;

  // --- Internal, for GameObject and Component -----------------------------------------------
  void Refresh(Component* c);
  void OnComponentAttached(Component* c);
  void OnDeactivated(GameObject* obj);
  bool buildingScene() const { return buildDepth_ > 0; }
  void OnComponentRemoved(Component* c);
  SearchIndex& searchIndex() const { return index_; }

 private:
  template <class T>
  static bool IsOfType(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
  }

  struct SequenceEntry {
    std::uint64_t id;
    Component* owner;
    Routine::Handle handle;
    std::uint64_t parentId;  // sequence waiting for this one, 0 if none
    bool stopped;
    bool running;
  };
  struct DelayedDestroy {
    Ref<Object> target;
    GameObject* obj;
    Component* comp;
    double at;
  };
  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };

  void RunPendingStarts();
  GameObject* InstantiateWith(std::string_view resource,
                              const std::function<void(GameObject*)>& place);
  void ResumeSequences();
  bool ReadyToResume(const detail::RoutinePromise& p) const;
  void Resume(size_t index);
  std::uint64_t AddSequence(Component* owner, Routine routine, std::uint64_t parentId);
  SequenceEntry* FindSequence(std::uint64_t id);
  void DestroyAllObjects();
  void FlushDestroyed();
  void MarkDestroyed(GameObject* obj);
  void DestroyNow(GameObject* obj);
  void DestroyComponentNow(Component* c);
  void FinishBuild();
  void CollectGarbageSequences();
  void DoLoadScene(int index);

  std::vector<std::unique_ptr<GameObject>> objects_;
  // Per pass (FixedUpdate, Update, LateUpdate): the components it calls, in creation order;
  // nulls compacted at frame end.
  enum { kFixedPass = 0, kUpdatePass = 1, kLatePass = 2, kPassCount = 3 };
  std::vector<Component*> passes_[kPassCount];
  size_t passNulls_[kPassCount] = {0, 0, 0};
  static constexpr size_t kNotInPass = static_cast<size_t>(-1);
  size_t passAt_[kPassCount] = {kNotInPass, kNotInPass, kNotInPass};  // slot being called
  size_t passEnd_[kPassCount] = {0, 0, 0};
  void RunPass(int pass);
  void DropFromPass(int pass, size_t slot);
  void ReturnToPasses(Component* c);
  double accumulator_ = 0.0;
  // Set by a scene load: the next frame's time (mostly the load itself) makes at most one
  // physics step instead of a burst of catch-up steps.
  bool dropBacklog_ = false;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> buildQueue_;
  std::vector<DelayedDestroy> delayed_;
  // Destroyed and not yet removed (step 8 removes them): objects, and components whose object
  // lives on.
  std::vector<GameObject*> pendingObjects_;
  std::vector<Component*> pendingComponents_;
  std::uint64_t structureVersion_ = 0;
  int buildDepth_ = 0;
  // Searches read it and sweep what went stale, so it changes under const searches.
  mutable SearchIndex index_;

  std::vector<SequenceEntry> sequences_;
  std::uint64_t nextSequenceId_ = 1;
  int resumeDepth_ = 0;  // sequence list must not shrink while a pass walks it
  int frameDepth_ = 0;   // component list must not shrink while a pass walks it

  std::unordered_map<std::string, PrefabFactory> prefabs_;
  std::unordered_map<int, SceneEntry> scenes_;
  int activeScene_ = -1;
  int requestedScene_ = -1;
  int sceneLoads_ = 0;
  std::string layerNames_[32];

  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  std::unordered_map<std::type_index, Subsystem*> subsystemIndex_;
  bool quitRequested_ = false;
  Engine* previous_ = nullptr;
};

// Shorthands on the current engine, for game code.
inline Engine& engine() {
  return Engine::Current();
}
inline Time& time() {
  return Engine::Current().time;
}
inline Random& random() {
  return Engine::Current().random;
}
inline GameObject* CreateGameObject(std::string name, Transform* parent = nullptr) {
  return engine().CreateGameObject(std::move(name), parent);
}
inline void Destroy(GameObject* o, float delay = 0.0f) {
  if (o) engine().Destroy(o, delay);
}
inline void Destroy(Component* c, float delay = 0.0f) {
  if (c) engine().Destroy(c, delay);
}
inline GameObject* Find(std::string_view name) {
  return engine().Find(name);
}
inline GameObject* FindWithTag(std::string_view tag) {
  return engine().FindWithTag(tag);
}
template <class T>
T* FindObjectOfType() {
  return engine().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
  return engine().FindObjectsOfType<T>();
}
inline GameObject* Instantiate(std::string_view resource, Vec3 p, Quat r,
                               Transform* parent = nullptr) {
  return engine().Instantiate(resource, p, r, parent);
}
inline int NameToLayer(std::string_view name) {
  return engine().NameToLayer(name);
}

}  // namespace eng
