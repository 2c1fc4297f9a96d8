// RacePhase: where the race flow stands. RaceFlow holds it and changes it in one place; the flags
// other parts read (IS_gameStart, IS_gameWin, IS_WIN_Dialog, Home_Click) follow from it.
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

// The race flow: the phase, the flags that follow from it and the game time of the race's start.
// Each event moves the phase only from the phases where it means something (a win marker passed
// while the race runs, the fall into the water, the revive after it, ...) and says whether it did.
class RaceFlow {
 public:
  RacePhase phase() const { return phase_; }
  // The flags as views that follow the phase.
  const bool& started() const { return started_; }
  const bool& won() const { return won_; }
  const bool& decided() const { return decided_; }
  const bool& onHome() const { return onHome_; }

  // The one place the phase changes; each change is a developer log line.
  void Set(RacePhase next);
  // "GO !": Countdown -> Racing, the race's clock starts at `now`.
  bool Go(double now);
  bool ReachedWin();    // Racing -> Won
  bool LeftWin();       // Won -> Racing
  bool DecideResult();  // Racing or Won -> Finished
  bool ResultsShown();  // Finished -> ResultsShown
  bool Fell();          // Racing -> Failed
  bool Revived();       // Failed -> Racing
  // Seconds of game time since "GO !" at `now`; 0 before the first race's start.
  float raceSeconds(double now) const;

 private:
  bool Move(RacePhase from, RacePhase to);
  RacePhase phase_ = RacePhase::Home;
  double raceStart_ = -1.0;
  bool started_ = false;
  bool won_ = false;
  bool decided_ = false;
  bool onHome_ = true;
};

}  // namespace game
