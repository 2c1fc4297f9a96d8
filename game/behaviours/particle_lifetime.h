// Effect clean-up: AutoDestroyParticleSystem removes its object once its particle effect has
// finished; PEDestoryTimed is a placeholder that effects carry and that does nothing.
#pragma once

#include "engine/core/component.h"

namespace game {

class AutoDestroyParticleSystem : public eng::Behaviour {
 public:
  void Update() override;
};

class PEDestoryTimed : public eng::Behaviour {};

}  // namespace game
