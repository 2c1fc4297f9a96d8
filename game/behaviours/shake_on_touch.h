// Shakes the main camera when the player's character enters this object's trigger volume: a
// landing on a high-jump pad, a fall into the water.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class ShakeOnTouch : public eng::Behaviour {
 public:
  std::string otherTag = "Player";  // only this racer's touch shakes
  float duration = 0.35f;           // seconds of shaking
  float amount = 0.12f;             // metres: radius of the jitter

  void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
