// Opponents riding their spline paths: drawn speeds, placement, gas in the air, bottles, the stop
// at a win marker and the names written at their rank.
#include <gtest/gtest.h>

#include <map>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/harness.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "engine/render/components.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/race/ai_path_follower.h"
#include "game/race/distance_tracker.h"
#include "game/race/spline_path.h"
#include "support/race_parts.h"

namespace {

using game::AIPathFollower;

// The pose function does nothing because the tests look only at the name of the current clip.
eng::AnimationClip Clip(const char* name) {
  eng::AnimationClip c;
  c.name = name;
  c.pose = [](float, eng::Transform&) {};
  return c;
}

// One opponent on a straight path along z, with ground under its first part. The follower gets its
// path by the tag in AI_PATH_ID and the other parts as references. The race has not started after
// SetUp, so a test sets the phase to Racing when it wants movement.
class Opponents : public ::testing::Test {
 protected:
  void SetUp() override {
    h.set_frameTime(0.02);
    eng::InstallPhysics(h.engine());
    // The layer number must match the one given to the ground object below.
    h.engine().SetLayerName(8, "Ground");
    test::Rewire(area, [](game::RaceScene& r, auto&) {
      r.ALL_AI_PlayerName = {"Ava", "Bo", "Cy"};
      // The number of rewards sets the size of the finisher table that the name test reads.
      r.Win_Reward_Value_Default.assign(6, 0.0f);  // six finishing places
    });
    game::Ctx().area = &area;
    // Replaces the burst effect with an empty object and counts how often it is asked for.
    h.engine().RegisterPrefab("MagicExplosionFire_Collect", [this] {
      ++bursts;
      return eng::CreateGameObject("Burst");
    });
    h.Build([&] {
      eng::GameObject* pathObj = eng::CreateGameObject("Path");
      pathObj->SetTag("AI_PATH_1");
      path = pathObj->AddComponent<game::SplinePath>();
      // Evenly spaced points on a line make the distance travelled equal to z, which the position
      // checks rely on.
      path->SetPoints({{0, 3.05f, 0}, {0, 3.05f, 50}, {0, 3.05f, 100}});
      // Ground under the first 20 m only; water after that.
      eng::GameObject* ground = eng::CreateGameObject("Ground");
      ground->layer = 8;
      ground->transform()->SetPosition({0, 1.0f, 7.5f});
      // The box reaches from z = -5 to 20, and its top is at y = 3, just 0.05 below the path.
      ground->AddComponent<eng::BoxCollider>()->set_size({8, 4, 25});
      spawn = eng::CreateGameObject("Spawn");
      spawn->transform()->SetPosition({0, 3.05f, 0});

      ai = eng::CreateGameObject("Opponent");
      anim = ai->AddComponent<eng::Animation>();
      // Names must match those the follower asks for: waiting, running, floating and the dance at
      // the end.
      for (const char* n : {"idle", "running", "Idle_fly", "dance"}) anim->AddClip(Clip(n));
      balloon = eng::CreateGameObject("Balloon", ai->transform());
      animator = balloon->AddComponent<eng::Animator>();
      gauge = eng::CreateGameObject("Gauge", ai->transform());
      label = ai->AddComponent<eng::TextMesh>();
      tracker = ai->AddComponent<game::TEST_Dist>();
      follower = ai->AddComponent<AIPathFollower>();
      follower->AI_PATH_ID = "AI_PATH_1";
      follower->Spwan_POS = spawn;
      follower->AI_Player_Anim = anim;
      follower->Balloon = balloon;
      follower->gasCylinder = gauge;
      follower->OP_Name_3D = label;
    });
    h.Step(1);
  }
  // Declared ahead of the other data members, so it is destroyed after the harness and the play
  // area whose address it holds.
  game::ScopedContext context;  // the test's own game context, gone with the test

  // Switching off and on runs the enable work again: a new speed is drawn and the opponent goes
  // back to its spawn.
  void Restart() {
    ai->SetActive(false);
    ai->SetActive(true);
  }

