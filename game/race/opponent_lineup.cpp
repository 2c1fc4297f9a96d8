/*
 * Pairs followers with spawn points by index on enable, activating the paired ones and
 * deactivating the rest.
 */
#include "game/race/opponent_lineup.h"

#include <algorithm>

#include "game/race/ai_path_follower.h"

namespace game {

void OpponentLineup::OnEnable() {
  const size_t taking = std::min(spawnPoints.size(), followers.size());
  for (size_t i = 0; i < followers.size(); ++i) {
    AIPathFollower* f = followers[i].get();
    if (!f) continue;
    if (i < taking) {
      // Set before activation, so the follower already has its start.
      f->Spwan_POS = spawnPoints[i];
      f->gameObject()->SetActive(true);
    } else {
      f->gameObject()->SetActive(false);
    }
  }
}

}  // namespace game
