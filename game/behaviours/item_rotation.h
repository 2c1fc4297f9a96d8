// Turns its object a fixed amount every frame (decorations, pick-ups).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class ItemRotation : public eng::Behaviour {
 public:
  eng::Vec3 direction{0, 0, 0};  // degrees about the local x, y, z axes per frame (not per second)
  void LateUpdate() override;
};

}  // namespace game
