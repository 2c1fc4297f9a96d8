// The frame loop both hosts run: the desktop calls Step() in its while loop, the browser once per
// display frame from emscripten_set_main_loop. All of a run's state lives in this object (the
// browser's main returns before the first frame, so nothing may live in its stack locals).
//
// One Step:
//   1. the platform's beforeFrame (the browser: canvas follows the page, back button as a key)
//   2. events polled (input is fed); window closed: the run ends
//   3. leaving the app (background; window focus in a player's own run) tells the game, so a
//      running race pauses, then no frames run until it comes back; the time away is dropped
//   4. one engine frame (input, physics steps, updates, sequences, late updates, render: the
//      order written at the top of engine/core/engine.h) of the real time since the last,
//      capped at a quarter second; a fixed 1/60 s in headless and screenshot runs (and, where
//      the platform asks for it, scripted runs), so such a run is the same every time; the
//      game's beforeFrame hook sees the step first and may change it (a replay plays its own)
//   5. the game's onFrame hook, the not-saved and lost-progress toasts when due (and one when a
//      store write starts failing), the screenshot when due, swap
//   6. the platform's afterFrame (the browser: its text box, the store's saved copy)
//   7. run time given by --seconds out: the run ends; otherwise, on the desktop, the rest of the
//      frame's time is waited out when the driver gave no vsync (see frame_pacing.h)
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/frame_pacing.h"
#include "engine/platform/frame_trace.h"
#include "engine/platform/host.h"
#include "engine/platform/window.h"

namespace eng {
class Input;
namespace render {
class Renderer;
}
}  // namespace eng

namespace eng::platform {

class HostLoop;

// What differs between the hosts; every hook may be empty.
struct HostPlatform {
  // The browser paces the frames (it calls Step at its display's rate) and a call must never
  // block: the loop then neither waits out a frame's time nor sleeps while the app is away, and
  // the platform gives the renderer its frame times (Renderer::NoteFrameTime) itself.
  bool browserPaced = false;
  // Scripted runs step a fixed 1/60 s too (the browser's seeded race ends as the desktop's
  // headless one does).
  bool fixedStepWhenScripted = false;
  // Before the frame's events are read.
  std::function<void(HostLoop&)> beforeFrame;
  // After the frame was shown.
  std::function<void(HostLoop&)> afterFrame;
  // The home screen showed, after `ms` milliseconds of run time.
  std::function<void(double ms)> homeShown;
  // The platform's own fields of the summary.
  std::function<void(HostLoop&, Summary&)> summary;
};

class HostLoop {
 public:
  using Clock = std::chrono::steady_clock;

  // Sets up the engine (subsystems, the game's setup, scene 0) for a run on `window` (null:
  // headless, null renderer). `started`: when the run began (home_ms and wall_ms count from it).
  // sayNotSaved: the store is not kept and the player should be told so.
  HostLoop(const HostOptions& options, const GameHooks& hooks, std::unique_ptr<Window> window,
           HostPlatform platform, Clock::time_point started, bool sayNotSaved);
  ~HostLoop();
  HostLoop(const HostLoop&) = delete;
  HostLoop& operator=(const HostLoop&) = delete;

  // Runs one frame (or none while the app is away); false once the run is over: the game quit,
  // the window was closed, the screenshot was taken or the run time ran out.
  bool Step();
  // The run's summary (the game's fields included); call once, after the last Step.
  Summary Finish();
  // The process exit code: nonzero when a screenshot was not written or the game's hooks say a
  // test request failed. Final after Finish.
  int exitCode() const { return code_; }

  Engine& engine() { return engine_; }
  Window* window() { return window_.get(); }
  Input* input() { return input_; }
  const HostOptions& options() const { return options_; }
  std::int64_t frames() const { return frames_; }
  // Milliseconds from the start of the run; -1 until it happened.
  double homeMs() const { return homeMs_; }
  // True while the screen is still (the game's still hook, 3 s after the last input): frames
  // then run at a few a second and draw nothing, keeping the last picture on screen.
  bool still() const { return still_; }
  // Frames that drew a picture, and frames that kept the last one.
  std::int64_t framesDrawn() const { return framesDrawn_; }
  std::int64_t framesHeld() const { return frames_ - framesDrawn_; }

  // The platform's own word that the app went to the background or came back (the browser's
  // hidden tab, a lost WebGL context): the same as the window's background events.
  void SetAway(bool away) { away ? Leave() : ComeBack(); }
  bool away() const { return away_; }
  // The GL context was lost and the current one is new: the renderer builds every GL object
  // again at the next frame.
  void ContextLost();
  // Frames a second the loop aims at now: the player's limit (0: the display's rate, given as
  // displayHz) or the slow rate of a still screen; a fixed-step run never slows when still.
  int TargetFps(int displayHz);

  // The loop running now, or null (MarkHomeShown reaches it through this).
  static HostLoop* current();
  // Records the home screen's first showing (once).
  void HomeShown();

 private:
  void Leave();
  void ComeBack();
  void WaitOutFrame(Clock::time_point frameStart);
  bool Still();
  void RecoverResetContext();
  bool StillNow();

  HostOptions options_;
  GameHooks hooks_;
  HostPlatform platform_;
  // Declared before the engine, so the engine (its renderer's GL objects) goes first.
  std::unique_ptr<Window> window_;
  Engine engine_;
  Input* input_ = nullptr;
  render::Renderer* renderer_ = nullptr;
  bool still_ = false;
  std::int64_t framesDrawn_ = 0;
  FramePacer pacer_;
  std::unique_ptr<FrameTrace> trace_;  // BR_FRAME_TRACE: a developer's frame timings
  Clock::time_point started_;
  Clock::time_point last_;
  Clock::time_point lastInput_;
  bool fixedStep_ = false;
  bool screenshot_ = false;
  double runLimit_ = 0.0;  // seconds of run time; 0: none
  bool notSavedToastDue_ = false;
  bool lostToastDue_ = false;      // the store's salvage lost keys: said on the first screen
  bool writeProblemTold_ = false;  // the toast for the store's current write problem was shown
  bool away_ = false;
  float volumeBeforeLeaving_ = 1.0f;
  bool shotDone_ = false;
  bool over_ = false;
  const char* endedBy_ = "the game quit";
  std::int64_t frames_ = 0;
  double frameMsSum_ = 0.0;
  double homeMs_ = -1.0;
  double firstFrameMs_ = -1.0;  // start to the first frame shown (or run, headless)
  int code_ = 0;
};

}  // namespace eng::platform
