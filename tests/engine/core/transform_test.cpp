/*
 * Checks how parent and child transforms combine, and also active state under reparenting and the
 * layer name table. The fixture puts a parent at x = 10, turned 90 degrees about y and scaled by
 * 2, beside a child that is not attached yet; tests attach it themselves. With that turn local +z
 * points along world +x, which the expected vectors rely on.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/harness.h"

namespace {

using namespace eng;

void ExpectVec(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class TransformTest : public ::testing::Test {
 protected:
  Harness h;
  GameObject* parent = CreateGameObject("parent");
  GameObject* child = CreateGameObject("child");
  void SetUp() override {
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(math::Euler(0, 90, 0));
    parent->transform()->SetLocalScale({2, 2, 2});
    child->transform()->SetPosition({0, 1, 0});
  }
};

TEST_F(TransformTest, SetParentKeepingWorldPlacement) {
  child->transform()->SetParent(parent->transform(), true);
  ExpectVec(child->transform()->position(), {0, 1, 0});
  // The child's offset from the parent is (-10, 1, 0). Undoing the turn gives (0, 1, -10), and
  // dividing by the scale of 2 gives (0, 0.5, -5).
  ExpectVec(child->transform()->localPosition(), {0, 0.5f, -5});
  ExpectVec(child->transform()->lossyScale(), {1, 1, 1});
  EXPECT_NEAR(child->transform()->eulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(TransformTest, SetParentKeepingLocalValues) {
  child->transform()->SetParent(parent->transform(), false);
  ExpectVec(child->transform()->localPosition(), {0, 1, 0});
  // The local y of 1 is doubled by the parent's scale, then the parent's position is added.
  ExpectVec(child->transform()->position(), {10, 2, 0});
  ExpectVec(child->transform()->forward(), {1, 0, 0});
}

TEST_F(TransformTest, WorldValuesFollowParentMovesAndPointConversionsRoundTrip) {
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({0, 0, 1});
  // One unit along local z becomes two along world x, added to the parent's 10.
  ExpectVec(child->transform()->position(), {12, 0, 0});
  parent->transform()->SetPosition({0, 5, 0});
  ExpectVec(child->transform()->position(), {2, 5, 0});
  Vec3 p(3, -4, 7);
  ExpectVec(parent->transform()->InverseTransformPoint(parent->transform()->TransformPoint(p)), p);
  // Directions are turned but not scaled, so the length stays 1.
  ExpectVec(parent->transform()->TransformDirection({0, 0, 1}), {1, 0, 0});
}

TEST_F(TransformTest, EulerAnglesStayInRangeAndParentingRejectsCycles) {
  child->transform()->SetEulerAngles({0, -30, 0});
  EXPECT_NEAR(child->transform()->eulerAngles().y, 330.0f, 1e-3f);
  child->transform()->SetParent(parent->transform());
  parent->transform()->SetParent(child->transform());  // would be a cycle: ignored
  EXPECT_EQ(parent->transform()->parent(), nullptr);
  EXPECT_EQ(parent->transform()->childCount(), 1);
}

// A child's own flag survives an inactive parent, so detaching it is enough to make it active
// again.
TEST_F(TransformTest, ActivityFollowsReparenting) {
  parent->SetActive(false);
  child->transform()->SetParent(parent->transform());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  child->transform()->SetParent(nullptr);
  EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(TransformTest, LayerNames) {
  const std::pair<const char*, int> defaults[] = {
      {"Default", 0}, {"IgnoreRaycast", 2}, {"Water", 4}, {"UI", 5}};
  for (auto [name, layer] : defaults) EXPECT_EQ(NameToLayer(name), layer) << name;
  EXPECT_EQ(NameToLayer("Ground"), -1);
  engine().SetLayerName(8, "Ground");
  EXPECT_EQ(NameToLayer("Ground"), 8);
  // The mask has one bit per named layer: 256 + 16 = 272.
  EXPECT_EQ(engine().GetMask({"Ground", "Water"}), (1 << 8) | (1 << 4));
}

}  // namespace
