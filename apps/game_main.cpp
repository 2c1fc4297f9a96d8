// The game's executable: the desktop host, the two scenes, and for test runs the autopilot and the
// summary line printed at exit.
#include <unistd.h>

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

// Resident memory now, in MiB (0 where /proc is not there).
double ResidentMb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0.0;
  long pages = 0, resident = 0;
  const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  if (n != 2) return 0.0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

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
  if (options.autoplay && options.seconds <= 0.0)
    options.seconds = kAutoplaySeconds * options.races;

  std::unique_ptr<content::AutopilotButtons> autopilot;
  std::unique_ptr<content::ScreenTour> tour;
  if (options.autoplay) {
    content::ScreenTour::Stop stop;
    if (content::ScreenTour::Parse(options.autoplayMode, &stop)) {
      tour = std::make_unique<content::ScreenTour>(stop);
    } else if (!options.autoplayMode.empty() && options.autoplayMode != "fail") {
      eng::log::Warning("Unknown autoplay mode \"", options.autoplayMode, "\"; racing normally");
    }
    if (!tour || tour->needsRace()) {
      autopilot = std::make_unique<content::AutopilotButtons>(
          options.autoplayMode == "fail" ? game::AutopilotMode::Fail : game::AutopilotMode::Race);
      autopilot->set_holdAtResults(tour && tour->holdsResults());
      if (tour && options.races > 1) {
        eng::log::Warning("--races applies to racing autoplay; running one race");
        options.races = 1;
      }
    }
  }
  bool homeMarked = false;
  // Chained races (--races N): the autopilot is armed again on the home screen after each one.
  int racesDone = 0, wins = 0, failedRaces = 0;
  double rssFirst = 0.0, rssLast = 0.0;
  const game::AutopilotMode mode =
      options.autoplayMode == "fail" ? game::AutopilotMode::Fail : game::AutopilotMode::Race;

  eng::platform::GameHooks hooks;
  hooks.setup = [&](eng::Engine& e, const eng::platform::HostOptions& o) {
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
  hooks.onFrame = [&](eng::Engine& e) {
    game::playArea* area = game::playArea::instance;
    if (!homeMarked && area && area->HomeScren_Can && area->HomeScren_Can->activeInHierarchy()) {
      homeMarked = true;
      eng::platform::MarkHomeShown();
    }
    if (tour) tour->OnFrame(e);
    if (autopilot) {
      autopilot->OnFrame(e);
      if (autopilot->done()) {
        ++racesDone;
        if (autopilot->won()) ++wins;
        if (!autopilot->won()) ++failedRaces;
        rssLast = ResidentMb();
        if (racesDone == 1) rssFirst = rssLast;
        if (racesDone >= options.races) {
          e.Quit();
        } else {
          autopilot = std::make_unique<content::AutopilotButtons>(mode);
        }
      }
    }
  };
  hooks.onExit = [&](eng::Engine& e, eng::platform::Summary& s) {
    eng::Store& st = eng::store();
    s.Add("scene", e.activeSceneName());
    s.Add("level", st.GetInt(game::keys::GAME_LEVEL));
    s.Add("display_level", st.GetInt(game::keys::DISPLAY_LVL_NUMBER));
    s.Add("diamonds", st.GetInt(game::keys::TOTAL_DIAMOND));
    s.Add("selected_environment", st.GetInt(game::keys::SELECTED_ENVIRONMENT));
    s.Add("sound", st.GetInt(game::keys::SoundOnOff));
    s.Add("music", st.GetInt(game::keys::MusicOnOff));
    s.Add("vibrate", st.GetInt(game::keys::VibrateOnOff));
    if (autopilot) autopilot->AddSummary(s);
    if (options.races > 1) {
      s.Add("races", options.races);
      s.Add("races_done", racesDone);
      s.Add("wins", wins);
      s.Add("failed_races", failedRaces);
      s.Add("rss_first_race_mb", rssFirst);
      s.Add("rss_last_race_mb", rssLast);
    }
  };
  return eng::platform::RunHost(options, hooks);
}
