// The desktop host: picks the data folder and opens the store, opens the window (or none,
// headless), then runs the frame loop shared with the browser's host (host_loop.h) until the run
// is over, and prints the run's one-line summary.
#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/host.h"
#include "engine/platform/host_loop.h"
#include "engine/platform/kill_test_hooks.h"
#include "engine/platform/quiet_libraries.h"
#include "engine/platform/window.h"
#include "engine/render/screen.h"
#include "engine/storage/store.h"

namespace eng::platform {

namespace {
// The peak resident memory of this program. Not getrusage's maximum: Linux carries that over
// exec from the process that started the game (a launcher holding 600 MB would be counted);
// the memory map's own high-water mark starts with the game.
double PeakRssMb() {
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    double kb = -1.0;
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, "VmHWM:", 6) == 0) {
        kb = std::strtod(line + 6, nullptr);
        break;
      }
    }
    std::fclose(f);
    if (kb >= 0.0) return kb / 1024.0;
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Opens the window, or says in one line why there is none and what to do instead.
std::unique_ptr<Window> OpenWindow(const HostOptions& options, const AppIdentity& app,
                                   bool screenshot) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool driverAsked = asked && *asked;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool displayKnown = (display && *display) || (wayland && *wayland);
  if (!driverAsked && screenshot && !displayKnown) {
    // A picture needs no display: render it off screen.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  if (!driverAsked && displayKnown && !screenshot) {
    // Only the kind of display that is there: a broken one then fails plainly, instead of
    // SDL trying the others (a library complaint on stderr) and ending on its offscreen driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, display && *display ? "x11" : "wayland");
  }
  std::string why;
  std::unique_ptr<Window> window;
  if (!driverAsked && !screenshot && !displayKnown) {
    // Trying the drivers anyway only prints a library's complaint and ends on SDL's invisible
    // offscreen driver.
    why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
  } else {
    window = Window::Open(app, options.width, options.height, screenshot);
    if (!window) why = SDL_GetError();
    if (!window && screenshot && !driverAsked) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      window = Window::Open(app, options.width, options.height, true);
    }
    if (window && !screenshot && window->driver() == "offscreen" && !driverAsked) {
      // SDL fell back to its invisible driver: an endless game nobody can see.
      window.reset();
      why = "no usable display (only SDL's invisible offscreen driver started)";
    } else if (!window) {
      why = std::string("the display ") + (display && *display ? display : "") +
            " refused the window (" + why + ")";
    }
  }
  if (!window) {
    log::Error("Cannot open the game window: ", why,
               ". Run with --headless for a run without one, under xvfb-run for a virtual display, "
               "or with SDL_VIDEODRIVER=offscreen for --screenshot.");
  }
  return window;
}
}  // namespace

int RunHost(const HostOptions& options, const GameHooks& hooks) {
  const auto started = HostLoop::Clock::now();
  const bool screenshot = !options.screenshot.empty();
  const bool windowed = !options.headless;
  if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
  SilenceLibraryNoise();

  DataFolder data = DataFolder::Choose(options, hooks.app);
  PrepareKillTestHooks();
  SetStore(data.OpenStore());
  InstallKillTestHooks(store());

  std::unique_ptr<Window> window;
  if (windowed) {
    window = OpenWindow(options, hooks.app, screenshot);
    if (!window) {
      SetStore(nullptr);
      data.Discard();
      return 1;
    }
    // Only a player's own window keeps its place; scripted and screenshot runs use the default.
    if (!screenshot && !options.scripted && options.width == 0) window->RestorePlacement();
  } else {
    Screen::SetSize(options.width > 0 ? options.width : 540,
                    options.height > 0 ? options.height : 960);
  }

  int code = 0;
  {
    HostPlatform desktop;
    desktop.summary = [](HostLoop&, Summary& s) { s.Add("peak_rss_mb", PeakRssMb()); };
    HostLoop loop(options, hooks, std::move(window), std::move(desktop), started,
                  !store().persistent() && !data.temporary());
    while (loop.Step()) {
    }
    Summary s = loop.Finish();
    code = loop.exitCode();
    std::printf("%s\n", s.ToJson().c_str());
    std::fflush(stdout);
    if (loop.window() && !screenshot && !options.scripted) loop.window()->SavePlacement();
  }
  SetStore(nullptr);
  data.Discard();
  return code;
}

}  // namespace eng::platform
