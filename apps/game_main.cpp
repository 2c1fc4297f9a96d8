// The game's executable: the desktop host, the two scenes, and for test runs the autopilot and the
// summary line printed at exit.
#include <cstdio>
#include <memory>
#include <string>

#include "content/autopilot_buttons.h"
#include "content/gallery/gallery.h"
#include "content/scenes.h"
#include "content/screen_tour.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/host.h"
#include "engine/storage/store.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"

namespace {

// Game seconds an autoplayed race may take at most, countdown and results included.
constexpr double kAutoplaySeconds = 240.0;

}  // namespace

int main(int argc, char** argv) {
  eng::platform::HostOptions options;
  std::string error;
  if (!eng::platform::ParseHostOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), eng::platform::HostUsage().c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", eng::platform::HostUsage().c_str());
    return 0;
  }
  if (options.autoplay && options.seconds <= 0.0) options.seconds = kAutoplaySeconds;

  // The hooks' state lives on the heap, owned by the hooks: in the browser main returns while
  // the game runs on.
  struct Run {
    std::unique_ptr<content::AutopilotButtons> autopilot;
    std::unique_ptr<content::ScreenTour> tour;
    bool homeMarked = false;
  };
  auto run = std::make_shared<Run>();
  auto& autopilot = run->autopilot;
  auto& tour = run->tour;
  if (options.autoplay) {
    content::ScreenTour::Stop stop;
    if (content::ScreenTour::Parse(options.autoplayMode, &stop)) {
      tour = std::make_unique<content::ScreenTour>(stop);
    } else if (!options.autoplayMode.empty() && options.autoplayMode != "fail" &&
               options.autoplayMode != "tap") {
      eng::log::Warning("Unknown autoplay mode \"", options.autoplayMode, "\"; racing normally");
    }
    if (!tour || tour->needsRace()) {
      autopilot = std::make_unique<content::AutopilotButtons>(
          options.autoplayMode == "fail" ? game::AutopilotMode::Fail : game::AutopilotMode::Race);
      autopilot->set_holdAtResults(tour && tour->holdsResults());
      autopilot->set_playerPressesPlay(options.autoplayMode == "tap");
    }
  }

  eng::platform::GameHooks hooks;
  hooks.setup = [](eng::Engine& e, const eng::platform::HostOptions& o) {
    if (o.gallery) {
      e.RegisterScene(0, "Gallery", [] { content::BuildGalleryScene(); });
      return;
    }
    content::RegisterScenes(e);
    // Stored as a hand edit of the store would be, before the play scene reads it.
    if (o.level >= 1) {
      eng::store().SetInt(game::keys::GAME_LEVEL, o.level);
      eng::store().SetInt(game::keys::DISPLAY_LVL_NUMBER, o.level);
    } else if (o.level != -1) {
      eng::log::Warning("--level ", o.level, " is not a level number; playing the saved level");
    }
  };
  hooks.onFrame = [run](eng::Engine& e) {
    game::playArea* area = game::playArea::instance;
    if (!run->homeMarked && area && area->HomeScren_Can &&
        area->HomeScren_Can->activeInHierarchy()) {
      run->homeMarked = true;
      eng::platform::MarkHomeShown();
    }
    if (run->tour) run->tour->OnFrame(e);
    if (run->autopilot) {
      run->autopilot->OnFrame(e);
      if (run->autopilot->done()) e.Quit();
    }
  };
  hooks.onExit = [run](eng::Engine& e, eng::platform::Summary& s) {
    eng::Store& st = eng::store();
    s.Add("scene", e.activeSceneName());
    s.Add("level", st.GetInt(game::keys::GAME_LEVEL));
    s.Add("display_level", st.GetInt(game::keys::DISPLAY_LVL_NUMBER));
    s.Add("diamonds", st.GetInt(game::keys::TOTAL_DIAMOND));
    s.Add("selected_environment", st.GetInt(game::keys::SELECTED_ENVIRONMENT));
    s.Add("sound", st.GetInt(game::keys::SoundOnOff));
    s.Add("music", st.GetInt(game::keys::MusicOnOff));
    s.Add("vibrate", st.GetInt(game::keys::VibrateOnOff));
    if (run->autopilot) run->autopilot->AddSummary(s);
  };
  return eng::platform::RunHost(options, hooks);
}
