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
