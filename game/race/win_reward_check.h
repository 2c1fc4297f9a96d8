// On each win marker: sets the race's reward multiplier when anything enters it.
#pragma once

#include "engine/core/component.h"

namespace game {

class Win_Reward_Check : public eng::Behaviour {
 public:
  bool Win_1X = false;
  bool Win_2X = false;
  bool Win_4X = false;
  bool Win_6X = false;
  bool Win_8X = false;
  bool Win_10X = false;

  void OnTriggerEnter(eng::Collider& other) override;
  // The multiplier of the first flag set in 1, 2, 4, 6, 8, 10 order; 0 when none is set.
  int Multiplier() const;
};

}  // namespace game
