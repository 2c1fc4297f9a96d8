#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace {

using namespace physics_test;
using eng::CharacterController;

// A character (radius 0.4, height 1.8, feet at its position) on flat ground whose top is y = 3.
class MoverTest : public PhysicsTest {
 protected:
  CharacterController* cc = nullptr;
  Recorder* rec = nullptr;

  void SetUp() override {
    PhysicsTest::SetUp();
    Box("Ground", {0, 2.5f, 0}, {40, 1, 40});
    cc = Mover("Hero", {0, 3, 0});
    rec = cc->gameObject()->AddComponent<Recorder>();
    Step();  // a frame, so that the step's delta time is known
  }
  Vec3 Feet() const { return cc->transform()->position(); }
  // Moves n times by motion, as a controller does once per physics step.
  std::uint32_t MoveN(Vec3 motion, int n) {
    std::uint32_t f = 0;
    for (int i = 0; i < n; ++i) f = cc->Move(motion);
    return f;
  }
};

TEST_F(MoverTest, WalksOnFlatGroundGrounded) {
  std::uint32_t f = MoveN({0.1f, -0.05f, 0.1f}, 20);
  EXPECT_TRUE(f & eng::kCollisionBelow);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Feet().y, 3.0f + cc->skinWidth, 0.01f);  // the skin keeps it just above
  EXPECT_NEAR(Feet().x, 2.0f, 0.01f);
  EXPECT_NEAR(Feet().z, 2.0f, 0.01f);
  // Walking with no downward part still touches the ground through the step offset.
  f = MoveN({0.1f, 0, 0}, 5);
  EXPECT_TRUE(f & eng::kCollisionBelow);
  EXPECT_NEAR(Feet().y, 3.0f + cc->skinWidth, 0.01f);
  // velocity is the last displacement over the frame's time step.
  EXPECT_TRUE(Near(cc->velocity(), {5, 0, 0}, 0.05f));
  // Every move reports the ground under it, once.
  rec->hits.clear();
  cc->Move({0.1f, -0.05f, 0});
  ASSERT_EQ(rec->hits.size(), 1u);
  const auto& h = rec->hits.back();
  EXPECT_EQ(h.collider->gameObject()->name, "Ground");
  EXPECT_EQ(h.controller, cc);
  EXPECT_TRUE(Near(h.normal, {0, 1, 0}, 0.01f));
  EXPECT_NEAR(h.point.y, 3.0f, 0.01f);
}

TEST_F(MoverTest, SlopeSteeperThanTheLimitBlocksAndAGentlerOneIsClimbed) {
  // A 30 degree ramp rising along +z, its foot at z = 3.
  Box("Ramp", {0, 5.5f, 3 + 5 * std::cos(30 * eng::math::kDeg2Rad)}, {4, 0.01f, 10},
      eng::math::Euler(-30, 0, 0));
  struct Case {
    float limit;
    bool climbs;
  } cases[] = {{25, false}, {45, true}};
  for (const Case& c : cases) {
    cc->transform()->SetPosition({0, 3, 0});
    cc->slopeLimit = c.limit;
    MoveN({0, -0.05f, 0.1f}, 60);
    if (c.climbs) {
      EXPECT_GT(Feet().y, 4.0f) << "limit " << c.limit;
      EXPECT_GT(Feet().z, 4.5f);
    } else {
      EXPECT_LT(Feet().y, 3.3f) << "limit " << c.limit;
      EXPECT_LT(Feet().z, 3.0f);
    }
  }
}

TEST_F(MoverTest, ClimbsStepsUpToTheStepOffset) {
  struct Case {
    float height;
    bool climbs;
  } cases[] = {{0.2f, true}, {0.29f, true}, {0.5f, false}};
  for (const Case& c : cases) {
    GameObject* step = Box("Step", {0, 3 + c.height / 2, 5}, {4, c.height, 4});
    cc->transform()->SetPosition({0, 3, 0});
    MoveN({0, -0.05f, 0.1f}, 50);
    if (c.climbs) {
      EXPECT_NEAR(Feet().y, 3 + c.height + cc->skinWidth, 0.02f) << c.height;
      EXPECT_GT(Feet().z, 4.0f) << c.height;
    } else {
      EXPECT_NEAR(Feet().y, 3 + cc->skinWidth, 0.02f) << c.height;
      EXPECT_LT(Feet().z, 3.0f - 0.39f) << c.height;
    }
    eng::engine().DestroyImmediate(step);
  }
}

