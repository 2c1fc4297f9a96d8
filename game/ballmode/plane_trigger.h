// A trigger volume in front of the batter: the pitched ball passing through it restarts the
// batter's swing, so the bat meets the ball.
#pragma once

#include "engine/core/component.h"

namespace game {

class plane_trigger : public eng::Behaviour {
 public:
  void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
