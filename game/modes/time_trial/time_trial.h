// The time trial: the race's level alone, against the clock. No opponents ride, the end pays
// nothing and keeps the level, and the best time is kept. Reached by the developer option
// --mode time-trial (the home screen has no button for it).
#pragma once

#include <string>

#include "game/modes/game_mode.h"

namespace game {

class TimeTrialMode : public Mode {
 public:
  GameMode id() const override { return GameMode::TimeTrial; }
  const char* name() const override { return "time-trial"; }
  bool opponents() const override { return false; }
  bool paysDiamonds() const override { return false; }
  bool swipeHint() const override { return true; }
  // Keeps the time as the best when it beats the stored one (or none is stored yet).
  void Finish(PayoutInput& in) const override;
  // One row, the player's, with the time; nothing paid, the level kept.
  Payout Pay(const PayoutInput& in) const override;
  void Enter() const override;

  // "12.34 s": hundredths, as the results row shows a time.
  static std::string TimeText(float seconds);
};

}  // namespace game
