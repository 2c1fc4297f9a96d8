// Components attach behaviour to game objects. Every component gets the lifecycle callbacks;
// game scripts derive from Behaviour.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace eng {

namespace detail {
struct ComponentBucket;
}
class GameObject;
class Transform;
class Collider;
struct Collision;
struct ControllerColliderHit;
class Wiring;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Lifecycle, called by the engine (see Engine for the frame order). The base Update,
  // FixedUpdate and LateUpdate only note that the class has none, so the engine stops calling
  // them for this component; an override never calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { unusedPasses_ |= kNoUpdate; }
  virtual void FixedUpdate() { unusedPasses_ |= kNoFixedUpdate; }
  virtual void LateUpdate() { unusedPasses_ |= kNoLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics reports; they reach every component of an active object, enabled or not.
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnControllerColliderHit(const ControllerColliderHit&) {}
  // Names the references the scene must set on this component (engine/core/wiring.h); the scene
  // builder checks them. None by default.
  virtual void DeclareWiring(Wiring&) const {}

  // Timed sequences owned by this component. Starting one runs it to its first wait at once.
  // Returns an invalid handle (and logs) when the object is inactive.
  SequenceHandle StartSequence(Routine routine);
  void StopSequence(SequenceHandle handle);
  void StopAllSequences();

  // Shorthands on the owning object.
  template <class T>
  T* GetComponent() const;

 private:
  friend class GameObject;
  friend class Engine;
  friend class SearchIndex;
  GameObject* owner_ = nullptr;
  detail::ComponentBucket* indexBucket_ = nullptr;  // the search bucket that holds it, if any
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable called and OnDisable not yet
  bool started_ = false;
  bool startQueued_ = false;
  size_t index_[3] = {0, 0, 0};  // slots in the engine's pass lists
  bool inPass_[3] = {true, true, true};
  // Bit n: the engine's pass n (FixedUpdate, Update, LateUpdate) does nothing here.
  enum : std::uint8_t { kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4 };
  std::uint8_t unusedPasses_ = 0;
};

// Base of game scripts.
class Behaviour : public Component {};

}  // namespace eng