TEST_F(MoverTest, SlidesAlongAWall) {
  Box("Wall", {0, 4, 3}, {20, 2, 0.2f});
  rec->hits.clear();
  MoveN({0.1f, -0.02f, 0.1f}, 40);
  EXPECT_NEAR(Feet().z, 2.9f - 0.4f - cc->skinWidth, 0.02f);  // stopped a skin from the wall
  EXPECT_NEAR(Feet().x, 4.0f, 0.05f);                         // still moving along it
  bool wallHit = false;
  for (const auto& h : rec->hits) {
    if (h.collider->gameObject()->name != "Wall") continue;
    wallHit = true;
    EXPECT_TRUE(Near(h.normal, {0, 0, -1}, 0.01f));
    EXPECT_GE(h.moveLength, 0.0f);
  }
  EXPECT_TRUE(wallHit);
  EXPECT_TRUE(cc->collisionFlags() & eng::kCollisionSides);
}

TEST_F(MoverTest, NeverTunnelsThroughAThinWallAtSpeed) {
  Box("Wall", {0, 4, 5}, {20, 2, 0.2f});
  for (int i = 0; i < 50; ++i) {
    cc->Move({0, 0, 20 * 0.02f});
    ASSERT_LT(Feet().z, 4.9f - 0.4f + 1e-3f) << "step " << i;
  }
}

TEST_F(MoverTest, FallsIntoAGapAndIsNotGrounded) {
  Box("Ledge", {0, 2.5f, 30}, {4, 1, 4});  // beyond the ground's end at z = 20
  // Running off the edge without falling keeps the height: no drop at the edge.
  cc->transform()->SetPosition({0, 3, 18});
  for (int i = 0; i < 40; ++i) {
    cc->Move({0, 0, 0.1f});
    ASSERT_NEAR(Feet().y, 3.0f + cc->skinWidth, 0.01f) << "z " << Feet().z;
  }
  EXPECT_FALSE(cc->isGrounded());
  cc->transform()->SetPosition({0, 3, 18});
  for (int i = 0; i < 80; ++i) cc->Move({0, -0.1f, 0.1f});
  EXPECT_LT(Feet().y, 0.0f);
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_EQ(cc->collisionFlags(), eng::kCollisionNone);
}

TEST_F(MoverTest, CeilingSetsAboveAndStopsTheRise) {
  Box("Ceiling", {0, 5.5f, 0}, {4, 1, 4});  // underside at y = 5
  std::uint32_t f = 0;
  for (int i = 0; i < 20; ++i) f |= cc->Move({0, 0.2f, 0});
  EXPECT_TRUE(f & eng::kCollisionAbove);
  EXPECT_LE(Feet().y + 1.8f, 5.0f - cc->skinWidth + 0.01f);
}

TEST_F(MoverTest, RecoversFromStartingInsideGeometry) {
  Box("Crate", {0.5f, 3.5f, 0}, {1, 1, 1});  // the capsule's right half is inside it
  cc->Move({0, -0.01f, 0.001f});
  // Pushed out sideways: the capsule's side clears the crate's face at x = 0.
  EXPECT_LE(Feet().x, -0.4f + 1e-3f);
  EXPECT_NEAR(Feet().y, 3.0f, 0.1f);
}

TEST_F(MoverTest, TeleportThenMoveStartsFromTheNewPlace) {
  Box("Wall", {0, 4, 12}, {20, 2, 0.2f});
  cc->transform()->SetPosition({0, 3, 11});
  cc->Move({0, 0, 1});
  EXPECT_NEAR(Feet().z, 11.9f - 0.4f - cc->skinWidth, 0.02f);
  // Queries see the mover where it was moved.
  eng::RaycastHit hit;
  ASSERT_TRUE(eng::physics::Raycast({-3, 4, Feet().z}, {1, 0, 0}, &hit, 10));
  EXPECT_EQ(hit.collider, cc);
  EXPECT_NEAR(hit.point.x, -0.4f, 1e-3f);
}

