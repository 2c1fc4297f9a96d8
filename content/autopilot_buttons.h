// The desktop host's autopilot: presses the buttons a player would (play, then collect; in fail
// mode the revive by video and later retry), steers through the controller's autopilot, and
// reports how the race went for the exit summary.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

#include "game/controller/autopilot.h"

namespace eng {
class Engine;
namespace platform {
class Summary;
}
}  // namespace eng

namespace content {

// Presses the button on the active object of that name, as a tap would; false when there is none
// or it does not take the press.
bool PressButton(const char* name);

class AutopilotButtons {
 public:
  enum class Phase {
    WaitHome,   // the play scene's home screen is not up yet
    Countdown,  // play pressed, the race has not started
    Racing,     // steering
    Results,    // results screen or fail dialog shown, waiting to press
    Collected,  // reward taken (or retry pressed); waiting for the home screen
    Done,       // back on the home screen after the race
  };

  explicit AutopilotButtons(game::AutopilotMode mode = game::AutopilotMode::Race);

  // Once per frame, after the engine frame.
  void OnFrame(eng::Engine& e);
  Phase phase() const { return phase_; }
  bool done() const { return phase_ == Phase::Done; }
  bool won() const { return won_; }

  // Leaves the results screen to someone else (a screenshot tour) instead of collecting.
  void set_holdAtResults(bool hold) { holdAtResults_ = hold; }
  // Leaves the play button to the player (a real tap in a browser test); steers from the
  // countdown on.
  void set_playerPressesPlay(bool player) { playerPressesPlay_ = player; }
  // Frames the thumb lingers on the home screen before PLAY, beyond its reaction time: the
  // level's moving platforms are then elsewhere when the race starts.
  void set_homeDelayFrames(int frames) { homeDelayFrames_ = frames < 0 ? 0 : frames; }

  // Adds result, place, reward, multiplier, race_seconds, revives to the summary.
  void AddSummary(eng::platform::Summary& s) const;

 private:
  game::AutopilotMode mode_;
  game::AutopilotState steer_;
  Phase phase_ = Phase::WaitHome;
  double phaseStart_ = 0.0;
  double raceStart_ = 0.0;
  double raceEnd_ = 0.0;
  int homeFrames_ = 0;
  int homeDelayFrames_ = 0;
  int revives_ = 0;
  int fails_ = 0;
  bool won_ = false;
  int place_ = 0;
  int reward_ = 0;
  int multiplier_ = 1;
  int paidReward_ = 0;
  bool started_ = false;
  bool holdAtResults_ = false;
  bool playerPressesPlay_ = false;
  bool awaitingRevive_ = false;
  double reviveStart_ = 0.0;
  std::vector<eng::Vec3> waypoints_;
};

}  // namespace content
