#include "game/controller/autopilot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::Vec3;

std::vector<Vec3> StraightAlongZ(int n, float spacing) {
  std::vector<Vec3> w;
  for (int i = 0; i < n; ++i) w.emplace_back(0.0f, 3.0f, i * spacing);
  return w;
}

TEST(Autopilot, SteersTowardsThePathAhead) {
  const auto path = StraightAlongZ(20, 5.0f);
  struct Case {
    const char* what;
    Vec3 position;
    float yaw;
    float sign;  // expected sign of the stick, 0 for centred
  };
  const Case cases[] = {
      {"on the line, facing along it", {0, 3, 2}, 0.0f, 0.0f},
      {"left of the line", {-2, 3, 2}, 0.0f, 1.0f},
      {"right of the line", {2, 3, 2}, 0.0f, -1.0f},
      {"on the line, turned left", {0, 3, 2}, -30.0f, 1.0f},
      {"on the line, turned right", {0, 3, 2}, 40.0f, -1.0f},
  };
  for (const Case& c : cases) {
    game::AutopilotState st;
    const float v = game::SteerValue(path, c.position, c.yaw, st);
    EXPECT_GE(v, -1.0f) << c.what;
    EXPECT_LE(v, 1.0f) << c.what;
    if (c.sign == 0.0f) {
      EXPECT_NEAR(v, 0.0f, 1e-4f) << c.what;
    } else {
      EXPECT_GT(v * c.sign, 0.05f) << c.what;
    }
  }
}

TEST(Autopilot, PassesWaypointsAndAimsAtTheNextBend) {
  // Along z, then a right-angle bend to +x at z = 20.
  std::vector<Vec3> path{{0, 3, 0}, {0, 3, 10}, {0, 3, 20}, {10, 3, 20}, {20, 3, 20}};
  game::AutopilotState st;
  game::SteerValue(path, {0, 3, 12}, 0.0f, st);
  EXPECT_EQ(st.nextWaypoint, 2u) << "waypoints behind the character are skipped";
  // Close to the bend the look-ahead point lies round the corner: steer right.
  const float v = game::SteerValue(path, {0, 3, 18}, 0.0f, st);
  EXPECT_GT(v, 0.3f);
  // Past the end the last waypoint stays the target.
  game::SteerValue(path, {30, 3, 20}, 90.0f, st);
  EXPECT_EQ(st.nextWaypoint, path.size() - 1);
}

TEST(Autopilot, FailModeTurnsOffTheTrack) {
  const auto path = StraightAlongZ(20, 5.0f);
  game::AutopilotState st;
  const float v = game::SteerValue(path, {0, 3, 2}, 0.0f, st, game::AutopilotMode::Fail);
  EXPECT_EQ(v, 1.0f) << "a hard turn to the side of the path";
  // Once square to the path it runs straight on, off the side.
  EXPECT_NEAR(game::SteerValue(path, {0, 3, 2}, 90.0f, st, game::AutopilotMode::Fail), 0.0f, 1e-4f);
}

TEST(Autopilot, EmptyPathOrMissingControllerLeavesTheStickAlone) {
  game::AutopilotState st;
  EXPECT_EQ(game::SteerValue({}, {0, 0, 0}, 0.0f, st), 0.0f);
  EXPECT_EQ(game::SteerTowardsPath(nullptr, StraightAlongZ(3, 1.0f), st), 0.0f);
  // A degenerate path of one point under the character.
  EXPECT_EQ(game::SteerValue({{0, 3, 0}}, {0, 3, 0}, 0.0f, st), 0.0f);
}

}  // namespace
