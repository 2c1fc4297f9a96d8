// The character on the first race level, steered by the autopilot as a thumb would.
#include <gtest/gtest.h>

#include "support/level_run.h"

namespace {

TEST(ControllerLevelRun, AutopilotKeepsTheCharacterOnTheTrack) {
  testscene::LevelRun run;
  ASSERT_GE(run.path.size(), 2u);
  float lowest = 10.0f;
  int airborneWithoutGas = 0;
  const int frames = 50 * 30;  // 30 s
  for (int i = 0; i < frames && run.pc->enabled(); ++i) {
    game::SteerTowardsPath(run.pc, run.path, run.autopilot);
    run.harness.Step(1);
    lowest = std::min(lowest, run.pc->transform()->position().y);
    if (!run.pc->grounded.currentlyGrounded && run.balloon()->gas <= 0.0f) ++airborneWithoutGas;
  }
  EXPECT_GE(lowest, 3.0f - 1e-3f) << "never dropped into the water";
  EXPECT_LT(airborneWithoutGas, 40) << "never off the track long enough to fail";
  EXPECT_GT(run.autopilot.nextWaypoint, run.path.size() * 3 / 4) << "well along the gas path";
}

// The probes of a step are answered from one gather around the capsule; a probe that leaves
// that region would cost a full query, so a region too small for the probes shows up here.
TEST(ControllerLevelRun, ProbesStayInsideTheGatheredRegion) {
  testscene::LevelRun run;
  const int frames = 50 * 20;
  for (int i = 0; i < frames && run.pc->enabled(); ++i) {
    game::SteerTowardsPath(run.pc, run.path, run.autopilot);
    run.harness.Step(1);
  }
  const eng::ProbeSet::Stats& s = run.pc->probeStats();
  const int steps = run.pc->fixedSteps();
  ASSERT_GT(steps, 500);
  EXPECT_EQ(s.fallbacks, 0);
  EXPECT_GT(s.answered, 20 * steps) << "the ground and wall probes went through the set";
  EXPECT_LE(s.gathers, 2 * steps) << "a few broadphase queries a step, not one per probe";
}

TEST(ControllerLevelRun, SameRunTwiceEndsInTheSamePlace) {
  auto run = [] {
    testscene::LevelRun r;
    for (int i = 0; i < 50 * 8; ++i) {
      game::SteerTowardsPath(r.pc, r.path, r.autopilot);
      r.harness.Step(1);
    }
    const eng::Transform* t = r.pc->transform();
    return std::make_pair(t->position(), t->rotation());
  };
  const auto a = run();
  const auto b = run();
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
}

}  // namespace