TEST_F(MoverTest, IgnoresTriggersAndLayersItDoesNotCollideWith) {
  Box("Volume", {0, 4, 2}, {4, 2, 0.5f}, eng::math::kIdentity, 0, true);
  Box("Glass", {0, 4, 4}, {4, 2, 0.5f}, eng::math::kIdentity, 9);
  eng::physics::IgnoreLayerCollision(0, 9);
  MoveN({0, -0.02f, 0.1f}, 60);
  EXPECT_GT(Feet().z, 5.0f);
  for (const auto& h : rec->hits) EXPECT_EQ(h.collider->gameObject()->name, "Ground");
}

TEST_F(MoverTest, BadMotionDoesNotMoveAndIsLoggedOnce) {
  Vec3 before = Feet();
  warnings.clear();
  for (int i = 0; i < 3; ++i) cc->Move({std::nanf(""), 0, 0});
  EXPECT_EQ(Feet(), before);
  EXPECT_EQ(warnings.size(), 1u);
  // Moves shorter than the minimum do nothing.
  cc->Move({0.0001f, 0, 0});
  EXPECT_EQ(Feet(), before);
  // A disabled mover does not move.
  cc->set_enabled(false);
  cc->Move({1, 0, 0});
  EXPECT_EQ(Feet(), before);
}

TEST_F(MoverTest, MovingBodiesBounceOffTheMover) {
  GameObject* ball = Sphere("Ball", {0, 4, 3}, 0.25f);
  eng::Rigidbody* rb = Body(ball);
  rb->set_useGravity(false);
  rb->set_velocity({0, 0, -3});
  auto* onBall = ball->AddComponent<Recorder>();
  Step(100);
  EXPECT_GT(ball->transform()->position().z, 0.4f);  // never went through the capsule
  EXPECT_GT(rb->velocity().z, -0.5f);
  EXPECT_EQ(onBall->Count("CollisionEnter"), 1);
  EXPECT_EQ(onBall->collisions.front().collider, cc);
}

TEST_F(MoverTest, PushesIntoBodiesOnlyAsFarAsTheyAreAndReportsThem) {
  GameObject* crate = Box("Crate", {0, 3.5f, 3}, {1, 1, 1});
  eng::Rigidbody* rb = Body(crate, 10);
  rb->set_isKinematic(true);
  rec->hits.clear();
  MoveN({0, -0.02f, 0.2f}, 20);
  EXPECT_NEAR(Feet().z, 2.5f - 0.4f - cc->skinWidth, 0.02f);
  bool reported = false;
  for (const auto& h : rec->hits) reported |= h.rigidbody == rb;
  EXPECT_TRUE(reported);
}

}  // namespace

namespace {

using namespace physics_test;

TEST_F(PhysicsTest, MeshFloorCarriesMoversAndBodies) {
  // A 20 x 20 floor of two triangles, its top at y = 3.
  GameObject* floor = Object("Floor", {0, 3, 0});
  floor->AddComponent<eng::MeshCollider>()->SetMesh(
      {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 1, 2, 0, 2, 3});
  eng::CharacterController* cc = Mover("Hero", {0, 3.5f, 0});
  for (int i = 0; i < 30; ++i) cc->Move({0.05f, -0.1f, 0.05f});
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->transform()->position().y, 3.0f + cc->skinWidth, 0.02f);
  GameObject* ball = Sphere("Ball", {3, 5, 3}, 0.3f);
  Body(ball);
  auto* rec = ball->AddComponent<Recorder>();
  Step(100);
  EXPECT_NEAR(ball->transform()->position().y, 3.3f, 0.05f);
  ASSERT_GE(rec->Count("CollisionEnter"), 1);
  EXPECT_EQ(rec->collisions.front().collider, floor->GetComponent<eng::Collider>());
}

}  // namespace
