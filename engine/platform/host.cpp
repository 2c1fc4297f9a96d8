// The hosts' main loops.
//
// Windowed: poll events (input is fed), run one engine frame of the real time since the last
// (capped at a quarter second, so a stall never turns into a burst of physics steps), swap.
// The engine frame itself runs input, physics steps, updates, sequences, late updates and
// rendering in the order written at the top of engine/core/engine.h. While the window has lost
// focus no frames run at all, as a phone app is suspended in the background; the time that
// passes meanwhile is dropped.
//
// Headless and screenshot runs use fixed 1/60 s frames, so a run is the same every time.
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/host.h"
#include "engine/platform/kill_test_hooks.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/storage/store.h"
#include "engine/ui/canvas.h"

namespace eng::platform {

namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point g_start = Clock::now();
double g_homeMs = -1.0;

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string DataDir(const HostOptions& o) {
  if (!o.dataDir.empty()) return o.dataDir;
  char* p = SDL_GetPrefPath("BalloonRaceStudio", "BalloonRace");
  std::string dir = p ? p : ".";
  SDL_free(p);
  return dir;
}
}  // namespace

void MarkHomeShown() {
  if (g_homeMs < 0) g_homeMs = MsSince(g_start);
}

int RunHost(const HostOptions& options, const GameHooks& hooks) {
  g_start = Clock::now();
  g_homeMs = -1.0;
  const bool screenshot = !options.screenshot.empty();
  const bool windowed = !options.headless;
  if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);

  SetStore(Store::Open(StoreFileIn(DataDir(options))));
  InstallKillTestHooks(store());

  std::unique_ptr<Window> window;
  if (windowed) {
    window = Window::Open("Balloon Race", options.width, options.height, screenshot);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!window && screenshot && !(driver && std::string(driver) == "offscreen")) {
      // No display to open a window on: a picture needs none.
      log::Info("No display for a window; rendering the screenshot off screen");
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      window = Window::Open("Balloon Race", options.width, options.height, true);
    }
    if (!window) {
      log::Error("Cannot open the game window; --headless runs without one");
      SetStore(nullptr);
      return 1;
    }
  } else {
    Screen::SetSize(options.width, options.height);
  }

  int code = 0;
  {
    Engine engine;
    engine.MakeCurrent();
    engine.random.Seed(options.seed);
    InstallSubsystems(engine, windowed);
    if (auto* ui = engine.GetSubsystem<ui::UISystem>()) {
      ui->SetScreenSize(Screen::width(), Screen::height());
    }
    Input* input = engine.GetSubsystem<Input>();
    render::Renderer* renderer = engine.GetSubsystem<render::Renderer>();
    if (hooks.setup) hooks.setup(engine, options);
    if (!engine.HasScene(0)) RegisterDemoScene(engine);
    engine.LoadSceneNow(0);

    const double fixedDt = 1.0 / 60.0;
    double limit = options.seconds;
    if (limit <= 0 && options.headless) limit = 10.0;
    bool fixedStep = options.headless || screenshot;
    bool focused = true;
    float volumeBeforeFocusLoss = 1.0f;
    auto last = Clock::now();
    double frameMsSum = 0.0;
    std::int64_t frames = 0;
    bool shotDone = false;
    const char* endedBy = "the game quit";

    while (!engine.quitRequested()) {
      if (window) {
        WindowEvents ev = window->Poll(input);
        if (ev.quit) {
          endedBy = "the window was closed";
          break;
        }
        if (ev.resized) {
          if (auto* ui = engine.GetSubsystem<ui::UISystem>()) {
            ui->SetScreenSize(Screen::width(), Screen::height());
          }
        }
        // Scripted runs keep going whatever the window manager does with focus.
        if (!fixedStep && !options.autoplay) {
          if (ev.focusLost && focused) {
            focused = false;
            if (input) input->ReleaseAll();
            // Silent in the background, as a phone app; the game's own volume comes back.
            volumeBeforeFocusLoss = audio::GetMasterVolume();
            audio::SetMasterVolume(0.0f);
          }
          if (ev.focusGained && !focused) {
            focused = true;
            audio::SetMasterVolume(volumeBeforeFocusLoss);
          }
        }
        if (!focused) {
          SDL_WaitEventTimeout(nullptr, 100);
          last = Clock::now();
          continue;
        }
      }
      auto t0 = Clock::now();
      double dt = fixedStep ? fixedDt : std::chrono::duration<double>(t0 - last).count();
      last = t0;
      if (dt > 0.25) dt = 0.25;
      if (dt < 0.0) dt = 0.0;
      engine.Frame(dt);
      if (hooks.onFrame) hooks.onFrame(engine);
      ++frames;
      // The run's own clock, not scaled time: a paused game (time scale 0) still reaches both.
      if (screenshot && !shotDone && engine.time.unscaledTime + 1e-9 >= options.at) {
        render::Image im = renderer ? renderer->ReadPixels() : render::Image{};
        if (!render::WritePng(options.screenshot, im)) code = 1;
        shotDone = true;
      }
      if (window) window->Swap();
      frameMsSum += MsSince(t0);
      if (screenshot && shotDone) break;
      if (limit > 0 && engine.time.unscaledTime + 1e-9 >= limit) {
        endedBy = "the run time given by --seconds ran out";
        break;
      }
      if (window && !window->vsync() && !fixedStep) {
        // No vsync: keep to about 120 frames a second rather than spin.
        double spent = MsSince(t0);
        if (spent < 8.0)
          std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(8.0 - spent));
      }
    }

    // A picture that was asked for and never taken is a failed run, not a quiet success.
    if (screenshot && !shotDone) {
      log::Error("No screenshot written to ", options.screenshot, ": the run ended at ",
                 engine.time.unscaledTime, " s, before --at ", options.at, " s (", endedBy, ")");
      code = 1;
    }

    Summary s;
    s.Add("frames", frames);
    s.Add("sim_seconds", engine.time.unscaledTime);
    s.Add("wall_ms", MsSince(g_start));
    s.Add("peak_rss_mb", PeakRssMb());
    if (g_homeMs >= 0) s.Add("home_ms", g_homeMs);
    s.Add("frame_ms_avg", frames > 0 ? frameMsSum / static_cast<double>(frames) : 0.0);
    if (renderer) s.Add("draw_calls", renderer->stats().drawCalls);
    if (screenshot) s.Add("screenshot", options.screenshot);
    if (window) s.Add("gl", window->glVersion());
    if (hooks.onExit) hooks.onExit(engine, s);
    std::printf("%s\n", s.ToJson().c_str());
    std::fflush(stdout);
  }
  window.reset();
  SetStore(nullptr);
  return code;
}

int Main(int argc, char** argv, const GameHooks& hooks) {
  HostOptions o;
  std::string err;
  if (!ParseHostOptions(argc, argv, &o, &err)) {
    std::fprintf(stderr, "balloon_race: %s\n%s", err.c_str(), HostUsage().c_str());
    return 2;
  }
  if (o.help) {
    std::printf("%s", HostUsage().c_str());
    return 0;
  }
  return RunHost(o, hooks);
}

}  // namespace eng::platform
