// A chase camera for a flying object: keeps the offset it had from the target when it first saw
// it (raised by 5), eases toward that offset every physics step, slowly turns to face the target,
// and caps the target's height at 350.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/cameras/target_ref.h"

namespace game {

class CameraFollow : public eng::Behaviour {
 public:
  // Registered in the game context (game/context.h, Ctx().chase) when it first runs.

  TargetRef target;             // the object chased
  float smoothSpeed = 0.125f;   // rate of the position, height and turn easing, per second
  eng::Vec3 TEMP_offset{0.0f};  // camera − (target + (0, 5, 0)), captured once

  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  bool offsetCaptured() const { return !OneTime; }
  eng::Vec3 desired() const { return desiredPosition; }

 private:
  eng::Vec3 desiredPosition{0.0f};  // where the camera is heading this step
  bool OneTime = true;              // the offset has not been captured yet
};

}  // namespace game
