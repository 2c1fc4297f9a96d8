#include "engine/platform/host_loop.h"

#include <SDL.h>

#include <cstdlib>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "engine/ui/canvas.h"

namespace eng::platform {

namespace {
constexpr double kFixedDt = 1.0 / 60.0;
// The longest frame: a stall never turns into a burst of physics steps.
constexpr double kMaxDt = 0.25;
// Run time in seconds after which the "not saved" toast shows even without a home screen.
constexpr double kNotSavedToastLatest = 4.0;
// A still screen slows down only this long after the last input, so that what a press starts
// (a dialog popping in, a reward counting up) runs at the full rate.
constexpr double kStillAfterInputMs = 3000.0;
// How long the desktop sleeps between looks at the events while the app is away.
constexpr int kAwayWaitMs = 100;
constexpr int kAwayHeadlessSleepMs = 10;

HostLoop* g_current = nullptr;

double MsSince(HostLoop::Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(HostLoop::Clock::now() - t).count();
}

void FollowScreenSize(Engine& engine) {
  if (auto* ui = engine.GetSubsystem<ui::UISystem>()) {
    ui->SetScreenSize(Screen::width(), Screen::height());
  }
}
}  // namespace

HostLoop* HostLoop::current() {
  return g_current;
}

HostLoop::HostLoop(const HostOptions& options, const GameHooks& hooks,
                   std::unique_ptr<Window> window, HostPlatform platform, Clock::time_point started,
                   bool sayNotSaved)
    : options_(options),
      hooks_(hooks),
      platform_(std::move(platform)),
      window_(std::move(window)),
      pacer_(window_ ? window_->refreshRate() : 0, window_ && window_->vsync()),
      started_(started) {
  g_current = this;
  trace_ = FrameTrace::FromEnvironment();
  if (trace_) trace_->Started(std::chrono::duration<double>(started_.time_since_epoch()).count());
  screenshot_ = !options_.screenshot.empty();
  fixedStep_ =
      options_.headless || screenshot_ || (platform_.fixedStepWhenScripted && options_.scripted);
  runLimit_ = options_.seconds;
  if (runLimit_ <= 0 && options_.headless) runLimit_ = 10.0;

  engine_.MakeCurrent();
  engine_.random.Seed(options_.seed);
  InstallSubsystems(engine_, window_ != nullptr);
  FollowScreenSize(engine_);
  input_ = engine_.GetSubsystem<Input>();
  renderer_ = engine_.GetSubsystem<render::Renderer>();
  // In a window the scene's resolution follows frame times; BR_RENDER_SCALE (0.5 to 1) fixes it
  // instead. A screenshot is drawn at full scale unless a scale is fixed. The browser's host
  // gives the frame times itself (the spacing of the browser's calls).
  if (renderer_ && window_) {
    const char* fixed = std::getenv("BR_RENDER_SCALE");
    if (fixed && *fixed) {
      renderer_->set_renderScale(static_cast<float>(std::atof(fixed)));
    } else if (!screenshot_) {
      renderer_->set_autoRenderScale(true);
    }
  }
  if (hooks_.setup) hooks_.setup(engine_, options_);
  if (!engine_.HasScene(0)) RegisterDemoScene(engine_);
  engine_.LoadSceneNow(0);
  // The player would otherwise learn only from stderr that nothing is kept. Told on the game's
  // first screen (a loading screen may be over before the toast is read), or after a few
  // seconds for a game that marks none.
  notSavedToastDue_ = sayNotSaved;
  lostToastDue_ = store().lostProgress();
  last_ = Clock::now();
  lastInput_ = last_;
}

HostLoop::~HostLoop() {
  if (g_current == this) g_current = nullptr;
}

void HostLoop::HomeShown() {
  if (homeMs_ >= 0) return;
  homeMs_ = MsSince(started_);
  if (platform_.homeShown) platform_.homeShown(homeMs_);
}

void HostLoop::Leave() {
  if (away_) return;
  away_ = true;
  if (input_) input_->ReleaseAll();
  if (hooks_.onLeave) hooks_.onLeave(engine_);
  // Silent while away, as a phone app; the game's own volume (0 when it paused) comes back.
  volumeBeforeLeaving_ = audio::GetMasterVolume();
  audio::SetMasterVolume(0.0f);
}

void HostLoop::ComeBack() {
  if (!away_) return;
  away_ = false;
  audio::SetMasterVolume(volumeBeforeLeaving_);
  last_ = Clock::now();
}

bool HostLoop::Step() {
  if (over_) return false;
  if (engine_.quitRequested()) {
    over_ = true;
    return false;
  }
  if (platform_.beforeFrame) platform_.beforeFrame(*this);
  Input* feed = options_.ignoreDeviceInput ? nullptr : input_;
  WindowEvents ev = window_ ? window_->Poll(feed) : PollAppEvents();
  if (ev.quit) {
    endedBy_ = "the window was closed";
    over_ = true;
    return false;
  }
  if (ev.input) lastInput_ = Clock::now();
  if (ev.resized) FollowScreenSize(engine_);
  // The app sent to the background always counts; window focus only for a player's own run
  // (scripted runs keep going whatever the window manager does with focus).
  const bool followFocus = !fixedStep_ && !options_.scripted;
  if (ev.background || (followFocus && ev.focusLost)) Leave();
  if (ev.foreground || (followFocus && ev.focusGained)) ComeBack();
  if (away_) {
    if (!platform_.browserPaced) {
      if (window_) {
        SDL_WaitEventTimeout(nullptr, kAwayWaitMs);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(kAwayHeadlessSleepMs));
      }
    }
    last_ = Clock::now();
    return true;
  }

