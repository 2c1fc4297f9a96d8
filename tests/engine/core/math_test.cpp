/*
 * Checks the engine's scalar, angle, Euler, quaternion and vector helpers against results worked
 * out by hand, then the random source against its ranges and seeding. Angles are in degrees.
 * Rotations are mostly checked by turning an axis and comparing vectors through ExpectVec, or by
 * measuring the angle left between two quaternions. Each test builds its own inputs, so none
 * depends on another having run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace {

using namespace eng;
using namespace eng::math;

void ExpectVec(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// expected is not wrapped into one turn: it is a plus the clamped t times the signed short way to
// b, so 0 to 181 ends at -179.
struct LerpAngleCase {
  float a, b, t, expected;
};

TEST(MathLerpAngle, ReducesTheDifferenceAndKeepsTheStartTurn) {
  const LerpAngleCase cases[] = {
      {600, 350, 1, 710},                        // d = (350 - 600) mod 360 = 110
      {600, 350, 0.5f, 655}, {10, 350, 1, -10},  // the short way round, below zero
      {350, 10, 1, 370},                         // and above 360
      {0, 180, 1, 180},                          // exactly half a turn goes forward
      {0, 181, 1, -179},     {90, 90, 0.3f, 90},    {0, 90, 2, 90},  // t clamped
      {0, 90, -1, 0},        {60, 45, 0.1f, 58.5f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(LerpAngle(c.a, c.b, c.t), c.expected, 1e-3f)
        << c.a << " -> " << c.b << " @ " << c.t;
  }
}

TEST(MathScalars, DeltaAngleRepeatClampMoveTowards) {
  EXPECT_NEAR(DeltaAngle(350, 10), 20, 1e-4);
  EXPECT_NEAR(DeltaAngle(10, 350), -20, 1e-4);
  // 540 is a turn and a half; the half left over counts as positive, as in LerpAngle's 0 to 180
  // case.
  EXPECT_NEAR(DeltaAngle(0, 540), 180, 1e-4);
  EXPECT_NEAR(Repeat(-1, 360), 359, 1e-4);
  EXPECT_NEAR(Repeat(725, 360), 5, 1e-4);
  EXPECT_EQ(Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Clamp01(-0.5f), 0.0f);
  EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
}

TEST(MathEuler, AppliesZThenXThenYAndReadsBackInRange) {
  // Yaw 90 turns forward into right; pitch 90 turns forward down.
  ExpectVec(Euler(0, 90, 0) * kForward, {1, 0, 0});
  ExpectVec(Euler(90, 0, 0) * kForward, {0, -1, 0});
  ExpectVec(Euler(0, 0, 90) * kRight, {0, 1, 0});
  // Order: roll first, then pitch, then yaw.
  Quat combined = Euler(30, 45, 60);
  // The rightmost factor acts on a vector first, so the roll of 60 comes before the pitch and the
  // yaw.
  Quat manual = AngleAxis(45, kUp) * AngleAxis(30, kRight) * AngleAxis(60, kForward);
  EXPECT_NEAR(Angle(combined, manual), 0.0f, 1e-3f);

  const Vec3 cases[] = {{0, 0, 0},    {10, 20, 30},   {350, 10, 5}, {0, 270, 0},
                        {45, 300, 0}, {80, 100, 200}, {0, -90, 0},  {-30, 0, 0}};
  for (Vec3 e : cases) {
    Vec3 back = EulerAngles(Euler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Different triples can name one rotation (-30 and 330), so the rotations are compared, not
    // the numbers.
    EXPECT_NEAR(Angle(Euler(back), Euler(e)), 0.0f, 1e-2f) << e.x << "," << e.y << "," << e.z;
  }
  ExpectVec(EulerAngles(Euler(0, -90, 0)), {0, 270, 0}, 1e-3f);
}

TEST(MathQuaternion, LookRotationRotateTowardsAndSlerp) {
  ExpectVec(LookRotation({1, 0, 0}) * kForward, {1, 0, 0});
  ExpectVec(LookRotation({1, 0, 0}) * kUp, {0, 1, 0});
  ExpectVec(LookRotation({0, 0, -1}) * kRight, {-1, 0, 0});
  Quat from = kIdentity, to = Euler(0, 90, 0);
  EXPECT_NEAR(Angle(RotateTowards(from, to, 30), Euler(0, 30, 0)), 0.0f, 1e-2f);
  // The limit of 200 exceeds the 90 between them, so the turn must stop at the target.
  EXPECT_NEAR(Angle(RotateTowards(from, to, 200), to), 0.0f, 1e-3f);
  EXPECT_NEAR(Angle(Slerp(from, to, 0.5f), Euler(0, 45, 0)), 0.0f, 1e-2f);
  EXPECT_NEAR(Angle(Lerp(from, to, 0.5f), Euler(0, 45, 0)), 0.0f, 1e-2f);
  // A zero forward leaves the identity rather than NaN.
  EXPECT_TRUE(IsFinite(LookRotation({0, 0, 0})));
}

TEST(MathVectors, SmoothDampConvergesWithoutOvershoot) {
  // vel carries the speed from call to call. 300 steps of 0.02 make 20 smoothing times of 0.3,
  // enough to settle.
  Vec3 pos(0), vel(0), target(10, 0, 0);
  float prev = 0;
  for (int i = 0; i < 300; ++i) {
    pos = SmoothDamp(pos, target, vel, 0.3f, 0.02f);
    EXPECT_LE(pos.x, 10.0f + 1e-4f);
    EXPECT_GE(pos.x, prev - 1e-5f);
    prev = pos.x;
  }
  EXPECT_NEAR(pos.x, 10.0f, 1e-2f);
  float v = 0;
  // A single step ten times the smoothing time must still not pass the target.
  float x = SmoothDamp(0.0f, 1.0f, v, 0.1f, 1.0f);
  EXPECT_LE(x, 1.0f);
}

TEST(MathVectors, AnglesProjectionsAndSafeNormalize) {
  EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(0, 0, 1)), 90, 1e-4);
  EXPECT_NEAR(SignedAngle(Vec3(0, 0, 1), Vec3(1, 0, 0), kUp), 90, 1e-4);
  EXPECT_NEAR(SignedAngle(Vec3(0, 0, 1), Vec3(-1, 0, 0), kUp), -90, 1e-4);
  ExpectVec(ProjectOnPlane({1, 2, 3}, {0, 1, 0}), {1, 0, 3});
  ExpectVec(Normalize({0, 0, 0}), {0, 0, 0});
  // Direction and length are blended separately: halfway between lengths 1 and 2 is 1.5, at 45
  // degrees.
  ExpectVec(Slerp(Vec3(1, 0, 0), Vec3(0, 0, 2), 0.5f),
            Vec3(std::sqrt(0.5f), 0, std::sqrt(0.5f)) * 1.5f);
  // The distance is 5, so a step of 1 covers a fifth of (3, 4, 0).
  ExpectVec(MoveTowards(Vec3(0), Vec3(3, 4, 0), 1), {0.6f, 0.8f, 0});
}

TEST(RandomSource, RangesAndDeterminism) {
  Random r(42);
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3) << "the upper end is excluded";
    sawMin |= v == 0;
    float f = r.Range(5.8f, 6.0f);
    ASSERT_GE(f, 5.8f);
    ASSERT_LE(f, 6.0f);
    ASSERT_LE(glm::length(r.insideUnitSphere()), 1.0f);
  }
  EXPECT_TRUE(sawMin);
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(r.Range(4, 4), 4);
  EXPECT_EQ(r.Range(5, 2), 5);
  Random a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 20; ++i) {
    std::uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    // Two seeds may agree on a single draw, so one difference in 20 is enough.
    differs |= x != c.NextU32();
  }
  EXPECT_TRUE(differs);
}

}  // namespace
