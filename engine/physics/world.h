// The physics world: owns the Bullet world, keeps it in step with the scene's colliders, bodies
// and character movers, runs one simulation step per physics step and delivers the step's
// trigger and collision reports afterwards. Bullet itself stays out of this header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace eng {

class PhysicsWorld : public Subsystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One Bullet step of dt seconds (no substeps), then the step's trigger and collision reports.
  void PhysicsStep(float dt) override;

  Engine& engine() const { return engine_; }

  // --- Settings (the eng::physics free functions forward here) ------------------------------
  Vec3 gravity() const;  // metres per second squared
  void set_gravity(Vec3 g);
  bool queriesHitTriggers() const;
  void set_queriesHitTriggers(bool on);
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;

  // --- Queries (directions need not be unit length; distances in metres) --------------------
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, int layerMask,
               QueryTriggerInteraction q);
  bool Linecast(Vec3 from, Vec3 to, RaycastHit* hit, int layerMask, QueryTriggerInteraction q);
  bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit, float maxDistance,
                  int layerMask, QueryTriggerInteraction q);
  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                     QueryTriggerInteraction q);
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask,
                                       QueryTriggerInteraction q);

  // --- Facts for tests and tools ------------------------------------------------------------
  int colliderCount() const;       // colliders registered (movers included)
  int rigidbodyCount() const;      // bodies registered
  std::int64_t stepCount() const;  // physics steps run
  // Pairs in Bullet's broadphase now: those the layer matrix and the pair rules let through.
  int broadphasePairCount() const;
  // Called just before (true) and just after (false) Bullet's own simulation step inside each
  // physics step, so a benchmark can time Bullet's share of the very frames it runs. Empty by
  // default.
  void set_bulletStepProbe(std::function<void(bool before)> probe);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  Engine& engine_;
  std::unique_ptr<Impl> impl_;
};

// Adds a physics world to e (once; a second call returns the first world). Colliders and bodies
// already enabled in e join it at once.
PhysicsWorld* InstallPhysics(Engine& e);
// The current engine's physics world, or nullptr when none is installed.
PhysicsWorld* CurrentPhysics();

}  // namespace eng
