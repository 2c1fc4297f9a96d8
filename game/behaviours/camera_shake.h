// Shakes a transform around its rest position for a while. Enabling takes the current local
// position as the rest position and starts a shake; at the end the duration is restored for the
// next shake.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
class Transform;
}

namespace game {

class CameraShake : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> camTransform;  // what shakes; the own transform when unset
  float shakeDuration = 0;                // seconds of shaking left
  float shakeAmount = 0.7f;               // radius of the random offset, metres
  float decreaseFactor = 1;               // how fast shakeDuration runs down

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Starts a shake with the current shakeDuration.
  void shakecamera();

  bool shaking() const { return shaketrue; }
  eng::Vec3 restPosition() const { return originalPos; }

 private:
  bool shaketrue = false;
  eng::Vec3 originalPos{0, 0, 0};
  float originalShakeDuration = 0;
};

}  // namespace game
