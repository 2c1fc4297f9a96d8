#include "game/behaviours/moving_platform.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace game {

void MovingPlatform::Start() {
  transform()->SetLocalPosition(movement.startPosition);
  atStart = true;
  waitingTimer = movement.startMovingImmediately ? movement.waitingTimeBeforeMoving : 0.0f;
}

void MovingPlatform::FixedUpdate() {
  eng::Transform* t = transform();
  const float kTolerance = 0.01f;
  eng::Vec3 p = t->localPosition();
  if (eng::math::Distance(p, movement.startPosition) <= kTolerance && !atStart) {
    waitingTimer = 0.0f;
    atStart = true;
  } else if (eng::math::Distance(p, movement.endPosition) <= kTolerance && atStart) {
    waitingTimer = 0.0f;
    atStart = false;
  }

  // A fixed 0.02 per step: the pause is counted in steps of the 50 Hz rate.
  waitingTimer += 0.02f;

  if (waitingTimer >= movement.waitingTimeBeforeMoving) {
    const eng::Vec3 target = atStart ? movement.endPosition : movement.startPosition;
    t->SetLocalPosition(
        eng::math::MoveTowards(p, target, movement.movementSpeed * eng::time().deltaTime));
    if (rotation.onlyRotateWhenMoving) t->Rotate(rotation.rotationDirection, eng::Space::Self);
  }
  if (!rotation.onlyRotateWhenMoving) t->Rotate(rotation.rotationDirection, eng::Space::Self);
}

}  // namespace game
