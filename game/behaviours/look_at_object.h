// Keeps its object facing a target (labels facing the camera, heads following the player).
#pragma once

#include "engine/core/component.h"

namespace eng {
class Transform;
}

namespace game {

class LookAT_Object : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> Target_Obj;  // optional: without one (or once it is gone) nothing turns
  void Update() override;
};

}  // namespace game
