#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/platform/host.h"
#include "support/scratch_path.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// A window brings a GL context: Mesa keeps a few allocations across unloading its driver, in
// code the leak checker can no longer name (as in the screenshot tests).
struct GlLeakScope {
  // The two calls must stay paired; tying them to a scope also turns the checker back on when a
  // test returns early, as GTEST_SKIP does.
  GlLeakScope() { __lsan_disable(); }
  ~GlLeakScope() { __lsan_enable(); }
};
#else
struct GlLeakScope {
  GlLeakScope() {}  // user-provided, so a scope of it is not an unused variable
};
#endif

namespace {

using eng::platform::HostOptions;

// A result of 1 means queued; 0 means an event filter dropped it, which fails here too. ASSERT in
// a helper leaves only the helper, so the calling hook carries on.
void Push(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushWindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(AppEventsTest, LeavingTellsTheGameOnceAndItsOwnVolumeComesBack) {
  struct Case {
    const char* what;
    std::vector<Uint32> events;  // pushed together after frame 10
    bool gamePauses;             // the game mutes itself when told (a race pauses)
    int leaves;
    float volumeAfter;
  };
  const std::vector<Case> cases = {
      {"a phone's home button and back",
       {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND, SDL_APP_WILLENTERFOREGROUND,
        SDL_APP_DIDENTERFOREGROUND},
       false,
       1,
       0.8f},
      {"only the did-events",
       {SDL_APP_DIDENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND},
       false,
       1,
       0.8f},
      {"a race that paused stays silent",
       {SDL_APP_DIDENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND},
       true,
       1,
       0.0f},
      {"coming back without leaving", {SDL_APP_DIDENTERFOREGROUND}, false, 0, 0.8f},
  };
  for (const Case& c : cases) {
    HostOptions o;
    o.headless = true;
    o.scripted = true;  // app events count even when a script drives the run
    o.seconds = 0.5;
    const testrun::ScratchDir scratch("br_app_events");
    o.dataDir = scratch.path();
    int frames = 0, leaves = 0, framesAtLeave = -1;
    float volumeAfter = -1.0f;
    eng::platform::GameHooks hooks;
    hooks.setup = [](eng::Engine& e, const HostOptions&) {
      e.RegisterScene(0, "Empty", [] { eng::audio::SetMasterVolume(0.8f); });
    };
    hooks.onLeave = [&](eng::Engine&) {
      ++leaves;
      framesAtLeave = frames;
      if (c.gamePauses) eng::audio::SetMasterVolume(0.0f);
    };
    hooks.onFrame = [&](eng::Engine&) {
      ++frames;
      if (frames == 10) {
        for (Uint32 t : c.events) Push(t);
      }
      if (frames == 11) volumeAfter = eng::audio::GetMasterVolume();
    };
    testing::internal::CaptureStdout();
    const int code = eng::platform::RunHost(o, hooks);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << c.what;
    EXPECT_EQ(leaves, c.leaves) << c.what;
    if (c.leaves > 0) {
      EXPECT_EQ(framesAtLeave, 10) << c.what << ": told before the next frame";
    }
    EXPECT_EQ(frames, 30) << c.what << ": the run still ends on time";
    EXPECT_FLOAT_EQ(volumeAfter, c.volumeAfter) << c.what;
  }
}

TEST(AppEventsTest, WindowFocusCountsForAPlayersRunOnly) {
  struct Case {
    const char* what;
    bool scripted;
    bool focusEvents;  // else the app's background events
    int leaves;
  };
  const std::vector<Case> cases = {
      {"a player's window loses the focus", false, true, 1},
      {"a scripted run ignores the window manager", true, true, 0},
      {"a scripted run still pauses in the background", true, false, 1},
  };
  constexpr int kFrames = 10;
  for (const Case& c : cases) {
    GlLeakScope leaks;
    HostOptions o;
    // Ended by a frame count, not by run time: a player's run steps real time, and a loaded
    // machine may give it only two or three frames in any fixed stretch of it.
    o.seconds = 0;
    o.scripted = c.scripted;
    const testrun::ScratchDir scratch("br_app_focus");
    o.dataDir = scratch.path();
    int frames = 0, leaves = 0;
    eng::platform::GameHooks hooks;
    hooks.onLeave = [&](eng::Engine&) { ++leaves; };
    hooks.onFrame = [&](eng::Engine& e) {
      if (++frames == kFrames) e.Quit();
      if (frames != 3) return;
      if (c.focusEvents) {
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
      } else {
        Push(SDL_APP_DIDENTERBACKGROUND);
        Push(SDL_APP_DIDENTERFOREGROUND);
      }
    };
    testing::internal::CaptureStdout();
    const int code = eng::platform::RunHost(o, hooks);
    testing::internal::GetCapturedStdout();
    if (code == 1 && frames == 0) GTEST_SKIP() << "no offscreen GL window here";
    EXPECT_EQ(code, 0) << c.what;
    EXPECT_EQ(frames, kFrames) << c.what << ": frames go on after coming back";
    EXPECT_EQ(leaves, c.leaves) << c.what;
  }
}

}  // namespace
