// The follow camera behind the character in a small physics scene.
#include "game/cameras/camera_controller.h"

#include <gtest/gtest.h>

#include "support/controller_scene.h"

namespace {

using eng::Vec3;
using testscene::ControllerScene;
using testscene::Options;

// The character stands still so the camera's own motion is what is measured.
Options StandingStill() {
  Options o;
  o.animator = false;
  return o;
}

void Freeze(ControllerScene& s) {
  s.pc->set_enabled(false);
}

TEST(CameraController, WantedPositionAfterResetAndSmoothApproach) {
  ControllerScene s(StandingStill());
  s.Step(2);
  Freeze(s);
  s.player->transform()->SetRotation(eng::math::Euler(0, 30, 0));
  s.cam->follow.cameraHeight = 1.0f;
  s.cam->cameraDistance = 6.0f;
  s.cam->follow.movementDampening = 0.1f;
  s.cam->Reset_Camera_POS();
  const Vec3 before = s.cameraObj->transform()->position();
  s.Step(1);
  const Vec3 p = s.position();
  const Vec3 f = s.player->transform()->forward();
  const Vec3 wanted = p + Vec3(0, 2.0f, 0) - f * 6.0f;
  EXPECT_NEAR(eng::math::Distance(s.cam->playerPos, wanted), 0.0f, 1e-4f);
  const Vec3 after = s.cameraObj->transform()->position();
  EXPECT_GT(eng::math::Distance(after, before), 0.0f);
  EXPECT_GT(eng::math::Distance(after, wanted), 0.5f) << "it glides, it does not jump";
  s.Step(100);
  EXPECT_NEAR(eng::math::Distance(s.cameraObj->transform()->position(), wanted), 0.0f, 1e-3f);
  // Aimed at 1 above the character.
  const Vec3 aim = eng::math::Normalize(p + Vec3(0, 1, 0) - s.cameraObj->transform()->position());
  EXPECT_NEAR(eng::math::Dot(aim, s.cameraObj->transform()->forward()), 1.0f, 1e-4f);
}

TEST(CameraController, CentredJoystickKeepsTheBearing) {
  ControllerScene s(StandingStill());
  s.Step(2);
  Freeze(s);
  s.cam->Reset_Camera_POS();
  s.Step(1);
  const Vec3 look = s.cam->lookDir;
  s.player->transform()->SetRotation(eng::math::Euler(0, 60, 0));
  s.Step(30);
  EXPECT_NEAR(eng::math::Distance(s.cam->lookDir, look), 0.0f, 1e-6f);
  // Steering eases it towards the steering target built from the character's axes.
  s.SetJoystick(0.5f);
  s.Step(2);  // the frame reads the stick, the next step steers
  const Vec3 target = eng::math::Normalize(s.cam->vector2);
  const float before = eng::math::Distance(eng::math::Normalize(look), target);
  s.Step(30);
  EXPECT_LT(eng::math::Distance(eng::math::Normalize(s.cam->lookDir), target), before - 0.01f);
}

TEST(CameraController, RaceTuningKeepsItTightBehind) {
  ControllerScene s;
  s.cam->follow.cameraHeight = 2.5f;
  s.cam->cameraDistance = 6.0f;
  s.cam->follow.movementDampening = 0.01f;
  s.cam->Reset_Camera_POS();
  s.Step(120);
  const Vec3 p = s.position();
  const Vec3 c = s.cameraObj->transform()->position();
  EXPECT_NEAR(c.y - p.y, 5.0f, 0.05f);
  EXPECT_NEAR(std::hypot(c.x - p.x, c.z - p.z), 6.0f, 0.15f);
  EXPECT_LT(c.z, p.z) << "behind the running character";
}

TEST(CameraController, WallBetweenPullsTheTargetIn) {
  ControllerScene s(StandingStill());
  s.Step(2);
  Freeze(s);
  s.cam->cameraDistance = 6.0f;
  // A wall 3 m behind the character, across the line from pivot to wanted position.
  ControllerScene::AddBox("Wall", {0, 4, -3.5f}, {10, 8, 1});  // face at z = -3
  s.cam->Reset_Camera_POS();
  s.Step(1);
  const Vec3 t = s.cam->playerPos;
  EXPECT_GE(t.z, -3.0f + 0.1f - 1e-3f) << "on the character's side of the wall";
  EXPECT_LT(t.z, s.position().z) << "still behind the character";
  // Where the line from the pivot (1 up) to the wanted position (2 up, 6 back) meets the wall,
  // then pushed along the wall's normal only.
  EXPECT_NEAR(t.y, s.position().y + 1.5f, 1e-3f);
}

TEST(CameraController, NotFollowingKeepsPositionAndResetsLookDirection) {
  ControllerScene s(StandingStill());
  s.Step(2);
  Freeze(s);
  s.cam->follow.alwaysFollow = false;
  const Vec3 c = s.cameraObj->transform()->position();
  s.player->transform()->SetRotation(eng::math::Euler(0, 90, 0));
  s.Step(10);
  EXPECT_EQ(s.cameraObj->transform()->position(), c);
  EXPECT_NEAR(s.cam->lookDir.x, 1.0f, 1e-5f);
}

TEST(CameraController, ViewFrustumCornersAndDimensions) {
  ControllerScene s(StandingStill());
  s.Step(1);
  Vec3 dims;
  const auto f = s.cam->CalculateViewFrustum(dims);
  auto* cam = s.cameraObj->GetComponent<eng::Camera>();
  const float h =
      2.0f * cam->nearClipPlane * std::tan(cam->fieldOfView * 0.5f * eng::math::kDeg2Rad);
  EXPECT_NEAR(dims.y, h, 1e-4f);
  EXPECT_NEAR(dims.x, h * cam->aspect(), 1e-4f);
  EXPECT_NEAR(dims.z, 0.5f * std::hypot(dims.x, dims.y), 1e-4f);
  // Corners lie on the near plane.
  const Vec3 cp = s.cameraObj->transform()->position();
  const Vec3 fw = s.cameraObj->transform()->forward();
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(eng::math::Dot(f[i] - cp, fw), cam->nearClipPlane, 1e-4f);
  }
  // Edge directions point away from the camera.
  for (int i = 4; i < 8; ++i) EXPECT_NE(eng::math::Magnitude(f[i]), 0.0f);
}

