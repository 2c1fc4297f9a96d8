// The ball mode's cameras: the chase camera and the orbit camera, each on a plain target.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/harness.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "engine/render/camera.h"
#include "game/ballmode/ball_collide_check.h"
#include "game/cameras/camera_follow.h"
#include "game/cameras/rcc_camera_orbit.h"

namespace {

using eng::GameObject;
using eng::Vec3;

// Runs the cameras and a draggable display piece through engine steps of 0.02 s and compares the
// outcome with values worked out by hand. The fixtures make the objects; a test wires a component,
// steps the harness and reads the state back. Control runs both ways: a camera follows its target,
// but above a height cap it also eases the target's own height, so the height tests read the
// target and not the camera.
class BallCameras : public ::testing::Test {
 protected:
  eng::Harness h{0.02};
  GameObject* target = nullptr;
  GameObject* cam = nullptr;
  void SetUp() override {
    h.engine().MakeCurrent();
    target = eng::CreateGameObject("Target");
    cam = eng::CreateGameObject("Cam");
    cam->AddComponent<eng::Camera>();
  }
};

TEST_F(BallCameras, ChaseCapturesItsOffsetOnceAndClosesAQuarterPercentPerStep) {
  auto* f = cam->AddComponent<game::CameraFollow>();
  cam->transform()->SetPosition(Vec3(0, 20, -30));
  h.Step(3);
  EXPECT_FALSE(f->offsetCaptured());  // no target: nothing moves
  EXPECT_EQ(cam->transform()->position(), Vec3(0, 20, -30));

  target->transform()->SetPosition(Vec3(0, 0, 0));
  f->target = target->transform();
  h.Step(1);
  // The camera is 20 above the target, yet the captured height is 15: y is taken 5 lower than the
  // plain difference, while x and z are kept as they are.
  EXPECT_EQ(f->TEMP_offset, Vec3(0, 15, -30));
  target->transform()->SetPosition(Vec3(0, 0, 100));  // moves on: the offset stays
  h.Step(1);
  EXPECT_EQ(f->TEMP_offset, Vec3(0, 15, -30));
  // Goal z = 70; the camera closes 0.125 x 0.02 = 0.25 % of the 100 m gap.
  EXPECT_NEAR(cam->transform()->position().z, -30.0f + 100.0f * 0.0025f, 1e-3f);
}

TEST_F(BallCameras, ChaseHeightCapAimsAtTheNearestCongruentHeight) {
  auto* f = cam->AddComponent<game::CameraFollow>();
  f->target = target->transform();
  struct Case {
    float from, toward;
  };
  // The cap of 350 is approached like an angle, the shorter way round 360. From 400 that is down
  // to 350; from 600 it is up to 350 + 360 = 710, since 110 is less than 250.
  for (const Case& c : {Case{400, 350}, Case{600, 710}, Case{349, 349}}) {
    target->transform()->SetPosition(Vec3(0, c.from, 0));
    h.Step(1);
    const float y = target->transform()->position().y;
    // A step closes 2 x 0.02 = 0.04 of the gap, so 400 goes to 398 and 600 to 604.4. At 349, below
    // the cap, the height stays.
    const float expected = c.from + (c.toward - c.from) * 2.0f * 0.02f;
    EXPECT_NEAR(y, expected, 1e-3f) << c.from;
  }
}

class Orbit : public BallCameras {
 protected:
  game::RCC_CameraOrbit* orbit = nullptr;
  void SetUp() override {
    BallCameras::SetUp();
    orbit = cam->AddComponent<game::RCC_CameraOrbit>();
    h.Step(1);
  }
};

TEST_F(Orbit, WithoutATargetNothingMoves) {
  cam->transform()->SetPosition(Vec3(1, 2, 3));
  h.Step(5);
  EXPECT_EQ(cam->transform()->position(), Vec3(1, 2, 3));
}

TEST_F(Orbit, PitchIsPinnedToTheLowerLimitWhateverTheUpperOne) {
  orbit->target = target->transform();
  orbit->yMaxLimit = 80.0f;
  orbit->TEMP_Cam_Height = -50.0f;
  orbit->PlayerRotation(0.0f, -30.0f);  // asks for a pitch of 30 up
  for (int i = 0; i < 20; ++i) {
    h.Step(1);
    EXPECT_FLOAT_EQ(orbit->pitch(), orbit->yMinLimit);
  }
  EXPECT_LT(orbit->yMinLimit, -20.0f);  // easing toward -50
}

TEST_F(Orbit, FieldOfViewTargetsByBallHeight) {
  struct Case {
    float h, fov;
  };
  // A band includes its upper edge: 70 still gives 45 and 300 still gives 65. The angle does not
  // rise steadily with height, since just above 300 it drops to 60.
  for (const Case& c : {Case{70, 45}, Case{70.01f, 55}, Case{200, 55}, Case{300, 65},
                        Case{300.01f, 60}, Case{-5, 45}}) {
    EXPECT_FLOAT_EQ(game::RCC_CameraOrbit::FieldOfViewFor(c.h), c.fov) << c.h;
  }
}

TEST_F(Orbit, HeightCapAimsAtTheNearestCongruentHeight) {
  orbit->target = target->transform();
  struct Case {
    float from, toward;
  };
  // The cap here is 500. From 700 the nearer equivalent is 860, so the target is raised to 700 +
  // 160 x 0.02 = 703.2, while 520 comes down to 519.6.
  for (const Case& c : {Case{520, 500}, Case{700, 860}}) {
    target->transform()->SetPosition(Vec3(0, c.from, 0));
    h.Step(1);
    EXPECT_NEAR(target->transform()->position().y, c.from + (c.toward - c.from) * 0.02f, 1e-3f)
        << c.from;
  }
}

TEST_F(Orbit, PitchEasesFasterOnceTheBallHasLanded) {
  GameObject* ball = eng::CreateGameObject("Ball");
  auto* check = ball->AddComponent<game::Ball_Collide_Check>();
  orbit->target = ball->transform();
  orbit->yMinLimit = 0.0f;
  orbit->TEMP_Cam_Height = -50.0f;
  h.Step(1);
  // With AirRotete still set the share per step is 0.01 x 0.02, which takes the limit from 0 to
  // -0.01.
  EXPECT_NEAR(orbit->yMinLimit, -50.0f * 0.01f * 0.02f, 1e-5f);
  // Clearing the flag makes the share ten times larger: the next step adds about -49.99 x 0.002 =
  // -0.1.
  check->AirRotete = false;
  const float before = orbit->yMinLimit;
  h.Step(1);
  EXPECT_NEAR(orbit->yMinLimit, before + (-50.0f - before) * 0.1f * 0.02f, 1e-5f);
}

TEST_F(Orbit, DelayAutoRotateEndsAfterOneWaitWhenNothingIsPending) {
  orbit->Touch_UP();
  EXPECT_TRUE(orbit->decaying());
  h.Step(1);
  EXPECT_FALSE(orbit->decaying());
}

TEST_F(Orbit, DelayAutoRotateWindsAManualOrbitDownInTenths) {
  orbit->PlayerRotation(0.1f, 0.35f);  // pending yaw 0.3, pitch 0.35
  orbit->Touch_UP();
  h.Step(1);
  EXPECT_NEAR(orbit->pendingYaw(), 0.2f, 1e-5f);
  EXPECT_NEAR(orbit->pendingPitch(), 0.25f, 1e-5f);
  // Pitch goes 0.25, 0.15, 0.05, 0: a remainder smaller than a tenth ends at exactly 0 and does
  // not pass below it.
  h.Step(3);
  EXPECT_FLOAT_EQ(orbit->pendingYaw(), 0.0f);
  EXPECT_FLOAT_EQ(orbit->pendingPitch(), 0.0f);
  EXPECT_FALSE(orbit->decaying());
  orbit->PlayerRotation(1.0f, 0.0f);
  orbit->Touch_UP();
  orbit->Touch_Down();  // a new touch stops the wind-down
  h.Step(2);
  // Yaw input counts three times, so 1.0 leaves 3.0 pending, and two steps later nothing has been
  // taken off.
  EXPECT_FLOAT_EQ(orbit->pendingYaw(), 3.0f);
}

TEST_F(Orbit, ClampAngleWrapsOnceThenClamps) {
  // One full turn is added or removed before clamping: -370 becomes -10 and 400 becomes 40, while
  // 100 is in no need of a turn and is cut to 80.
  EXPECT_FLOAT_EQ(game::RCC_CameraOrbit::ClampAngle(-370, -20, 80), -10);
  EXPECT_FLOAT_EQ(game::RCC_CameraOrbit::ClampAngle(400, -20, 80), 40);
  EXPECT_FLOAT_EQ(game::RCC_CameraOrbit::ClampAngle(100, -20, 80), 80);
}

// The display piece turns 0.2 degrees a frame by itself, and more while the pointer drags on its
// collider; a drag that starts off it does not turn it.
TEST_F(BallCameras, KingRotateTurnsWhenDraggedOnItsColliderOnly) {
  eng::InstallPhysics(h.engine());
  eng::input::Install(h.engine());
  cam->transform()->SetPosition(Vec3(0, 0, 0));
  GameObject* piece = eng::CreateGameObject("Piece");
  piece->transform()->SetPosition(Vec3(0, 0, 10));
  piece->AddComponent<eng::SphereCollider>()->set_radius(1.0f);
  auto* king = piece->AddComponent<game::KingRotate>();
  king->rotationSpeed = 200.0f;
  h.Step(1);
  auto yaw = [&] { return piece->transform()->localEulerAngles().y; };
  const float y0 = yaw();
  h.Step(5);
  EXPECT_NEAR(yaw() - y0, 1.0f, 1e-3f);  // 5 frames x 0.2

  auto* c = cam->GetComponent<eng::Camera>();
  const Vec3 on = c->WorldToScreenPoint(piece->transform()->position());
  struct Case {
    eng::Vec2 down;
    bool drags;
  };
  for (const Case& k : {Case{eng::Vec2(on.x, on.y), true}, Case{eng::Vec2(2, 2), false}}) {
    SCOPED_TRACE(k.drags);
    eng::input::InjectPointer(k.down, true);
    h.Step(1);
    EXPECT_EQ(king->dragging(), k.drags);
    const float before = yaw();
    eng::input::InjectPointer(k.down + eng::Vec2(60, 0), true);
    h.Step(1);
    // DeltaAngle keeps the measure small if the yaw wraps past 360 during the drag.
    const float turned = std::fabs(eng::math::DeltaAngle(before, yaw()));
    if (k.drags) {
      EXPECT_GT(turned, 1.0f);
    } else {
      EXPECT_NEAR(turned, 0.2f, 1e-3f);
    }
    // Releasing the pointer ends the drag, so the next case begins with a new press.
    eng::input::InjectPointer(k.down, false);
    h.Step(1);
    EXPECT_FALSE(king->dragging());
  }
}

}  // namespace
