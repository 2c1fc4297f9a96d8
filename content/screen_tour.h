// Autoplay modes that open a screen sitting behind a tap, so that a screenshot run can show it:
// "settings" opens the settings panel on the home screen, "quit" sends the back key there (the
// quit dialog), "pause" pauses the race two seconds after the start signal, and "bonus" takes
// the bonus spin on the results screen of a won race (a video, then the slot machine); "results"
// stops on that results screen.
#pragma once

#include <string_view>

namespace eng {
class Engine;
}

namespace content {

class ScreenTour {
 public:
  enum class Stop { Settings, Quit, Pause, Bonus, Results };

  // True for the autoplay words this tour knows; sets *stop.
  static bool Parse(std::string_view mode, Stop* stop);

  explicit ScreenTour(Stop stop) : stop_(stop) {}
  // Once per frame, after the engine frame.
  void OnFrame(eng::Engine& e);
  // These stops need the race itself driven by the autopilot; the bonus and results stops keep
  // it from collecting.
  bool needsRace() const {
    return stop_ == Stop::Pause || stop_ == Stop::Bonus || stop_ == Stop::Results;
  }
  bool holdsResults() const { return stop_ == Stop::Bonus || stop_ == Stop::Results; }

 private:
  Stop stop_;
  int homeFrames_ = 0;
  bool done_ = false;
  double raceStart_ = -1.0;
};

}  // namespace content
