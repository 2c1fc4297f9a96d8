/*
 * Moves the race from phase to phase and keeps the flags that follow from it in step. The events
 * pass through Move, which refuses any starting phase but the one named, and then through Set,
 * which rewrites the phase and its flags together.
 */
#include "game/flow/race_phase.h"

#include "engine/core/log.h"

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

void RaceFlow::Set(RacePhase next) {
  // Setting the current phase again does nothing and logs nothing.
  if (next == phase_) return;
  eng::log::Dev("Race phase ", PhaseName(phase_), " -> ", PhaseName(next));
  phase_ = next;
  started_ = GameStarted(next);
  won_ = GameWon(next);
  decided_ = ResultDecided(next);
  onHome_ = next == RacePhase::Home;
}

bool RaceFlow::Move(RacePhase from, RacePhase to) {
  if (phase_ != from) return false;
  Set(to);
  return true;
}

bool RaceFlow::Go(double now) {
  if (!Move(RacePhase::Countdown, RacePhase::Racing)) return false;
  raceStart_ = now;
  return true;
}

bool RaceFlow::ReachedWin() {
  return Move(RacePhase::Racing, RacePhase::Won);
}

bool RaceFlow::LeftWin() {
  return Move(RacePhase::Won, RacePhase::Racing);
}

bool RaceFlow::DecideResult() {
  // Tries Racing first; a successful move there ends the test, so Won is tried only when the race
  // was not in Racing.
  return Move(RacePhase::Racing, RacePhase::Finished) || Move(RacePhase::Won, RacePhase::Finished);
}

bool RaceFlow::ResultsShown() {
  return Move(RacePhase::Finished, RacePhase::ResultsShown);
}

bool RaceFlow::Fell() {
  return Move(RacePhase::Racing, RacePhase::Failed);
}

bool RaceFlow::Revived() {
  return Move(RacePhase::Failed, RacePhase::Racing);
}

float RaceFlow::raceSeconds(double now) const {
  // A negative start means Go has not yet succeeded. A revive leaves the start alone, so time
  // spent in Failed counts: started at 12.5, asked at 20.0, it gives 7.5.
  return raceStart_ < 0.0 ? 0.0f : static_cast<float>(now - raceStart_);
}

}  // namespace game