  // A desktop GPU reset took the context with every GL object: a new one, and all rebuilt.
  if (window_ && renderer_ && renderer_->ContextWasReset()) RecoverResetContext();

  auto t0 = Clock::now();
  double dt = fixedStep_ ? kFixedDt : std::chrono::duration<double>(t0 - last_).count();
  last_ = t0;
  if (dt > kMaxDt) dt = kMaxDt;
  if (dt < 0.0) dt = 0.0;
  // A still screen keeps its picture; one that a screenshot is waiting for is drawn.
  still_ = StillNow();
  if (renderer_) renderer_->set_holdPicture(still_ && !(screenshot_ && !shotDone_));
  if (renderer_ && (ev.exposed || ev.resized)) renderer_->RequestRedraw();
  if (hooks_.beforeFrame) hooks_.beforeFrame(engine_, dt);
  engine_.Frame(dt);
  if (hooks_.onFrame) hooks_.onFrame(engine_);
  if ((notSavedToastDue_ || lostToastDue_) &&
      (homeMs_ >= 0 || engine_.time.unscaledTime + 1e-9 >= kNotSavedToastLatest)) {
    if (lostToastDue_) services::ShowToast(kLostToast);
    if (notSavedToastDue_) services::ShowToast(kNotSavedToast);
    notSavedToastDue_ = false;
    lostToastDue_ = false;
  }
  // A write that did not reach the file is told at once, once for each time it starts: what the
  // player does next may not be kept either.
  const std::string& writeProblem = store().writeProblem();
  if (writeProblem.empty()) {
    writeProblemTold_ = false;
  } else if (!writeProblemTold_) {
    services::ShowToast(std::string(kNotSavedToast) + " (" + writeProblem + ")");
    writeProblemTold_ = true;
  }
  ++frames_;
  // The run's own clock, not scaled time: a paused game (time scale 0) still reaches both.
  if (screenshot_ && !shotDone_ && engine_.time.unscaledTime + 1e-9 >= options_.at) {
    render::Image im = renderer_ ? renderer_->ReadPixels() : render::Image{};
    if (!render::WritePng(options_.screenshot, im)) code_ = 1;
    shotDone_ = true;
  }
  const bool drew = !renderer_ || renderer_->drewLastFrame();
  if (drew) ++framesDrawn_;
  // With vsync the swap waits for the display: the frame's own time ends before it.
  const double beforeSwap = std::chrono::duration<double>(Clock::now() - t0).count();
  if (window_ && drew) window_->Swap();
  if (trace_) {
    const double startMs = std::chrono::duration<double, std::milli>(t0 - started_).count();
    trace_->Frame(frames_, startMs, beforeSwap * 1000.0, MsSince(t0) - beforeSwap * 1000.0, dt);
  }
  if (renderer_ && window_ && drew && !platform_.browserPaced) {
    const double spent =
        pacer_.vsync() ? beforeSwap : std::chrono::duration<double>(Clock::now() - t0).count();
    const int limit = hooks_.frameRateLimit ? hooks_.frameRateLimit() : 0;
    renderer_->NoteFrameTime(spent, 1.0 / pacer_.TargetFps(limit, false));
  }
  if (firstFrameMs_ < 0) firstFrameMs_ = MsSince(started_);
  frameMsSum_ += MsSince(t0);
  if (platform_.afterFrame) platform_.afterFrame(*this);
  if (screenshot_ && shotDone_) {
    over_ = true;
    return false;
  }
  if (runLimit_ > 0 && engine_.time.unscaledTime + 1e-9 >= runLimit_) {
    endedBy_ = "the run time given by --seconds ran out";
    over_ = true;
    return false;
  }
  WaitOutFrame(t0);
  return true;
}

