#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/frame_pacing.h"
#include "engine/platform/window.h"

namespace {

using eng::platform::FramePacer;

TEST(FramePacingTest, WaitsOutTheFrameWhereNoVsyncDoes) {
  struct Case {
    int displayHz;
    bool vsync;
    int limit;
    bool still;
    double spent;
    double wait;
  };
  const std::vector<Case> cases = {
      {60, false, 0, false, 0.004, 1.0 / 60 - 0.004},  // no vsync: capped at the display's rate
      {0, false, 0, false, 0.0, 1.0 / 60},             // a display that does not say: 60
      {144, false, 0, false, 0.0, 1.0 / 144},
      {60, true, 0, false, 0.004, 0.0},                // vsync paces it
      {60, true, 30, false, 0.010, 1.0 / 30 - 0.010},  // the battery setting under vsync
      {60, false, 30, false, 0.0, 1.0 / 30},
      {60, false, 120, false, 0.0, 1.0 / 60},  // never above the display's rate
      {60, true, 0, true, 0.002, 1.0 / eng::platform::kStillFps - 0.002},  // nothing moves
      {60, false, 30, true, 0.0, 1.0 / eng::platform::kStillFps},
      {60, false, 0, false, 0.5, 0.0},  // a slow frame never waits
      {60, false, 0, false, -1.0, 1.0 / 60},
  };
  for (const Case& c : cases) {
    FramePacer p(c.displayHz, c.vsync);
    EXPECT_NEAR(p.SecondsToWait(c.spent, c.limit, c.still), c.wait, 1e-9)
        << c.displayHz << " Hz, vsync " << c.vsync << ", limit " << c.limit << ", still " << c.still
        << ", spent " << c.spent;
  }
}

// The browser runs one frame every n display refreshes: the achieved rate must never pass the
// target by more than a twentieth, and come as close as a whole n allows.
TEST(FramePacingTest, RefreshesPerFrameKeepsABrowserAtOrBelowItsTarget) {
  struct Case {
    double displayHz;
    int target;
    int refreshes;
  };
  const std::vector<Case> cases = {
      {60, 60, 1},    {60, 30, 2}, {60, 10, 6}, {120, 30, 4},
      {144, 30, 5},   {90, 30, 3}, {75, 30, 3},  // 2.5 rounds up: 37.5 fps would break the promise
      {59.94, 30, 2},                            // a display a little slow still halves
      {61, 30, 2},    {30, 60, 1},               // a target above the display: every refresh
      {60, 0, 1},     {0, 30, 1},  {-5, 30, 1},  // no target, or a display rate unknown
  };
  for (const Case& c : cases) {
    const int n = eng::platform::RefreshesPerFrame(c.displayHz, c.target);
    EXPECT_EQ(n, c.refreshes) << c.displayHz << " Hz, target " << c.target;
    if (c.target > 0 && c.displayHz > 0) {
      EXPECT_LE(c.displayHz / n, c.target * 1.05 + 1e-9);
    }
  }
}

TEST(WindowSizeTest, TheLargestPortraitThatFitsNinetyPercentOfTheScreen) {
  struct Case {
    int usableW, usableH, w, h;
  };
  const std::vector<Case> cases = {
      {1366, 768 - 32, 372, 662},   // a laptop with a panel: no longer off the bottom
      {1920, 1080 - 48, 522, 928},  // full HD
      {3840, 2160, 1093, 1944},
      {600, 2000, 540, 960},  // a narrow screen: the width decides
      {100, 100, eng::platform::kMinWindowWidth, eng::platform::kMinWindowHeight},
  };
  for (const Case& c : cases) {
    auto [w, h] = eng::platform::FitPortrait(c.usableW, c.usableH);
    EXPECT_EQ(w, c.w) << c.usableW << "x" << c.usableH;
    EXPECT_EQ(h, c.h) << c.usableW << "x" << c.usableH;
    if (c.w > eng::platform::kMinWindowWidth) {
      EXPECT_LE(h, c.usableH * 0.9 + 1e-9);
      EXPECT_LE(w, c.usableW * 0.9 + 1e-9);
    }
  }
}

}  // namespace
