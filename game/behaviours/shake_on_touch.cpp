#include "game/behaviours/shake_on_touch.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/behaviours/camera_shake.h"

namespace game {

void ShakeOnTouch::OnTriggerEnter(eng::Collider& other) {
  eng::GameObject* o = other.gameObject();
  if (!o || !o->CompareTag(otherTag)) return;
  eng::Camera* cam = eng::Camera::main();
  auto* shake = cam ? cam->GetComponent<CameraShake>() : nullptr;
  if (!shake) return;
  if (shake->shaking()) {
    // Already shaking: keep the rest position it started from.
    shake->shakeDuration = std::max(shake->shakeDuration, duration);
    return;
  }
  shake->shakeDuration = duration;
  shake->shakeAmount = amount;
  // Enabling takes the rest position and starts the shake.
  shake->set_enabled(false);
  shake->set_enabled(true);
}

}  // namespace game
