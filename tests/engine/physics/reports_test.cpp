#include <algorithm>

#include "tests/engine/physics/physics_fixture.h"

namespace {

using namespace physics_test;
using Events = std::vector<std::string>;

// Collapses runs of the same event: {"TriggerEnter Hero", "TriggerStay Hero" x 7, ...} becomes
// {"TriggerEnter Hero", "TriggerStay Hero", ...} so that sequences read at a glance.
Events Runs(const Events& in) {
  Events out;
  for (const auto& e : in) {
    if (out.empty() || out.back() != e) out.push_back(e);
  }
  return out;
}

class ReportTest : public PhysicsTest {
 protected:
  GameObject* ground = nullptr;
  void SetUp() override {
    PhysicsTest::SetUp();
    ground = Box("Ground", {0, 2.5f, 0}, {40, 1, 40});
  }
};

TEST_F(ReportTest, MoverCrossingAVolume) {
  GameObject* volume = Box("Volume", {0, 4, 3}, {4, 2, 1}, eng::math::kIdentity, 0, true);
  auto* onVolume = volume->AddComponent<Recorder>();
  eng::CharacterController* cc = Mover("Hero", {0, 3, 0}, 0.4f, 1.8f);
  auto* onHero = cc->gameObject()->AddComponent<Recorder>();
  for (int i = 0; i < 60; ++i) {
    cc->Move({0, -0.01f, 0.1f});
    Step();
  }
  Events expectVolume{"TriggerEnter Hero", "TriggerStay Hero", "TriggerExit Hero"};
  Events expectHero{"TriggerEnter Volume", "TriggerStay Volume", "TriggerExit Volume"};
  EXPECT_EQ(Runs(onVolume->Kinds()), expectVolume);
  EXPECT_EQ(Runs(onHero->Kinds()), expectHero);
  // Inside while the capsule (z +- 0.4) overlaps the volume (z 2.5 to 3.5): about 18 steps.
  EXPECT_NEAR(onVolume->Count("TriggerStay"), 17, 2);
  // The enter comes in the step in which the capsule first reaches the volume.
  long enterStep = std::stol(onVolume->events.front());
  EXPECT_NEAR(enterStep, 21, 1);
  // Ground contact of a mover is not a collision report.
  EXPECT_EQ(onHero->Count("CollisionEnter"), 0);
}

TEST_F(ReportTest, BodyRestingInAVolumeStaysUntilItGoes) {
  GameObject* volume = Box("Volume", {0, 4, 0}, {4, 2, 4}, eng::math::kIdentity, 0, true);
  auto* onVolume = volume->AddComponent<Recorder>();
  GameObject* ball = Sphere("Ball", {0, 4, 0}, 0.25f);
  eng::Rigidbody* rb = Body(ball);
  Step(250);  // falls, settles and goes to sleep
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(Runs(onVolume->Kinds()), (Events{"TriggerEnter Ball", "TriggerStay Ball"}));
  EXPECT_EQ(onVolume->Count("TriggerStay"), 249);  // every step after the first
  // Destroyed: the volume hears it leave at the end of the frame, then nothing more.
  eng::Destroy(ball);
  Step();
  Step(5);
  Events k = onVolume->Kinds();
  EXPECT_EQ(k.back(), "TriggerExit Ball");
  EXPECT_EQ(std::count(k.begin(), k.end(), "TriggerExit Ball"), 1);
  EXPECT_EQ(onVolume->Count("TriggerStay"), 249);  // none while it was being destroyed
}

TEST_F(ReportTest, KinematicBodyMovedByTransformEntersVolumes) {
  // Like an opponent riding its path: placed every step, it must still hit the gas bottles.
  GameObject* bottle = Box("Bottle", {0, 3.5f, 5}, {1, 1, 1}, eng::math::kIdentity, 0, true);
  auto* onBottle = bottle->AddComponent<Recorder>();
  GameObject* rider = Capsule("Rider", {0, 3.9f, 0}, 0.3f, 1.6f);
  Body(rider)->set_isKinematic(true);
  for (int i = 0; i < 60; ++i) {
    rider->transform()->SetPosition({0, 3.9f, 0.12f * i});
    Step();
  }
  EXPECT_EQ(Runs(onBottle->Kinds()),
            (Events{"TriggerEnter Rider", "TriggerStay Rider", "TriggerExit Rider"}));
  // Stays put: kinematic bodies do not fall.
  EXPECT_NEAR(rider->transform()->position().y, 3.9f, 1e-5f);
}

TEST_F(ReportTest, StaticCollidersAndIgnoredLayersGiveNoReports) {
  GameObject* volume = Box("Volume", {0, 3, 0}, {4, 2, 4}, eng::math::kIdentity, 0, true);
  auto* onVolume = volume->AddComponent<Recorder>();  // overlaps the static ground
  GameObject* ball = Sphere("Ball", {0, 3.5f, 0}, 0.25f);
  ball->layer = 8;
  Body(ball);
  eng::physics::IgnoreLayerCollision(0, 8);
  Step(30);
  EXPECT_TRUE(onVolume->events.empty());
  EXPECT_LT(ball->transform()->position().y, 2.0f);  // fell through the ground it ignores
}

TEST_F(ReportTest, BouncingSphereEntersAndLeavesWithContactNormals) {
  ground->GetComponent<eng::BoxCollider>()->material.bounciness = 0.8f;
  GameObject* ball = Sphere("Ball", {0, 5, 0}, 0.25f);
  ball->GetComponent<eng::SphereCollider>()->material.bounciness = 0.8f;
  auto* onBall = ball->AddComponent<Recorder>();
  auto* onGround = ground->AddComponent<Recorder>();
  Body(ball, 0.5f);
  Step(150);
  Events runs = Runs(onBall->Kinds());
  ASSERT_GE(runs.size(), 4u);
  // Enter, (stay,) exit, then the next bounce's enter: at least two separate impacts.
  EXPECT_EQ(runs[0], "CollisionEnter Ground");
  EXPECT_EQ(std::count(runs.begin(), runs.end(), "CollisionEnter Ground"),
            std::count(runs.begin(), runs.end(), "CollisionExit Ground") +
                (runs.back() == "CollisionExit Ground" ? 0 : 1));
  EXPECT_GE(onBall->Count("CollisionEnter"), 2);
  // Both sides hear the same sequence.
  Events groundRuns = Runs(onGround->Kinds());
  ASSERT_EQ(groundRuns.size(), runs.size());
  // First impact: the ball falls at about sqrt(2 g h) onto the ground.
  const eng::Collision& first = onBall->collisions.front();
  EXPECT_EQ(first.collider, ground->GetComponent<eng::BoxCollider>());
  EXPECT_EQ(first.rigidbody, nullptr);
  ASSERT_FALSE(first.contacts.empty());
  for (const auto& cp : first.contacts) {
    EXPECT_TRUE(Near(cp.normal, {0, 1, 0}, 0.01f));  // from the ground towards the ball
    EXPECT_NEAR(cp.point.y, 3.0f, 0.05f);
    EXPECT_EQ(cp.thisCollider, ball->GetComponent<eng::SphereCollider>());
  }
  EXPECT_LT(first.relativeVelocity.y, -5.0f);
  EXPECT_GT(first.impulse.y, 0.0f);
  const eng::Collision& mirrored = onGround->collisions.front();
  EXPECT_EQ(mirrored.gameObject, ball);
  EXPECT_EQ(mirrored.rigidbody, ball->GetComponent<eng::Rigidbody>());
  EXPECT_TRUE(Near(mirrored.contacts.front().normal, {0, -1, 0}, 0.01f));
  EXPECT_GT(mirrored.relativeVelocity.y, 5.0f);
}

// Deactivates a chosen object when it hears an enter.
class Deactivator : public eng::Behaviour {
 public:
  GameObject* target = nullptr;
  void OnTriggerEnter(eng::Collider&) override {
    if (target) target->SetActive(false);
  }
};

TEST_F(ReportTest, ReportsReachDisabledBehavioursButNotInactiveObjects) {
  GameObject* volume = Box("Volume", {0, 4, 0}, {4, 2, 4}, eng::math::kIdentity, 0, true);
  auto* onVolume = volume->AddComponent<Recorder>();
  onVolume->set_enabled(false);
  eng::CharacterController* cc = Mover("Hero", {0, 3, 0});
  auto* onHero = cc->gameObject()->AddComponent<Recorder>();
  Step(3);
  EXPECT_EQ(Runs(onVolume->Kinds()), (Events{"TriggerEnter Hero", "TriggerStay Hero"}));
  // The volume goes away: the hero hears it leave at once, and nothing more while it is gone.
  volume->SetActive(false);
  EXPECT_EQ(onHero->Kinds().back(), "TriggerExit Volume");
  size_t heard = onHero->events.size();
  Step(3);
  EXPECT_EQ(onHero->events.size(), heard);
  volume->SetActive(true);
  Step();
  EXPECT_EQ(onHero->Kinds().back(), "TriggerEnter Volume");
}

TEST_F(ReportTest, HandlersMayDeactivateWhatTheyTouch) {
  // Two bottles entered in one step: both count, even though the first handler takes the
  // first bottle away while the step's reports are being delivered.
  GameObject* a = Box("BottleA", {-0.2f, 3.5f, 0}, {0.3f, 1, 0.3f}, eng::math::kIdentity, 0, true);
  GameObject* b = Box("BottleB", {0.2f, 3.5f, 0}, {0.3f, 1, 0.3f}, eng::math::kIdentity, 0, true);
  eng::CharacterController* cc = Mover("Hero", {0, 3, 0});
  auto* killer = cc->gameObject()->AddComponent<Deactivator>();
  killer->target = a;
  auto* onHero = cc->gameObject()->AddComponent<Recorder>();
  Step();
  Events k = onHero->Kinds();
  EXPECT_EQ(std::count(k.begin(), k.end(), "TriggerEnter BottleA"), 1);
  EXPECT_EQ(std::count(k.begin(), k.end(), "TriggerEnter BottleB"), 1);
  EXPECT_EQ(std::count(k.begin(), k.end(), "TriggerExit BottleA"), 1);
  // The exit comes after the enter.
  auto enter = std::find(k.begin(), k.end(), "TriggerEnter BottleA");
  auto exit = std::find(k.begin(), k.end(), "TriggerExit BottleA");
  EXPECT_LT(enter, exit);
  Step(2);
  EXPECT_EQ(onHero->Count("TriggerStay"), 2);  // BottleB only
  EXPECT_FALSE(b->destroyPending());
}

}  // namespace

