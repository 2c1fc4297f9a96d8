// A path remembers where along its samples it was last asked about; any sequence of distances must
// give exactly what a path asked for the first time gives.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/harness.h"
#include "game/race/spline_path.h"

namespace {

bool SameBits(eng::Vec3 a, eng::Vec3 b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(PathCursor, AnyOrderOfDistancesGivesTheFreshAnswer) {
  eng::Harness h;
  const std::vector<eng::Vec3> points = {{0, 3, 0},   {4, 3, 20}, {-3, 4, 45},  {10, 3, 60},
                                         {12, 3, 61}, {0, 3, 90}, {0, 3, 90.5f}};
  game::SplinePath* kept = nullptr;
  h.Build([&] {
    kept = eng::CreateGameObject("Kept")->AddComponent<game::SplinePath>();
    kept->SetPoints(points);
  });
  const float length = kept->length();
  std::vector<float> asked;
  for (float d = 0.0f; d < length * 1.5f; d += 0.097f) {  // riding, past the end and round again
    asked.push_back(d);
    asked.push_back(d - 0.25f);  // the chord a rider's heading is read from
    asked.push_back(d + 0.25f);
  }
  for (float d : {length, length - 1e-3f, 0.0f, -5.0f, 1e6f, 37.5f, 2.0f, 89.0f, 0.001f}) {
    asked.push_back(d);  // jumps back and forth, the very end, before the start
  }
  for (float d : asked) {
    game::SplinePath* fresh = nullptr;
    h.Build([&] {
      fresh = eng::CreateGameObject("Fresh")->AddComponent<game::SplinePath>();
      fresh->SetPoints(points);
    });
    ASSERT_TRUE(SameBits(kept->GetPointAtDistance(d), fresh->GetPointAtDistance(d))) << d;
    const eng::Vec3 a = kept->GetDirectionAtDistance(d), b = fresh->GetDirectionAtDistance(d);
    ASSERT_TRUE(SameBits(a, b)) << d;
    eng::engine().DestroyImmediate(fresh->gameObject());
  }
}

}  // namespace
