// The scene's render scale: how frame times move it, and the picture held on a still screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/harness.h"
#include "engine/render/render.h"
#include "engine/render/render_scale.h"

namespace {

using eng::render::RenderScaleGovernor;

constexpr double kBudget = 1.0 / 60.0;

// Feeds n frames of `spent` seconds; returns the scale after them.
float Feed(RenderScaleGovernor& g, int n, double spent) {
  for (int i = 0; i < n; ++i) g.Note(spent, kBudget);
  return g.scale();
}

TEST(RenderScaleGovernor, StepsDownWhileFramesMissAndBackUpWithRoom) {
  RenderScaleGovernor g;
  EXPECT_EQ(g.scale(), 1.0f);
  // Frames on time, or only just over (the pacer's wake-up), leave it alone.
  EXPECT_EQ(Feed(g, 300, kBudget * 0.95), 1.0f);
  EXPECT_EQ(Feed(g, 300, kBudget * 1.04), 1.0f);
  // One slow frame in ten is not enough; a quarter of a window is.
  for (int i = 0; i < 300; ++i) g.Note(i % 10 == 0 ? kBudget * 2 : kBudget * 0.9, kBudget);
  EXPECT_EQ(g.scale(), 1.0f);
  EXPECT_EQ(Feed(g, RenderScaleGovernor::kWindow, kBudget * 1.6),
            1.0f - eng::render::kRenderScaleStep);
  // It goes no lower than the floor however slow frames stay.
  EXPECT_EQ(Feed(g, 100 * RenderScaleGovernor::kWindow, kBudget * 3), eng::render::kMinRenderScale);
  // Frames with room bring it back one step for every run of them; one slow frame restarts the
  // run.
  Feed(g, RenderScaleGovernor::kRoomFrames - 1, kBudget * 0.3);
  g.Note(kBudget * 0.8, kBudget);
  EXPECT_EQ(Feed(g, RenderScaleGovernor::kRoomFrames - 1, kBudget * 0.3),
            eng::render::kMinRenderScale);
  EXPECT_EQ(Feed(g, 1, kBudget * 0.3),
            eng::render::kMinRenderScale + eng::render::kRenderScaleStep);
  EXPECT_EQ(Feed(g, 100 * RenderScaleGovernor::kRoomFrames, kBudget * 0.3), 1.0f);
}

TEST(RenderScaleGovernor, ASlowFrameRateStepsWithinASecondOrSoButAHitchDoesNot) {
  using G = RenderScaleGovernor;
  const float step = eng::render::kRenderScaleStep;
  struct Case {
    const char* name;
    std::vector<double> frames;  // seconds each, fed in order
    float scale;                 // after them
  };
  std::vector<double> sixFps(G::kMinWindow, 1.0 / 6.0);
  std::vector<double> oneHitch(G::kMinWindow, kBudget * 0.9);
  oneHitch[0] = 1.5;  // a level's load: one long frame, then frames on time
  std::vector<double> shortOfAWindow(G::kMinWindow - 1, 1.0 / 6.0);
  std::vector<double> fastMissing(G::kWindow - 1, kBudget * 1.6);  // under a second of them
  const Case cases[] = {
      {"6 fps: a step after the fewest frames a window holds", sixFps, 1.0f - step},
      {"one hitch among frames on time", oneHitch, 1.0f},
      {"slow, but fewer frames than a window holds", shortOfAWindow, 1.0f},
      {"missing at a high rate: the whole window of frames", fastMissing, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    G g;
    for (double s : c.frames) g.Note(s, kBudget);
    EXPECT_EQ(g.scale(), c.scale);
  }
  // At 6 fps the floor is reached in a few seconds, not half a minute.
  G g;
  int frames = 0;
  while (g.scale() > eng::render::kMinRenderScale && frames < 1000) {
    g.Note(1.0 / 6.0, kBudget);
    ++frames;
  }
  EXPECT_LE(frames, 4 * G::kMinWindow);
}

TEST(RenderScaleGovernor, NonsenseTimesAndScalesAreIgnored) {
  RenderScaleGovernor g;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int i = 0; i < 1000; ++i) {
    g.Note(nan, kBudget);
    g.Note(-1.0, kBudget);
    g.Note(kBudget * 5, 0.0);
    g.Note(kBudget * 5, -kBudget);
  }
  EXPECT_EQ(g.scale(), 1.0f);
  struct Case {
    float given, kept;
  };
  for (Case c : {Case{0.75f, 0.75f}, Case{2.0f, 1.0f}, Case{0.1f, eng::render::kMinRenderScale},
                 Case{0.0f, 1.0f}, Case{-3.0f, 1.0f}, Case{std::nanf(""), 1.0f}}) {
    g.Reset(c.given);
    EXPECT_EQ(g.scale(), c.kept) << c.given;
  }
}

TEST(RenderScale, SetByHandTurnsTheAutomaticScaleOff) {
  eng::Harness h;
  eng::render::Renderer* r = eng::render::InstallRenderer(h.engine(), false);
  r->set_autoRenderScale(true);
  for (int i = 0; i < 200; ++i) r->NoteFrameTime(kBudget * 2, kBudget);
  EXPECT_LT(r->renderScale(), 1.0f);
  r->set_renderScale(0.8f);
  EXPECT_FALSE(r->autoRenderScale());
  for (int i = 0; i < 200; ++i) r->NoteFrameTime(kBudget * 2, kBudget);
  EXPECT_EQ(r->renderScale(), 0.8f);
}

// A held picture: frames draw nothing (the UI's overlay is not even built) until the hold ends
// or a redraw is asked for.
TEST(RenderScale, AHeldPictureDrawsNothingUntilAskedOrReleased) {
  eng::Harness h;
  eng::render::Renderer* r = eng::render::InstallRenderer(h.engine(), false);
  r->set_fullGather(true);
  int overlays = 0;
  r->SetOverlay([&](eng::render::DrawList2D&, int, int) { ++overlays; });
  h.Step(1);
  EXPECT_TRUE(r->drewLastFrame());
  EXPECT_EQ(overlays, 1);
  r->set_holdPicture(true);
  h.Step(5);
  EXPECT_FALSE(r->drewLastFrame());
  EXPECT_EQ(overlays, 1);
  r->RequestRedraw();
  h.Step(1);
  EXPECT_TRUE(r->drewLastFrame());
  EXPECT_EQ(overlays, 2);
  h.Step(1);
  EXPECT_FALSE(r->drewLastFrame()) << "one redraw only";
  r->set_holdPicture(false);
  h.Step(2);
  EXPECT_TRUE(r->drewLastFrame());
  EXPECT_EQ(overlays, 4);
}

}  // namespace
