// Watches the race flow from outside, frame by frame, and tells how a race went: its result,
// place, reward and times, the fails and revives, and when the game is back home with nothing
// left pending. Recording and replaying a race report through it, so both say the same.
#pragma once

#include <string>

namespace eng {
class Engine;
namespace platform {
class Summary;
}
}  // namespace eng

namespace content::replay {

class RaceWatch {
 public:
  // After every frame.
  void OnFrame(eng::Engine& e);

  // A race has started since the last Reset.
  bool started() const { return started_; }
  // The race runs now ("GO !" passed, no result yet).
  bool racing() const { return racing_; }
  // The race that started is over and the home screen is up with no credit pending; true for
  // exactly the frame it happened.
  bool overThisFrame() const { return overThisFrame_; }
  bool won() const { return won_; }
  // Seconds of game time from "GO !" (as seen after its frame) to now, while racing.
  double raceTime(const eng::Engine& e) const;
  // Seconds from "GO !" to the win (the end of the path or a win marker); 0 without a win.
  double winSeconds() const { return winSeconds_; }
  // The level raced ("GAME_LEVEL" when "GO !" came).
  int level() const { return level_; }

  // result, place, reward, multiplier, race_seconds, fails, revives and the balloon's figures.
  void AddSummary(eng::platform::Summary& s) const;

  // Forgets the race (the next one starts afresh).
  void Reset() { *this = RaceWatch{}; }

 private:
  bool started_ = false, racing_ = false, resultShown_ = false, failShown_ = false;
  bool won_ = false, overThisFrame_ = false, sawWin_ = false;
  double raceStart_ = 0, raceEnd_ = 0, winSeconds_ = 0;
  int level_ = 0, place_ = 0, reward_ = 0, multiplier_ = 1, fails_ = 0, revives_ = 0;
  float gasUsed_ = 0, drainSeconds_ = 0;
};

}  // namespace content::replay
