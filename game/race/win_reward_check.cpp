/*
 * Reduces the marker's flags to one number and passes it on, leaving the current multiplier alone
 * when no flag is set.
 */
#include "game/race/win_reward_check.h"

#include "game/flow/flow_links.h"

namespace game {

int Win_Reward_Check::Multiplier() const {
  if (Win_1X) return 1;
  if (Win_2X) return 2;
  if (Win_4X) return 4;
  if (Win_6X) return 6;
  if (Win_8X) return 8;
  if (Win_10X) return 10;
  return 0;
}

void Win_Reward_Check::OnTriggerEnter(eng::Collider&) {
  int m = Multiplier();
  if (m > 0) flow::SetRewardMultiply(m);
}

}  // namespace game
