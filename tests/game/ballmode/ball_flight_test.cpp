// The batting station, the ball and the goal and water volumes in a small physics scene: one
// frame is one 0.02 s physics step, the store is in memory, no race controller is present.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/harness.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "engine/storage/store.h"
#include "game/ballmode/ball_collide_check.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/ballmode/goal_and_water.h"
#include "game/flow/saved_keys.h"
#include "game/shop/selected_apply.h"

namespace {

using eng::GameObject;
using eng::Vec3;
using game::Ball_Collide_Check;
using game::Ball_Generate_Manager;

// Builds the smallest ball that the tests need. SetUp registers it as the station's prefab, and
// the goal and water test also calls it directly to get fresh balls that no station launched.
GameObject* TestBall() {
  GameObject* b = eng::CreateGameObject("BALL");
  b->SetTag("BALL");
  b->AddComponent<eng::Rigidbody>()->set_mass(1.6f);
  b->AddComponent<eng::SphereCollider>()->set_radius(0.5f);
  b->AddComponent<Ball_Collide_Check>();
  return b;
}

// SetUp builds the scene in a fixed order: the engine is made current, physics installed and the
// prefab registered before any object is created. The three raw pointers are handles into that
// scene, and the fixture never deletes them.
class BallFlight : public ::testing::Test {
 protected:
  eng::Harness h{0.02};
  eng::ScopedStore store;
  Ball_Generate_Manager* station = nullptr;
  GameObject* arrow = nullptr;
  GameObject* ground = nullptr;

  void SetUp() override {
    h.engine().MakeCurrent();
    eng::InstallPhysics(h.engine());
    h.engine().RegisterPrefab("Test_Ball", [] { return TestBall(); });
    // Only the power is stored here. The other upgrades stay unset, so tests that need levels must
    // store them and then reset the station.
    store.get().SetFloat(game::keys::UPG_POWER, 100.0f);
    ground = eng::CreateGameObject("Ground");
    // The box is 2 high and centred at -1, so its top face lies at y = 0, one unit below the
    // station.
    ground->transform()->SetPosition(Vec3(0, -1, 0));
    ground->AddComponent<eng::BoxCollider>()->set_size(Vec3(400, 2, 4000));
    arrow = eng::CreateGameObject("Target_Arrow");
    GameObject* s = eng::CreateGameObject("Station");
    s->transform()->SetPosition(Vec3(0, 1, 0));
    // The 30 degree tilt leaves cos 30 = 0.87 of the launch direction along z, which is why the
    // launch test can ask for more than 0.8.
    s->transform()->SetEulerAngles(Vec3(-30, 0, 0));
    station = s->AddComponent<Ball_Generate_Manager>();
    station->Ball_Prefeb = eng::Prefab{"Test_Ball"};
    station->Target_Arrow = arrow;
    h.Step(1);  // first run: the station resets itself
  }
  // The time scale is reached through a global accessor and a launch changes it, so it is put back
  // here even when a test leaves in mid-flight.
  void TearDown() override { eng::time().timeScale = 1.0f; }

