// Colliders that stood still for a while and then move (directly, through their parents, or
// after part of their hierarchy was read elsewhere) are found at their new place, while bodies
// move every step around them.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using eng::RaycastHit;
namespace physics = eng::physics;

class StillCollidersTest : public PhysicsTest {
 public:
  GameObject* grand = nullptr;
  GameObject* parent = nullptr;
  GameObject* box = nullptr;

  void SetUp() override {
    PhysicsTest::SetUp();
    // A floor of still boxes, one falling body that keeps the step busy, and a box two levels
    // down a hierarchy.
    for (int i = 0; i < 20; ++i) Box("Tile", {static_cast<float>(i) * 2 - 20, -0.5f, 0}, {2, 1, 2});
    Body(Sphere("Ball", {0, 10, 5}, 0.5f));
    grand = Object("Grand", {0, 0, 0});
    parent = Object("Parent", {0, 0, 0});
    parent->transform()->SetParent(grand->transform(), false);
    box = Box("Box", {10, 0.5f, 10}, {1, 1, 1});
    box->transform()->SetParent(parent->transform(), true);
    h.Step(5);
  }
  // The box's top, straight down from above x, z; or nothing.
  bool BoxTopAt(float x, float z) {
    RaycastHit hit;
    return physics::Raycast({x, 5, z}, {0, -1, 0}, &hit, 10, physics::kAllLayers) &&
           hit.collider->gameObject() == box && Near(hit.point, {x, 1, z});
  }
};

TEST_F(StillCollidersTest, MovesAfterStandingStillAreSeen) {
  struct Case {
    const char* what;
    void (*move)(StillCollidersTest&);
    float x, z;
  };
  const Case cases[] = {
      {"own write",
       [](StillCollidersTest& t) {
         t.box->transform()->SetPosition({12, 0.5f, 10});
       },
       12, 10},
      {"grandparent write",
       [](StillCollidersTest& t) {
         t.grand->transform()->SetPosition({0, 0, 3});
       },
       10, 13},
      // The parent is read (clean) while the box is still dirty; then the grandparent moves.
      {"write below, read between, write above",
       [](StillCollidersTest& t) {
         t.parent->transform()->SetLocalPosition({1, 0, 0});
         (void)t.parent->transform()->position();
         t.grand->transform()->SetPosition({0, 0, 4});
       },
       11, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grand->transform()->SetPosition({0, 0, 0});
    parent->transform()->SetLocalPosition({0, 0, 0});
    box->transform()->SetLocalPosition({10, 0.5f, 10});
    h.Step(3);
    ASSERT_TRUE(BoxTopAt(10, 10));
    h.Step(3);  // still a while; the ball keeps falling
    c.move(*this);
    EXPECT_TRUE(BoxTopAt(c.x, c.z));
    EXPECT_FALSE(BoxTopAt(10, 10));
    h.Step(1);
    EXPECT_TRUE(BoxTopAt(c.x, c.z));
  }
}

TEST_F(StillCollidersTest, AddedAndRemovedStillCollidersAreSeenAtOnce) {
  GameObject* late = Box("Late", {30, 0.5f, 0}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(physics::Raycast({30, 5, 0}, {0, -1, 0}, &hit, 10, physics::kAllLayers));
  EXPECT_EQ(hit.collider->gameObject(), late);
  h.Step(2);
  late->transform()->SetPosition({32, 0.5f, 0});
  ASSERT_TRUE(physics::Raycast({32, 5, 0}, {0, -1, 0}, &hit, 10, physics::kAllLayers));
  EXPECT_EQ(hit.collider->gameObject(), late);
  late->SetActive(false);
  EXPECT_FALSE(physics::Raycast({32, 5, 0}, {0, -1, 0}, &hit, 10, physics::kAllLayers));
}

}  // namespace
}  // namespace physics_test
