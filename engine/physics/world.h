// The physics world: owns the Bullet world, keeps it in step with the scene's colliders, bodies
// and movers, runs one simulation step per physics step and delivers the step's reports.
#pragma once

#include <memory>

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

 private:
  Engine& engine_;
};

// Adds a physics world to e (once; a second call returns the first world).
PhysicsWorld* InstallPhysics(Engine& e);
// The current engine's physics world, or nullptr when none is installed.
PhysicsWorld* CurrentPhysics();

}  // namespace eng