  void Aim(float rawYaw) {
    arrow->transform()->SetLocalEulerAngles(Vec3(0, rawYaw, 0));
    h.Step(1);  // read in the next physics step
  }
  // Returns null when the station holds no ball, so call it after Ball_Generate and before the
  // ball is gone.
  Ball_Collide_Check* Ball() const {
    GameObject* b = station->TEMP_BALL.get();
    return b ? b->GetComponent<Ball_Collide_Check>() : nullptr;
  }
  // Fills in just the object and its transform. The tests pass the result straight to
  // OnCollisionEnter, which fixes the moment and number of hits without waiting for physics to
  // produce them.
  static eng::Collision With(GameObject* o) {
    eng::Collision c;
    c.gameObject = o;
    c.transform = o->transform();
    return c;
  }
};

TEST_F(BallFlight, LaunchGoesStraightDownTheFieldWhateverTheAim) {
  Vec3 dirs[2];
  const float yaws[2] = {3.0f, 357.0f};  // aims +0.9 and -0.9: both perfect, equal force
  for (int i = 0; i < 2; ++i) {
    Aim(yaws[i]);
    EXPECT_NE(station->aim(), 0.0f);
    station->Ball_Generate();
    // Yaw may read as 0 or just under 360 for the same heading, so the difference is taken around
    // the circle.
    EXPECT_NEAR(eng::math::DeltaAngle(station->transform()->localEulerAngles().y, 0.0f), 0.0f,
                1e-3f);
    // The launch shows up in the velocity only after a physics step, so the direction is read one
    // step later.
    h.Step(1);
    dirs[i] = eng::math::Normalize(station->TEMP_BALL->GetComponent<eng::Rigidbody>()->velocity());
    EXPECT_TRUE(station->lastLaunchPerfect());
    // Each pass ends with a reset and one step, so the second launch starts from the same state as
    // the first.
    station->Reset_Player();
    h.Step(1);
  }
  EXPECT_NEAR(eng::math::Distance(dirs[0], dirs[1]), 0.0f, 5e-3f);  // within 0.3 degrees
  EXPECT_NEAR(dirs[0].x, 0.0f, 1e-4f);
  EXPECT_GT(dirs[0].z, 0.8f);
  EXPECT_FLOAT_EQ(eng::time().timeScale, 1.0f);  // the reset ends the fast flight
}

// A perfect shot: the swing and the trigger's second swing each start a slow motion; the hit
// ends them, so the flight runs at 2.8 as after any other hit, and a late swing slows nothing.
TEST_F(BallFlight, PerfectHitEndsTheSlowMotionAndFliesFast) {
  Aim(0.0f);
  station->Player_Bat_Hit_Anim();
  ASSERT_TRUE(h.StepUntil([] { return eng::time().timeScale == 0.3f; }, 30));
  EXPECT_TRUE(station->IS_Slow_Motion);
  h.Step(10);
  station->Player_Bat_Hit_Anim();  // the pitch passes the trigger in front of the batter
  h.Step(5);
  station->Ball_Generate();
  ASSERT_TRUE(station->lastLaunchPerfect());
  for (int i = 0; i < 120; ++i) {
    h.Step(1);
    ASSERT_FLOAT_EQ(eng::time().timeScale, 2.8f) << "frame " << i << " after the hit";
    if (i == 20) station->Player_Bat_Hit_Anim();
  }
  EXPECT_TRUE(station->IS_Slow_Motion);  // stays set until the next reset
}

TEST_F(BallFlight, ColliderStaysOffForTheFirstTwoSeconds) {
  station->Ball_Generate();
  auto* sphere = station->TEMP_BALL->GetComponent<eng::SphereCollider>();
  // The launch speeds up the clock. Back at 1, a frame is one step again and 90 frames are 90 x
  // 0.02 = 1.8 s.
  eng::time().timeScale = 1.0f;
  h.Step(90);  // 1.8 s
  EXPECT_FALSE(sphere->enabled());
  EXPECT_TRUE(Ball()->Ball_Flying);
  h.Step(15);  // 2.1 s
  EXPECT_TRUE(sphere->enabled());
}

TEST_F(BallFlight, BounceTapRulesByHeightAndGround) {
  station->Ball_Generate();
  eng::time().timeScale = 1.0f;
  h.Step(1);
  Ball_Collide_Check* ball = Ball();
  GameObject* b = station->TEMP_BALL.get();
  const int start = station->bouncesLeft();
  ASSERT_EQ(start, 3);
  EXPECT_FLOAT_EQ(station->bounceImpulse(), 20.0f);  // "UPG_BOUNCE" reads 0 here

  // While the collider is still off the ball cannot meet the ground: taps do nothing, low or on
  // the ground, and use no bounce (two quick dives there took it through the field for good).
  for (float y : {59.9f, 5.0f}) {
    b->transform()->SetPosition(Vec3(0, y, 100));
    ball->isgrounded = y < 10.0f;
    station->BT_TAP_TO_Bounce();
    station->BT_TAP_TO_Bounce();
    EXPECT_EQ(station->bouncesLeft(), start) << y;
    EXPECT_EQ(ball->Bounce_Down_ID, 0) << y;
  }
  ball->isgrounded = false;
  h.Step(125);  // past 2 s: the collider is on
  ASSERT_TRUE(b->GetComponent<eng::SphereCollider>()->enabled());
  ball->isgrounded = false;

  b->transform()->SetPosition(Vec3(0, 60, 100));  // at 60 in the air: nothing, nothing used
  station->BT_TAP_TO_Bounce();
  EXPECT_EQ(station->bouncesLeft(), start);
  EXPECT_EQ(ball->Bounce_Down_ID, 0);

  b->transform()->SetPosition(Vec3(0, 59.9f, 100));  // just below: a dive, owed a rebound
  station->BT_TAP_TO_Bounce();
  EXPECT_EQ(station->bouncesLeft(), start - 1);
  EXPECT_EQ(ball->Bounce_Down_ID, 1);

  ball->isgrounded = true;  // on the ground, even high up: a bounce
  b->transform()->SetPosition(Vec3(0, 80, 100));
  station->BT_TAP_TO_Bounce();
  EXPECT_EQ(station->bouncesLeft(), start - 2);
  EXPECT_EQ(ball->Bounce_Down_ID, 1);
  station->BT_TAP_TO_Bounce();
  station->BT_TAP_TO_Bounce();  // none left: ignored
  EXPECT_EQ(station->bouncesLeft(), 0);
  EXPECT_EQ(station->bouncesUsed(), 3);
}

// A wall is not a landing: the ball keeps its air rotation, both forward rebounds and a puff count
// of 0. Only Ground_Time moves, to the current time.
TEST_F(BallFlight, WallHitLeavesTheLandingStateButRestartsTheClock) {
  station->Ball_Generate();
  eng::time().timeScale = 1.0f;
  h.Step(10);
  Ball_Collide_Check* ball = Ball();
  GameObject* wall = eng::CreateGameObject("Wall");
  wall->SetTag("Wall_collider");
  ball->OnCollisionEnter(With(wall));
  EXPECT_TRUE(ball->AirRotete);
  EXPECT_FALSE(ball->isgrounded);
  EXPECT_EQ(ball->Touch_ID, 2);
  EXPECT_EQ(ball->landingPuffs(), 0);
  EXPECT_FLOAT_EQ(ball->Ground_Time, static_cast<float>(eng::time().time));
}

// Six landings give six puffs but four cues. The dive rebound is silent, and so is the last
// landing, which comes too soon after the one before.
TEST_F(BallFlight, LandingsSpendTheirKicksAndCloseStartsGiveOneSound) {
  station->Ball_Generate();
  eng::time().timeScale = 1.0f;
  h.Step(10);
  Ball_Collide_Check* ball = Ball();
  ball->OnCollisionEnter(With(ground));  // first landing
  EXPECT_FALSE(ball->AirRotete);
  EXPECT_FALSE(ball->Ball_Flying);
  EXPECT_EQ(ball->bounceCues(), 1);
  ball->Bounce_Down_ID = 1;
  ball->OnCollisionEnter(With(ground));  // the owed dive rebound: no cue
  EXPECT_EQ(ball->Bounce_Down_ID, 0);
  EXPECT_EQ(ball->bounceCues(), 1);
  // These two calls share one clock reading and still give a cue each, so the minimum gap between
  // sounds does not hold back the forward rebounds.
  ball->OnCollisionEnter(With(ground));
  ball->OnCollisionEnter(With(ground));  // the two forward rebounds
  EXPECT_EQ(ball->Touch_ID, 0);
  EXPECT_EQ(ball->bounceCues(), 3);
  EXPECT_EQ(ball->landingPuffs(), 4);
  h.Step(30);  // 0.6 s on
  ball->OnCollisionEnter(With(ground));
  h.Step(10);  // 0.2 s later: too soon for a second sound
  ball->OnCollisionEnter(With(ground));
  EXPECT_EQ(ball->bounceCues(), 4);
  EXPECT_EQ(ball->landingPuffs(), 6);
}

TEST_F(BallFlight, PlaneLockKeepsTheBallsX) {
  station->Ball_Generate();
  eng::time().timeScale = 1.0f;
  h.Step(2);
  GameObject* b = station->TEMP_BALL.get();
  const float x = b->transform()->position().x;
  auto* rb = b->GetComponent<eng::Rigidbody>();
  // An impulse of 30 on a mass of 1.6 adds 18.75 to the x velocity, about 0.375 per step. Without
  // the lock, 20 steps would carry the ball some 7.5 units sideways. The factor 0.021 is one 0.02
  // step plus a small margin.
  rb->AddForce(Vec3(30, 0, 0), eng::ForceMode::Impulse);
  // Put back on its plane every step: at most one step's drift, never more.
  for (int i = 0; i < 20; ++i) {
    h.Step(1);
    EXPECT_LE(std::fabs(b->transform()->position().x - x), std::fabs(rb->velocity().x) * 0.021f);
  }
  EXPECT_GT(rb->velocity().x, 1.0f);  // the push stays in the velocity only
}

TEST_F(BallFlight, MeasuredDistanceAndTheResetThatClearsIt) {
  store.get().SetInt(game::keys::UPG_POWER_LVL, 40);
  store.get().SetInt(game::keys::UPG_SPEED_LVL, 40);
  // The levels were stored after the station's first run, so a reset is needed to pick them up.
  // The sum 40 + 40 = 80, divided by 50, gives the multiplier 1.6.
  station->Reset_Player();
  EXPECT_FLOAT_EQ(station->Dist_Multiply, 1.6f);
  station->Ball_Generate();
  eng::time().timeScale = 1.0f;
  h.Step(50);
  GameObject* b = station->TEMP_BALL.get();
  const float d = eng::math::Distance(b->transform()->position(), station->transform()->position());
  // Measured at the start of the step, before the ball moves on.
  const float step = eng::math::Magnitude(b->GetComponent<eng::Rigidbody>()->velocity()) * 0.02f;
  EXPECT_NEAR(station->_Distance, d * 1.6f, step * 1.6f + 0.1f);
  station->Reset_Player();
  // Five steps are 0.1 s, inside the 0.2 s for which the distance is kept. Ten more make 0.3 s,
  // past it.
  h.Step(5);
  EXPECT_GT(station->_Distance, 0.0f);  // kept for 0.2 s
  h.Step(10);
  EXPECT_FLOAT_EQ(station->_Distance, 0.0f);
  EXPECT_EQ(station->phase(), Ball_Generate_Manager::Phase::Ready);
}

TEST_F(BallFlight, WaterHidesTheSelectedModelsAndFreezesTheBall) {
  station->Ball_Generate();
  eng::time().timeScale = 1.0f;
  h.Step(1);
  GameObject* b = station->TEMP_BALL.get();
  // The model set hangs under the ball, since the splash has to find it from the ball it was
  // given.
  GameObject* set = eng::CreateGameObject("Models", b->transform());
  auto* apply = set->AddComponent<game::Selected_Apply>();
  apply->BALL = true;
  for (int i = 0; i < 3; ++i) {
    apply->All_Object.push_back(eng::CreateGameObject("Model", set->transform()));
  }
  GameObject* water = eng::CreateGameObject("Water");
  auto* detect = water->AddComponent<game::Water_Detect>();
  h.Step(1);
  // Stands in for the fast flight, so the check below proves that the splash itself restores
  // normal speed.
  eng::time().timeScale = 2.8f;
  detect->OnCollisionEnter(With(b));
  EXPECT_FLOAT_EQ(eng::time().timeScale, 1.0f);
  for (const auto& m : apply->All_Object) EXPECT_FALSE(m->activeSelf());
  EXPECT_TRUE(b->GetComponent<eng::Rigidbody>()->isKinematic());
  EXPECT_TRUE(Ball()->scored());
  Ball()->Golf_Success();  // a goal after the splash does not score the throw twice
  EXPECT_TRUE(Ball()->scored());
}

// Every hit uses a new ball, so a refusal can only come from the volume's own wait. For the goal,
// the hits fall at 0, 3.2 and 3.4 s around a wait of 3.3 s. The third one counts, which also shows
// that an ignored hit does not restart the wait.
TEST_F(BallFlight, GoalAndWaterIgnoreASecondBallForTheirRearmTimes) {
  struct Case {
    const char* what;
    double rearm;
  };
  for (const Case& c : {Case{"goal", 3.3}, Case{"water", 3.0}}) {
    SCOPED_TRACE(c.what);
    GameObject* vol = eng::CreateGameObject(c.what);
    // Exactly one of the two pointers is set in each pass, and the lambda below uses that to
    // choose between a trigger and a collision.
    auto* goal = std::string(c.what) == "goal" ? vol->AddComponent<game::Golf_Detect>() : nullptr;
    auto* water = goal ? nullptr : vol->AddComponent<game::Water_Detect>();
    h.Step(1);
    auto hit = [&] {
      GameObject* b = TestBall();
      if (goal) goal->OnTriggerEnter(*b->GetComponent<eng::SphereCollider>());
      if (water) water->OnCollisionEnter(With(b));
      return goal ? goal->goals() : water->splashes();
    };
    EXPECT_EQ(hit(), 1);
    h.AdvanceSeconds(c.rearm - 0.1);
    EXPECT_EQ(hit(), 1);  // still ignoring
    h.AdvanceSeconds(0.2);
    EXPECT_EQ(hit(), 2);
  }
}

}  // namespace
