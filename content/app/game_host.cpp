/*
 * Builds the hooks through which the engine's host runs this game, all working on one shared
 * GameRun. Option handlers mostly just record what was asked; configure then checks the options
 * against each other and creates the autopilot, ball throw, tour or explorer. Setup registers the
 * scenes and stores a chosen level, onFrame drives whichever helpers exist and quits when they
 * finish, and onExit and exitCode report from the same state. The code relies on that order:
 * parsing, configure, setup, frames, exit. The save-transfer and replay options are added last, on
 * top of the finished hooks.
 */
#include "content/app/game_host.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "content/app/app_icon.h"
#include "content/app/pause_keys.h"
#include "content/app/save_options.h"
#include "content/autopilot_buttons.h"
#include "content/ballmode/ball_autopilot.h"
#include "content/button_presser.h"
#include "content/explorer.h"
#include "content/gallery/gallery.h"
#include "content/levels/level_loader.h"
#include "content/play_scene.h"
#include "content/replay/replay_session.h"
#include "content/scenes.h"
#include "content/screen_tour.h"
#include "content/screens/play_screens.h"
#include "engine/core/engine.h"
#include "engine/services/ads.h"
#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_store.h"
#include "game/modes/game_mode.h"
#include "game/race/balloon_gas.h"

namespace content {

namespace {

// Game seconds an autoplayed race may take at most, countdown and results included.
constexpr double kAutoplaySeconds = 240.0;
// The autopilot's modes besides the plain race; the screen tour's come after.
constexpr const char* kFailMode = "fail";
constexpr const char* kBallMode = "ball";
constexpr const char* kTapMode = "tap";
// Text for the error message only: the parser does not read it, so a new mode has to be added here
// by hand.
constexpr const char* kAutoplayModes = "fail, ball, tap, settings, quit, pause, bonus, results";

// What the options asked for and what drives this run.
struct GameRun {
  bool autoplay = false;
  // Empty both without --autoplay and for the plain race, so the autoplay flag is what tells the
  // two apart.
  std::string autoplayMode;
  int level = -1;  // -1: the saved level
  bool gallery = false;
  game::GameMode playMode = game::GameMode::Race;  // what PLAY starts (--mode)
  double aim = 0.0;  // ball mode: degrees from centre at which the autopilot taps
  // configure makes either ball or autopilot, not both. A tour can exist without an autopilot,
  // when it stops on a screen that needs no race.
  std::unique_ptr<AutopilotButtons> autopilot;
  std::unique_ptr<BallAutopilot> ball;
  std::unique_ptr<ScreenTour> tour;
  PauseKeys pauseKeys;
  bool homeMarked = false;
  // Chained races (--races N): the autopilot is armed again on the home screen after each one.
  int races = 1;
  // racesDone counts lost races too; wins counts only those the autopilot reports as won.
  int racesDone = 0, wins = 0;
  // MiB after the first and after the latest finished race, so that growth over a long chain shows
  // in the summary.
  double rssFirst = 0.0, rssLast = 0.0;
  std::unique_ptr<ButtonPresser> presser;
  bool storeJson = false;
  bool screenshot = false;  // the run ends when its picture is taken
  // The explorer: seconds of a fresh exploration (0: none), or a trace to replay.
  double exploreSeconds = 0.0;
  // A non-empty replayPath is what selects a replay. tracePath matters only to a fresh
  // exploration, and configure fills it in when it was left empty.
  std::string replayPath, tracePath;
  std::unique_ptr<Explorer> explorer;
};

// Where an exploration's trace goes when --explore-trace does not say.
std::string DefaultTracePath(std::uint64_t seed) {
  // The error_code overload does not throw for a missing temporary folder; the trace then goes to
  // the current directory.
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  if (ec) dir = ".";
  // The seed is part of the name: seed 7 gives balloon_race-explore-7.trace, and a second run on
  // seed 7 gets the same path.
  return (dir / ("balloon_race-explore-" + std::to_string(seed) + ".trace")).string();
}

// Appends to *out without clearing it, so callers pass an empty string. On a read error it returns
// false and leaves what was read so far in *out.
bool ReadFile(const std::string& path, std::string* out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart,
  // and it has to be asked before fclose.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Resident memory now, in MiB (0 where /proc is not there).
double ResidentMb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0.0;
  long pages = 0, resident = 0;
  const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  if (n != 2) return 0.0;
  // statm counts in pages, so 25600 resident pages of 4096 bytes come out as 100 MiB.
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// A null object counts as not shown, so callers can pass a screen pointer without testing it
// first.
bool Shown(const eng::GameObject* o) {
  return o && o->activeInHierarchy();
}

// Takes a decimal number that fills the whole string: "12" passes, "12x" is refused because
// parsing stops at the x. *out is written only on success, so a refused value leaves the caller's
// default alone.
bool ParseLevel(const std::string& v, int* out) {
  if (v.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  long n = std::strtol(v.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0') return false;
  // The range is checked while the value is still a long, before the cast to int could cut it.
  if (n < 1 || n > LevelSlotCount()) return false;
  *out = static_cast<int>(n);
  return true;
}

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  // Unsigned matters: where char is signed, bytes from 0x80 up would be negative and land in the
  // control-character branch.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Every entry of the store as one JSON object, keys sorted.
std::string StoreJson(const eng::Store& st) {
  std::string out = "{";
  for (const auto& [key, value] : st.Entries()) {
    // A length above 1 means an entry already follows the opening brace, so a comma is due.
    if (out.size() > 1) out += ',';
    out += JsonString(key) + ':';
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      out += std::to_string(*i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      // The shortest text that reads back as the same float.
      char buf[32];
      // Nine significant digits are enough to restore any finite float, so the loop ends there at
      // the latest. 0.1f is done at six digits as 0.1, while 16777216 needs eight, because seven
      // digits read back as 16777220.
      for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(*f));
        if (std::strtof(buf, nullptr) == *f) break;
      }
      out += buf;
    } else {
      // std::get throws for any type but a string, so a new value type in the store needs its own
      // branch above.
      out += JsonString(std::get<std::string>(value));
    }
  }
  return out + "}";
}

}  // namespace

// "race, ball, time-trial": the mode table's names.
std::string ModeNames() {
  std::string out;
  // Walks the mode table itself, so the help and the error of --mode follow when a mode is added.
  for (const game::Mode* m : game::Modes())
    out += (out.empty() ? "" : ", ") + std::string(m->name());
  return out;
}

// Counts the .json files anew on each call. A missing or unreadable directory gives 0 files and so
// 21 slots; 30 files give 30.
int LevelSlotCount() {
  int files = 0;
  std::error_code ec;
  // Both the constructor and increment report through ec, so a directory error ends the count
  // instead of throwing.
  for (auto it = std::filesystem::directory_iterator(levels::DefaultLevelDirectory(), ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->path().extension() == ".json") ++files;
  }
  return std::max(files, 21);
}

eng::platform::GameHooks GameHostHooks() {
  // The lambdas below capture this pointer by value, so the state lives as long as any of them
  // does, and copies of the hooks still share one run.
  auto run = std::make_shared<GameRun>();
  eng::platform::GameHooks hooks;
  hooks.app.title = "Balloon Race";
  hooks.app.organisation = "BalloonRaceStudio";
  hooks.app.appName = "BalloonRace";
  hooks.app.executable = kExecutableName;
  hooks.app.icon = DrawAppIcon;

  hooks.options.push_back(
      {"--autoplay", "MODE", true,
       "an autopilot presses the buttons and steers through a whole race,\n"
       "then exits. MODE (none: a race to win):\n"
       "  fail      steers into the water on purpose (one revive, then retry)\n"
       "  ball      one throw of the ball mode: taps at --aim, bounces once, collects\n"
       "  tap       leaves PLAY to the player's tap, then steers (browser tests)\n"
       "  settings  stops on the settings panel of the home screen\n"
       "  quit      stops on the quit dialog (the back key on the home screen)\n"
       "  pause     stops on the pause dialog, 2 s into the race\n"
       "  bonus     wins, takes the bonus spin, stops on the slot machine\n"
       "  results   wins and stops on the results screen",
       [run](const std::string& mode, std::string* error) {
         ScreenTour::Stop stop;
         // An empty mode is accepted as the plain race. Parse is reached only for names not
         // matched before it; the stop it fills is dropped here, and configure parses the mode
         // again to get it.
         if (!mode.empty() && mode != kFailMode && mode != kBallMode && mode != kTapMode &&
             !ScreenTour::Parse(mode, &stop)) {
           *error = "--autoplay: unknown mode '" + mode + "' (modes: " + kAutoplayModes + ")";
           return false;
         }
         run->autoplay = true;
         run->autoplayMode = mode;
         return true;
       }});
  // The slot count in the help text is taken when the hooks are built; the handler counts again
  // when the option is parsed.
  hooks.options.push_back({"--level", "N", false,
                           "store level N (1 to " + std::to_string(LevelSlotCount()) +
                               ") as a hand edit of the store would,\nbefore the play scene starts",
                           [run](const std::string& v, std::string* error) {
                             if (!ParseLevel(v, &run->level)) {
                               *error = "--level needs a level number from 1 to " +
                                        std::to_string(LevelSlotCount()) + ", not '" + v + "'";
                               return false;
                             }
                             return true;
                           }});
  hooks.options.push_back({"--mode", "NAME", false,
                           "the mode the home screen's PLAY starts: " + ModeNames() +
                               " (a developer option:\nthe time trial has no button of its own)",
                           [run](const std::string& v, std::string* error) {
                             const game::Mode* mode = game::ModeNamed(v);
                             if (!mode) {
                               *error =
                                   "--mode: unknown mode '" + v + "' (modes: " + ModeNames() + ")";
                               return false;
                             }
                             // Only the id is kept. setup hands it to the PLAY button, and onExit
                             // looks the mode up again for its name.
                             run->playMode = mode->id();
                             return true;
                           }});
  hooks.options.push_back(
      {"--aim", "DEGREES", false,
       "with --autoplay ball: tap when the aim is DEGREES from centre (-21 to 21;\n"
       "0 is a perfect shot)",
       [run](const std::string& v, std::string* error) {
         char* end = nullptr;
         errno = 0;
         const double a = std::strtod(v.c_str(), &end);
         // The range is written as a negated "inside" test so that "nan", which strtod accepts, is
         // refused: each comparison with NaN is false.
         if (v.empty() || errno != 0 || !end || *end != '\0' || !(a >= -21.0 && a <= 21.0)) {
           *error = "--aim needs degrees from centre, -21 to 21, not '" + v + "'";
           return false;
         }
         run->aim = a;
         return true;
       }});
  hooks.options.push_back({"--races", "N", false,
                           "with --autoplay: N races one after another in this process,\n"
                           "the autopilot armed again on the home screen after each",
                           [run](const std::string& v, std::string* error) {
                             char* end = nullptr;
                             errno = 0;
                             long n = std::strtol(v.c_str(), &end, 10);
                             // strtol turns an empty string into 0 without an error, hence the
                             // separate test. The upper bound keeps the value within an int for
                             // the cast below.
                             if (v.empty() || errno != 0 || *end != '\0' || n < 1 || n > 1000000) {
                               *error = "--races needs a number of races from 1, not '" + v + "'";
                               return false;
                             }
                             run->races = static_cast<int>(n);
                             return true;
                           }});
  hooks.options.push_back({"--press", "NAME[,NAME...]", false,
                           "once the home screen is up, press these buttons in order as a finger\n"
                           "would, each within 10 s of showing (else exit 1 naming it)",
                           [run](const std::string& v, std::string* error) {
                             std::vector<std::string> names;
                             // ParseList gets the error string itself, so nothing is added to it
                             // here.
                             if (!ButtonPresser::ParseList(v, &names, error)) return false;
                             // The presser's existence is the only sign that --press was given;
                             // configure, onFrame and the exit hooks all test the pointer.
                             run->presser = std::make_unique<ButtonPresser>(std::move(names));
                             return true;
                           }});
  hooks.options.push_back(
      {"--explore", "SECONDS", false,
       "a seeded monkey player taps, drags, goes back, pauses and leaves the app\n"
       "for SECONDS of run time, checking the game's invariants every frame\n"
       "(a failure exits 1 naming it and how to replay); its inputs go to a trace",
       [run](const std::string& v, std::string* error) {
         char* end = nullptr;
         errno = 0;
         const double s = std::strtod(v.c_str(), &end);
         // Negated for the same reason as in --aim: NaN is refused, and infinity fails the upper
         // bound of 86400 seconds, which is one day.
         if (v.empty() || errno != 0 || !end || *end != '\0' || !(s > 0.0 && s <= 86400.0)) {
           *error = "--explore needs seconds of run time, more than 0, not '" + v + "'";
           return false;
         }
         run->exploreSeconds = s;
         return true;
       }});
  hooks.options.push_back({"--explore-replay", "TRACE", false,
                           "gives the inputs of an exploration's trace again, at the same frames\n"
                           "on the same seed and store, with the same checks",
                           [run](const std::string& v, std::string*) {
                             // Only the path is kept; configure reads the file, because the
                             // trace's seed and length go into the host's options.
                             run->replayPath = v;
                             return true;
                           }});
  hooks.options.push_back({"--explore-trace", "FILE", false,
                           "with --explore: where the trace goes (default: the temporary folder)",
                           [run](const std::string& v, std::string*) {
                             run->tracePath = v;
                             return true;
                           }});
  hooks.options.push_back({"--store-json", "", false,
                           "add the whole settings store to the exit summary as \"store\"",
                           [run](const std::string&, std::string*) {
                             run->storeJson = true;
                             return true;
                           }});
  hooks.options.push_back({"--gallery", "", false, "show every UI widget and picture",
                           [run](const std::string&, std::string*) {
                             run->gallery = true;
                             return true;
                           }});

  // Checks that need more than one option belong here, since the handlers see one value at a time
  // and in any order. Returning false with *error set refuses the run.
  hooks.configure = [run](eng::platform::HostOptions& o, std::string* error) {
    ScreenTour::Stop stop;
    // stop has a meaning only when tour is true.
    const bool tour = ScreenTour::Parse(run->autoplayMode, &stop);
    // A tour stops on its screen and ball mode is a single throw, so neither comes back to the
    // home screen for another race.
    if (run->races > 1 && (!run->autoplay || tour || run->autoplayMode == kBallMode)) {
      *error = "--races needs --autoplay racing (no mode, or fail)";
      return false;
    }
    // The save-transfer options refuse a scripted run, and their configure runs this one first, so
    // the flag has to be set here and not later.
    if (run->presser) o.scripted = true;
    // Remembered because exitCode is not given the host's options.
    run->screenshot = !o.screenshot.empty();
    // Exploring and replaying finish their set-up inside this block and return, so nothing of the
    // autoplay part below applies to them.
    if (run->exploreSeconds > 0.0 || !run->replayPath.empty()) {
      if (run->autoplay || run->presser || run->gallery) {
        *error =
            "--explore and --explore-replay play on their own (no --autoplay, --press, --gallery)";
        return false;
      }
      if (run->exploreSeconds > 0.0 && !run->replayPath.empty()) {
        *error = "--explore and --explore-replay exclude each other";
        return false;
      }
      o.scripted = true;
      if (!run->replayPath.empty()) {
        std::string text, why;
        ExploreTrace trace;
        if (!ReadFile(run->replayPath, &text)) {
          *error = "--explore-replay: cannot read '" + run->replayPath + "'";
          return false;
        }
        if (!ExploreTrace::Decode(text, &trace, &why)) {
          *error = "--explore-replay: " + why;
          return false;
        }
        // The recorded inputs fit only the run they were made on, so the trace's seed replaces
        // whatever seed the options held.
        o.seed = trace.seed;
        // A run time given by the options wins over the trace's own length.
        if (o.seconds <= 0.0) o.seconds = trace.seconds;
        // The trace is moved away here, so its seed and seconds have to be read before this line.
        run->explorer = std::make_unique<Explorer>(std::move(trace), run->replayPath);
      } else {
        if (o.seconds <= 0.0) o.seconds = run->exploreSeconds;
        // The name is built from o.seed, the same seed the explorer gets in the next statement.
        if (run->tracePath.empty()) run->tracePath = DefaultTracePath(o.seed);
        run->explorer = std::make_unique<Explorer>(o.seed, run->exploreSeconds, run->tracePath);
      }
      return true;
    }
    // A --press run is complete at this point, because its presser was made while parsing.
    if (!run->autoplay) return true;
    o.scripted = true;
    // The time limit grows with the chain: five races get 5 x 240 = 1200 seconds, unless the
    // options set a time.
    if (o.seconds <= 0.0) o.seconds = kAutoplaySeconds * run->races;
    if (run->autoplayMode == kBallMode) {
      // Returning here leaves autopilot null, so the race autopilot cannot press buttons during a
      // throw.
      run->ball = std::make_unique<BallAutopilot>(static_cast<float>(run->aim));
      return true;
    }
    if (tour) run->tour = std::make_unique<ScreenTour>(stop);
    // A plain autoplay has no tour and always needs the race autopilot; a tour gets one only if
    // its stop lies behind a race.
    if (!run->tour || run->tour->needsRace()) {
      run->autopilot = std::make_unique<AutopilotButtons>(
          run->autoplayMode == kFailMode ? game::AutopilotMode::Fail : game::AutopilotMode::Race);
      run->autopilot->set_holdAtResults(run->tour && run->tour->holdsResults());
      run->autopilot->set_playerPressesPlay(run->autoplayMode == kTapMode);
    }
    return true;
  };

  hooks.setup = [run](eng::Engine& e, const eng::platform::HostOptions&) {
    // The gallery is registered alone: the play scenes, the mode and a --level are all passed
    // over.
    if (run->gallery) {
      e.RegisterScene(0, "Gallery", [] { BuildGalleryScene(); });
      return;
    }
    RegisterScenes(e);
    SetPlayButtonMode(run->playMode);
    // Stored as a hand edit of the store would be, before the play scene reads it.
    if (run->level >= 1) {
      // Both keys get the same number, so the summary's level and display_level agree at the
      // start.
      game::Set(game::keys::GAME_LEVEL, run->level);
      game::Set(game::keys::DISPLAY_LVL_NUMBER, run->level);
    }
    // Runs last, once the scenes are registered and the chosen level is in the store.
    if (run->explorer) run->explorer->Setup();
  };

  hooks.onFrame = [run](eng::Engine& e) {
    // Fetched anew each frame and possibly null, so each use below tests it first.
    game::playArea* area = game::Ctx().area.get();
    if (!run->homeMarked && area && Shown(area->screens().HomeScren_Can.get())) {
      run->homeMarked = true;
      eng::platform::MarkHomeShown();
    }
    run->pauseKeys.OnFrame();
    // After the first race's result the player has progress worth keeping.
    if (area && (game::ResultDecided(area->phase()) || area->phase() == game::RacePhase::Failed)) {
      // No flag remembers this call: it is repeated on each frame while the phase is decided or
      // Failed.
      eng::services::KeepSavedProgress();
    }
    if (run->tour) run->tour->OnFrame(e);
    if (run->presser) {
      run->presser->OnFrame(e);
      // Quitting is enough here, since exitCode asks failed() again and turns it into 1.
      if (run->presser->failed()) e.Quit();
    }
    if (run->autopilot) {
      run->autopilot->OnFrame(e);
      if (run->autopilot->done()) {
        ++run->racesDone;
        if (run->autopilot->won()) ++run->wins;
        run->rssLast = ResidentMb();
        // After a single race both figures are the same reading.
        if (run->racesDone == 1) run->rssFirst = run->rssLast;
        if (run->racesDone >= run->races) {
          e.Quit();
        } else {
          // A new autopilot starts with fresh counters, so its part of the summary describes the
          // last race only; the totals are in racesDone and wins. After the final race the old one
          // is kept, because onExit still reads it.
          run->autopilot = std::make_unique<AutopilotButtons>(run->autoplayMode == kFailMode
                                                                  ? game::AutopilotMode::Fail
                                                                  : game::AutopilotMode::Race);
        }
      }
    }
    if (run->ball) {
      run->ball->OnFrame(e);
      if (run->ball->done()) e.Quit();
    }
    if (run->explorer) run->explorer->OnFrame(e);
  };

  // Does nothing when no undecided race is on screen or the pause dialog is already up, so the
  // result can be ignored.
  hooks.onLeave = [](eng::Engine&) { PauseKeys::PauseRunningRace(); };

  // Read from the store on each call, so a changed setting takes effect without a restart.
  hooks.frameRateLimit = [] { return game::Get(game::keys::FRAME_RATE_LIMIT); };

  hooks.still = [](eng::Engine&) {
    // The home screen at rest: nothing animates on it but the slowly turning sky.
    game::playArea* area = game::Ctx().area.get();
    // A countdown, a toast or an ad can each be moving while the home screen is shown, so any one
    // of them makes the picture count as not still.
    return area && Shown(area->screens().HomeScren_Can.get()) && !area->countdownRunning() &&
           eng::services::CurrentToast().empty() &&
           eng::ads::CurrentScreen() == eng::ads::Screen::None;
  };

  hooks.onExit = [run](eng::Engine& e, eng::platform::Summary& s) {
    s.Add("scene", e.activeSceneName());
    s.Add("level", game::Get(game::keys::GAME_LEVEL));
    s.Add("display_level", game::Get(game::keys::DISPLAY_LVL_NUMBER));
    s.Add("diamonds", game::Get(game::keys::TOTAL_DIAMOND));
    s.Add("selected_environment", game::Get(game::keys::SELECTED_ENVIRONMENT));
    s.Add("sound", game::Get(game::keys::SoundOnOff));
    s.Add("music", game::Get(game::keys::MusicOnOff));
    s.Add("vibrate", game::Get(game::keys::VibrateOnOff));
    // Ball mode writes its own fields, and the "mode" entry is left to the other runs.
    if (run->ball) {
      run->ball->AddSummary(s);
    } else {
      s.Add("mode", game::ModeOf(run->playMode).name());
    }
    if (run->playMode == game::GameMode::TimeTrial) {
      s.Add("best_time", static_cast<double>(game::Get(game::keys::TIME_TRIAL_BEST)));
    }
    if (run->autopilot) {
      run->autopilot->AddSummary(s);
      // What the balloon upgrade changes: the balloon's size, its drain a second, and the gas the
      // race's flights used.
      s.Add("balloon_size", static_cast<double>(game::Get(game::keys::UPG_BALLOON)));
      s.Add("balloon_drain", static_cast<double>(game::Get(game::keys::UPG_BALLOON_POWER)));
      // The area or its balloon may be gone by now; the gas fields are then absent rather than
      // zero.
      if (game::playArea* area = game::Ctx().area.get()) {
        if (game::NewPlayerController* b = area->balloon()) {
          s.Add("gas_used", static_cast<double>(b->gasUsed()));
          s.Add("drain_seconds", static_cast<double>(b->drainSeconds()));
        }
      }
    }
    // Left out for a single race, so these keys appear only from --races 2 up.
    if (run->races > 1) {
      s.Add("races", run->races);
      s.Add("races_done", run->racesDone);
      s.Add("wins", run->wins);
      s.Add("rss_first_race_mb", run->rssFirst);
      s.Add("rss_last_race_mb", run->rssLast);
    }
    if (run->presser) {
      s.Add("pressed", run->presser->pressed());
      if (run->presser->failed()) s.Add("press_error", run->presser->error());
    }
    if (run->explorer) {
      // The exploration has to be closed before its figures are read on the next line.
      run->explorer->Finish();
      run->explorer->AddSummary(s);
    }
    // The text is JSON already, so it goes in raw instead of as a quoted string.
    if (run->storeJson) s.AddRaw("store", StoreJson(eng::store()));
  };
  hooks.exitCode = [run] {
    // The order of these tests is the priority: a failed press or a broken invariant counts even
    // in a screenshot run, while an unfinished autopilot does not.
    if (run->presser && run->presser->failed()) return 1;
    if (run->explorer && run->explorer->failed()) return 1;
    // An autopilot that did not finish what it was asked for is a failed run, not a quiet one
    // (the screen tours stop on their screen and end by run time on purpose, and a screenshot
    // run ends at its picture).
    if (run->screenshot) return 0;
    if (run->ball && !run->ball->done()) return 1;
    // Unfinished is what fails here, not losing: a lost race still counts as done. With --races 3
    // and time running out after the second, 2 < 3 gives 1.
    if (run->autopilot && !run->tour && run->racesDone < run->races) return 1;
    return 0;
  };
  // These calls come after all hooks are assigned, because the save options copy the present ones
  // and wrap them; a hook assigned afterwards would drop that wrapping.
  AddSaveTransferOptions(hooks);
  replay::AddReplayOptions(hooks);
  return hooks;
}

}  // namespace content
