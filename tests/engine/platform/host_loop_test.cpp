// The frame loop both hosts share, driven as the browser drives it: one Step per call, the
// platform's hooks around each frame.
#include "engine/platform/host_loop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/storage/store.h"
#include "support/scratch_path.h"

namespace {

using eng::platform::GameHooks;
using eng::platform::HostLoop;
using eng::platform::HostOptions;
using eng::platform::HostPlatform;

// An in-memory store for the loop's run, gone with the fixture.
class HostLoopTest : public testing::Test {
 protected:
  void SetUp() override {
    // The store is process-wide, so it is swapped before a loop is built and taken away again in
    // TearDown.
    eng::SetStore(eng::Store::InMemory());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // SDL's event queue outlives a test, so events left by an earlier one would otherwise reach
    // this loop.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { eng::SetStore(nullptr); }

  // The onFrame hook keeps the log pointer, so the vector must outlive the loop that uses the
  // hooks.
  static GameHooks EmptyScene(std::vector<std::string>* log) {
    GameHooks hooks;
    hooks.setup = [](eng::Engine& e, const HostOptions&) {
      e.RegisterScene(0, "Empty", [] { eng::CreateGameObject("Thing"); });
    };
    hooks.onFrame = [log](eng::Engine& e) {
      log->push_back("frame " + std::to_string(e.time.frameCount));
    };
    return hooks;
  }
};

void Push(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  // A failed ASSERT returns only from Push; the calling test goes on.
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST_F(HostLoopTest, PlatformHooksRunAroundEveryFrameInOrder) {
  std::vector<std::string> log;
  GameHooks hooks = EmptyScene(&log);
  hooks.onExit = [&](eng::Engine&, eng::platform::Summary&) { log.push_back("exit"); };
  HostPlatform p;
  p.browserPaced = true;
  p.fixedStepWhenScripted = true;
  // The frame count goes up between the two hooks, so the first frame logs "before 0" and then
  // "after 1".
  p.beforeFrame = [&](HostLoop& loop) { log.push_back("before " + std::to_string(loop.frames())); };
  p.afterFrame = [&](HostLoop& loop) { log.push_back("after " + std::to_string(loop.frames())); };
  p.homeShown = [&](double) { log.push_back("home"); };
  p.summary = [&](HostLoop&, eng::platform::Summary& s) {
    log.push_back("summary");
    s.Add("platform_field", 3);
  };
  HostOptions o;
  o.scripted = true;
  // Three frames' worth of time at 1/60 s each.
  o.seconds = 3.0 / 60.0;
  HostLoop loop(o, hooks, nullptr, p, HostLoop::Clock::now(), false);
  // The constructor has already run setup and built scene 0, before the first Step.
  ASSERT_NE(eng::Find("Thing"), nullptr);
  int steps = 0;
  // Step returns false on the very call that runs the last frame, so the body runs once less than
  // there are frames.
  while (loop.Step()) {
    ++steps;
    // Shown once however often the game says so.
    eng::platform::MarkHomeShown();
  }
  EXPECT_EQ(steps, 2);  // the third frame ends the run
  EXPECT_FALSE(loop.Step()) << "a finished run stays finished";
  eng::platform::Summary s = loop.Finish();
  // The mark is made after the first Step has returned, so "home" comes ahead of "before 1". The
  // second mark adds nothing. Finish calls the platform's summary hook before the game's onExit,
  // so the game sees the platform's fields already added.
  const std::vector<std::string> expected = {"before 0", "frame 1", "after 1", "home",
                                             "before 1", "frame 2", "after 2", "before 2",
                                             "frame 3",  "after 3", "summary", "exit"};
  EXPECT_EQ(log, expected);
  EXPECT_GE(loop.homeMs(), 0.0);
  EXPECT_NE(s.ToJson().find("\"frames\":3"), std::string::npos) << s.ToJson();
  EXPECT_NE(s.ToJson().find("\"platform_field\":3"), std::string::npos) << s.ToJson();
  EXPECT_EQ(loop.exitCode(), 0);
}

TEST_F(HostLoopTest, ScriptedRunsStepFixedFramesWhereThePlatformAsks) {
  // The browser's seeded race must end as the desktop's headless one: sixty calls, one second.
  std::vector<std::string> log;
  HostPlatform p;
  p.browserPaced = true;
  p.fixedStepWhenScripted = true;
  HostOptions o;
  o.scripted = true;
  o.seconds = 1.0;
  HostLoop loop(o, EmptyScene(&log), nullptr, p, HostLoop::Clock::now(), false);
  int steps = 0;
  while (loop.Step()) ++steps;
  EXPECT_EQ(loop.frames(), 60);
  // The sixtieth call runs its frame and returns false, so only 59 are counted.
  EXPECT_EQ(steps, 59);
  EXPECT_NEAR(loop.engine().time.unscaledTime, 1.0, 1e-6);
}

TEST_F(HostLoopTest, AnAppSentAwayRunsNoFramesUntilItComesBack) {
  std::vector<std::string> log;
  GameHooks hooks = EmptyScene(&log);
  int leaves = 0;
  hooks.onLeave = [&](eng::Engine&) { ++leaves; };
  HostPlatform p;
  p.browserPaced = true;  // a browser's call must return at once, away or not
  p.fixedStepWhenScripted = true;
  HostOptions o;
  o.scripted = true;
  HostLoop loop(o, hooks, nullptr, p, HostLoop::Clock::now(), false);
  ASSERT_TRUE(loop.Step());
  Push(SDL_APP_DIDENTERBACKGROUND);
  // While away, a call returns true without running a frame, so the caller keeps calling. Five
  // such calls still give a single onLeave.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(loop.Step());
  EXPECT_EQ(loop.frames(), 1);
  EXPECT_EQ(leaves, 1);
  Push(SDL_APP_DIDENTERFOREGROUND);
  // The event is handled in the same call that runs the next frame, so no extra Step is needed to
  // wake up.
  ASSERT_TRUE(loop.Step());
  EXPECT_EQ(loop.frames(), 2);
  // Fixed frames: the time away was not added to the run's clock.
  EXPECT_NEAR(loop.engine().time.unscaledTime, 2.0 / 60.0, 1e-6);
}

TEST_F(HostLoopTest, TheGameQuittingEndsTheRunBeforeAnotherFrame) {
  std::vector<std::string> log;
  HostPlatform p;
  p.fixedStepWhenScripted = true;
  HostOptions o;
  o.scripted = true;
  HostLoop loop(o, EmptyScene(&log), nullptr, p, HostLoop::Clock::now(), false);
  ASSERT_TRUE(loop.Step());
  // Quit only leaves a request. The next Step sees it before running a frame, so onFrame isn't
  // called again and the log keeps its single entry.
  loop.engine().Quit();
  EXPECT_FALSE(loop.Step());
  EXPECT_EQ(loop.frames(), 1);
  EXPECT_EQ(log, std::vector<std::string>{"frame 1"});
}

// BR_FRAME_TRACE: a line a frame, the developer lines of a frame before its own line, and the
// log as it was once the run is over (developer lines off, the rest on stderr again).
TEST_F(HostLoopTest, AFrameTraceHasALineAFrameWithTheDeveloperLinesBetween) {
  const testrun::ScratchDir scratch("br_frame_trace");
  const std::string path = scratch.File("frames.trace");
  ASSERT_EQ(setenv("BR_FRAME_TRACE", path.c_str(), 1), 0);
  std::vector<std::string> log;
  GameHooks hooks = EmptyScene(&log);
  hooks.onFrame = [](eng::Engine& e) {
    if (e.time.frameCount == 2) eng::log::Dev("Race phase Home -> Countdown");
  };
  HostPlatform p;
  p.fixedStepWhenScripted = true;
  HostOptions o;
  o.scripted = true;
  o.seconds = 3.0 / 60.0;
  {
    HostLoop loop(o, hooks, nullptr, p, HostLoop::Clock::now(), false);
    while (loop.Step()) {
    }
    loop.Finish();
  }
  unsetenv("BR_FRAME_TRACE");
  EXPECT_FALSE(eng::log::DevEnabled());
  std::vector<std::string> seen;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# dev:", 0) == 0) {
      seen.push_back(line);
    } else if (!line.empty() && line[0] != '#') {
      seen.push_back("frame " + line.substr(0, line.find(' ')));
      EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 6) << line;
    }
  }
  const std::vector<std::string> expected = {"frame 1", "# dev: Race phase Home -> Countdown",
                                             "frame 2", "frame 3"};
  EXPECT_EQ(seen, expected);
}

}  // namespace
