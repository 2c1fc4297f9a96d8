#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/harness.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace {

using eng::Camera;
using eng::Vec3;
using eng::Vec4;

constexpr float kEps = 1e-4f;
const float kR2 = std::sqrt(0.5f);

void ExpectVec(Vec3 a, Vec3 b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A 90 degree, square camera at the origin looking along +Z (numbers easy to work by hand).
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Screen::SetSize(540, 960);
    h.Build([&] {
      auto* o = eng::CreateGameObject("Cam");
      cam = o->AddComponent<Camera>();
      cam->fieldOfView = 90.0f;
      cam->nearClipPlane = 1.0f;
      cam->farClipPlane = 100.0f;
      cam->set_aspect(1.0f);
    });
  }
  eng::Harness h;
  Camera* cam = nullptr;
};

TEST_F(CameraTest, ViewportToWorldAtDepth) {
  struct Case {
    Vec3 viewport, world;
  };
  const Case cases[] = {
      {{0.5f, 0.5f, 5.0f}, {0, 0, 5}}, {{1, 1, 10}, {10, 10, 10}},      {{0, 0.5f, 2}, {-2, 0, 2}},
      {{0, 0, 1}, {-1, -1, 1}},        {{0.75f, 0.25f, 4}, {2, -2, 4}},
  };
  for (const Case& c : cases) {
    ExpectVec(cam->ViewportToWorldPoint(c.viewport), c.world);
    ExpectVec(cam->WorldToViewportPoint(c.world), c.viewport);
  }
}

TEST_F(CameraTest, RotatedAndMovedCameraFollowsTransform) {
  cam->transform()->SetPosition(Vec3(1, 2, 3));
  cam->transform()->SetEulerAngles(Vec3(0, 90, 0));  // looks along +X, right is -Z
  ExpectVec(cam->ViewportToWorldPoint(Vec3(0.5f, 0.5f, 3)), Vec3(4, 2, 3));
  ExpectVec(cam->ViewportToWorldPoint(Vec3(1, 0.5f, 1)), Vec3(2, 2, 2));
  ExpectVec(cam->ViewportToWorldPoint(Vec3(0.5f, 1, 2)), Vec3(3, 4, 3));
  // Aspect 2 doubles the horizontal reach only.
  cam->set_aspect(2.0f);
  ExpectVec(cam->ViewportToWorldPoint(Vec3(1, 1, 1)), Vec3(2, 3, 1));
}

TEST_F(CameraTest, FrustumPlanesByHand) {
  auto p = cam->FrustumPlanes();
  struct Case {
    const char* name;
    Vec3 normal;
    float d;
  };
  const Case cases[6] = {{"left", {kR2, 0, kR2}, 0},   {"right", {-kR2, 0, kR2}, 0},
                         {"bottom", {0, kR2, kR2}, 0}, {"top", {0, -kR2, kR2}, 0},
                         {"near", {0, 0, 1}, -1},      {"far", {0, 0, -1}, 100}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(cases[i].name);
    ExpectVec(p[static_cast<size_t>(i)].normal, cases[i].normal, 1e-3f);
    EXPECT_NEAR(p[static_cast<size_t>(i)].distance, cases[i].d, 1e-2f);
  }
  // A point inside is on the positive side of all six; one behind the camera is not.
  for (const auto& pl : p) EXPECT_GT(pl.GetDistanceToPoint(Vec3(0, 0, 50)), 0.0f);
  EXPECT_LT(p[4].GetDistanceToPoint(Vec3(0, 0, -1)), 0.0f);
}

TEST_F(CameraTest, WorldToClipMatchesHandValues) {
  eng::Mat4 m = cam->viewProjectionMatrix();
  auto ndc = [&](Vec3 w) {
    Vec4 c = m * Vec4(w, 1.0f);
    return Vec3(c) / c.w;
  };
  ExpectVec(ndc(Vec3(0, 0, 1)), Vec3(0, 0, -1));                       // on the near plane
  ExpectVec(ndc(Vec3(0, 0, 100)), Vec3(0, 0, 1), 1e-3f);               // on the far plane
  ExpectVec(ndc(Vec3(10, 0, 10)), Vec3(1, 0, ndc(Vec3(0, 0, 10)).z));  // right edge
  EXPECT_NEAR(ndc(Vec3(0, -5, 5)).y, -1.0f, kEps);                     // bottom edge
  // Forward (+Z) ends in front of the camera: w is the depth.
  EXPECT_NEAR((m * Vec4(0, 0, 7, 1)).w, 7.0f, kEps);
}

TEST_F(CameraTest, ScreenPointsAreTopLeftPixels) {
  cam->ResetAspect();  // from the 540 x 960 screen
  ExpectVec(cam->ScreenToViewportPoint(Vec3(0, 0, 3)), Vec3(0, 1, 3));
  ExpectVec(cam->ScreenToViewportPoint(Vec3(540, 960, 3)), Vec3(1, 0, 3));
  Vec3 world(1.0f, -2.0f, 9.0f);
  ExpectVec(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(world)), world, 1e-3f);
  eng::Ray r = cam->ScreenPointToRay(Vec3(270, 480, 0));
  ExpectVec(r.direction, Vec3(0, 0, 1));
  EXPECT_NEAR(r.origin.z, 1.0f, kEps);  // starts on the near plane
  // Upper half of the screen looks up.
  EXPECT_GT(cam->ScreenPointToRay(Vec3(270, 100, 0)).direction.y, 0.0f);
}

TEST(CameraSelection, MainPrefersTaggedAndSwitchesWithEnabled) {
  eng::Harness h;
  Camera *a = nullptr, *b = nullptr, *c = nullptr;
  h.Build([&] {
    a = eng::CreateGameObject("A")->AddComponent<Camera>();
    b = eng::CreateGameObject("B")->AddComponent<Camera>();
    c = eng::CreateGameObject("C")->AddComponent<Camera>();
    b->gameObject()->SetTag("MainCamera");
    a->depth = 5;
    c->depth = -1;
  });
  EXPECT_EQ(Camera::main(), b);
  auto all = Camera::allCameras();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], c);
  EXPECT_EQ(all[2], a);
  // Switching views the way the ball mode does.
  b->set_enabled(false);
  EXPECT_EQ(Camera::main(), a);
  EXPECT_EQ(Camera::allCameras().size(), 2u);
  b->set_enabled(true);
  EXPECT_EQ(Camera::main(), b);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), a);
  h.engine().DestroyImmediate(a->gameObject());
  EXPECT_EQ(Camera::main(), c);
}

TEST(CameraSelection, NoCameraIsNull) {
  eng::Harness h;
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_TRUE(Camera::allCameras().empty());
}

}  // namespace
