// The batting station's rules: aim from the arrow, the perfect band, the force bands, the
// distance multiplier and the bounce allowances.
#include <gtest/gtest.h>

#include "game/ballmode/ball_generate_manager.h"

namespace {

using M = game::Ball_Generate_Manager;

// Yaw is first brought into the range -180 to 180: 350 becomes -10 and gives -3. The sign flips
// just past 180, where 180 gives 54 but 181 becomes -179 and gives -53.7.
TEST(BattingRules, AimIsThreeTenthsOfTheSignedArrowYaw) {
  struct Case {
    float yaw, aim;
  };
  for (const Case& c :
       {Case{350, -3}, Case{10, 3}, Case{0, 0}, Case{180, 54}, Case{181, -53.7f}, Case{300, -18}}) {
    EXPECT_NEAR(M::AimFromYaw(c.yaw), c.aim, 1e-4f) << "yaw " << c.yaw;
  }
}

// At exactly 2 the banner shows while the force is already 0.85. Changing either comparison to
// match the other breaks this test.
TEST(BattingRules, PerfectBannerIsInclusiveWhileThePerfectForceIsStrict) {
  const int p = 2;
  for (float d : {-2.0f, 2.0f}) {
    EXPECT_TRUE(M::PerfectBanner(d, p)) << d;
    EXPECT_FLOAT_EQ(M::ForceFactor(d, p), 0.85f) << d;  // the band after the perfect one
  }
  EXPECT_TRUE(M::PerfectBanner(0.0f, p));
  EXPECT_FLOAT_EQ(M::ForceFactor(1.99f, p), 1.0f);
  EXPECT_FALSE(M::PerfectBanner(2.01f, p));
  EXPECT_FALSE(M::PerfectBanner(-2.01f, p));
}

// The sign of the aim does not matter, and an edge belongs to the weaker band: 3.99 gives 0.85 and
// 4.0 gives 0.8.
TEST(BattingRules, ForceBandsAtTheirEdges) {
  struct Case {
    float aim, factor;
  };
  const Case cases[] = {{3.99f, 0.85f}, {4.0f, 0.8f},    {-5.99f, 0.8f}, {6.0f, 0.7f},
                        {11.99f, 0.7f}, {-12.0f, 0.6f},  {19.99f, 0.6f}, {20.0f, 0.5f},
                        {24.99f, 0.5f}, {-24.99f, 0.5f}, {25.0f, 0.45f}, {-25.0f, 0.45f},
                        {60.0f, 0.45f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(M::ForceFactor(c.aim, 2), c.factor) << c.aim;
}

// The multiplier is the level sum divided by 50, but at least 1: 51 gives 1.02. The last case adds
// two largest ints, which only works if the sum is made in a wider type.
TEST(BattingRules, DistanceMultiplierFromTheLevelSum) {
  struct Case {
    int power, speed;
    float multiply;
  };
  for (const Case& c : {Case{1, 1, 1.0f}, Case{25, 25, 1.0f}, Case{26, 25, 1.02f},
                        Case{50, 50, 2.0f}, Case{2147483647, 2147483647, 85899345.88f}}) {
    EXPECT_FLOAT_EQ(M::DistMultiplyFor(c.power, c.speed), c.multiply) << c.power << "+" << c.speed;
  }
}

TEST(BattingRules, BounceAllowanceAndImpulse) {
  EXPECT_EQ(M::MaxBounceFor(1), 3);
  EXPECT_EQ(M::MaxBounceFor(9), 3);
  EXPECT_EQ(M::MaxBounceFor(10), 4);
  EXPECT_EQ(M::MaxBounceFor(19), 4);
  EXPECT_EQ(M::MaxBounceFor(20), 5);
  EXPECT_FLOAT_EQ(M::BounceFor(0.0f), 20.0f);  // a stored 0 falls back to the first-run value
  EXPECT_FLOAT_EQ(M::BounceFor(33.0f), 33.0f);
}

}  // namespace