TEST(CameraController, LockOnOnlyWhileHeldAndInRange) {
  struct Case {
    const char* what;
    float enemyDistance;
    bool held;
    bool locked;
  };
  const Case cases[] = {
      {"held, enemy near", 4.0f, true, true},
      {"held, enemy beyond the lock-in distance", 8.0f, true, false},
      {"enemy near, button up", 4.0f, false, false},
  };
  for (const Case& c : cases) {
    ControllerScene s(StandingStill());
    s.Step(2);
    Freeze(s);
    ControllerScene::AddBox("Enemy", s.position() + Vec3(0, 1, c.enemyDistance), {1, 2, 1},
                            {0, 0, 0}, 0, "Enemy");
    if (c.held) eng::input::InjectKey(eng::Key::LeftAlt, true);  // "Fire2"
    s.Step(3);
    EXPECT_EQ(s.cam->lockedOn, c.locked) << c.what;
    EXPECT_EQ(s.cam->following, !c.locked) << c.what;
    if (c.held) {
      eng::input::InjectKey(eng::Key::LeftAlt, false);
      s.Step(2);
      EXPECT_FALSE(s.cam->lockedOn) << c.what << ": released";
      EXPECT_TRUE(s.cam->following) << c.what;
    }
  }
}

}  // namespace

namespace {

TEST(CameraController, CanvasIsLookedUpAgainUntilOneIsThere) {
  ControllerScene s(StandingStill());
  s.Step(2);
  EXPECT_FALSE(s.cam->canvas);
  // Made inactive first: not found until it is switched on.
  eng::GameObject* first = eng::CreateGameObject("Canvas");
  first->SetActive(false);
  s.Step(2);
  EXPECT_FALSE(s.cam->canvas);
  first->SetActive(true);
  s.Step(1);
  EXPECT_TRUE(s.cam->canvas == first);
  // A destroyed canvas reads as gone, and its successor is found.
  eng::Destroy(first);
  s.Step(2);
  EXPECT_FALSE(s.cam->canvas);
  eng::GameObject* second = eng::CreateGameObject("Canvas");
  eng::GameObject* third = eng::CreateGameObject("Canvas");
  s.Step(1);
  EXPECT_TRUE(s.cam->canvas == second);
  // With nothing new made, the one left over takes its place.
  eng::Destroy(second);
  s.Step(2);
  EXPECT_TRUE(s.cam->canvas == third);
}

}  // namespace

namespace {

TEST(CameraController, ATargetDestroyedLeavesTheCameraWhereItWas) {
  ControllerScene s(StandingStill());
  s.Step(2);
  const Vec3 before = s.cameraObj->transform()->position();
  eng::Destroy(s.player);
  s.Step(3);  // the camera's updates run on with no target
  EXPECT_FALSE(s.cam->player);
  EXPECT_NEAR(eng::math::Distance(s.cameraObj->transform()->position(), before), 0.0f, 0.5f);
}

}  // namespace
