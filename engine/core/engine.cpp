/*
 * Drives a game world frame by frame and decides when its components and coroutines start, run and
 * die. New components enter the pass lists through OnComponentAttached, Refresh switches them
 * between live and not live, and RunPass calls the live ones that have started. Destruction has
 * two halves: marking hides a target from searches and passes, then FlushDestroyed runs the
 * callbacks, unlinks and frees. Callbacks may call back into the engine, so removal leaves null
 * slots, several queues are swapped out before they are walked, and frameDepth_ and resumeDepth_
 * put off compaction while a walk relies on positions.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>

namespace eng {

namespace {
// The newest engine becomes current on construction and remembers the one before it in previous_,
// so engines can nest.
Engine* g_current = nullptr;
// Slack in seconds for rounding in the accumulator. With a step of 0.02 and 0.019995 gathered, the
// step still runs; the remainder of -0.000005 is then set to zero in Frame.
constexpr double kStepEpsilon = 1e-5;
}  // namespace

// [SECTION] construction -------------------------------------------------------------------

Engine::Engine() : previous_(g_current) {
  g_current = this;
  layerNames_[0] = "Default";
  layerNames_[1] = "TransparentFX";
  layerNames_[2] = "IgnoreRaycast";
  layerNames_[4] = "Water";
  layerNames_[5] = "UI";
}

Engine::~Engine() {
  // Callbacks run during teardown may use the free functions, which act on the current engine, so
  // this engine is made current until its subsystems are gone. Afterwards another engine that was
  // current stays so; otherwise previous_ takes over.
  Engine* saved = g_current;
  g_current = this;
  DestroyAllObjects();
  for (auto& e : sequences_) {
    if (e.handle) e.handle.destroy();
  }
  sequences_.clear();
  // Emptied before the subsystems die, so a GetSubsystem call from a subsystem's destructor yields
  // null rather than a pointer to one already freed.
  subsystemIndex_.clear();
  // Last added first: higher layers may lean on lower ones.
  while (!subsystems_.empty()) subsystems_.pop_back();
  g_current = (saved == this) ? previous_ : saved;
}

Engine& Engine::Current() {
  assert(g_current && "no engine exists");
  return *g_current;
}

bool Engine::HasCurrent() {
  return g_current != nullptr;
}
void Engine::MakeCurrent() {
  g_current = this;
}

// [SECTION] frame loop ---------------------------------------------------------------------

void Engine::Frame(double realDeltaTime) {
  if (realDeltaTime < 0) realDeltaTime = 0;
  time.unscaledDeltaTime = static_cast<float>(realDeltaTime);
  time.unscaledTime += realDeltaTime;
  double scale = std::max(0.0f, time.timeScale);
  // The cap applies after scaling: 0.1 s at timeScale 2 with a maximum of 0.15 gives 0.2, cut to
  // 0.15. The unscaled clock still advances by the full 0.1. A negative timeScale counts as zero.
  double scaled = std::min(realDeltaTime * scale, static_cast<double>(time.maximumDeltaTime));
  if (dropBacklog_) {
    // The accumulator carries less than one step between frames, so adding at most one step cannot
    // yield two. With a step of 0.02 and 0.015 left over, 0.035 makes one step and leaves 0.015.
    scaled = std::min(scaled, static_cast<double>(time.fixedDeltaTime));
    dropBacklog_ = false;
  }
  time.deltaTime = static_cast<float>(scaled);
  time.time += scaled;
  ++time.frameCount;

  // While this is above zero, a FlushDestroyed reached from a callback (through DestroyImmediate)
  // frees objects but leaves the pass lists uncompacted. It drops back before the flush at the end
  // of the frame, which may then compact.
  ++frameDepth_;
  for (auto& s : subsystems_) s->BeginFrame();
  RunPendingStarts();

  // Physics steps of fixed length, from the scaled time this frame added.
  accumulator_ += scaled;
  const double fixed = time.fixedDeltaTime;
  // Whole steps are taken and the rest is carried over: 0.05 gathered at a step of 0.02 runs two
  // steps and keeps 0.01. fixedDeltaTime must be above zero, or the loop has no end.
  while (accumulator_ + kStepEpsilon >= fixed) {
    accumulator_ -= fixed;
    time.inFixedStep = true;
    // Code in FixedUpdate that reads deltaTime gets the step length; the frame's own value is put
    // back after each step. fixedTime moves on only after the step, so callbacks see the time at
    // which the step begins.
    time.deltaTime = time.fixedDeltaTime;
    RunPass(kFixedPass);
    for (auto& s : subsystems_) s->PhysicsStep(time.fixedDeltaTime);
    time.fixedTime += fixed;
    ++time.fixedStepCount;
    time.inFixedStep = false;
    time.deltaTime = static_cast<float>(scaled);
  }
  if (accumulator_ < 0) accumulator_ = 0;

  // A second round, because physics steps may have created or enabled components, and these need
  // their Start before they can take part in Update.
  RunPendingStarts();
  RunPass(kUpdatePass);
  ResumeSequences();
  RunPass(kLatePass);
  for (auto& s : subsystems_) s->Render();
  --frameDepth_;

  FlushDestroyed();
  if (requestedScene_ >= 0) {
    int idx = requestedScene_;
    // Cleared before the load, so a LoadScene call made by the builder or by an Awake survives as
    // a request for the next frame.
    requestedScene_ = -1;
    DoLoadScene(idx);
  }
  for (auto& s : subsystems_) s->EndFrame();
}

void Engine::RunPass(int pass) {
  // The pass walks only the components that may do something in it: a disabled one leaves the
  // list until it is enabled again (back in its place), and one whose class has no such pass
  // leaves for good after its first call (the base version marks it).
  std::vector<Component*>& list = passes_[pass];
  const std::uint8_t unused = static_cast<std::uint8_t>(1u << pass);
  // The end is fixed here, so components appended during the pass are not reached. Position and
  // end are members rather than locals because ReturnToPasses can insert into this list during a
  // call and has to shift both.
  passEnd_[pass] = list.size();
  for (passAt_[pass] = 0; passAt_[pass] < passEnd_[pass]; ++passAt_[pass]) {
    Component* c = list[passAt_[pass]];
    if (!c) continue;
    // Disabling does not touch the lists; the slot is emptied here, on the next walk. A component
    // enabled again before that still has its place.
    if (!c->live_) {
      DropFromPass(pass, passAt_[pass]);
      continue;
    }
    // A component enabled during this pass may already be in the list while its Start is still
    // queued; it is passed over until that has run.
    if (!c->started_ || c->destroyPending_) continue;
    switch (pass) {
      case kFixedPass:
        c->FixedUpdate();
        break;
      case kUpdatePass:
        c->Update();
        break;
      default:
        c->LateUpdate();
        break;
    }
    // Re-read the slot: the call may have removed c at once, or put others before it.
    if (list[passAt_[pass]] == c && (c->unusedPasses_ & unused)) DropFromPass(pass, passAt_[pass]);
  }
  passAt_[pass] = kNotInPass;
}

// Empties the slot instead of erasing it, so the index_ of the other components and the position
// of a running pass stay right. The count tells FlushDestroyed whether compaction is worthwhile.
void Engine::DropFromPass(int pass, size_t slot) {
  Component* c = passes_[pass][slot];
  c->inPass_[pass] = false;
  passes_[pass][slot] = nullptr;
  ++passNulls_[pass];
}

void Engine::ReturnToPasses(Component* c) {
  for (int p = 0; p < kPassCount; ++p) {
    // A pass marked unused is not joined again, however often the component is switched off and
    // on.
    if (c->inPass_[p] || (c->unusedPasses_ & (1u << p))) continue;
    // Back in creation order (component ids grow with creation), skipping empty slots.
    std::vector<Component*>& list = passes_[p];
    const std::uint64_t id = c->instanceId();
    size_t lo = 0, hi = list.size();
    while (lo < hi) {
      // Binary search over a list with holes: k looks right from mid for a filled slot, and if
      // there is none before hi, the right half is dropped. Inserting id 5 into [3, null, null, 8,
      // 9]: mid 2 finds 8, so hi is 2; mid 1 finds nothing, so hi is 1; mid 0 finds 3, so lo is 1
      // and 5 goes right after 3.
      size_t mid = lo + (hi - lo) / 2, k = mid;
      while (k < hi && !list[k]) ++k;
      if (k == hi) {
        hi = mid;
      } else if (list[k]->instanceId() < id) {
        lo = k + 1;
      } else {
        hi = mid;
      }
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(lo), c);
    for (size_t j = lo; j < list.size(); ++j)
      if (list[j]) list[j]->index_[p] = j;
    c->inPass_[p] = true;
    // A pass under way visits it when it lies ahead, as if it had never left.
    if (passAt_[p] != kNotInPass) {
      // Keeps passAt_ on the component being called. At slot 4 with end 10, an insertion at 2
      // gives 5 and 11, and the newcomer is not visited; an insertion at 7 gives 4 and 11, and it
      // is.
      if (lo <= passAt_[p]) ++passAt_[p];
      // (Components made during the pass lie beyond its end and have later ids.)
      if (lo <= passEnd_[p]) ++passEnd_[p];
    }
  }
}

void Engine::RunPendingStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Component*> batch;
    // Start may queue further components. They gather in the emptied member list and the outer
    // loop takes them as another batch, until none are left.
    batch.swap(pendingStart_);
    for (Component* c : batch) {
      if (!c) continue;
      // Cleared even when the component is skipped, so one disabled before its Start can be queued
      // again by Refresh. started_ is set before the call, so Start runs once.
      c->startQueued_ = false;
      if (c->started_ || !c->live_ || c->destroyPending_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

// [SECTION] lifecycle ----------------------------------------------------------------------

void Engine::OnComponentAttached(Component* c) {
  ++structureVersion_;
  index_.AddComponent(c);
  for (int p = 0; p < kPassCount; ++p) {
    // Ids grow, so appending keeps creation order. The recorded slot lets OnComponentRemoved find
    // the entry without a search.
    c->index_[p] = passes_[p].size();
    passes_[p].push_back(c);
  }
  if (!c->owner_->building_) Refresh(c);
}

// Brings a component in line with its object's active state and its own enabled flag, and does
// nothing if they already agree. Each flag is set before its callback, so a nested Refresh does
// not repeat the call. Awake needs only an active object, so it runs for a disabled component too.
void Engine::Refresh(Component* c) {
  GameObject* go = c->owner_;
  if (!go || go->building_ || c->destroyPending_) return;
  if (go->activeInHierarchy() && !c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  // Worked out after Awake, which may have disabled or destroyed the component or deactivated its
  // object.
  bool want = go->activeInHierarchy() && c->enabled_ && !c->destroyPending_;
  if (want && !c->live_) {
    c->live_ = true;
    ReturnToPasses(c);
    c->OnEnable();
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      pendingStart_.push_back(c);
    }
  } else if (!want && c->live_) {
    c->live_ = false;
    c->OnDisable();
  }
}

// Ends the sequences of every component on the object. Refresh has no such step: disabling a
// single component leaves its sequences running.
void Engine::OnDeactivated(GameObject* obj) {
  for (auto& c : obj->components_) StopAllSequences(c.get());
}

void Engine::Build(const std::function<void()>& fn) {
  ++buildDepth_;
  fn();
  // Only the outermost Build finishes, so a template instantiated inside a scene builder is not
  // awoken until the whole scene has been made.
  if (--buildDepth_ == 0) FinishBuild();
}

void Engine::FinishBuild() {
  std::vector<GameObject*> queue;
  queue.swap(buildQueue_);
  // Every object leaves the building state before the first Awake, because Refresh ignores objects
  // still in it and an Awake may activate another object of the same build.
  for (GameObject* o : queue) o->building_ = false;
  ++structureVersion_;
  for (GameObject* o : queue) {
    if (o->destroyPending_) continue;
    // Walked by index, since Awake or OnEnable may add components and so reallocate the vector.
    for (size_t i = 0; i < o->components_.size(); ++i) Refresh(o->components_[i].get());
  }
}

// [SECTION] objects ------------------------------------------------------------------------

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
  // Appending keeps objects_ sorted by instance id, which the binary search in FlushDestroyed
  // depends on.
  objects_.push_back(std::make_unique<GameObject>(this, std::move(name)));
  GameObject* o = objects_.back().get();
  ++structureVersion_;
  index_.AddObject(o);
  if (buildDepth_ > 0) {
    o->building_ = true;
    buildQueue_.push_back(o);
  }
  if (parent) o->transform()->SetParent(parent, false);
  return o;
}

// Marks a whole subtree; the check at the top makes repeated calls harmless. Components get the
// flag but do not join pendingComponents_, because they are removed along with their object.
void Engine::MarkDestroyed(GameObject* obj) {
  if (obj->destroyPending_) return;
  obj->destroyPending_ = true;
  pendingObjects_.push_back(obj);
  for (auto& c : obj->components_) c->destroyPending_ = true;
  ++obj->componentsVersion_;
  index_.DropObject(obj);
  for (Transform* t : obj->transform()->children()) MarkDestroyed(t->gameObject());
}

void Engine::Destroy(GameObject* obj, float delay) {
  if (!obj) return;
  if (delay > 0.0f) {
    // The Ref tells later whether the target still exists; the raw pointers are used only after
    // that check. The moment is in scaled time, so at timeScale 0 it does not come closer.
    delayed_.push_back({Ref<Object>(obj), obj, nullptr, time.time + delay});
    return;
  }
  MarkDestroyed(obj);
}

void Engine::Destroy(Component* c, float delay) {
  if (!c) return;
  if (delay > 0.0f) {
    delayed_.push_back({Ref<Object>(c), nullptr, c, time.time + delay});
    return;
  }
  if (c->destroyPending_) return;
  c->destroyPending_ = true;
  ++c->owner_->componentsVersion_;
  pendingComponents_.push_back(c);
  index_.DropComponent(c);
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  // The flag goes on the root because DoLoadScene tests root objects only; the whole tree is kept,
  // not just obj.
  obj->transform()->root()->gameObject()->persistent_ = true;
}

void Engine::DestroyImmediate(GameObject* obj) {
  if (!obj) return;
  MarkDestroyed(obj);
  FlushDestroyed();
}

// Runs the closing callbacks but frees nothing. OnDisable comes before OnDestroy, and OnDestroy is
// left out for a component that was never awoken. Clearing each flag first keeps a callback from
// running twice.
void Engine::DestroyComponentNow(Component* c) {
  if (c->live_) {
    c->live_ = false;
    c->OnDisable();
  }
  if (c->awoken_) {
    c->awoken_ = false;
    c->OnDestroy();
  }
  StopAllSequences(c);
}

void Engine::OnComponentRemoved(Component* c) {
  for (int p = 0; p < kPassCount; ++p) {
    // index_ can be out of date once the component has left a pass: it may lie past the end or
    // name another's slot. Hence both the range and the occupant are checked.
    if (c->index_[p] < passes_[p].size() && passes_[p][c->index_[p]] == c)
      DropFromPass(p, c->index_[p]);
  }
  for (auto& p : pendingStart_) {
    if (p == c) p = nullptr;
  }
}

void Engine::FlushDestroyed() {
  // Timed destruction whose moment has come.
  if (!delayed_.empty()) {
    std::vector<DelayedDestroy> keep;
    std::vector<DelayedDestroy> due;
    for (auto& d : delayed_) (d.at <= time.time + 1e-9 ? due : keep).push_back(d);
    delayed_.swap(keep);
    for (auto& d : due) {
      // The target may have been freed in the meantime by another route.
      if (!d.target) continue;
      if (d.obj) Destroy(d.obj);
      if (d.comp) Destroy(d.comp);
    }
  }
  int rounds = 0;
  // Each round handles what the callbacks of the previous one marked. The limit of 8 stops
  // callbacks that keep destroying new things from holding the frame; what remains stays pending
  // for the next flush.
  while ((!pendingObjects_.empty() || !pendingComponents_.empty()) && rounds++ < 8) {
    // Callbacks first, on a snapshot: they may create or destroy more. Both lists go in the
    // order of the object list (creation order, which instance ids follow), components of one
    // object in their own order.
    std::vector<GameObject*> dying;
    dying.swap(pendingObjects_);
    std::vector<Component*> lone;
    for (Component* c : pendingComponents_) {
      // A component whose object is dying too is left to the object's own loop, so it is not
      // handled twice.
      if (!c->owner_->destroyPending_) lone.push_back(c);
    }
    pendingComponents_.clear();
    std::sort(dying.begin(), dying.end(), [](const GameObject* a, const GameObject* b) {
      return a->instanceId() < b->instanceId();
    });
    std::sort(lone.begin(), lone.end(), [](const Component* a, const Component* b) {
      if (a->owner_ != b->owner_) return a->owner_->instanceId() < b->owner_->instanceId();
      return a->instanceId() < b->instanceId();
    });
    for (GameObject* o : dying) {
      for (size_t i = 0; i < o->components_.size(); ++i)
        DestroyComponentNow(o->components_[i].get());
    }
    for (Component* c : lone) DestroyComponentNow(c);
    // Then removal; the search index first lets go of what is about to be freed.
    index_.SweepStale();
    for (Component* c : lone) {
      OnComponentRemoved(c);
      ++c->owner_->componentsVersion_;
      auto& v = c->owner_->components_;
      v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
    }
    for (GameObject* o : dying) {
      for (auto& c : o->components_) OnComponentRemoved(c.get());
      Transform* t = o->transform();
      if (t->parent_ && !t->parent_->gameObject()->destroyPending_) {
        auto& sib = t->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), t), sib.end());
      }
    }
    if (!dying.empty()) {
      // This round's objects go now. One that their callbacks marked is still linked to its
      // live parent: it stays pending and is unlinked and removed in the next round. Children
      // lists of dying objects point only at dying objects: no fix-up.
      pendingComponents_.erase(
          std::remove_if(pendingComponents_.begin(), pendingComponents_.end(),
                         [](Component* c) { return c->owner_->destroyPending_; }),
          pendingComponents_.end());
      // The object list is in creation order (ids grow), and so is dying: only the part from
      // the oldest dying object on is walked, mostly a short tail of recent objects.
      std::vector<GameObject*> gone = dying;
      // Sorted by address for the binary_search below, while dying stays sorted by id so that its
      // front is the oldest. With ids 1 to 1000 and objects 990 and 995 dying, only the last 11
      // entries are checked.
      std::sort(gone.begin(), gone.end());
      const std::uint64_t oldest = dying.front()->instanceId();
      auto from = std::lower_bound(objects_.begin(), objects_.end(), oldest,
                                   [](const std::unique_ptr<GameObject>& o, std::uint64_t id) {
                                     return o->instanceId() < id;
                                   });
      objects_.erase(std::remove_if(from, objects_.end(),
                                    [&](auto& o) {
                                      return std::binary_search(gone.begin(), gone.end(), o.get());
                                    }),
                     objects_.end());
    }
  }
  // Compact the component list and the sequences, unless a pass is walking them.
  if (frameDepth_ > 0) return;
  for (int p = 0; p < kPassCount; ++p) {
    auto& list = passes_[p];
    // Compaction renumbers the whole list, so a long one tolerates some holes: 64 nulls in 300
    // slots stay and 65 trigger it, while a list under 256 slots is compacted for a single null.
    if (passNulls_[p] == 0 || (passNulls_[p] <= 64 && list.size() >= 256)) continue;
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    for (size_t i = 0; i < list.size(); ++i) list[i]->index_[p] = i;
    passNulls_[p] = 0;
  }
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr),
                      pendingStart_.end());
  CollectGarbageSequences();
}

void Engine::DestroyAllObjects() {
  for (auto& o : objects_) MarkDestroyed(o.get());
  FlushDestroyed();
  // Also frees objects that callbacks created during the flush, which were not marked. The raw
  // pointers to them in the pass and start lists are dropped right after.
  objects_.clear();
  index_.Clear();
  for (int p = 0; p < kPassCount; ++p) {
    passes_[p].clear();
    passNulls_[p] = 0;
  }
  pendingStart_.clear();
}

GameObject* Engine::Find(std::string_view path) const {
  size_t slash = path.find('/');
  if (slash == std::string_view::npos) {
    const auto& named = index_.Named(path);
    return named.empty() ? nullptr : named.front();
  }
  // A path starts at a root object.
  for (GameObject* o : index_.Named(path.substr(0, slash))) {
    if (o->transform()->parent()) continue;
    // For "Canvas/Panel/Title" the roots named "Canvas" are tried in turn, each asked for
    // "Panel/Title"; a root without it does not end the search. A name without a slash matches at
    // any depth.
    Transform* t = o->transform()->Find(path.substr(slash + 1));
    if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  const auto& tagged = index_.Tagged(tag);
  return tagged.empty() ? nullptr : tagged.front();
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  return index_.Tagged(tag);
}

// [SECTION] templates ----------------------------------------------------------------------

bool Engine::RegisterPrefab(std::string resource, PrefabFactory factory) {
  if (prefabs_.count(resource)) {
    log::Error("RegisterPrefab: a template named \"", resource,
               "\" is already registered; keeping the first one");
    return false;
  }
  prefabs_.emplace(std::move(resource), std::move(factory));
  return true;
}

bool Engine::HasPrefab(std::string_view resource) const {
  return prefabs_.count(std::string(resource)) > 0;
}

GameObject* Engine::InstantiateWith(std::string_view resource,
                                    const std::function<void(GameObject*)>& place) {
  auto it = prefabs_.find(std::string(resource));
  if (it == prefabs_.end()) {
    log::Warning("Instantiate: no template named \"", resource, "\"");
    return nullptr;
  }
  GameObject* obj = nullptr;
  // Factory and placement share one Build, so Awake already sees the final parent and position.
  // Inside an outer Build the object comes back not yet awoken.
  Build([&] {
    obj = it->second();
    if (obj) place(obj);
  });
  return obj;
}

GameObject* Engine::Instantiate(std::string_view resource, Vec3 position, Quat rotation,
                                Transform* parent) {
  return InstantiateWith(resource, [&](GameObject* obj) {
    if (parent) obj->transform()->SetParent(parent, true);
    // Set after parenting, so that attaching to the parent cannot change the requested pose.
    obj->transform()->SetPositionAndRotation(position, rotation);
  });
}

GameObject* Engine::Instantiate(std::string_view resource, Transform* parent) {
  return InstantiateWith(resource, [&](GameObject* obj) {
    if (parent) obj->transform()->SetParent(parent, false);
  });
}

// [SECTION] scenes -------------------------------------------------------------------------

bool Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  if (auto it = scenes_.find(buildIndex); it != scenes_.end()) {
    log::Error("RegisterScene: build index ", buildIndex, " already holds the scene \"",
               it->second.name, "\"; \"", name, "\" is not registered");
    return false;
  }
  for (const auto& [idx, s] : scenes_) {
    // The map is keyed by build index, so names need a scan. Keeping them unique is what makes
    // LoadScene by name unambiguous.
    if (s.name == name) {
      log::Error("RegisterScene: a scene named \"", name,
                 "\" is already registered at build index ", idx,
                 "; it is not registered again at ", buildIndex);
      return false;
    }
  }
  scenes_.emplace(buildIndex, SceneEntry{std::move(name), std::move(builder)});
  return true;
}

void Engine::LoadScene(std::string_view name) {
  for (auto& [idx, s] : scenes_) {
    if (s.name == name) {
      // The last valid request in a frame wins; an unknown name leaves an earlier request
      // standing.
      requestedScene_ = idx;
      return;
    }
  }
  log::Error("LoadScene: no scene named \"", name, "\"");
}

void Engine::LoadScene(int buildIndex) {
  if (!scenes_.count(buildIndex)) {
    log::Error("LoadScene: no scene with build index ", buildIndex);
    return;
  }
  requestedScene_ = buildIndex;
}

void Engine::LoadSceneNow(int buildIndex) {
  if (!scenes_.count(buildIndex)) {
    log::Error("LoadScene: no scene with build index ", buildIndex);
    return;
  }
  // Does not touch requestedScene_: a request already pending is still carried out at the end of
  // the frame.
  DoLoadScene(buildIndex);
}

const std::string& Engine::activeSceneName() const {
  static const std::string none;
  auto it = scenes_.find(activeScene_);
  return it == scenes_.end() ? none : it->second.name;
}

void Engine::DoLoadScene(int index) {
  for (auto& s : subsystems_) s->BeforeSceneUnload();
  for (auto& o : objects_) {
    // Marking a root takes its children along, so only roots are tested. Roots flagged by
    // DontDestroyOnLoad survive with their trees.
    if (!o->transform()->parent() && !o->persistent_) MarkDestroyed(o.get());
  }
  // Flushed before activeScene_ changes, so the old scene's OnDisable and OnDestroy still see it
  // as the active one.
  FlushDestroyed();
  activeScene_ = index;
  ++sceneLoads_;
  dropBacklog_ = true;
  SceneBuilder builder = scenes_[index].builder;  // a copy: the builder may register scenes
  Build([&] {
    if (builder) builder();
  });
  for (auto& s : subsystems_) s->AfterSceneLoaded();
}

// [SECTION] layers -------------------------------------------------------------------------

int Engine::NameToLayer(std::string_view name) const {
  for (int i = 0; i < 32; ++i) {
    // Unnamed layers are skipped, so looking up an empty name gives -1 and not the first free
    // slot.
    if (!layerNames_[i].empty() && layerNames_[i] == name) return i;
  }
  return -1;
}

std::string Engine::LayerToName(int layer) const {
  return (layer >= 0 && layer < 32) ? layerNames_[layer] : std::string();
}

void Engine::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) layerNames_[layer] = std::move(name);
}

int Engine::GetMask(std::initializer_list<std::string_view> names) const {
  int mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // Unknown names add nothing. With the names set on construction, "Water" and "UI" give (1 <<
    // 4) | (1 << 5) = 48.
    if (l >= 0) mask |= (1 << l);
  }
  return mask;
}

// [SECTION] timed sequences ----------------------------------------------------------------

std::uint64_t Engine::AddSequence(Component* owner, Routine routine, std::uint64_t parentId) {
  // The list takes over the coroutine frame and destroys it later. An empty routine gives 0, which
  // no sequence uses as its id because ids start at 1.
  Routine::Handle h = routine.release();
  if (!h) return 0;
  std::uint64_t id = nextSequenceId_++;
  h.promise().selfId = id;
  sequences_.push_back(SequenceEntry{id, owner, h, parentId, false, false});
  // The routine may therefore have finished by the time the caller gets its id.
  Resume(sequences_.size() - 1);  // runs to its first wait
  return id;
}

SequenceHandle Engine::StartSequence(Component* owner, Routine routine) {
  if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy() ||
      owner->destroyPending_) {
    log::Warning("StartSequence: \"", owner && owner->gameObject() ? owner->gameObject()->name : "",
                 "\" is inactive; the sequence does not start");
    return {};
  }
  return SequenceHandle{AddSequence(owner, std::move(routine), 0)};
}

std::uint64_t Engine::StartChildSequence(std::uint64_t parentId, Routine child) {
  SequenceEntry* parent = FindSequence(parentId);
  // The child takes its parent's owner, so StopAllSequences for that component ends both.
  Component* owner = parent ? parent->owner : nullptr;
  return AddSequence(owner, std::move(child), parentId);
}

// The pointer holds only until sequences_ next grows or is collected.
Engine::SequenceEntry* Engine::FindSequence(std::uint64_t id) {
  for (auto& e : sequences_) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

void Engine::Resume(size_t index) {
  // Keeps the collector from destroying a coroutine frame that is still executing, for instance
  // when the sequence stops itself.
  sequences_[index].running = true;
  Routine::Handle h = sequences_[index].handle;
  h.resume();
  // The vector may have grown while it ran; index still names the same entry.
  SequenceEntry& e = sequences_[index];
  e.running = false;
  if (h.promise().done) {
    e.stopped = true;
    if (e.parentId) {
      if (SequenceEntry* p = FindSequence(e.parentId)) {
        // Only makes the parent ready. It sits before its child in the list, so a walk under way
        // has already passed it and it resumes in the next one.
        if (!p->stopped) p->handle.promise().wait = detail::WaitKind::None;
      }
    }
  }
}

bool Engine::ReadyToResume(const detail::RoutinePromise& p) const {
  auto frame = static_cast<std::uint64_t>(time.frameCount);
  switch (p.wait) {
    case detail::WaitKind::None:
      return true;
    case detail::WaitKind::Scaled:
      // The frame test makes even a wait of zero seconds last until a later frame: with
      // frameStarted 7, the earliest is frame 8. The small tolerance absorbs rounding in the
      // clock.
      return frame > p.frameStarted && time.time + 1e-6 >= p.wakeAt;
    case detail::WaitKind::Real:
      return frame > p.frameStarted && time.unscaledTime + 1e-6 >= p.wakeAt;
    case detail::WaitKind::Frame:
      return frame > p.frameStarted;
    case detail::WaitKind::Until:
      return frame > p.frameStarted && (!p.until || p.until());
    case detail::WaitKind::Child:
      return false;  // the child's end sets the wait to None
  }
  return false;
}

void Engine::ResumeSequences() {
  ++resumeDepth_;
  // Sequences started during the walk have already run to their first wait in AddSequence, so they
  // are left out of this one.
  size_t n = sequences_.size();
  for (size_t i = 0; i < n; ++i) {
    SequenceEntry& e = sequences_[i];
    if (e.stopped || e.running) continue;
    if (!ReadyToResume(e.handle.promise())) continue;
    Resume(i);
  }
  --resumeDepth_;
  CollectGarbageSequences();
}

void Engine::CollectGarbageSequences() {
  if (resumeDepth_ > 0) return;
  bool any = false;
  for (auto& e : sequences_) {
    if (e.stopped && !e.running) {
      any = true;
      break;
    }
  }
  if (!any) return;
  std::vector<Routine::Handle> dead;
  auto it = std::remove_if(sequences_.begin(), sequences_.end(), [&](SequenceEntry& e) {
    if (e.stopped && !e.running) {
      dead.push_back(e.handle);
      return true;
    }
    return false;
  });
  sequences_.erase(it, sequences_.end());
  // Destroyed after the list is settled: a frame's locals may own Routines that start nothing.
  for (auto h : dead) h.destroy();
}

void Engine::StopSequence(SequenceHandle h) {
  if (!h.valid()) return;
  // Only sets a flag: a sequence that stops itself runs on to its next wait, and its locals are
  // destroyed when the frame is collected.
  if (SequenceEntry* e = FindSequence(h.id)) e->stopped = true;
}

void Engine::StopAllSequences(Component* owner) {
  for (auto& e : sequences_) {
    if (e.owner == owner) e.stopped = true;
  }
}

bool Engine::IsRunning(SequenceHandle h) const {
  for (auto& e : sequences_) {
    if (e.id == h.id) return !e.stopped;
  }
  // An id that is not found belongs to a sequence that ended and was collected. Ids count upwards
  // without reuse, so an old handle does not match a newer sequence.
  return false;
}

size_t Engine::runningSequenceCount() const {
  size_t n = 0;
  for (auto& e : sequences_) n += e.stopped ? 0 : 1;
  return n;
}

}  // namespace eng