bool HostLoop::Still() {
  return !fixedStep_ && still_;
}

int HostLoop::TargetFps(int displayHz) {
  const int limit = hooks_.frameRateLimit ? hooks_.frameRateLimit() : 0;
  return FramePacer(displayHz, true).TargetFps(limit, Still());
}

void HostLoop::ContextLost() {
  if (!renderer_) return;
  renderer_->ContextLost();
  // A new context starts blank: a still screen's kept picture went with the old one.
  renderer_->RequestRedraw();
}

void HostLoop::RecoverResetContext() {
  log::Warning("The GL context was reset; building a new one");
  if (window_->RenewContext()) ContextLost();
}

void HostLoop::WaitOutFrame(Clock::time_point frameStart) {
  if (!window_ || fixedStep_ || platform_.browserPaced) return;
  const bool still = still_;
  const int limit = hooks_.frameRateLimit ? hooks_.frameRateLimit() : 0;
  double wait = pacer_.SecondsToWait(
      std::chrono::duration<double>(Clock::now() - frameStart).count(), limit, still);
  // Waiting on events, so a key or a tap wakes a slow idle frame at once.
  if (wait > 0.0) window_->WaitEvent(wait);
}

bool HostLoop::StillNow() {
  return window_ && hooks_.still && MsSince(lastInput_) > kStillAfterInputMs &&
         hooks_.still(engine_);
}

Summary HostLoop::Finish() {
  // A picture that was asked for and never taken is a failed run, not a quiet success.
  if (screenshot_ && !shotDone_) {
    log::Error("No screenshot written to ", options_.screenshot, ": the run ended at ",
               engine_.time.unscaledTime, " s, before --at ", options_.at, " s (", endedBy_, ")");
    code_ = 1;
  }
  Summary s;
  s.Add("frames", frames_);
  s.Add("sim_seconds", engine_.time.unscaledTime);
  s.Add("wall_ms", MsSince(started_));
  if (firstFrameMs_ >= 0) s.Add("first_frame_ms", firstFrameMs_);
  if (homeMs_ >= 0) s.Add("home_ms", homeMs_);
  s.Add("frame_ms_avg", frames_ > 0 ? frameMsSum_ / static_cast<double>(frames_) : 0.0);
  if (renderer_) s.Add("draw_calls", renderer_->stats().drawCalls);
  if (window_) s.Add("frames_held", framesHeld());
  if (screenshot_) s.Add("screenshot", options_.screenshot);
  if (window_) s.Add("gl", window_->glVersion());
  if (platform_.summary) platform_.summary(*this, s);
  if (hooks_.onExit) hooks_.onExit(engine_, s);
  if (code_ == 0 && hooks_.exitCode) code_ = hooks_.exitCode();
  return s;
}

void InjectAppAwayAndBack() {
  for (Uint32 type : {SDL_APP_DIDENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND}) {
    SDL_Event e{};
    e.type = type;
    if (SDL_PushEvent(&e) != 1) log::Warning("App event not queued: ", SDL_GetError());
  }
}

void MarkHomeShown() {
  if (HostLoop* loop = HostLoop::current()) loop->HomeShown();
}

}  // namespace eng::platform