  eng::Harness h;
  game::playArea area;
  int bursts = 0;
  game::SplinePath* path = nullptr;
  eng::GameObject* spawn = nullptr;
  eng::GameObject* ai = nullptr;
  eng::Animation* anim = nullptr;
  eng::GameObject* balloon = nullptr;
  eng::Animator* animator = nullptr;
  eng::GameObject* gauge = nullptr;
  eng::TextMesh* label = nullptr;
  game::TEST_Dist* tracker = nullptr;
  AIPathFollower* follower = nullptr;
};

// Draws 2 and 3 share a speed, which is why 6.0 comes up twice as often as the others.
TEST(OpponentSpeed, DrawMapsToThreeSpeeds) {
  const std::pair<int, float> table[] = {{0, 5.8f}, {1, 5.85f}, {2, 6.0f}, {3, 6.0f}};
  for (auto [r, v] : table) EXPECT_FLOAT_EQ(AIPathFollower::SpeedForDraw(r), v) << r;
}

TEST_F(Opponents, EveryEnableDrawsOneOfThreeSpeedsWithSixTwiceAsLikely) {
  std::map<float, int> seen;
  const int draws = 800;
  for (int i = 0; i < draws; ++i) {
    // No frame is run in this loop, so the speed must be drawn in the enabling itself.
    Restart();
    ++seen[follower->speed];
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen.count(5.8f) && seen.count(5.85f) && seen.count(6.0f));
  // With 800 draws, chance moves the shares by under 0.02 in a typical run, so these margins
  // rarely fail while still telling a half from a third.
  EXPECT_NEAR(seen[6.0f] / double(draws), 0.5, 0.06);
  EXPECT_NEAR(seen[5.8f] / double(draws), 0.25, 0.05);
}

TEST_F(Opponents, WaitsAtTheSpawnUntilTheRaceStartsThenRidesThePath) {
  // The spawn is moved behind the path's start, so waiting there cannot be mistaken for standing
  // at distance 0.
  spawn->transform()->SetPosition({0, 3.05f, -2});
  Restart();
  EXPECT_FLOAT_EQ(ai->transform()->position().z, -2.0f);
  EXPECT_EQ(anim->currentClip(), "idle");
  h.Step(20);
  EXPECT_FLOAT_EQ(follower->distanceTravelled, 0.0f);
  EXPECT_FLOAT_EQ(ai->transform()->position().z, -2.0f);

  area.SetPhase(game::RacePhase::Racing);
  const auto s0 = eng::time().fixedStepCount;
  h.Step(50);
  // Time is taken from the physics steps that ran, as the frame count need not match them exactly.
  const float t = static_cast<float>(eng::time().fixedStepCount - s0) * 0.02f;
  EXPECT_NEAR(follower->distanceTravelled, follower->speed * t, 1e-3f);
  EXPECT_NEAR(ai->transform()->position().z, follower->distanceTravelled, 0.05f);
  EXPECT_NEAR(ai->transform()->eulerAngles().y, 0.0f, 0.5f);
  EXPECT_EQ(anim->currentClip(), "running");
}

TEST_F(Opponents, PathLoopsPastItsEnd) {
  EXPECT_NEAR(path->length(), 100.0f, 0.01f);
  // Distances wrap by the length of 100 in both directions: 130 becomes 30 and -10 becomes 90.
  EXPECT_NEAR(path->GetPointAtDistance(130.0f).z, 30.0f, 0.01f);
  EXPECT_NEAR(path->GetPointAtDistance(-10.0f).z, 90.0f, 0.01f);
}

TEST_F(Opponents, KeepsGasOnTheGroundAndLosesTwoPerSecondInTheAir) {
  area.SetPhase(game::RacePhase::Racing);
  Restart();
  h.Step(50);  // about 6 m: over the ground
  EXPECT_TRUE(follower->isGrounded());
  EXPECT_FLOAT_EQ(follower->aiGas(), 2.0f);
  EXPECT_TRUE(animator->GetBool("decrement"));

  // Writing the distance puts the opponent past the end of the ground at z = 20. The two frames
  // after it let the move and the ground check catch up.
  follower->distanceTravelled = 30.0f;  // over the water
  h.Step(2);
  ASSERT_FALSE(follower->isGrounded());
  const float g0 = follower->aiGas();
  const auto s0 = eng::time().fixedStepCount;
  h.Step(25);
  const float t = static_cast<float>(eng::time().fixedStepCount - s0) * 0.02f;
  EXPECT_NEAR(follower->aiGas(), g0 - 2.0f * t, 1e-3f);
  EXPECT_TRUE(animator->GetBool("increment"));
  EXPECT_FALSE(animator->GetBool("decrement"));
  EXPECT_EQ(anim->currentClip(), "Idle_fly");

  // A supply of 2 at 2 per second lasts about 50 steps, so it is long gone after these. The
  // opponent is then at about z = 45, still over water.
  h.Step(100);
  EXPECT_LE(follower->aiGas(), 0.0f);
  // A step costs 0.04, so the gas ends less than one step below zero and no longer falls.
  EXPECT_GT(follower->aiGas(), -0.05f);
  EXPECT_TRUE(animator->GetBool("decrement"));
  EXPECT_FALSE(animator->GetBool("increment"));
  EXPECT_FLOAT_EQ(follower->gaugeLength(), std::min(follower->aiGas() * 0.3f, 3.0f));
}

TEST_F(Opponents, TakesBottlesAndStopsForGoodAtAWinMarker) {
  eng::GameObject* bottle = nullptr;
  eng::GameObject* marker = nullptr;
  // The tags tell the follower what it touched. The trigger handler is called directly, so the
  // objects need not overlap with the opponent.
  h.Build([&] {
    bottle = eng::CreateGameObject("GAS_GEN_OBJ");
    bottle->SetTag("gas");
    bottle->AddComponent<eng::BoxCollider>()->set_isTrigger(true);
    marker = eng::CreateGameObject("WinMarker");
    marker->SetTag("win");
    marker->AddComponent<eng::BoxCollider>()->set_isTrigger(true);
  });
  // Before the start nothing is taken.
  follower->OnTriggerEnter(*bottle->GetComponent<eng::Collider>());
  EXPECT_FLOAT_EQ(follower->aiGas(), 2.0f);

  area.SetPhase(game::RacePhase::Racing);
  follower->OnTriggerEnter(*bottle->GetComponent<eng::Collider>());
  // A bottle adds 1 to the starting 2.
  EXPECT_FLOAT_EQ(follower->aiGas(), 3.0f);
  EXPECT_EQ(bursts, 1);
  // Destruction is deferred, so the bottle can still be asked about here; the next frame removes
  // it.
  EXPECT_TRUE(bottle->destroyPending());
  h.Step(1);

  h.Step(30);
  // Keeps the heading before the stop, because the opponent turns by 180 degrees to dance.
  // DeltaAngle compares the two without trouble where angles wrap around.
  const float yaw = ai->transform()->eulerAngles().y;
  follower->OnTriggerEnter(*marker->GetComponent<eng::Collider>());
  EXPECT_TRUE(follower->gameOver);
  EXPECT_EQ(anim->currentClip(), "dance");
  EXPECT_NEAR(eng::math::DeltaAngle(yaw + 180.0f, ai->transform()->eulerAngles().y), 0.0f, 1e-3f);
  const eng::Vec3 stopped = ai->transform()->position();
  const float d = follower->distanceTravelled;
  // The race is still on, so gameOver alone must hold the opponent in place.
  h.Step(30);
  EXPECT_FLOAT_EQ(follower->distanceTravelled, d);
  EXPECT_EQ(ai->transform()->position(), stopped);
}

TEST_F(Opponents, WritesItsNameAtItsRankOnceASecond) {
  Restart();
  const std::string name = follower->AI_PlayerName;
  EXPECT_TRUE(name == "Ava" || name == "Bo" || name == "Cy") << name;
  EXPECT_EQ(label->text, name);

  // Rank 0 means not ranked yet, so the table stays empty. The extra 0.1 s makes sure that at
  // least one write was due.
  tracker->RANK_NUMBER = 0;
  h.AdvanceSeconds(1.1);
  for (const std::string& s : area.finisherNames()) EXPECT_EQ(s, "");

  tracker->RANK_NUMBER = 3;
  h.AdvanceSeconds(1.0);
  // Ranks count from 1 and the table from 0, so rank 3 lands in entry 2.
  EXPECT_EQ(area.finisherNames()[2], name);
  EXPECT_EQ(area.finisherNames()[0], "");

  // A rank beyond the table is skipped.
  tracker->RANK_NUMBER = 9;
  h.AdvanceSeconds(1.0);
  // The table keeps its six entries and does not grow to fit rank 9.
  EXPECT_EQ(area.finisherNames().size(), 6u);
}

// What the opponent drives may be destroyed mid-race (a level rebuilt, a look swapped): each
// part gone is skipped, and without its path it stops where it is.
TEST_F(Opponents, ThePartsItDrivesMayBeDestroyedMidRace) {
  Restart();
  area.SetPhase(game::RacePhase::Racing);
  h.Step(10);
  eng::Destroy(balloon);
  eng::Destroy(gauge);
  eng::Destroy(label);
  eng::Destroy(anim);
  h.Step();
  EXPECT_FALSE(follower->Balloon);
  EXPECT_FALSE(follower->gasCylinder);
  EXPECT_FALSE(follower->OP_Name_3D);
  EXPECT_FALSE(follower->AI_Player_Anim);
  const float before = follower->distanceTravelled;
  h.Step(25);
  EXPECT_GT(follower->distanceTravelled, before) << "it rides on without them";
  // The enable work also touches these parts, so it has to cope with their absence just as the
  // steps do.
  Restart();  // enabling again with them gone
  EXPECT_FALSE(follower->Balloon);

  area.SetPhase(game::RacePhase::Racing);
  h.Step(10);
  eng::Destroy(path->gameObject());
  // The object still exists until the next frame, so its tag can be removed here. Without the tag,
  // a search for AI_PATH_1 cannot bring the dying path back.
  path->gameObject()->SetTag("Untagged");
  h.Step();
  EXPECT_FALSE(follower->splinePath);
  const float stopped = follower->distanceTravelled;
  h.Step(25);
  EXPECT_FLOAT_EQ(follower->distanceTravelled, stopped);
}

TEST_F(Opponents, WithoutAPathItNeverMoves) {
  // SetUp has already let the follower find its path, so both the tag and the stored reference are
  // cleared before it is enabled again.
  path->gameObject()->SetTag("Untagged");
  follower->splinePath = nullptr;
  Restart();
  area.SetPhase(game::RacePhase::Racing);
  h.Step(20);
  EXPECT_FLOAT_EQ(follower->distanceTravelled, 0.0f);
}

}  // namespace
