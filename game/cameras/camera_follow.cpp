/*
 * Joins the context as the chase camera, then on each physics step lowers a too-high target, moves
 * toward the offset point and turns, in that order, so the turn uses the position just set.
 */
#include "game/cameras/camera_follow.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/context.h"

namespace game {

void CameraFollow::Start() {
  Ctx().chase = this;
}

void CameraFollow::OnDestroy() {
  // Clears the slot only while it still holds this camera, so a later registration survives.
  if (Ctx().chase == this) Ctx().chase.reset();
}

void CameraFollow::FixedUpdate() {
  eng::Transform* t = target.get();
  if (!t) return;
  const float dt = eng::time().deltaTime;
  eng::Transform* cam = transform();
  const eng::Vec3 lift(0, 5, 0);

  if (OneTime) {
    OneTime = false;
    TEMP_offset = cam->position() - (t->position() + lift);
  }

  eng::Vec3 tp = t->position();
  if (tp.y >= 350.0f) {
    // Eased, not clamped: with dt 0.02 a target at 360 drops to 359.6 in one step.
    tp.y = eng::math::LerpAngle(tp.y, 350.0f, 2.0f * dt);
    t->SetPosition(tp);
  }

  desiredPosition = t->position() + TEMP_offset;
  const float h =
      eng::math::LerpAngle(cam->localPosition().y, desiredPosition.y, smoothSpeed * 0.2f * dt);
  const eng::Vec3 goal(desiredPosition.x, h, desiredPosition.z);
  cam->SetPosition(eng::math::Lerp(cam->position(), goal, smoothSpeed * dt));

  const eng::Vec3 look = t->position() - cam->position();
  if (eng::math::SqrMagnitude(look) > 0.0f) {
    const eng::Quat want = eng::math::LookRotation(look, eng::math::kUp);
    cam->SetRotation(eng::math::Slerp(cam->rotation(), want, smoothSpeed * 0.01f * dt));
  }
}

}  // namespace game
