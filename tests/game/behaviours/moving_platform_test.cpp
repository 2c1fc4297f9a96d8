/*
 * Checks a platform that travels between two positions, waits at each end and can turn as it goes.
 * A fixture builds one platform, lets the test adjust it before its first frame, and then steps it
 * at 0.02 s. The expected values are counted in physics steps, so a change in when the timer
 * resets or the first move happens shows up as an off-by-one.
 */
#include "game/behaviours/moving_platform.h"

#include <gtest/gtest.h>

#include "engine/core/harness.h"

namespace {

using eng::Vec3;

struct PlatformFixture {
  eng::Harness harness{0.02};
  game::MovingPlatform* platform = nullptr;
  eng::GameObject* obj = nullptr;

  // The settings are applied inside Build, before the platform's first step. A plain function
  // pointer takes only lambdas that capture nothing, so values that vary by case are set
  // afterwards.
  explicit PlatformFixture(void (*configure)(game::MovingPlatform&)) {
    harness.Build([&] {
      obj = eng::CreateGameObject("Lift");
      platform = obj->AddComponent<game::MovingPlatform>();
      platform->movement.endPosition = Vec3(0, 3, 0);
      configure(*platform);
    });
  }
  float y() const { return obj->transform()->localPosition().y; }
};

TEST(MovingPlatform, RisesPausesFiftyStepsAndReturns) {
  PlatformFixture f([](game::MovingPlatform&) {});
  // First frame: Start places it at the start; the first physics step already moves.
  f.harness.Step(1);
  // One step at 3 m/s covers 3 x 0.02 = 0.06 m.
  EXPECT_NEAR(f.y(), 0.06f, 1e-5f);
  f.harness.Step(49);
  EXPECT_NEAR(f.y(), 3.0f, 1e-4f) << "3 m at 3 m/s takes 50 steps";

  // At the top: the arrival step resets the timer; 50 steps stand still, the 51st moves.
  int still = 0;
  // The cap of 200 ends the loop if the platform never leaves the top.
  while (f.y() > 3.0f - 1e-4f && still < 200) {
    f.harness.Step(1);
    if (f.y() > 3.0f - 1e-4f) ++still;
  }
  EXPECT_EQ(still, 50);
  EXPECT_FALSE(f.platform->atStartForTest());
  // The loop ended on the first step down, so 49 more complete the 50.
  f.harness.Step(49);
  EXPECT_NEAR(f.y(), 0.0f, 1e-4f);
}

TEST(MovingPlatform, WaitsFirstWhenNotStartingImmediately) {
  PlatformFixture f([](game::MovingPlatform& p) { p.movement.startMovingImmediately = false; });
  f.harness.Step(50);
  EXPECT_EQ(f.y(), 0.0f);
  f.harness.Step(1);
  EXPECT_GT(f.y(), 0.0f) << "0.02 summed in floats first reaches 1 in the 51st step";
}

// At 1 degree per step, 75 steps are 50 moving and 25 standing: 75 degrees in all, or 50 when
// standing steps do not turn it.
TEST(MovingPlatform, RotationPerStepAndOnlyWhenMoving) {
  struct Case {
    bool onlyWhenMoving;
    float yawAfterTop;  // degrees turned by the time it has stood 25 steps at the top
  };
  for (const Case c : {Case{false, 75.0f}, Case{true, 50.0f}}) {
    PlatformFixture f(
        [](game::MovingPlatform& p) { p.rotation.rotationDirection = Vec3(0, 1, 0); });
    f.platform->rotation.onlyRotateWhenMoving = c.onlyWhenMoving;
    f.harness.Step(75);
    EXPECT_NEAR(f.obj->transform()->localEulerAngles().y, c.yawAfterTop, 1e-2f)
        << "onlyRotateWhenMoving " << c.onlyWhenMoving;
  }
}

// With no distance to cover and no speed, the platform must stay put and still turn 10 x 2 = 20
// degrees.
TEST(MovingPlatform, SameEndsOnlyTurns) {
  PlatformFixture f([](game::MovingPlatform& p) {
    p.movement.endPosition = Vec3(0);
    p.movement.movementSpeed = 0;
    p.rotation.rotationDirection = Vec3(0, 2, 0);
  });
  f.harness.Step(10);
  EXPECT_EQ(f.obj->transform()->localPosition(), Vec3(0));
  EXPECT_TRUE(f.platform->atStartForTest());
  EXPECT_NEAR(f.obj->transform()->localEulerAngles().y, 20.0f, 1e-3f);
}

}  // namespace
