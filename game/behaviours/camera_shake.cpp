/*
 * Jitters a transform for as long as shakeDuration lasts, then puts back the position and duration
 * that OnEnable recorded, so that shakecamera() can start the same shake again.
 */
#include "game/behaviours/camera_shake.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "game/behaviours/cosmetic_random.h"

namespace game {

void CameraShake::Awake() {
  if (!camTransform) camTransform = transform();
}

void CameraShake::OnEnable() {
  if (!camTransform) camTransform = transform();
  originalPos = camTransform->localPosition();
  originalShakeDuration = shakeDuration;
  shaketrue = true;
}

void CameraShake::shakecamera() {
  shaketrue = true;
}

void CameraShake::Update() {
  if (!shaketrue || !camTransform) return;
  const float dt = eng::time().deltaTime;
  if (shakeDuration > 0) {
    const eng::Vec3 target = originalPos + CosmeticRandom().insideUnitSphere() * shakeAmount;
    const eng::Vec3 from = camTransform->localPosition();
    // Moves only part of the way to a new random point each frame: at dt 0.02 it covers 6 % of the
    // gap. The cap at 1 prevents overshoot on long frames.
    camTransform->SetLocalPosition(from + (target - from) * std::min(1.0f, 3.0f * dt));
    shakeDuration -= dt * decreaseFactor;
  } else {
    shakeDuration = originalShakeDuration;
    camTransform->SetLocalPosition(originalPos);
    shaketrue = false;
  }
}

}  // namespace game
