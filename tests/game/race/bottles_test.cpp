// Gas bottles along the track: the spacing rule and the layout on every enable.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/harness.h"
#include "game/race/distance_tracker.h"
#include "game/race/gas_path.h"
#include "game/race/spline_path.h"

namespace {

using game::Path_Line_Drow;

// The rule is a pure function of waypoint count and value, so it can be checked without a scene.
TEST(BottleSpacing, IndicesForWaypointCountAndValue) {
  struct Case {
    int L;
    float v;
    std::vector<int> indices;
  };
  // Bottles stand at multiples of L / v, cut down to whole indices. For 100 and 10.5 the spacing
  // is 9.52, which gives 9, 19, 28 and so on up to 95. For 3 and 6 it is 0.5, which gives 0, 1, 1
  // and nothing on the last waypoint. A value of 1 or less leaves no room for a bottle.
  const Case cases[] = {
      {100, 10.0f, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
      {100, 10.5f, {9, 19, 28, 38, 47, 57, 66, 76, 85, 95}},
      {1, 5.0f, {}},
      {100, 1.0f, {}},
      {100, 0.5f, {}},
      {100, 0.0f, {}},
      {100, -3.0f, {}},
      {0, 4.0f, {}},
      {10, 2.0f, {5}},
      {3, 6.0f, {0, 1, 1}},  // more divisions than waypoints stack bottles
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Path_Line_Drow::BottleIndices(c.L, c.v), c.indices) << c.L << " " << c.v;
  }
  // NaN compares false with everything, so a plain check for small values would let it through.
  EXPECT_TRUE(Path_Line_Drow::BottleIndices(100, std::nanf("")).empty());
}

// The scene has a straight path of 100 waypoints, one extra bottle position and three trackers
// that start without a path. The path component sits under a root object, so switching the root
// off and on replays its enable.
class BottleLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    // The prefab has to be registered before a layout runs, and its tag is what the test without a
    // parent counts by.
    h.engine().RegisterPrefab("GAS_GEN_OBJ", [] {
      eng::GameObject* g = eng::CreateGameObject("GAS_GEN_OBJ");
      g->SetTag("gas");
      return g;
    });
    h.Build([&] {
      root = eng::CreateGameObject("ALL_GAS_POINT_OBJ");
      eng::GameObject* p = eng::CreateGameObject("GasPath", root->transform());
      drow = p->AddComponent<Path_Line_Drow>();
      for (int i = 0; i < 100; ++i) {
        eng::GameObject* w = eng::CreateGameObject("WP", p->transform());
        // Waypoint i lies at z = 3 * i, so an index can be read off a bottle's position. The yaw
        // of 10 degrees shows whether the rotation is taken over too.
        w->transform()->SetPosition({0, 3, 3.0f * i});
        w->transform()->SetEulerAngles({0, 10.0f, 0});
        drow->_waypointsPositions.push_back(w->transform());
      }
      eng::GameObject* ex = eng::CreateGameObject("Extra", p->transform());
      ex->transform()->SetPosition({2, 3, 7});
      drow->_waypointsPositions_Extra_POS.push_back(ex->transform());
      drow->Item_Generate_Value = 10.0f;
      drow->Spawn_Parent_Obj = eng::CreateGameObject("Bottles", p->transform())->transform();
      for (int i = 0; i < 3; ++i) {
        trackers.push_back(eng::CreateGameObject("Racer")->AddComponent<game::TEST_Dist>());
      }
    });
  }

  // This reads through the parent, so it must not be called once Spawn_Parent_Obj is null.
  int BottleCount() const { return drow->Spawn_Parent_Obj->childCount(); }

  eng::Harness h;
  eng::GameObject* root = nullptr;
  Path_Line_Drow* drow = nullptr;
  std::vector<game::TEST_Dist*> trackers;
};