namespace {

using namespace physics_test;

TEST_F(PhysicsTest, TriggerOnABodyMeetsOtherTriggersButTwoLooseTriggersDoNot) {
  GameObject* bottle = Box("Bottle", {0, 1, 0}, {1, 1, 1}, eng::math::kIdentity, 0, true);
  auto* onBottle = bottle->AddComponent<Recorder>();
  GameObject* loose = Box("Loose", {0, 1, 0.2f}, {1, 1, 1}, eng::math::kIdentity, 0, true);
  auto* onLoose = loose->AddComponent<Recorder>();
  // An opponent whose own collider is a trigger volume, on a kinematic body, sensed on a child.
  GameObject* rider = Object("Rider", {0, 1, 3});
  eng::Rigidbody* rb = Body(rider);
  rb->set_isKinematic(true);
  GameObject* sensor = Box("Sensor", {0, 1, 3}, {0.5f, 0.5f, 0.5f}, eng::math::kIdentity, 0, true);
  sensor->transform()->SetParent(rider->transform());
  auto* onRider = rider->AddComponent<Recorder>();
  EXPECT_EQ(sensor->GetComponent<eng::Collider>()->attachedRigidbody(), rb);
  Step(2);
  EXPECT_TRUE(onBottle->events.empty());  // two loose volumes overlap without a word
  rider->transform()->SetPosition({0, 1, 0});
  Step();
  EXPECT_EQ(onBottle->Kinds(), (std::vector<std::string>{"TriggerEnter Sensor"}));
  EXPECT_EQ(onLoose->Kinds(), (std::vector<std::string>{"TriggerEnter Sensor"}));
  // The body's object hears what its child's volume touched.
  EXPECT_EQ(onRider->Count("TriggerEnter"), 2);
  // Taken off the body, the sensor is a loose volume again: the pairs end.
  sensor->transform()->SetParent(nullptr);
  EXPECT_EQ(sensor->GetComponent<eng::Collider>()->attachedRigidbody(), nullptr);
  Step();
  EXPECT_EQ(onBottle->Kinds().back(), "TriggerExit Sensor");
}

}  // namespace
