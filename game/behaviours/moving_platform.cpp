/*
 * FixedUpdate packs the transform's position and the two private fields into a Motion, lets Step
 * advance it, and writes the result back, so Step itself touches no object.
 */
#include "game/behaviours/moving_platform.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace game {

void MovingPlatform::Start() {
  transform()->SetLocalPosition(movement.startPosition);
  atStart = true;
  // Starting with the full pause already counted lets the first step move at once.
  waitingTimer = movement.startMovingImmediately ? movement.waitingTimeBeforeMoving : 0.0f;
}

bool MovingPlatform::Step(const Movement& movement, Motion& m, float dt) {
  const float kTolerance = 0.01f;
  const eng::Vec3 p = m.localPosition;
  // Arrival flips the direction and restarts the pause. Checking atStart as well stops the timer
  // from being reset on every step spent within 0.01 of the end.
  if (eng::math::Distance(p, movement.startPosition) <= kTolerance && !m.atStart) {
    m.waitingTimer = 0.0f;
    m.atStart = true;
  } else if (eng::math::Distance(p, movement.endPosition) <= kTolerance && m.atStart) {
    m.waitingTimer = 0.0f;
    m.atStart = false;
  }

  // A fixed 0.02 per step: the pause is counted in steps of the 50 Hz rate.
  m.waitingTimer += 0.02f;

  // A pause of 1 s takes about 50 steps, whatever dt is.
  if (m.waitingTimer < movement.waitingTimeBeforeMoving) return false;
  const eng::Vec3 target = m.atStart ? movement.endPosition : movement.startPosition;
  m.localPosition = eng::math::MoveTowards(p, target, movement.movementSpeed * dt);
  return true;
}

void MovingPlatform::FixedUpdate() {
  eng::Transform* t = transform();
  Motion m{t->localPosition(), atStart, waitingTimer};
  const bool moved = Step(movement, m, eng::time().deltaTime);
  atStart = m.atStart;
  waitingTimer = m.waitingTimer;
  if (moved) {
    t->SetLocalPosition(m.localPosition);
    if (rotation.onlyRotateWhenMoving) t->Rotate(rotation.rotationDirection, eng::Space::Self);
  }
  if (!rotation.onlyRotateWhenMoving) t->Rotate(rotation.rotationDirection, eng::Space::Self);
}

}  // namespace game
