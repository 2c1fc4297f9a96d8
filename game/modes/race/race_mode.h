// The balloon race: opponents ride, the end pays by place and level and advances the level.
#pragma once

#include "game/modes/game_mode.h"

namespace game {

class RaceMode : public Mode {
 public:
  GameMode id() const override { return GameMode::Race; }
  const char* name() const override { return "race"; }
  bool opponents() const override { return true; }
  bool swipeHint() const override { return true; }
  Payout Pay(const PayoutInput& in) const override { return RacePayout(in); }
  void Enter() const override;
};

}  // namespace game
