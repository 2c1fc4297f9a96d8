// The hosts' main loops.
//
// Windowed: poll events (input is fed), run one engine frame of the real time since the last
// (capped at a quarter second, so a stall never turns into a burst of physics steps), swap, then
// wait out the rest of the frame's time when the driver gave no vsync (see frame_pacing.h).
// The engine frame itself runs input, physics steps, updates, sequences, late updates and
// rendering in the order written at the top of engine/core/engine.h. When the player leaves the
// app (window focus lost, or the app sent to the background) the game is told first, so that a
// running race pauses, then no frames run at all, as a phone app is suspended; the time that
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
#include "engine/platform/data_folder.h"
#include "engine/platform/frame_pacing.h"
#include "engine/platform/host.h"
#include "engine/platform/kill_test_hooks.h"
#include "engine/platform/quiet_libraries.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "engine/ui/canvas.h"

namespace eng::platform {

namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point g_start = Clock::now();
double g_homeMs = -1.0;
double g_firstFrameMs = -1.0;  // start to the first frame shown (or run, headless)
// Run time in seconds after which the "not saved" toast shows even without a home screen.
constexpr double kNotSavedToastLatest = 4.0;
// A still screen slows down only this long after the last input, so that what a press starts
// (a dialog popping in, a reward counting up) runs at the full rate.
constexpr double kStillAfterInputMs = 3000.0;

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double PeakRssMb() {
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

void MarkHomeShown() {
  if (g_homeMs < 0) g_homeMs = MsSince(g_start);
}

int RunHost(const HostOptions& options, const GameHooks& hooks) {
  g_start = Clock::now();
  g_homeMs = -1.0;
  g_firstFrameMs = -1.0;
  const bool screenshot = !options.screenshot.empty();
  const bool windowed = !options.headless;
  if (options.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
  SilenceLibraryNoise();

  DataFolder data = DataFolder::Choose(options, hooks.app);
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
    // The player would otherwise learn only from stderr that nothing is kept. Told on the
    // game's first screen (a loading screen may be over before the toast is read), or after a
    // few seconds for a game that marks none.
    bool notSavedToastDue = !store().persistent() && !data.temporary();

    const double fixedDt = 1.0 / 60.0;
    double runLimit = options.seconds;
    if (runLimit <= 0 && options.headless) runLimit = 10.0;
    const bool fixedStep = options.headless || screenshot;
    FramePacer pacer(window ? window->refreshRate() : 60, window && window->vsync());
    bool away = false;
    float volumeBeforeLeaving = 1.0f;
    auto last = Clock::now();
    auto lastInput = last;
    double frameMsSum = 0.0;
    std::int64_t frames = 0;
    bool shotDone = false;
    const char* endedBy = "the game quit";

    auto leave = [&] {
      if (away) return;
      away = true;
      if (input) input->ReleaseAll();
      if (hooks.onLeave) hooks.onLeave(engine);
      // Silent while away, as a phone app; the game's own volume (0 when it paused) comes back.
      volumeBeforeLeaving = audio::GetMasterVolume();
      audio::SetMasterVolume(0.0f);
    };
    auto comeBack = [&] {
      if (!away) return;
      away = false;
      audio::SetMasterVolume(volumeBeforeLeaving);
      last = Clock::now();
    };

    while (!engine.quitRequested()) {
      WindowEvents ev = window ? window->Poll(input) : PollAppEvents();
      if (ev.quit) {
        endedBy = "the window was closed";
        break;
      }
      if (ev.input) lastInput = Clock::now();
      if (ev.resized) {
        if (auto* ui = engine.GetSubsystem<ui::UISystem>()) {
          ui->SetScreenSize(Screen::width(), Screen::height());
        }
      }
      // The app sent to the background always counts; window focus only for a player's own
      // run (scripted runs keep going whatever the window manager does with focus).
      const bool followFocus = !fixedStep && !options.scripted;
      if (ev.background || (followFocus && ev.focusLost)) leave();
      if (ev.foreground || (followFocus && ev.focusGained)) comeBack();
      if (away) {
        if (window) {
          SDL_WaitEventTimeout(nullptr, 100);
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        last = Clock::now();
        continue;
      }
      auto t0 = Clock::now();
      double dt = fixedStep ? fixedDt : std::chrono::duration<double>(t0 - last).count();
      last = t0;
      if (dt > 0.25) dt = 0.25;
      if (dt < 0.0) dt = 0.0;
      engine.Frame(dt);
      if (hooks.onFrame) hooks.onFrame(engine);
      if (notSavedToastDue &&
          (g_homeMs >= 0 || engine.time.unscaledTime + 1e-9 >= kNotSavedToastLatest)) {
        services::ShowToast(kNotSavedToast);
        notSavedToastDue = false;
      }
      ++frames;
      // The run's own clock, not scaled time: a paused game (time scale 0) still reaches both.
      if (screenshot && !shotDone && engine.time.unscaledTime + 1e-9 >= options.at) {
        render::Image im = renderer ? renderer->ReadPixels() : render::Image{};
        if (!render::WritePng(options.screenshot, im)) code = 1;
        shotDone = true;
      }
      if (window) window->Swap();
      if (g_firstFrameMs < 0) g_firstFrameMs = MsSince(g_start);
      frameMsSum += MsSince(t0);
      if (screenshot && shotDone) break;
      if (runLimit > 0 && engine.time.unscaledTime + 1e-9 >= runLimit) {
        endedBy = "the run time given by --seconds ran out";
        break;
      }
      if (window && !fixedStep) {
        const bool still =
            hooks.still && MsSince(lastInput) > kStillAfterInputMs && hooks.still(engine);
        const int limit = hooks.frameRateLimit ? hooks.frameRateLimit() : 0;
        double wait = pacer.SecondsToWait(std::chrono::duration<double>(Clock::now() - t0).count(),
                                          limit, still);
        // Waiting on events, so a key or a tap wakes a slow idle frame at once.
        if (wait > 0.0) window->WaitEvent(wait);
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
    if (g_firstFrameMs >= 0) s.Add("first_frame_ms", g_firstFrameMs);
    if (g_homeMs >= 0) s.Add("home_ms", g_homeMs);
    s.Add("frame_ms_avg", frames > 0 ? frameMsSum / static_cast<double>(frames) : 0.0);
    if (renderer) s.Add("draw_calls", renderer->stats().drawCalls);
    if (screenshot) s.Add("screenshot", options.screenshot);
    if (window) s.Add("gl", window->glVersion());
    if (hooks.onExit) hooks.onExit(engine, s);
    if (code == 0 && hooks.exitCode) code = hooks.exitCode();
    std::printf("%s\n", s.ToJson().c_str());
    std::fflush(stdout);
    if (window && !screenshot && !options.scripted) window->SavePlacement();
  }
  window.reset();
  SetStore(nullptr);
  data.Discard();
  return code;
}

int Main(int argc, char** argv, GameHooks hooks) {
  HostOptions o;
  std::string err;
  const std::string& exe = hooks.app.executable;
  if (!ParseOptions(argc, argv, hooks, &o, &err)) {
    std::fprintf(stderr, "%s: %s\n(%s --help lists every option)\n", exe.c_str(), err.c_str(),
                 exe.c_str());
    return 2;
  }
  if (o.help) {
    std::printf("%s", Usage(hooks).c_str());
    return 0;
  }
  if (hooks.configure && !hooks.configure(o, &err)) {
    std::fprintf(stderr, "%s: %s\n", exe.c_str(), err.c_str());
    return 2;
  }
  return RunHost(o, hooks);
}

}  // namespace eng::platform
