#include "content/screen_tour.h"

#include "content/autopilot_buttons.h"
#include "content/play_scene.h"
#include "content/screens/button_names.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/context.h"
#include "game/flow/play_area.h"

namespace content {

namespace {

// Frames the home screen shows before the tour presses anything, as a player's thumb would.
constexpr int kReactionFrames = 30;
// Seconds of race after the start signal before the pause stop presses pause.
constexpr double kPauseAfterSeconds = 2.0;

}  // namespace

bool ScreenTour::Parse(std::string_view mode, Stop* stop) {
  if (mode == "settings") {
    *stop = Stop::Settings;
  } else if (mode == "quit") {
    *stop = Stop::Quit;
  } else if (mode == "pause") {
    *stop = Stop::Pause;
  } else if (mode == "bonus") {
    *stop = Stop::Bonus;
  } else if (mode == "results") {
    *stop = Stop::Results;
  } else {
    return false;
  }
  return true;
}

void ScreenTour::OnFrame(eng::Engine& e) {
  game::playArea* area = game::Ctx().area.get();
  if (done_ || !area) return;
  switch (stop_) {
    case Stop::Settings:
    case Stop::Quit:
      if (!area->screens().HomeScren_Can || !area->screens().HomeScren_Can->activeInHierarchy())
        return;
      if (++homeFrames_ < kReactionFrames) return;
      if (stop_ == Stop::Settings) {
        done_ = PressButton(buttons::kSetting);
      } else {
        eng::input::InjectBack();
        done_ = true;
      }
      break;
    case Stop::Pause: {
      if (!area->IS_gameStart) return;
      if (raceStart_ < 0.0) raceStart_ = e.time.time;
      if (e.time.time - raceStart_ >= kPauseAfterSeconds) done_ = PressButton(buttons::kPause);
      break;
    }
    case Stop::Bonus:
      if (!area->screens().ScoreBord_Can || !area->screens().ScoreBord_Can->activeInHierarchy())
        return;
      if (++homeFrames_ < kReactionFrames) return;
      done_ = PressButton(buttons::kBonusSpin);
      break;
    case Stop::Results:  // the held autopilot leaves the results screen up
      done_ = true;
      break;
  }
}

}  // namespace content
