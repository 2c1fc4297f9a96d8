// Distance tracking, ranking passes and the win markers' multipliers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/harness.h"
#include "engine/physics/physics.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/race/distance_tracker.h"
#include "game/race/rank_manager.h"
#include "game/race/win_reward_check.h"

namespace {

// Checks how racers' remaining distances are measured, how those distances become ranks and how
// win markers set the reward multiplier. The fixture lays twenty waypoints ten metres apart along
// z, and each racer made from it starts with that path in its tracker. Stepping the harness moves
// time on, so trackers measure and ranks follow, while some tests call the ranking pass directly
// to look at it alone. The race phase and the win live in one play area that the components reach
// through the game context, so that pointer is set before anything is built. Expected values are
// worked out by hand from the positions.
class Standings : public ::testing::Test {
 protected:
  void SetUp() override {
    game::Ctx().area = &area;
    h.Build([&] {
      for (int i = 0; i < 20; ++i) {
        eng::GameObject* w = eng::CreateGameObject("WP_" + std::to_string(i));
        // The waypoints run from z = 0 to z = 190 at height 3. Racers placed at x = 0 and the same
        // height are therefore a plain difference in z away from each of them.
        w->transform()->SetPosition({0, 3, 10.0f * i});
        path.push_back(w->transform());
      }
      manager = eng::CreateGameObject("Rank_Manager")->AddComponent<game::Rank_Manager>();
    });
  }
  game::ScopedContext context;  // the test's own game context, gone with the test

  // Builds one racer with its own copy of the waypoint list, so a test may clear or replace a
  // racer's path without touching another's. The tag is set before the tracker is added.
  game::TEST_Dist* Racer(const char* name, eng::Vec3 at, bool player = false) {
    game::TEST_Dist* t = nullptr;
    h.Build([&] {
      eng::GameObject* g = eng::CreateGameObject(name);
      if (player) g->SetTag("Player");
      g->transform()->SetPosition(at);
      t = g->AddComponent<game::TEST_Dist>();
      t->path = path;
    });
    return t;
  }

