// The ball camera: orbits the batted ball at a fixed yaw, with a pitch and a distance that ease
// toward what the batting station sets for each phase of the flight (low and wide just after the
// hit, normal afterwards), a height that trails the ball at a station-set rate, a field of view
// that widens with the ball's height, and a cap on the ball's height at 500. Touch hooks decay a
// manual orbit.
#pragma once

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "game/cameras/target_ref.h"

namespace game {

class RCC_CameraOrbit : public eng::Behaviour {
 public:
  TargetRef target;        // the ball watched (set at each hit)
  float distance = 10.0f;  // current orbit distance, metres
  float xSpeed = 250.0f;   // manual orbit speeds (kept for the scene; the orbit ignores them)
  float ySpeed = 120.0f;
  float yMinLimit = -20.0f;         // the pitch, degrees; eases toward TEMP_Cam_Height
  float yMaxLimit = 80.0f;          // upper pitch limit of the manual orbit, degrees
  float Height_Speed = 50.0f;       // rate at which the camera's height follows, per second
  float TEMP_Cam_Distance = 35.0f;  // distance the orbit eases toward, metres
  float TEMP_Cam_Height = 10.0f;    // pitch the orbit eases toward, degrees

  void Start() override;
  void OnEnable() override;
  void FixedUpdate() override;

  // Pointer hooks: down stops the decay of a manual orbit, up starts it.
  void Touch_Down();
  void Touch_UP();
  // One manual orbit step (degrees of yaw ×3 and of pitch).
  void PlayerRotation(float horizontal, float vertical);
  // Takes the angles from the camera's current rotation.
  void Last_Rotation();
  // angle +360 below -360, -360 above 360, then clamped to [min, max].
  static float ClampAngle(float angle, float min, float max);
  // The field of view the camera eases toward at this ball height, degrees.
  static float FieldOfViewFor(float ballHeight);

  eng::Routine DelayAutoRotate();

  float yaw() const { return x; }
  float pitch() const { return y; }
  float pendingPitch() const { return rotation1; }
  float pendingYaw() const { return rotation1_X; }
  bool decaying() const;

 private:
  float x = 0.0f;            // yaw, degrees
  float y = 0.0f;            // pitch, degrees
  float rotation1 = 0.0f;    // pending pitch change per step
  float rotation1_X = 0.0f;  // pending yaw change per step
  eng::SequenceHandle decay_;
};

// A display piece: spins slowly about the vertical and turns with the player's drag on it (a
// pointer on its collider, found by a ray from the camera through the pointer).
class KingRotate : public eng::Behaviour {
 public:
  float rotationSpeed = 2.0f;  // degrees per unit of pointer movement per second

  void Update() override;
  bool dragging() const { return dragging_; }

 private:
  bool dragging_ = false;
};

}  // namespace game
