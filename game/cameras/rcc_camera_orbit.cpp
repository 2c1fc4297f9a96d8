/*
 * Places a camera on an orbit around a ball and turns a display piece under the pointer. Each
 * physics step eases the distance and pitch toward their set values, derives a goal from yaw,
 * pitch and distance, then moves, turns and zooms the camera toward it. PlayerRotation bypasses
 * the easing and leaves pending turn amounts that later steps keep applying until the routine
 * started by Touch_UP wears them down. Without a target the physics step changes nothing.
 */
#include "game/cameras/rcc_camera_orbit.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/ballmode/ball_collide_check.h"

namespace game {

namespace {
// A ball height pulled toward cap (through the angle interpolation, as the mode always did).
void CapHeight(eng::Transform* t, float cap, float factor) {
  eng::Vec3 p = t->position();
  if (p.y < cap) return;
  p.y = eng::math::LerpAngle(p.y, cap, factor);
  t->SetPosition(p);
}
}  // namespace

// Adds or removes a single turn: with limits -20 and 80, 370 becomes 10, while 800 becomes 440 and
// is then clamped to 80.
float RCC_CameraOrbit::ClampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return eng::math::Clamp(angle, min, max);
}

// Each bound belongs to the lower band, so 70 gives 45 and 70.5 gives 55; above 300 the angle
// drops back from 65 to 60.
float RCC_CameraOrbit::FieldOfViewFor(float h) {
  if (h <= 70.0f) return 45.0f;
  if (h <= 200.0f) return 55.0f;
  if (h <= 300.0f) return 65.0f;
  return 60.0f;
}

void RCC_CameraOrbit::Start() {
  Height_Speed = 50.0f;
  x = transform()->eulerAngles().y;
  y = ClampAngle(y, yMinLimit, yMaxLimit);
}

void RCC_CameraOrbit::OnEnable() {
  rotation1 = 0.0f;
  rotation1_X = 0.0f;
}

void RCC_CameraOrbit::FixedUpdate() {
  eng::Transform* ball = target.get();
  if (!ball) return;
  const float dt = eng::time().deltaTime;
  eng::Transform* cam = transform();

  CapHeight(ball, 500.0f, dt);
  distance = eng::math::LerpAngle(distance, TEMP_Cam_Distance, 0.3f * dt);
  const auto* check = ball->gameObject()->GetComponent<Ball_Collide_Check>();
  // The pitch eases ten times slower while AirRotete is set or the ball has no check component.
  const float k = !check || check->AirRotete ? 0.01f : 0.1f;
  yMinLimit = eng::math::LerpAngle(yMinLimit, TEMP_Cam_Height, k * dt);

  x += rotation1_X;
  y -= rotation1;
  // Both bounds are yMinLimit: the pitch always equals it.
  y = ClampAngle(y, yMinLimit, yMinLimit);

  const eng::Quat r = eng::math::Euler(y, x, 0);
  const eng::Vec3 p = ball->position() + r * eng::Vec3(0, 2, -distance);
  const eng::Vec3 local = cam->localPosition();
  const float h = eng::math::LerpAngle(local.y, p.y, Height_Speed * dt);
  // At a 0.02 s step the factor is 50 * 0.02 = 1, so the position reaches its goal at once, while
  // the turn below covers 0.006 of what remains.
  cam->SetLocalPosition(eng::math::Lerp(local, eng::Vec3(p.x, h, p.z), 50.0f * dt));
  cam->SetRotation(eng::math::Slerp(cam->rotation(), r, 0.3f * dt));

  if (auto* c = GetComponent<eng::Camera>()) {
    const float f = FieldOfViewFor(ball->position().y);
    c->fieldOfView = eng::math::LerpAngle(c->fieldOfView, f, 0.5f * dt);
  }
}

// Stops the routine only; the pending amounts keep their current values.
void RCC_CameraOrbit::Touch_Down() {
  if (decay_.valid()) StopSequence(decay_);
  decay_ = {};
}

void RCC_CameraOrbit::Touch_UP() {
  // Ends an earlier decay first, since two running together would shrink the amounts twice as
  // fast.
  Touch_Down();
  decay_ = StartSequence(DelayAutoRotate());
}

bool RCC_CameraOrbit::decaying() const {
  return decay_.valid() && eng::engine().IsRunning(decay_);
}

void RCC_CameraOrbit::PlayerRotation(float horizontal, float vertical) {
  // Kept for FixedUpdate: a horizontal of 2 turns the yaw by 6 here and by 6 more on each physics
  // step until it decays.
  rotation1 = vertical;
  rotation1_X = horizontal * 3.0f;
  x += horizontal * 3.0f;
  y -= vertical;
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  const eng::Quat r = eng::math::Euler(y, x, 0);
  transform()->SetRotation(r);
  if (eng::Transform* ball = target.get()) {
    transform()->SetPosition(ball->position() + r * eng::Vec3(0, 2, -distance));
  }
}

void RCC_CameraOrbit::Last_Rotation() {
  const eng::Vec3 e = transform()->eulerAngles();
  x = e.y;
  y = e.x;
}

eng::Routine RCC_CameraOrbit::DelayAutoRotate() {
  auto decay = [](float v) {
    // Snapping small values to zero stops them swinging around it: 0.25 goes to 0.15, 0.05, then
    // 0.
    if (std::fabs(v) <= 0.1f) return 0.0f;
    return v > 0 ? v - 0.1f : v + 0.1f;
  };
  while (true) {
    co_await eng::Seconds(0.01f);
    rotation1 = decay(rotation1);
    rotation1_X = decay(rotation1_X);
    if (rotation1 == 0.0f && rotation1_X == 0.0f) co_return;
  }
}

void KingRotate::Update() {
  eng::Transform* t = transform();
  t->SetLocalRotation(eng::math::Euler(0, t->localEulerAngles().y + 0.2f, 0));

  eng::Input* in = eng::engine().GetSubsystem<eng::Input>();
  if (!in) return;
  if (in->GetMouseButtonDown(0)) {
    // Cleared before the ray test, so a press that misses the piece, or finds no main camera,
    // starts no drag.
    dragging_ = false;
    if (eng::Camera* cam = eng::Camera::main()) {
      const eng::Vec2 m = in->mousePosition();
      const eng::Ray ray = cam->ScreenPointToRay(eng::Vec3(m.x, m.y, 0));
      eng::RaycastHit hit;
      if (eng::physics::Raycast(ray.origin, ray.direction, &hit, eng::math::kInfinity,
                                eng::physics::kAllLayers, eng::QueryTriggerInteraction::Collide) &&
          hit.collider && hit.collider->gameObject() == gameObject()) {
        dragging_ = true;
      }
    }
  }
  if (!in->GetMouseButton(0)) {
    dragging_ = false;
    return;
  }
  if (!dragging_) return;
  const float dx = in->GetAxis("Mouse X");
  (void)in->GetAxis("Mouse Y");  // read, as the piece always did, and not used
  t->Rotate(eng::Vec3(0, -1, 0), dx * rotationSpeed * eng::time().deltaTime, eng::Space::World);
}

}  // namespace game
