/*
 * Maps each race phase to a fixed string literal; the switch has no default, and a value outside
 * the enumerators falls through to "?".
 */
#include "game/flow/race_phase.h"

namespace game {

const char* PhaseName(RacePhase phase) {
  switch (phase) {
    case RacePhase::Home:
      return "Home";
    case RacePhase::Countdown:
      return "Countdown";
    case RacePhase::Racing:
      return "Racing";
    case RacePhase::Won:
      return "Won";
    case RacePhase::Finished:
      return "Finished";
    case RacePhase::ResultsShown:
      return "ResultsShown";
    case RacePhase::Failed:
      return "Failed";
  }
  return "?";
}

}  // namespace game