  eng::Harness h;
  game::playArea area;
  std::vector<eng::Ref<eng::Transform>> path;
  game::Rank_Manager* manager = nullptr;
};

// A rank is the number of racers whose distance is no greater than one's own, oneself included.
// With 30, 30 and 50 both leaders count two and share rank 2, nobody gets rank 1, and the last
// counts three.
TEST_F(Standings, RankPassesByRemainingDistanceWithTiesTakingTheWorseRank) {
  struct Case {
    std::vector<float> remaining;
    std::vector<int> ranks;
  };
  const Case cases[] = {
      {{40.0f, 12.5f, 90.0f}, {2, 1, 3}},
      {{30.0f, 30.0f, 50.0f}, {2, 2, 3}},
      {{5.0f, 5.0f, 5.0f}, {3, 3, 3}},
      {{70.0f}, {1}},
  };
  for (const Case& c : cases) {
    std::vector<game::TEST_Dist*> racers;
    for (size_t i = 0; i < c.remaining.size(); ++i) {
      racers.push_back(Racer("R", {100, 0, 0}));
    }
    for (auto* r : racers) r->path.clear();  // keep the values set below
    for (size_t i = 0; i < racers.size(); ++i) racers[i]->Remain_Distance = c.remaining[i];
    manager->RankPass();
    for (size_t i = 0; i < racers.size(); ++i) EXPECT_EQ(racers[i]->RANK_NUMBER, c.ranks[i]) << i;
    // Removed at once, so the next case's pass counts only its own racers; leftovers would push
    // the ranks up.
    for (auto* r : racers) eng::engine().DestroyImmediate(r->gameObject());
  }
}

// From (3, 3, 4) the waypoint at z = 30 is about 26.2 m away and the one at z = 40 about 36.1 m.
// With a reach of 30 m the tracker therefore settles on index 4.
TEST_F(Standings, RemainingDistanceFollowsThePolyline) {
  game::TEST_Dist* t = Racer("R", {3, 3, 4});
  h.Step(1);
  // currentPoint moves to the first waypoint out of reach, one per frame.
  h.Step(5);
  EXPECT_EQ(t->currentPoint, 4);
  // The leg to waypoint 4 plus the fifteen gaps of 10 m from index 4 to index 19.
  const float expect = glm::distance(eng::Vec3(3, 3, 4), eng::Vec3(0, 3, 40)) + 150.0f;
  EXPECT_NEAR(t->Remain_Distance, expect, 1e-3f);
  EXPECT_FALSE(t->targetReached());
}

TEST_F(Standings, TrailingRacersCatchUpWaypointsTheLeaderTakesOneByOne) {
  // Only waypoints 7 and 9 lie within reach of the racers; 5 does not.
  std::vector<eng::Ref<eng::Transform>> custom;
  h.Build([&] {
    for (int i = 0; i < 12; ++i) {
      eng::GameObject* w = eng::CreateGameObject("C_" + std::to_string(i));
      bool near = i == 7 || i == 9;
      // Waypoints 7 and 9 stand at z = 87 and 89, within 30 m of racers at z = 80; the others are
      // 500 m off to the side.
      w->transform()->SetPosition(near ? eng::Vec3(0, 3, 80.0f + i) : eng::Vec3(500, 3, 10.0f * i));
      custom.push_back(w->transform());
    }
  });
  game::TEST_Dist* trailing = Racer("T", {0, 3, 80});
  game::TEST_Dist* leader = Racer("L", {0, 3, 80});
  for (auto* t : {trailing, leader}) {
    t->path = custom;
    t->currentPoint = 5;
  }
  trailing->RANK_NUMBER = 2;
  leader->RANK_NUMBER = 1;
  h.Step(1);
  // A trailing racer takes the farthest index in reach, passing over 8, which is out of reach. The
  // leader tests only its current waypoint, 5, and so stays there.
  EXPECT_EQ(trailing->currentPoint, 9);
  EXPECT_EQ(leader->currentPoint, 5);
}

TEST_F(Standings, PlayerWithinFiveOfTheEndWinsAndTheRanksFreeze) {
  game::TEST_Dist* player = Racer("Player", {0, 3, 0}, true);
  game::TEST_Dist* other = Racer("AI", {0, 3, 20});
  area.SetPhase(game::RacePhase::Racing);
  auto walk = [&](game::TEST_Dist* t, float from, float to) {
    // Five metres a frame against gaps of ten lets currentPoint, which moves one waypoint a frame,
    // keep up with the racer.
    for (float z = from; z <= to; z += 5.0f) {
      t->transform()->SetPosition({0, 3, z});
      h.Step(1);
    }
  };
  // Long enough for a ranking pass: the opponent starts 20 m ahead, so the player is second.
  h.AdvanceSeconds(0.5);
  EXPECT_EQ(player->RANK_NUMBER, 2);
  EXPECT_EQ(other->RANK_NUMBER, 1);

  // The opponent reaching the end does not win the race.
  walk(other, 20, 188);
  EXPECT_TRUE(other->targetReached());
  EXPECT_FALSE(area.IS_gameWin);

  // At z = 180 the last waypoint is still 10 m away; the move to 186 leaves 4 m, inside the limit
  // of 5.
  walk(player, 0, 180);
  EXPECT_FALSE(area.IS_gameWin);
  player->transform()->SetPosition({0, 3, 186});
  h.Step(1);
  EXPECT_TRUE(area.IS_gameWin);
  EXPECT_TRUE(player->targetReached());
  EXPECT_EQ(player->RANK_NUMBER, 2);

  // No pass runs while the race is won, whatever the distances do.
  const float frozen = player->Remain_Distance;
  // This would put the opponent far behind if a pass ran. Its tracker has already reached the end
  // and no longer writes its distance, so the value stays.
  other->Remain_Distance = 1000.0f;
  player->transform()->SetPosition({0, 3, 100});
  h.AdvanceSeconds(1.0);
  // The player now stands 90 m from the end, but a tracker that has reached it keeps its last
  // distance.
  EXPECT_FLOAT_EQ(player->Remain_Distance, frozen);
  EXPECT_EQ(player->RANK_NUMBER, 2);
  area.SetPhase(game::RacePhase::Racing);  // the win undone: ranking resumes
  h.AdvanceSeconds(0.3);
  EXPECT_EQ(player->RANK_NUMBER, 1);
}

// A waypoint destroyed while a tracker heads along the path (a level unloaded under it) leaves the
// path; it is never read again (this read freed memory before).
TEST(TrackerWaypoints, ADestroyedWaypointLeavesThePath) {
  struct Case {
    const char* name;
    float racerZ;                // the racer's place on the z axis; waypoints at 100 and 200
    std::vector<int> destroyed;  // waypoint indices
    size_t left;                 // waypoints still in the path
    int currentPoint;            // afterwards
    float remain;                // metres, afterwards
  };
  // In the first frame the racer at 90 is within reach of the waypoint at 100 and moves on to
  // index 1. Once waypoint 0 is gone that index drops to 0, and 200 - 90 leaves 110 m. With both
  // gone, the 200 m measured before remain.
  const Case cases[] = {
      {"the next one", 0.0f, {0}, 1, 0, 200.0f},
      {"the last one", 0.0f, {1}, 1, 0, 100.0f},
      {"one already passed", 90.0f, {0}, 1, 0, 110.0f},
      {"both: the distance stays as it was", 0.0f, {0, 1}, 0, 0, 200.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Harness h;
    std::vector<eng::GameObject*> wps;
    game::TEST_Dist* t = nullptr;
    h.Build([&] {
      for (float z : {100.0f, 200.0f}) {
        wps.push_back(eng::CreateGameObject("WP"));
        wps.back()->transform()->SetPosition({0, 3, z});
      }
      eng::GameObject* g = eng::CreateGameObject("Racer");
      g->transform()->SetPosition({0, 3, c.racerZ});
      t = g->AddComponent<game::TEST_Dist>();
      for (eng::GameObject* w : wps) t->path.push_back(w->transform());
    });
    h.Step(1);
    for (int i : c.destroyed) eng::Destroy(wps[static_cast<size_t>(i)]);
    h.Step(2);  // removed at the end of the first frame, tracked without it in the second
    EXPECT_EQ(t->path.size(), c.left);
    EXPECT_EQ(t->currentPoint, c.currentPoint);
    EXPECT_FLOAT_EQ(t->Remain_Distance, c.remain);
  }
}

TEST_F(Standings, TrackerWithoutWaypointsKeepsItsDistance) {
  game::TEST_Dist* t = Racer("R", {0, 3, 0});
  t->path.clear();
  t->Remain_Distance = 77.0f;
  h.Step(3);
  EXPECT_FLOAT_EQ(t->Remain_Distance, 77.0f);
}

TEST_F(Standings, TrackerThatSitsTheRaceOutIsNotRanked) {
  game::TEST_Dist* a = Racer("A", {0, 3, 0});
  game::TEST_Dist* b = Racer("B", {0, 3, 50});
  // Both trackers measure first. With B still active and 50 m ahead, A would be second.
  h.Step(2);
  b->gameObject()->SetActive(false);
  manager->RankPass();
  EXPECT_EQ(a->RANK_NUMBER, 1);
}

TEST(WinMarkers, FirstFlagSetGivesTheMultiplier) {
  struct Case {
    bool f[6];
    int m;
  };
  const Case cases[] = {
      {{true, false, false, false, false, false}, 1},
      {{false, true, false, false, true, false}, 2},
      {{false, false, true, false, false, false}, 4},
      {{false, false, false, true, false, true}, 6},
      {{false, false, false, false, true, false}, 8},
      {{false, false, false, false, false, true}, 10},
      {{false, false, false, false, false, false}, 0},
  };
  eng::Harness h;
  game::playArea area;
  game::Ctx().area = &area;
  eng::GameObject* other = nullptr;
  game::Win_Reward_Check* check = nullptr;
  h.Build([&] {
    other = eng::CreateGameObject("AnyRacer");
    other->AddComponent<eng::SphereCollider>();
    check = eng::CreateGameObject("Marker")->AddComponent<game::Win_Reward_Check>();
  });
  for (const Case& c : cases) {
    // No marker gives 7, so finding it afterwards shows that a marker without flags leaves the
    // multiplier alone.
    area.SetRewardMultiply(7);
    check->Win_1X = c.f[0];
    check->Win_2X = c.f[1];
    check->Win_4X = c.f[2];
    check->Win_6X = c.f[3];
    check->Win_8X = c.f[4];
    check->Win_10X = c.f[5];
    check->OnTriggerEnter(*other->GetComponent<eng::Collider>());
    EXPECT_EQ(area.rewardMultiply(), c.m == 0 ? 7 : c.m);
  }
  // The play area is local to this test, so the context must not keep pointing at it.
  game::Ctx().area = nullptr;
}

}  // namespace
