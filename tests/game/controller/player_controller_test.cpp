// The character controller in small physics scenes, state checked step by step.
#include "game/controller/player_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/controller_scene.h"

namespace {

using eng::Vec3;
using testscene::ControllerScene;
using testscene::Options;

// Default options with only the animator switched off. Each caller gets its own copy and may
// change further fields, but must do so before passing it on, because the scene is built from the
// options in its constructor.
Options NoAnimator() {
  Options o;
  o.animator = false;
  return o;
}

// --- Steering and speed ---------------------------------------------------------------------

TEST(PlayerControllerSteering, TargetYawAndSettledSpeed) {
  struct Case {
    const char* what;
    float joystick;
    bool fallOffJump;  // JUMP_Call_Onetime cleared: the forward share doubles
    float yawOffset;   // degrees from the camera's yaw
    float speed;       // settled metres per second
  };
  // The yaw offsets follow from the two shares checked below: a full stick gives a sideways share
  // of 0.7 against a forward share of 1, and atan(0.7 / 1) is 34.99 degrees. A centred stick has
  // no sideways share, so the offset stays 0 even when the forward share is 2.
  const Case cases[] = {
      {"centred", 0.0f, false, 0.0f, 6.0f},
      {"full right", 1.0f, false, 34.99f, 5.3f},
      {"full left", -1.0f, false, -34.99f, 5.3f},
      {"centred, verticalmove 2", 0.0f, true, 0.0f, 7.0f},
  };
  for (const Case& c : cases) {
    ControllerScene s(NoAnimator());
    s.cam->set_enabled(false);  // keep the camera's yaw at 0
    s.SetJoystick(c.joystick);
    s.Step(1);
    // Cleared once, after the first step, and not touched again. The forward share of 2 is still
    // expected 120 steps later, so running on the ground must not set the flag back.
    s.pc->JUMP_Call_Onetime = !c.fallOffJump;
    s.Step(120);
    EXPECT_NEAR(s.pc->state().input.horizontalmove, 0.7f * c.joystick, 1e-6f) << c.what;
    EXPECT_EQ(s.pc->state().input.verticalmove, c.fallOffJump ? 2.0f : 1.0f) << c.what;
    EXPECT_NEAR(s.pc->state().move.bodyRotation, c.yawOffset, 0.01f) << c.what;
    EXPECT_NEAR(s.pc->state().move.moveSpeed, c.speed, 1e-3f) << c.what;
    EXPECT_TRUE(s.pc->grounded.currentlyGrounded) << c.what;
    EXPECT_NEAR(s.position().y, 3.0f, 1e-4f) << c.what << ": held at the flight height";
    // The character has turned to the target heading and runs along it.
    EXPECT_NEAR(eng::math::DeltaAngle(s.player->transform()->eulerAngles().y, c.yawOffset), 0.0f,
                0.05f)
        << c.what;
    // Yaw is measured from +z towards +x, so x is the first argument of atan2 and z the second.
    // Swapping them would give 90 degrees minus the heading.
    const Vec3 d = s.pc->state().move.moveDirection;
    EXPECT_NEAR(std::atan2(d.x, d.z) * eng::math::kRad2Deg, c.yawOffset, 0.05f) << c.what;
  }
}

TEST(PlayerControllerSteering, AccelerationRampTakesTwoSteps) {
  ControllerScene s(NoAnimator());
  s.Step(1);  // the first step runs before any frame has read the input
  EXPECT_EQ(s.pc->state().move.accelerationRate, 0.0f);
  EXPECT_EQ(s.pc->state().move.moveSpeed, 0.0f);
  // The speed eases towards h * sideSpeed + v * forwardSpeed, then takes the ramp's share.
  auto target = [&] { return s.pc->state().input.h * 4.0f + s.pc->state().input.v * 6.0f; };
  s.Step(1);
  EXPECT_EQ(s.pc->state().move.accelerationRate, 0.5f);
  // The target is read through a lambda after each step, so it uses the h and v that this step
  // worked with. With h at 0 and v at 1 the target is 6: the second step gives 6 * 0.16 * 0.5 =
  // 0.48, and the third gives 0.48 + 5.52 * 0.16 = 1.3632.
  const float second = (0.0f + (target() - 0.0f) * 0.16f) * 0.5f;
  EXPECT_NEAR(s.pc->state().move.moveSpeed, second, 1e-5f);
  s.Step(1);
  EXPECT_EQ(s.pc->state().move.accelerationRate, 1.0f);
  EXPECT_NEAR(s.pc->state().move.moveSpeed, second + (target() - second) * 0.16f, 1e-5f);
  EXPECT_EQ(s.pc->state().move.moveSpeedAndFriction, s.pc->state().move.moveSpeed)
      << "friction 0 is off";
}

TEST(PlayerControllerSteering, MoveDirectionFollowsTargetWhileBodyStillTurns) {
  ControllerScene s(NoAnimator());
  s.cam->set_enabled(false);
  s.SetJoystick(1.0f);
  s.Step(4);
  // Read after only four steps on purpose. The body needs several steps to reach 34.99 degrees,
  // while the move direction is already there. With many more steps the body would catch up and
  // the check below 30 would fail.
  const float facing = s.player->transform()->eulerAngles().y;
  EXPECT_LT(facing, 30.0f) << "the body turns over several steps";
  const Vec3 d = s.pc->state().move.moveDirection;
  EXPECT_NEAR(std::atan2(d.x, d.z) * eng::math::kRad2Deg, 34.99f, 0.05f)
      << "on the ground the move runs along the target heading";
}

TEST(PlayerControllerSteering, WorkingCopiesRefreshNextFrame) {
  ControllerScene s(NoAnimator());
  s.Step(2);
  // Changing the setting does not touch the working copy at once: it still holds 0.2 - 0.0075 =
  // 0.1925 here and becomes 0.4925 after the next step. A test that changes this radius has to
  // step before it relies on the new value.
  s.pc->grounded.maxGroundedRadius = 0.5f;
  EXPECT_NEAR(s.pc->state().ground.maxGroundedRadius2, 0.2f - 0.0075f, 1e-6f);
  s.Step(1);
  EXPECT_NEAR(s.pc->state().ground.maxGroundedRadius2, 0.5f - 0.0075f, 1e-6f);
}

TEST(PlayerControllerSteering, WinGameDoneFreezesAndResumes) {
  ControllerScene s(NoAnimator());
  s.Step(20);
  s.balloon->WinGame_Done = true;
  const Vec3 p = s.position();
  // The step counter is compared as well as the position. An unchanged position could also come
  // from steps that add up to no movement; an unchanged counter shows that the controller's
  // physics step did not run at all.
  const int steps = s.pc->fixedSteps();
  s.Step(10);
  EXPECT_EQ(s.position(), p);
  EXPECT_EQ(s.pc->fixedSteps(), steps);
  s.balloon->WinGame_Done = false;
  s.Step(5);
  EXPECT_GT(s.position().z, p.z);
}

// The joystick, the camera, the clip player and the animator may be destroyed while the
// character runs (a screen rebuilt, a scene going): each is skipped and the run goes on.
TEST(PlayerControllerSteering, ItsStickCameraAndAnimationsMayBeDestroyedMidRun) {
  ControllerScene s;
  s.Step(20);
  eng::Destroy(s.vj->gameObject());
  eng::Destroy(s.cameraObj);
  eng::Destroy(s.model);
  eng::Destroy(s.animator);
  s.Step();
  // The controller's references read as empty once their objects are destroyed, so they have to be
  // tested at each use rather than once at the start. The 30 steps that follow run with all of
  // them gone.
  EXPECT_FALSE(s.pc->vj);
  EXPECT_FALSE(s.pc->playerCamera);
  EXPECT_FALSE(s.pc->Main_Player);
  const Vec3 p = s.position();
  s.Step(30);
  EXPECT_TRUE(eng::math::IsFinite(s.position()));
  EXPECT_GT(s.position().z, p.z) << "it runs on by itself";
}

TEST(PlayerControllerSteering, JoystickValueThatIsNotANumberSteersAsCentred) {
  ControllerScene s(NoAnimator());
  s.cam->set_enabled(false);
  // Comparisons with NaN are false, so an ordinary range clamp can let it through. Once in the
  // heading it would spread to the position and stay there, which is why the share must come out
  // as exactly 0 and the position is tested for being finite.
  s.SetJoystick(std::nanf(""));
  s.Step(20);
  EXPECT_EQ(s.pc->state().input.horizontalmove, 0.0f);
  EXPECT_TRUE(eng::math::IsFinite(s.position()));
  EXPECT_NEAR(s.pc->state().move.bodyRotation, 0.0f, 1e-4f);
}

// --- Ground and slopes ------------------------------------------------------------------------

TEST(PlayerControllerGround, ProbeReachAndWater) {
  struct Case {
    const char* what;
    float groundTop;
    int layer;
    bool trigger;
    bool grounded;
  };
  // The first two rows bracket the reach of the ground probes: a top at 2.95 counts and one at
  // 2.85 does not, with the character at 3.0. The last two put layer 4 right at the feet, solid
  // and as a trigger, and neither may count as ground.
  const Case cases[] = {
      {"ground 0.05 below the collider's bottom", 2.95f, 0, false, true},
      {"ground 0.15 below: outside the probes", 2.85f, 0, false, false},
      {"solid water right below", 3.0f, 4, false, false},
      {"water volume right below", 3.0f, 4, true, false},
  };
  for (const Case& c : cases) {
    Options o = NoAnimator();
    o.ground = false;
    o.start = Vec3(0, 3.0f, 0);
    ControllerScene s(o);
    // Both speeds are zeroed before the first step, so the character stays above the middle of the
    // 10 by 10 floor and only the height and kind of the floor decide the result.
    s.pc->movement.forwardSpeed = 0.0f;
    s.pc->movement.sideSpeed = 0.0f;
    ControllerScene::AddBox("Floor", {0, c.groundTop - 0.5f, 0}, {10, 1, 10}, {0, 0, 0}, c.layer,
                            "Untagged", c.trigger);
    s.Step(3);
    EXPECT_EQ(s.pc->grounded.currentlyGrounded, c.grounded) << c.what;
    if (c.grounded) {
      EXPECT_NEAR(s.pc->state().ground.raycastSlopeAngle, 0.0f, 0.01f) << c.what;
    }
    EXPECT_EQ(eng::FindObjectOfType<game::NewPlayerController>()->OnAir, !c.grounded) << c.what;
  }
}

TEST(PlayerControllerGround, StepEdgeCapsuleGroundedRigidBodyNot) {
  for (bool rigid : {false, true}) {
    Options o = NoAnimator();
    o.ground = false;
    o.rigidBody = rigid;
    // The box below is centred at z = 5 and 10 deep, so it begins at z = 0 and the character's
    // centre is 0.08 short of it. Hits from the front probes alone are enough for the capsule
    // mover but not for the rigid-body one.
    o.start = Vec3(0, 3.0f, -0.08f);
    ControllerScene s(o);
    s.pc->movement.forwardSpeed = 0.0f;
    s.pc->movement.sideSpeed = 0.0f;
    // Ground from z = 0 on: the centre probe misses, the front ones hit.
    ControllerScene::AddBox("Step", {0, 2.5f, 5.0f}, {10, 1, 10});
    s.Step(3);
    EXPECT_EQ(s.pc->grounded.currentlyGrounded, !rigid) << (rigid ? "rigid body" : "capsule");
  }
}

// A slab whose top face passes through (0, 3, 0), rising towards +z by the given angle.
void AddSlope(float degrees) {
  const eng::Quat q = eng::math::Euler(-degrees, 0, 0);
  const Vec3 n = q * Vec3(0, 1, 0);
  // The box is created flat and then turned about its centre, so the centre has to lie half the
  // thickness below the surface along the tilted normal. At 30 degrees the normal is (0, 0.866,
  // -0.5), which puts the centre at (0, 2.567, 0.25) and the top face through (0, 3, 0).
  auto* g = ControllerScene::AddBox("Slope", Vec3(0, 3, 0) - n * 0.5f, {10, 1, 20});
  g->transform()->SetRotation(q);
}

TEST(PlayerControllerGround, ThirtyDegreeSlopeSlidesAndJumpDependsOnFacing) {
  struct Case {
    const char* what;
    float yaw;
    bool uphill;
    bool jumpPossible;
  };
  for (const Case c :
       {Case{"facing uphill", 0.0f, true, false}, Case{"facing downhill", 180.0f, false, true}}) {
    Options o = NoAnimator();
    o.ground = false;
    o.camera = false;
    o.start = Vec3(0, 3.02f, 0);
    ControllerScene s(o);
    s.player->transform()->SetRotation(eng::math::Euler(0, c.yaw, 0));
    // The heading the body turns towards is set along with the transform. With the transform
    // alone, the body could start turning away from the facing the case is about before the slide
    // begins.
    s.pc->editState().move.bodyRotation = c.yaw;
    AddSlope(30.0f);
    s.pc->movement.forwardSpeed = 0.0f;
    s.pc->movement.sideSpeed = 0.0f;
    bool started = false;
    for (int i = 0; i < 5 && !started; ++i) {
      s.Step(1);
      // The loop ends on the first sliding step, because the speed limits below describe the start
      // of a slide. The speed grows while the slope is touched, so a later reading could pass 1.5.
      started = s.pc->state().ground.sliding;
    }
    ASSERT_TRUE(started) << c.what;
    EXPECT_NEAR(s.pc->state().ground.raycastSlopeAngle, 30.0f, 0.05f) << c.what;
    EXPECT_GE(s.pc->state().ground.slideSpeed, 1.0f) << c.what;
    EXPECT_LT(s.pc->state().ground.slideSpeed, 1.5f)
        << c.what << ": a slide starts at speed factor 1";
    EXPECT_EQ(s.pc->state().ground.uphill, c.uphill) << c.what;
    EXPECT_EQ(s.pc->state().jump.jumpPossible, c.jumpPossible) << c.what;
    EXPECT_FALSE(s.pc->state().ground.inBetweenSlidableSurfaces) << c.what;
  }
}

TEST(PlayerControllerGround, SlideSpeedGrowsWhileTouchingTheSlope) {
  Options o = NoAnimator();
  o.ground = false;
  o.camera = false;
  o.start = Vec3(0, 3.02f, 0);
  ControllerScene s(o);
  AddSlope(30.0f);
  s.Step(2);
  // A contact with the slope's face gives the slide its direction.
  eng::ControllerColliderHit hit;
  hit.point = Vec3(0, 3.0f, 0.1f);
  // This is the same normal AddSlope(30) gives its top face, about (0, 0.866, -0.5). It leans
  // towards -z, so downhill is towards -z with a negative y, which the last check looks for.
  hit.normal = eng::math::Euler(-30, 0, 0) * Vec3(0, 1, 0);
  float last = 0.0f;
  for (int i = 0; i < 6; ++i) {
    s.pc->OnControllerColliderHit(hit);
    s.Step(1);
    // The first two rounds only fill the previous value while the slide gets going. From the third
    // round on, each step must be strictly faster than the one before, which makes four
    // comparisons.
    if (i >= 2) {
      EXPECT_GT(s.pc->state().ground.slideSpeed, last) << "step " << i;
    }
    last = s.pc->state().ground.slideSpeed;
  }
  EXPECT_TRUE(s.pc->state().ground.sliding);
  EXPECT_LT(s.pc->state().ground.slideMovement.y, 0.0f)
      << "the slide direction points down the slope";
}

// Two faces of the given steepness meeting in a crease through (0, 3, 0); alongX puts the
// crease along the world x axis, otherwise along z.
void AddTrough(float degrees, bool alongX) {
  for (int side : {-1, 1}) {
    const eng::Quat q =
        alongX ? eng::math::Euler(-side * degrees, 0, 0) : eng::math::Euler(0, 0, side * degrees);
    const Vec3 n = q * Vec3(0, 1, 0);
    const Vec3 along = alongX ? Vec3(0, 0, side) : Vec3(side, 0, 0);
    // A unit vector along the face that climbs away from the crease. For 40 degrees along x and
    // side 1 it is (0, 0.643, 0.766). Two metres along it and half the thickness under the face
    // puts the box centre at about (0, 3.90, 1.85), so the face's lower edge lies on the crease.
    const Vec3 downSlope = q * along;  // away from the crease, on the face
    ControllerScene::AddBox("Face", Vec3(0, 3, 0) + downSlope * 2.0f - n * 0.5f, {4, 1, 4})
        ->transform()
        ->SetRotation(q);
  }
}

TEST(PlayerControllerGround, TroughRecognisedOnlyAlongWorldX) {
  for (bool alongX : {true, false}) {
    Options o = NoAnimator();
    o.ground = false;
    o.camera = false;
    o.start = Vec3(0, 3.1f, 0);
    ControllerScene s(o);
    s.pc->movement.forwardSpeed = 0.0f;
    s.pc->movement.sideSpeed = 0.0f;
    AddTrough(40.0f, alongX);
    s.Step(2);
    EXPECT_EQ(s.pc->state().ground.inBetweenSlidableSurfaces, alongX)
        << (alongX ? "along x" : "along z");
    // Only the crease along x has these further results. For the one along z the test fixes
    // nothing beyond the flag being false, so its slide and jump state are left open.
    if (alongX) {
      EXPECT_FALSE(s.pc->state().ground.uphill);
      EXPECT_FALSE(s.pc->state().ground.sliding) << "no slide between two steep faces";
      EXPECT_TRUE(s.pc->state().jump.jumpPossible);
    }
  }
}

// --- Jumping and the flight height ----------------------------------------------------------

TEST(PlayerControllerJump, HighJumpInTheAirRisesThenFallsBackToFlightHeight) {
  Options o;
  o.ground = false;
  // One unit of gas holds the character at the flight height with no ground below. The gas is not
  // used up while stepping, so the pad's 2 units bring it to exactly 3.
  o.gas = 1.0f;
  ControllerScene s(o);
  s.Step(5);
  ASSERT_FALSE(s.pc->grounded.currentlyGrounded);
  ASSERT_NEAR(s.position().y, 3.0f, 1e-4f);
  auto* pad =
      ControllerScene::AddBox("Pad", {0, -50, 0}, {1, 1, 1}, {0, 0, 0}, 0, "HIGH_JUMP", true);
  // The pad sits at y = -50, where the character cannot touch it, and the trigger is reported by
  // hand. That way it fires exactly once and at a known step.
  s.pc->OnTriggerEnter(*pad->GetComponent<eng::Collider>());
  EXPECT_EQ(s.balloon->gas, 3.0f);
  EXPECT_TRUE(s.pc->IS_HIGH_JUMP);
  EXPECT_EQ(s.pc->state().move.moveDirection.y, 8.0f);

  int fullSpeedSteps = 0;
  float prevY = s.position().y;
  float prevVy = s.pc->state().move.moveDirection.y;
  bool decelerating = false;
  int steps = 0;
  while (s.pc->IS_HIGH_JUMP && steps < 200) {
    s.Step(1);
    ++steps;
    const float y = s.position().y;
    // A step of 0.02 s at 8 units a second rises 0.16. The flag is set further down, so a step
    // that still rises the full 0.16 and only then loses speed is counted too; the limits of 11
    // and 12 leave room for that.
    if (!decelerating && std::fabs(y - prevY - 0.16f) < 1e-4f) ++fullSpeedSteps;
    const float vy = s.pc->state().move.moveDirection.y;
    if (vy < prevVy) {
      decelerating = true;
      EXPECT_NEAR(prevVy - vy, 20.0f * 0.02f, 1e-4f) << "gravity 20 units/s^2";
    }
    prevY = y;
    prevVy = vy;
  }
  EXPECT_EQ(s.pc->state().move.moveDirection.y < 8.0f, true);
  EXPECT_GE(fullSpeedSteps, 11) << "eleven frames at 8 units/s before gravity starts";
  EXPECT_LE(fullSpeedSteps, 12);
  EXPECT_FALSE(s.pc->IS_HIGH_JUMP);
  EXPECT_NEAR(s.position().y, 3.0f, 1e-4f) << "caught at the flight height";
  EXPECT_GT(steps, 60);
}

TEST(PlayerControllerJump, HighJumpWhileGroundedIsPulledBackTheSameStep) {
  ControllerScene s;
  s.Step(5);
  ASSERT_TRUE(s.pc->grounded.currentlyGrounded);
  auto* pad =
      ControllerScene::AddBox("Pad", {0, -50, 0}, {1, 1, 1}, {0, 0, 0}, 0, "HIGH_JUMP", true);
  s.pc->OnTriggerEnter(*pad->GetComponent<eng::Collider>());
  EXPECT_EQ(s.balloon->gas, 2.0f);
  s.Step(1);
  EXPECT_FALSE(s.pc->IS_HIGH_JUMP);
  EXPECT_NEAR(s.position().y, 3.0f, 1e-4f);
  // jumpPerformed keeps the vertical speed until the stuck rule clears it.
  EXPECT_TRUE(s.pc->state().jump.jumpPerformed);
  EXPECT_EQ(s.pc->state().move.moveDirection.y, 8.0f);
  // Starts at 1 because the step taken above, which pulled the character back to the flight
  // height, is already the first frame after the jump.
  int frames = 1;
  while (s.pc->state().jump.jumpPerformed && frames < 60) {
    s.Step(1);
    ++frames;
    EXPECT_NEAR(s.position().y, 3.0f, 1e-4f);
  }
  EXPECT_EQ(frames, 6) << "cleared by the stuck rule in the sixth frame after the jump";
}

TEST(PlayerControllerJump, ComboCountsAndExpires) {
  struct Case {
    int groundedFrames;
    int expectedNumber;
  };
  // The two cases sit on either side of the combo limit: at 0.02 s a frame, 50 grounded frames are
  // 1 s and still continue the combo as jump 2, while one frame more starts again at 1.
  for (const Case c : {Case{50, 2}, Case{51, 1}}) {
    ControllerScene s;
    s.Step(3);
    s.pc->Jump();
    EXPECT_EQ(s.pc->state().jump.currentJumpNumber, 1);
    // A clean landing straight away, so every following frame counts as grounded time (and the
    // lapsed request cannot start the next jump on its own).
    s.pc->editState().jump.jumpPerformed = false;
    s.pc->editState().jump.inMidAirFromJump = false;
    s.pc->editState().jump.jumpPressed = false;
    s.Step(c.groundedFrames);
    s.pc->Jump();
    EXPECT_EQ(s.pc->state().jump.currentJumpNumber, c.expectedNumber)
        << c.groundedFrames << " frames";
  }
  // Three jumps in a row count 1, 2, 3, then start over.
  ControllerScene s;
  s.Step(3);
  // The 10 frames after each jump are well inside the 50 the combo lasts, so the fourth jump is
  // number 1 because the count wraps after 3, not because time ran out.
  for (int expected : {1, 2, 3, 1}) {
    s.pc->Jump();
    EXPECT_EQ(s.pc->state().jump.currentJumpNumber, expected);
    s.pc->editState().jump.jumpPerformed = false;
    s.pc->editState().jump.inMidAirFromJump = false;
    s.pc->editState().jump.jumpPressed = false;
    s.Step(10);
  }
}

void PressJump() {
  eng::input::InjectKey(eng::Key::Space, true);
}
void ReleaseJump() {
  eng::input::InjectKey(eng::Key::Space, false);
}

TEST(PlayerControllerJump, DoubleJumpRules) {
  struct Case {
    const char* what;
    float groundTop;  // a floor below the character; NaN for none
    bool floorIsTrigger;
    float verticalSpeed;
    bool jumps;
  };
  const float none = std::nanf("");
  const Case cases[] = {
      {"in the air, not falling", none, false, 0.0f, true},
      {"falling with ground 0.3 below", 2.7f, false, -1.0f, false},
      {"falling over a trigger volume 0.3 below", 2.7f, true, -1.0f, true},
      {"falling with nothing below", none, false, -1.0f, true},
  };
  for (const Case& c : cases) {
    Options o = NoAnimator();
    o.ground = false;
    o.gas = 1.0f;
    ControllerScene s(o);
    // NaN stands for no floor and has to be tested with isnan, since NaN compares unequal to
    // everything, itself included. The floor at 2.7 is too far down to ground the character, yet
    // near enough to refuse a double jump while it falls.
    if (!std::isnan(c.groundTop)) {
      ControllerScene::AddBox("Below", {0, c.groundTop - 0.5f, 5}, {10, 1, 30}, {0, 0, 0}, 0,
                              "Untagged", c.floorIsTrigger);
    }
    s.Step(3);
    ASSERT_FALSE(s.pc->grounded.currentlyGrounded) << c.what;
    // The vertical speed is written just before the press, so the step that reads the key sees
    // exactly the speed of the case. A jump replaces it with 7, and that value is what shows
    // whether the jump was taken.
    s.pc->editState().move.moveDirection.y = c.verticalSpeed;
    PressJump();
    s.Step(1);
    ReleaseJump();
    EXPECT_EQ(s.pc->state().move.moveDirection.y == 7.0f, c.jumps) << c.what;
    EXPECT_EQ(s.pc->state().jump.doubleJumpPossible, !c.jumps) << c.what;
    if (c.jumps) {
      // Only one double jump per flight.
      s.pc->editState().move.moveDirection.y = 0.0f;
      // The key was released above, and these two steps let that be seen, so the next press counts
      // as a new one. The speed was set to 0 first: if it is still 0 after the press, no second
      // jump began.
      s.Step(2);
      PressJump();
      s.Step(1);
      ReleaseJump();
      EXPECT_EQ(s.pc->state().move.moveDirection.y, 0.0f) << c.what << ": second press";
    }
  }
}

TEST(PlayerControllerJump, JumpPressLapsesAfterElevenFrames) {
  Options o = NoAnimator();
  o.ground = false;
  o.gas = 1.0f;
  ControllerScene s(o);
  s.pc->jumping.allowDoubleJump = false;  // a double jump would use the press up at once
  s.Step(3);
  PressJump();
  s.Step(1);
  EXPECT_TRUE(s.pc->state().jump.jumpPressed);
  // Counts only the frames after the one that registered the press. The limit of 40 ends the loop
  // if the request never lapses, and the exact check on 11 then fails instead of the test hanging.
  int frames = 0;
  while (s.pc->state().jump.jumpPressed && frames < 40) {
    s.Step(1);
    ++frames;
  }
  ReleaseJump();
  EXPECT_EQ(frames, 11) << "held, only the press counts";
}

// --- Race animations and the fall-off check -------------------------------------------------

TEST(PlayerControllerRace, ClipsFollowGroundAndGas) {
  ControllerScene s;
  s.Step(5);
  EXPECT_EQ(s.model->currentClip(), "running");
  EXPECT_TRUE(s.animator->GetBool("grounded"));

  // Off the ground with gas: flying.
  Options o;
  o.ground = false;
  o.gas = 2.0f;
  ControllerScene fly(o);
  fly.Step(5);
  EXPECT_EQ(fly.model->currentClip(), "Idle_fly");
  EXPECT_FALSE(fly.animator->GetBool("grounded"));
  EXPECT_EQ(fly.pc->state().input.verticalmove, 1.0f);
  // Gas runs out: the next step plays "jump" once and arms nothing more.
  fly.balloon->gas = 0.0f;
  // With no ground and no gas the clip changes to "jump" and the one-time flag is cleared. The
  // forward share then doubles from 1 to 2, the same link the steering table sets up by hand.
  fly.Step(2);
  EXPECT_EQ(fly.model->currentClip(), "jump");
  EXPECT_FALSE(fly.pc->JUMP_Call_Onetime);
  EXPECT_EQ(fly.pc->state().input.verticalmove, 2.0f);
}

TEST(PlayerControllerRace, FallOffCheckLandingInTimeOrFailing) {
  struct Case {
    const char* what;
    bool farSide;  // ground again after a 2.5 m gap
    bool fails;
  };
  // The near box ends at z = 2 and the far one starts at 4.5. At about 6 units a second the 2.5 m
  // gap takes some 0.4 s, well inside the 0.8 s the check waits. Without the far box nothing can
  // ground the character in that time.
  for (const Case c : {Case{"lands across a short gap", true, false},
                       Case{"still airborne at 0.8 s", false, true}}) {
    Options o;
    o.ground = false;
    o.camera = false;
    // Far enough back that the first steps (which run before any frame has placed the probes,
    // and so start a check of their own) are long over at the edge.
    o.start = Vec3(0, 3, -6);
    ControllerScene s(o);
    ControllerScene::AddBox("Near", {0, 2.5f, -4}, {6, 1, 12});                  // ends at z = 2
    if (c.farSide) ControllerScene::AddBox("Far", {0, 2.5f, 9.5f}, {6, 1, 10});  // from z = 4.5
    s.Step(2);
    ASSERT_TRUE(s.pc->grounded.currentlyGrounded);
    // Run until the edge is left.
    int frames = 0;
    while (s.pc->grounded.currentlyGrounded && frames < 200) {
      s.Step(1);
      ++frames;
    }
    s.Step(1);  // the race animation step of the next physics step notices it
    ASSERT_FALSE(s.pc->JUMP_Call_Onetime) << c.what << ": the fall-off check started";
    // 0.8 s later (40 frames) plus one frame for the wait to end.
    bool landed = false;
    // The 0.8 s are 40 frames, and two more let the wait end and its result show. Landing is
    // remembered from any of these frames, so the result does not depend on the state in the last
    // one.
    for (int i = 0; i < 42; ++i) {
      s.Step(1);
      landed = landed || s.pc->grounded.currentlyGrounded;
    }
    EXPECT_EQ(landed, !c.fails) << c.what;
    // A failed run leaves the character at height 1.2 with its model pitched 50 degrees and no new
    // fall-off check armed. A landing keeps the flight height and an upright model, and arms the
    // check again for the next edge.
    if (c.fails) {
      EXPECT_NEAR(s.position().y, 1.2f, 1e-4f) << c.what;
      EXPECT_NEAR(s.model->transform()->localEulerAngles().x, 50.0f, 1e-3f) << c.what;
      EXPECT_FALSE(s.pc->IS_JUMP);
    } else {
      EXPECT_NEAR(s.position().y, 3.0f, 1e-4f) << c.what;
      EXPECT_TRUE(s.pc->IS_JUMP) << c.what << ": re-armed by the landing";
      EXPECT_NEAR(s.model->transform()->localEulerAngles().x, 0.0f, 1e-3f) << c.what;
    }
  }
}

// --- Race triggers ----------------------------------------------------------------------------

struct TriggerScene : ControllerScene {
  // Raised by the prefab builders registered in the constructor, so a test can count the effects
  // the controller creates. The builders hold a pointer to this scene, so it must stay where it
  // was constructed and not be copied or moved.
  int bursts = 0;
  int auras = 0;
  explicit TriggerScene(const Options& o = {}) : ControllerScene(o) {
    harness.engine().RegisterPrefab("MagicExplosionFire_Collect", [this] {
      ++bursts;
      return eng::CreateGameObject("burst");
    });
    harness.engine().RegisterPrefab("MagicAuraGreen_Win_Obj", [this] {
      ++auras;
      return eng::CreateGameObject("aura");
    });
  }
  // Makes a trigger box that uses the tag as its name as well and returns its collider. The
  // reference is only good while the object lives, and collecting a bottle destroys it.
  eng::Collider& Volume(const std::string& tag, Vec3 at) {
    return *AddBox(tag, at, {1, 1, 1}, {0, 0, 0}, 0, tag, true)->GetComponent<eng::Collider>();
  }
};

TEST(PlayerControllerTriggers, GasBottlesAddGasAndDisappear) {
  TriggerScene s;
  s.Step(2);
  eng::Collider& a = s.Volume("gas", {0, 3, 5});
  eng::Collider& b = s.Volume("gas", {0, 3, 6});
  eng::GameObject* ao = a.gameObject();
  // Taken before the trigger is reported, because the collider must not be used to ask once its
  // object is gone. The reference reads as empty after the destruction, which the test waits one
  // step for.
  eng::Ref<eng::GameObject> ar(ao);
  s.pc->OnTriggerEnter(a);
  s.pc->OnTriggerEnter(b);
  EXPECT_EQ(s.balloon->gas, 2.0f);
  EXPECT_EQ(s.bursts, 2);
  s.Step(1);
  EXPECT_FALSE(ar) << "the bottle is destroyed";
}

TEST(PlayerControllerTriggers, WinMarkerWithGasFliesOnWithoutGasFinishes) {
  for (float gas : {4.0f, 0.0f}) {
    TriggerScene s;
    s.balloon->gas = gas;
    s.Step(2);
    eng::Collider& marker = s.Volume("win", {2, 3.5f, 10});
    marker.transform()->SetRotation(eng::math::Euler(0, 90, 0));
    s.pc->OnTriggerEnter(marker);
    EXPECT_EQ(s.cam->follow.cameraHeight, 3.0f);
    EXPECT_EQ(s.cam->cameraDistance, 8.0f);
    EXPECT_EQ(s.auras, 1);
    EXPECT_EQ(s.balloon->Last_WinStop_OBJ, marker.gameObject());
    if (gas > 0.0f) {
      EXPECT_TRUE(s.pc->enabled()) << "unranked with gas left: flies on";
    } else {
      // The finish puts the character on the marker's x but at the flight height of 3, not the
      // marker's 3.5. The marker faces +x while the camera's look direction ends at -x, so the
      // camera has to be reset during the half turn, before the final rotation is applied.
      EXPECT_FALSE(s.pc->enabled()) << "no gas: the finish runs";
      EXPECT_EQ(s.model->currentClip(), "dance");
      EXPECT_NEAR(s.position().x, 2.0f, 1e-4f);
      EXPECT_NEAR(s.position().y, 3.0f, 1e-4f);
      EXPECT_NEAR(s.player->transform()->eulerAngles().y, 90.0f, 1e-3f)
          << "ends with the marker's rotation";
      // The camera was re-seeded while the character faced the other way.
      EXPECT_NEAR(s.cam->lookDir.x, -1.0f, 1e-4f);
    }
  }
}

TEST(PlayerControllerTriggers, EachTag) {
  struct Case {
    const char* tag;
    float gasBefore;
    float gasAfter;
    bool highJump;
    bool stillEnabled;
    int auras;
  };
  // Gas matters for "win" but not for "win_final": 4 units let the character fly on past the
  // first, while 3 units do not stop the second from ending the run. The gas is set after the
  // first steps, so each row starts from exactly its own amount.
  const Case cases[] = {
      {"gas", 0.0f, 1.0f, false, true, 0},          {"HIGH_JUMP", 0.0f, 2.0f, true, true, 0},
      {"win", 4.0f, 4.0f, false, true, 1},  // gas left and not behind anyone: flies on
      {"win", 0.0f, 0.0f, false, false, 1},         {"win_final", 3.0f, 3.0f, false, false, 1},
      {"Auto_Restart", 0.0f, 0.0f, false, true, 0},  // no win yet: nothing
      {"Untagged", 0.0f, 0.0f, false, true, 0},
  };
  for (const Case& c : cases) {
    TriggerScene s;
    s.Step(2);
    s.balloon->gas = c.gasBefore;
    s.pc->OnTriggerEnter(s.Volume(c.tag, {0, -50, 0}));
    EXPECT_EQ(s.balloon->gas, c.gasAfter) << c.tag;
    EXPECT_EQ(s.pc->IS_HIGH_JUMP, c.highJump) << c.tag;
    EXPECT_EQ(s.pc->enabled(), c.stillEnabled) << c.tag;
    EXPECT_EQ(s.balloon->enabled(), false) << c.tag << ": the scene keeps it off in these tests";
    EXPECT_EQ(s.auras, c.auras) << c.tag;
    // The volume is at y = -50, yet the finish leaves the character at 3, so the height must not
    // be taken from the marker.
    if (!c.stillEnabled) {
      EXPECT_EQ(s.model->currentClip(), "dance") << c.tag;
      EXPECT_NEAR(s.position().y, 3.0f, 1e-4f) << c.tag;
    }
  }
}

TEST(PlayerControllerTriggers, RestartButtonLoadsTheLoadingScene) {
  ControllerScene s(NoAnimator());
  int loadingBuilt = 0;
  // Registered as scene 0, the one the button must ask for. The builder's count is read after a
  // further step, which gives the requested load time to happen.
  s.harness.engine().RegisterScene(0, "Loading", [&] { ++loadingBuilt; });
  s.Step(2);
  s.pc->BT_Restart_Game();
  s.Step(1);
  EXPECT_EQ(loadingBuilt, 1);
  EXPECT_EQ(s.harness.engine().activeSceneIndex(), 0);
}

// --- Walls ------------------------------------------------------------------------------------

struct WallScene : ControllerScene {
  // One unit of gas and no ground keep the character flying level at the flight height, so it
  // reaches a wall airborne. Without a camera, no camera yaw can change its heading on the way
  // there.
  static Options Air() {
    Options o;
    o.ground = false;
    o.gas = 1.0f;
    o.camera = false;
    o.animator = false;
    return o;
  }
  WallScene() : ControllerScene(Air()) {}
  // Runs until the character sticks or maxSteps pass; returns whether it stuck.
  bool RunToWall(int maxSteps = 100) {
    for (int i = 0; i < maxSteps; ++i) {
      Step(1);
      if (pc->state().wall.currentlyOnWall) return true;
    }
    return false;
  }
};

TEST(PlayerControllerWall, SticksForTheTimeLimitThenDropsOff) {
  WallScene s;
  ControllerScene::AddBox("Wall", {0, 5, 1.1f}, {6, 10, 1});  // face at z = 0.6
  ASSERT_TRUE(s.RunToWall());
  // RunToWall returns right after the step that stuck, so that step is already the first one on
  // the wall.
  int onWall = 1;
  float facing = 0.0f;
  while (s.pc->state().wall.currentlyOnWall && onWall < 300) {
    // Saved before each step, so after the loop it still holds the facing from the last moment on
    // the wall, whatever the step that let go did to it.
    facing = s.player->transform()->eulerAngles().y;
    s.Step(1);
    if (s.pc->state().wall.currentlyOnWall) ++onWall;
  }
  // The stick step plus 100 handled steps; the 101st handled step lets go.
  EXPECT_EQ(onWall, 101);
  // At 0.02 s a step, 100 handled steps add up to 2.0 s, which is not yet over the limit. The
  // 101st brings the timer to about 2.02 and ends the hold.
  EXPECT_GT(s.pc->state().wall.wallJumpTimer, 2.0f);
  // It turned its back to the wall while sticking.
  EXPECT_NEAR(eng::math::DeltaAngle(facing, 180.0f), 0.0f, 0.1f);
  EXPECT_NEAR(s.pc->state().wall.wallNormal.z, -1.0f, 1e-3f);
  s.Step(5);
  EXPECT_FALSE(s.pc->state().wall.currentlyOnWall) << "facing away, it does not stick again";
}

TEST(PlayerControllerWall, NoStickOnGapsOrTiltedSurfaces) {
  struct Case {
    const char* what;
    void (*build)();
  };
  const Case cases[] = {
      {"gap at knee height",
       [] {
         // The two boxes leave a slot from y = 3.3 to 3.5, which is 0.3 to 0.5 above the
         // character's feet. The wall is solid above and below it, so a single missing spot is
         // enough to prevent sticking.
         ControllerScene::AddBox("Low", {0, 1.65f, 1.1f}, {6, 3.3f, 1});  // up to y = 3.3
         ControllerScene::AddBox("High", {0, 7.0f, 1.1f}, {6, 7.0f, 1});  // from y = 3.5
       }},
      {"surface tilted 15 degrees from vertical",
       [] {
         ControllerScene::AddBox("Tilted", {0, 3, 1.4f}, {6, 10, 1})
             ->transform()
             ->SetRotation(eng::math::Euler(-15, 0, 0));
       }},
  };
  for (const Case& c : cases) {
    WallScene s;
    c.build();
    EXPECT_FALSE(s.RunToWall(60)) << c.what;
    // Guards against passing for the wrong reason: a character that never reached the surface
    // would not stick either. A low timer shows that a contact happened within the last few steps.
    EXPECT_LT(s.pc->state().ground.noCollisionTimer, 5) << c.what << ": it did touch the surface";
  }
}

TEST(PlayerControllerWall, NoStickWhileHighJumping) {
  WallScene s;
  ControllerScene::AddBox("Wall", {0, 5, 1.1f}, {6, 10, 1});
  s.Step(1);
  s.pc->Jump();
  s.pc->editState().move.moveDirection.y = 0.0f;  // keep it level while it runs into the wall
  bool stuck = false;
  for (int i = 0; i < 40; ++i) {
    s.Step(1);
    s.pc->editState().jump.jumpPressed = true;  // hold the rising phase so IS_HIGH_JUMP stays set
    // Kept once set, so a single step on the wall anywhere in the run fails the test, even if the
    // character came off again before the end.
    stuck = stuck || s.pc->state().wall.currentlyOnWall;
  }
  EXPECT_FALSE(stuck);
}

// --- Moving platforms -----------------------------------------------------------------------

TEST(PlayerControllerPlatform, AttachesAndReleasesAfterFiveFreeSteps) {
  ControllerScene s(NoAnimator());
  // Off to the side: only the contacts the test reports count.
  auto* platform =
      ControllerScene::AddBox("Lift", {10, 2.9f, 3}, {4, 0.2f, 4}, {0, 0, 0}, 0, "Platform");
  platform->transform()->SetLocalScale(Vec3(2, 1, 4));
  s.Step(2);
  eng::ControllerColliderHit hit;
  hit.gameObject = platform;
  hit.collider = platform->GetComponent<eng::Collider>();
  hit.point = s.position();
  hit.normal = Vec3(0, 1, 0);
  // The second contact must reuse the connector of the first. A connector per contact would leave
  // an extra object on the platform and move the character from one parent to another within a
  // step.
  for (int i = 0; i < 2; ++i) {  // two contacts in one step share the connector
    s.pc->OnControllerColliderHit(hit);
  }
  eng::GameObject* connector = s.pc->state().platform.emptyObject.get();
  ASSERT_NE(connector, nullptr);
  EXPECT_EQ(connector->name, "PlatformPlayerConnector");
  EXPECT_EQ(connector->transform()->parent(), platform->transform());
  EXPECT_EQ(s.player->transform()->parent(), connector->transform());
  // The connector carries the inverse of the platform's scale, 1/2 in x and 1/4 in z for the scale
  // of (2, 1, 4), so the character below it keeps its own size instead of being stretched.
  const Vec3 cs = connector->transform()->localScale();
  EXPECT_NEAR(cs.x, 0.5f, 1e-6f);
  EXPECT_NEAR(cs.z, 0.25f, 1e-6f);

  // Riding: the platform moves and carries the character.
  s.Step(1);
  const Vec3 before = s.position();
  // There is no step between the move and the check: the character follows at once because it is a
  // child of the platform, not because the controller adds the platform's motion.
  platform->transform()->SetPosition(platform->transform()->position() + Vec3(1, 0, 0));
  EXPECT_NEAR(s.position().x - before.x, 1.0f, 1e-4f);

  // The step and the move above already used up one step without contact. Reporting the contact
  // again starts the count afresh, so the four steps and the fifth that follow are counted from
  // here.
  s.pc->OnControllerColliderHit(hit);
  s.Step(4);
  EXPECT_EQ(s.player->transform()->parent(), connector->transform()) << "four free steps";
  s.Step(1);
  EXPECT_EQ(s.player->transform()->parent(), nullptr) << "the fifth releases it";
  EXPECT_FALSE(s.pc->state().platform.emptyObject);
  const Vec3 p = s.position();
  EXPECT_NEAR(p.y, 3.0f, 1e-4f);
}

// --- Climbing ---------------------------------------------------------------------------------

TEST(PlayerControllerClimb, RunningIntoALadderClimbsItOnlyWhenClimbingIsOn) {
  for (bool climbingOn : {true, false}) {
    // Off the ground (the race holds a grounded character at the flight height).
    Options o = NoAnimator();
    o.ground = false;
    ControllerScene s(o);
    if (!climbingOn) s.pc->climbing.clear();
    // A ladder from y = 2 to 5 across the way, its face at z = 2.9.
    ControllerScene::AddBox("Ladder", {0, 3.5f, 3}, {4, 3, 0.2f}, {0, 0, 0}, 0, "Ladder");
    bool climbed = false;
    float highest = 0.0f;
    for (int i = 0; i < 150; ++i) {
      s.Step(1);
      // Remembered over the whole run, because by the last step the character is expected to be
      // over the top and no longer climbing.
      climbed = climbed || s.pc->state().climb.currentlyClimbingWall;
      highest = std::max(highest, s.position().y);
    }
    EXPECT_EQ(climbed, climbingOn);
    if (climbingOn) {
      EXPECT_GT(highest, 4.5f) << "up the ladder";
      EXPECT_FALSE(s.pc->state().climb.currentlyClimbingWall) << "over the top and off it";
    } else {
      EXPECT_FALSE(s.pc->state().climb.turnBack || s.pc->state().climb.back2 ||
                   s.pc->state().climb.pullingUp);
      EXPECT_NEAR(highest, 3.0f, 1e-3f) << "pressed against it";
    }
  }
}

// --- Rigid-body mover -------------------------------------------------------------------------

TEST(PlayerControllerRigidBody, RunsOnFlatGround) {
  Options o = NoAnimator();
  o.rigidBody = true;
  ControllerScene s(o);
  s.Step(60);
  EXPECT_TRUE(s.pc->grounded.currentlyGrounded);
  EXPECT_GT(s.position().z, 3.0f);
  // The tolerance is 0.05 here, against 1e-4 in the capsule tests, so the rigid-body mover may
  // rest slightly off the flight height.
  EXPECT_NEAR(s.position().y, 3.0f, 0.05f);
}

TEST(PlayerControllerLifecycle, DisableClearsJumpWallAndCrouchState) {
  ControllerScene s(NoAnimator());
  s.Step(5);
  s.pc->Jump();
  // Jump() only sets up the jump state, so the wall and crouch flags are written by hand. That
  // gives the disable something to clear in all three groups.
  s.pc->editState().wall.currentlyOnWall = true;
  s.pc->editState().crouch.crouching = true;
  s.pc->set_enabled(false);
  EXPECT_FALSE(s.pc->state().jump.inMidAirFromJump);
  EXPECT_FALSE(s.pc->state().jump.jumpPressed);
  EXPECT_FALSE(s.pc->state().wall.currentlyOnWall);
  EXPECT_FALSE(s.pc->state().crouch.crouching);
  EXPECT_TRUE(s.pc->state().jump.doubleJumpPossible);
  // Leaving the count at its highest number fits the wrap seen in ComboCountsAndExpires, where the
  // jump after the last one is number 1 again, so a controller switched back on starts a new
  // combo.
  EXPECT_EQ(s.pc->state().jump.currentJumpNumber, s.pc->state().jump.totalJumpNumber);
  EXPECT_EQ(s.pc->state().move.moveDirection.y, 0.0f);
  EXPECT_EQ(s.pc->state().move.moveSpeed, 0.0f);
  const Vec3 p = s.position();
  s.Step(5);
  EXPECT_EQ(s.position(), p) << "disabled: nothing runs";
  s.pc->set_enabled(true);
  // Checked without a step in between, so the timer must be set by enabling itself and not by the
  // first update after it.
  EXPECT_EQ(s.pc->state().body.noCollisionWithWaterSplashTimer, 5);
}

// --- Probe drawing ---------------------------------------------------------------------------

TEST(PlayerControllerProbeDrawing, OffByDefaultAndF3TogglesEverySwitch) {
  ControllerScene s(NoAnimator());
  s.Step(5);
  EXPECT_TRUE(s.pc->probeLines().empty()) << "nothing is drawn unless asked";
  // One step with the key down and one with it up make a single press. Without the second step the
  // key would never be seen as released, and the next call would not count as a new press.
  auto pressF3 = [&] {
    eng::input::InjectKey(eng::Key::F3, true);
    s.Step(1);
    eng::input::InjectKey(eng::Key::F3, false);
    s.Step(1);
  };
  struct Case {
    bool on;
  };
  // The sequence has to finish switched on, because the ground lines examined after the loop come
  // from this last state.
  for (const Case c : {Case{true}, Case{false}, Case{true}}) {
    pressF3();
    EXPECT_EQ(s.pc->grounded.showGroundDetectionRays, c.on);
    EXPECT_EQ(s.pc->wallJumping.showWallJumpDetectors, c.on);
    EXPECT_EQ(s.pc->climbing.front().showClimbingDetectors, c.on);
    s.Step(1);
    EXPECT_EQ(s.pc->probeLines().empty(), !c.on);
  }
  // Standing on flat ground: the ground rays under the feet end where they hit it, in red.
  const Vec3 feet = s.position();
  int groundHits = 0;
  for (const eng::render::DebugLine& l : s.pc->probeLines()) {
    // Picks out the vertical downward rays. They count as hits only if they end within 0.001 of
    // the feet's height and are more red than green, so rays that run on past the ground are left
    // out.
    const bool down = l.to.y < l.from.y && std::fabs(l.to.x - l.from.x) < 1e-4f;
    if (down && std::fabs(l.to.y - feet.y) < 1e-3f && l.color.r > l.color.g) ++groundHits;
  }
  EXPECT_GE(groundHits, 5) << "the ground probes report their hits";
}

// Only the ground switch on: no wall-detector colours among the lines.
TEST(PlayerControllerProbeDrawing, EachSwitchDrawsOnlyItsProbes) {
  ControllerScene s(NoAnimator());
  s.pc->grounded.showGroundDetectionRays = true;
  s.Step(5);
  ASSERT_FALSE(s.pc->probeLines().empty());
  for (const eng::render::DebugLine& l : s.pc->probeLines()) {
    EXPECT_TRUE(l.color.g < 0.5f || l.color.b < 0.5f) << "a wall or climbing colour";
  }
  s.pc->grounded.showGroundDetectionRays = false;
  s.pc->climbing.front().showClimbingDetectors = true;
  s.Step(1);
  // Exactly one line also shows that the list is built anew: the ground rays drawn in the steps
  // before are gone once their switch is off, instead of piling up. The line starts 1 unit above
  // the character's position.
  ASSERT_EQ(s.pc->probeLines().size(), 1u) << "the hands' reach only";
  EXPECT_NEAR(s.pc->probeLines()[0].from.y, s.position().y + 1.0f, 1e-4f);
}

}  // namespace