// The trackers have their path after the first frame, while the bottles wait 0.2 s; 0.25 s is just
// past that.
TEST_F(BottleLayout, LaysBottlesAFifthOfASecondAfterEnableAndHandsOutThePath) {
  h.Step(1);
  EXPECT_EQ(BottleCount(), 0);
  for (auto* t : trackers) EXPECT_EQ(t->path, drow->_waypointsPositions);
  h.AdvanceSeconds(0.25);
  ASSERT_EQ(BottleCount(), 10);  // nine spaced bottles and the extra one
  eng::Transform* first = drow->Spawn_Parent_Obj->GetChild(0);
  // The first bottle belongs to waypoint 10, at 10 * 3 = 30 m.
  EXPECT_FLOAT_EQ(first->position().z, 30.0f);
  EXPECT_NEAR(first->eulerAngles().y, 10.0f, 1e-3f);
  EXPECT_EQ(first->gameObject()->tag, "gas");
  // The extra bottle is laid after the spaced ones, so it is the last child, known by its x of 2.
  EXPECT_FLOAT_EQ(drow->Spawn_Parent_Obj->GetChild(9)->position().x, 2.0f);
}

TEST_F(BottleLayout, AResetClearsStandingBottlesAndLaysAFullSetAgain) {
  h.AdvanceSeconds(0.3);
  ASSERT_EQ(BottleCount(), 10);
  eng::Destroy(drow->Spawn_Parent_Obj->GetChild(3)->gameObject());  // one taken
  // Destroyed objects leave at the end of the frame, so the count drops only after a step.
  h.Step(1);
  ASSERT_EQ(BottleCount(), 9);
  root->SetActive(false);
  root->SetActive(true);
  // The remaining nine are cleared well before the new set is due, so old and new bottles never
  // mix.
  h.Step(1);
  EXPECT_EQ(BottleCount(), 0);
  h.AdvanceSeconds(0.3);
  EXPECT_EQ(BottleCount(), 10);
}

TEST_F(BottleLayout, WithoutAParentBottlesGoToTheTopAndTrackersKeepTheirPath) {
  drow->Spawn_Parent_Obj = nullptr;
  // An emptied path reveals whether this enable writes to the trackers; it must not.
  trackers[0]->path.clear();
  root->SetActive(false);
  root->SetActive(true);
  h.AdvanceSeconds(0.3);
  EXPECT_TRUE(trackers[0]->path.empty());
  // The root was toggled before the first layout was due, so exactly ten also shows that the
  // earlier enable did not lay a set of its own.
  EXPECT_EQ(eng::engine().FindGameObjectsWithTag("gas").size(), 10u);
}

TEST(SplinePathShape, PointsRotationsAndLoop) {
  eng::Harness h;
  game::SplinePath* p = nullptr;
  h.Build([&] {
    p = eng::CreateGameObject("Path")->AddComponent<game::SplinePath>();
    p->SetPoints({{0, 3, 0}, {0, 3, 20}, {20, 3, 40}, {40, 3, 40}});
  });
  EXPECT_NEAR(glm::distance(p->GetPointAtDistance(0), eng::Vec3(0, 3, 0)), 0.0f, 1e-4f);
  const float len = p->length();
  EXPECT_GT(len, 20.0f + 28.28f);  // at least the chords
  EXPECT_LT(len, 75.0f);
  // The distance stops a millimetre short of the length, because the path loops and a distance
  // past the end counts from the start again.
  EXPECT_NEAR(glm::distance(p->GetPointAtDistance(len - 1e-3f), eng::Vec3(40, 3, 40)), 0.0f, 0.01f);
  EXPECT_NEAR(glm::distance(p->GetPointAtDistance(len + 5.0f), p->GetPointAtDistance(5.0f)), 0.0f,
              1e-3f);
  // Facing along the travel: +Z at the start, +X at the end.
  EXPECT_NEAR(p->GetDirectionAtDistance(1.0f).z, 1.0f, 0.02f);
  EXPECT_NEAR(p->GetDirectionAtDistance(len - 0.5f).x, 1.0f, 0.02f);
  eng::Vec3 f = p->GetRotationAtDistance(len * 0.5f) * eng::Vec3(0, 0, 1);
  EXPECT_NEAR(glm::dot(f, p->GetDirectionAtDistance(len * 0.5f)), 1.0f, 1e-3f);
  // Moving the path object moves the curve.
  p->transform()->SetPosition({100, 0, 0});
  EXPECT_NEAR(p->GetPointAtDistance(0).x, 100.0f, 1e-4f);
  // A NaN distance must still give a usable point, here one with the start's x.
  EXPECT_NEAR(p->GetPointAtDistance(std::nanf("")).x, 100.0f, 1e-4f);
}

}  // namespace
