// RacePhase: where the race flow stands. The race controller owns it and changes it in one place;
// the flags other parts read (IS_gameStart, IS_gameWin, IS_WIN_Dialog, Home_Click) follow from it.
#pragma once

namespace game {

enum class RacePhase {
  Home,          // the home screen; the character waits on the start line
  Countdown,     // "3", "2", "1", "GO !" running; the character still held
  Racing,        // the character runs and the opponents ride
  Won,           // a win marker passed in first place with gas left: flying on past the bonuses
  Finished,      // the result is decided: the dance, and the results screen 3 s later
  ResultsShown,  // the results screen is up, its reward not yet collected
  Failed,        // in the water: the fail dialog with its revive offer
};

// The phase's name, for log lines and test messages.
const char* PhaseName(RacePhase phase);

// The flags as the phase sets them.
constexpr bool GameStarted(RacePhase p) {
  return p == RacePhase::Racing || p == RacePhase::Won || p == RacePhase::Finished ||
         p == RacePhase::ResultsShown || p == RacePhase::Failed;
}
constexpr bool GameWon(RacePhase p) {
  return p == RacePhase::Won || p == RacePhase::Finished || p == RacePhase::ResultsShown;
}
constexpr bool ResultDecided(RacePhase p) {
  return p == RacePhase::Finished || p == RacePhase::ResultsShown;
}

}  // namespace game
