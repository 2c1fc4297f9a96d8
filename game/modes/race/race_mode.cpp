/*
 * Entering the race hands over to the race flow with the swipe hint allowed.
 */
#include "game/modes/race/race_mode.h"

#include "game/flow/flow_links.h"

namespace game {

void RaceMode::Enter() const {
  flow::StartRace(swipeHint());
}

}  // namespace game
