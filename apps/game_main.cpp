// The game's executable: the desktop host, the two scenes, and for test runs the autopilot and the
// summary line printed at exit.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "content/autopilot_buttons.h"
#include "content/button_presser.h"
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

// The game's own test hooks, taken out of the command line before the host reads the rest.
constexpr const char* kGameUsage =
    "  --press NAME[,NAME...]  once the home screen is up, press these buttons in order, each\n"
    "                          within 10 s of showing (else exit 1 naming it)\n"
    "  --store-json            add the whole settings store to the exit summary as \"store\"\n";

std::string JsonString(const std::string& s) {
  std::string out = "\"";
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
    if (out.size() > 1) out += ',';
    out += JsonString(key) + ':';
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      out += std::to_string(*i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      // The shortest text that reads back as the same float.
      char buf[32];
      for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(*f));
        if (std::strtof(buf, nullptr) == *f) break;
      }
      out += buf;
    } else {
      out += JsonString(std::get<std::string>(value));
    }
  }
  return out + "}";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> pressNames;
  bool storeJson = false;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--store-json") {
      storeJson = true;
    } else if (a == "--press") {
      std::string error;
      if (i + 1 >= argc || !content::ButtonPresser::ParseList(argv[i + 1], &pressNames, &error)) {
        std::fprintf(stderr, "%s\n", i + 1 >= argc ? "--press needs a button name" : error.c_str());
        return 2;
      }
      ++i;
    } else {
      rest.push_back(argv[i]);
    }
  }
  eng::platform::HostOptions options;
  std::string error;
  if (!eng::platform::ParseHostOptions(static_cast<int>(rest.size()), rest.data(), &options,
                                       &error)) {
    std::fprintf(stderr, "%s\n%s%s", error.c_str(), eng::platform::HostUsage().c_str(), kGameUsage);
    return 2;
  }
  if (options.help) {
    std::printf("%s%s", eng::platform::HostUsage().c_str(), kGameUsage);
    return 0;
  }
  std::unique_ptr<content::ButtonPresser> presser;
  if (!pressNames.empty()) presser = std::make_unique<content::ButtonPresser>(pressNames);
  if (options.autoplay && options.seconds <= 0.0) options.seconds = kAutoplaySeconds;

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
    }
  }
  bool homeMarked = false;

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
    if (presser) {
      presser->OnFrame(e);
      if (presser->failed()) e.Quit();
    }
    if (autopilot) {
      autopilot->OnFrame(e);
      if (autopilot->done()) e.Quit();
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
    if (presser) {
      s.Add("pressed", presser->pressed());
      if (presser->failed()) s.Add("press_error", presser->error());
    }
    if (storeJson) s.AddRaw("store", StoreJson(st));
  };
  const int code = eng::platform::RunHost(options, hooks);
  return presser && presser->failed() && code == 0 ? 1 : code;
}
