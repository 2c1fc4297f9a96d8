/*
 * Checks how rigid bodies respond to forces, gravity, drag, constraints and transform edits, and
 * that raycasts agree with the bodies' state. Tests build objects with the fixture's helpers,
 * change them and advance by fixed steps of 0.02 s, from which the expected values are worked out.
 * Moving, scaling or reshaping through the transform shows in raycasts at once, while MovePosition
 * on a kinematic body waits for the step. RunPile builds a separate engine per call, so that two
 * whole runs can be compared.
 */
#include <cmath>
#include <memory>

#include "tests/engine/physics/physics_fixture.h"

namespace {

using namespace physics_test;
using eng::ForceMode;

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRule) {
  struct Case {
    ForceMode mode;
    // Impulse and Force divide by the mass, the other two do not; Force and Acceleration are also
    // multiplied by the step. With input 4 and mass 2 that gives 2, 4, 0.04 and 0.08.
    float expectVx;  // after one step, mass 2, input (4, 0, 0)
  } cases[] = {{ForceMode::Impulse, 2.0f},
               {ForceMode::VelocityChange, 4.0f},
               {ForceMode::Force, 4.0f / 2.0f * 0.02f},
               {ForceMode::Acceleration, 4.0f * 0.02f}};
  int i = 0;
  for (const Case& c : cases) {
    // Balls stand 10 apart, so those from earlier cases, which keep moving, do not touch the new
    // one.
    GameObject* o = Sphere("Ball" + std::to_string(i), {10.0f * i, 10, 0}, 0.5f);
    ++i;
    eng::Rigidbody* rb = Body(o, 2.0f);
    rb->set_useGravity(false);
    rb->AddForce({4, 0, 0}, c.mode);
    Step();
    EXPECT_NEAR(rb->velocity().x, c.expectVx, 1e-4f) << static_cast<int>(c.mode);
    // i has already been raised, hence i - 1 for this ball's start. The distance is the new
    // velocity times 0.02, so velocity is updated before position within a step.
    EXPECT_NEAR(o->transform()->position().x - 10.0f * (i - 1), c.expectVx * 0.02f, 1e-4f);
  }
}

TEST_F(PhysicsTest, GravityFallsAndKinematicBodiesIgnoreIt) {
  GameObject* falling = Sphere("Falling", {0, 50, 0}, 0.5f);
  eng::Rigidbody* f = Body(falling);
  GameObject* floating = Sphere("Floating", {5, 50, 0}, 0.5f);
  eng::Rigidbody* nog = Body(floating);
  nog->set_useGravity(false);
  GameObject* kin = Sphere("Kinematic", {10, 50, 0}, 0.5f);
  eng::Rigidbody* k = Body(kin);
  k->set_isKinematic(true);
  k->AddForce({0, 100, 0}, ForceMode::Impulse);
  k->set_velocity({3, 0, 0});
  Step(50);
  EXPECT_NEAR(f->velocity().y, -9.81f, 0.01f);  // one second of free fall
  // Exact free fall drops 4.905 in one second. Updating velocity first makes 50 steps drop about
  // 5.003, and the tolerance of 0.15 covers that difference.
  EXPECT_NEAR(falling->transform()->position().y, 50 - 0.5f * 9.81f, 0.15f);
  EXPECT_EQ(floating->transform()->position(), Vec3(5, 50, 0));
  EXPECT_EQ(kin->transform()->position(), Vec3(10, 50, 0));
  // A kinematic body takes neither the impulse nor the velocity set above; it stays exactly where
  // it was and reads zero.
  EXPECT_EQ(k->velocity(), Vec3(0.0f));
  // Changing gravity applies to bodies already falling.
  eng::physics::set_gravity({0, 0, 0});
  Vec3 v = f->velocity();
  Step(10);
  EXPECT_TRUE(Near(f->velocity(), v, 1e-3f));
}

TEST_F(PhysicsTest, ConstraintsFreezeAxes) {
  GameObject* o = Sphere("Ball", {0, 10, 0}, 0.5f);
  eng::Rigidbody* rb = Body(o);
  // Gravity stays on here, so the frozen y has to hold against it as well as against the push. The
  // free z axis covers 5 * 10 * 0.02 = 1.
  rb->set_constraints(eng::kFreezePositionY | eng::kFreezePositionX);
  rb->AddForce({5, 5, 5}, ForceMode::VelocityChange);
  Step(10);
  Vec3 p = o->transform()->position();
  EXPECT_NEAR(p.x, 0.0f, 1e-5f);
  EXPECT_NEAR(p.y, 10.0f, 1e-5f);
  EXPECT_NEAR(p.z, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, DragTakesAwayItsShareEachStep) {
  GameObject* o = Sphere("Ball", {0, 10, 0}, 0.5f);
  eng::Rigidbody* rb = Body(o);
  rb->set_useGravity(false);
  rb->drag = 5.0f;
  rb->set_velocity({10, 0, 0});
  Step();
  // One step takes 5 * 0.02 = 10 percent away, leaving 9.
  EXPECT_NEAR(rb->velocity().x, 10.0f * (1 - 5.0f * 0.02f), 1e-3f);
}

TEST_F(PhysicsTest, TeleportedBodyKeepsItsVelocityAndIsFoundThere) {
  Box("Floor", {0, -0.5f, 0}, {100, 1, 100});
  GameObject* o = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  eng::Rigidbody* rb = Body(o);
  Step(5);
  rb->set_velocity({2, 0, 0});
  o->transform()->SetPosition({20, 0.5f, 0});
  eng::RaycastHit hit;
  // Cast before the next step, so queries must already see the crate at its new place. Its top at
  // y = 1 is met before the floor at y = 0.
  ASSERT_TRUE(eng::physics::Raycast({20, 5, 0}, {0, -1, 0}, &hit, 10));
  EXPECT_EQ(hit.collider->gameObject(), o);
  EXPECT_EQ(hit.rigidbody(), rb);
  Step();
  // The velocity set before the teleport must survive it, or the crate would stay at x = 20.
  EXPECT_GT(o->transform()->position().x, 20.0f);
  EXPECT_TRUE(Near(rb->position(), o->transform()->position(), 1e-5f));
}

TEST_F(PhysicsTest, BodyIsMadeOfItsChildColliders) {
  GameObject* root = Object("Cart", {0, 5, 0});
  GameObject* left = Box("Left", {-2, 5, 0}, {1, 1, 1});
  GameObject* right = Sphere("Right", {2, 5, 0}, 0.5f);
  left->transform()->SetParent(root->transform());
  right->transform()->SetParent(root->transform());
  // The body is added after the children are in place and takes over their colliders, though it
  // has none of its own.
  eng::Rigidbody* rb = Body(root);
  rb->set_useGravity(false);
  EXPECT_EQ(left->GetComponent<eng::Collider>()->attachedRigidbody(), rb);
  EXPECT_EQ(right->GetComponent<eng::Collider>()->attachedRigidbody(), rb);
  rb->set_velocity({0, 0, 1});
  Step(50);
  // The parts ride with the body, and queries find each part where it now is.
  eng::RaycastHit hit;
  // Fifty steps at speed 1 bring the parts to z = 1, where the ray meets the top of the sphere at
  // 5 + 0.5.
  ASSERT_TRUE(eng::physics::Raycast({2, 10, 1}, {0, -1, 0}, &hit, 10));
  EXPECT_EQ(hit.collider->gameObject(), right);
  EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
  ASSERT_TRUE(eng::physics::Raycast({-2, 10, 1}, {0, -1, 0}, &hit, 10));
  EXPECT_EQ(hit.collider->gameObject(), left);
  // Scaling the body and moving a part within it reshape the body at once.
  root->transform()->SetLocalScale({1, 2, 1});
  // No step lies between the scaling and this ray. The sphere's centre stays at y = 5, as its
  // local y is 0, and the radius grows to 1.
  ASSERT_TRUE(eng::physics::Raycast({2, 10, 1}, {0, -1, 0}, &hit, 10));
  EXPECT_NEAR(hit.point.y, 6.0f, 1e-3f);  // the sphere's radius doubled with the largest axis
  left->transform()->SetLocalPosition({-4, 0, 0});
  ASSERT_TRUE(eng::physics::Raycast({-4, 10, 1}, {0, -1, 0}, &hit, 10));
  EXPECT_EQ(hit.collider->gameObject(), left);
  Step(5);
  // Without the body the colliders stay behind as static ones.
  rb->set_enabled(false);
  EXPECT_EQ(left->GetComponent<eng::Collider>()->attachedRigidbody(), nullptr);
  // The five steps above moved the parts on by 0.1, so the ray goes down at z = 1.1.
  EXPECT_TRUE(eng::physics::Raycast({-4, 10, 1.1f}, {0, -1, 0}, &hit, 10));
}

TEST_F(PhysicsTest, BadBodyInputIsIgnored) {
  GameObject* o = Sphere("Ball", {0, 10, 0}, 0.5f);
  eng::Rigidbody* rb = Body(o, 3.0f);
  // Cleared after the setup, so that the counts below cover the bad calls alone.
  warnings.clear();
  rb->set_mass(-1);
  rb->set_mass(0);
  EXPECT_EQ(rb->mass(), 3.0f);
  rb->AddForce({std::nanf(""), 0, 0}, ForceMode::Impulse);
  rb->set_velocity({0, std::nanf(""), 0});
  rb->MovePosition({std::nanf(""), 0, 0});
  EXPECT_EQ(warnings.size(), 3u);  // each bad mass, then one line for the bad vectors
  // The floor's top at y = 9.5 touches the bottom of the ball, so the bad bounciness and drag are
  // in play during real contact. The bounciness adds no warning of its own: the total is two
  // masses, one line for vectors and one for drag.
  o->GetComponent<eng::SphereCollider>()->material.bounciness = std::nanf("");
  rb->drag = -3.0f;
  Box("Floor", {0, 9, 0}, {4, 1, 4});
  Step(30);
  EXPECT_EQ(warnings.size(), 4u);  // the drag
  EXPECT_TRUE(eng::math::IsFinite(o->transform()->position()));
  EXPECT_TRUE(eng::math::IsFinite(rb->velocity()));
}

TEST_F(PhysicsTest, KinematicMovePositionArrivesAtTheStep) {
  GameObject* o = Box("Platform", {0, 1, 0}, {2, 0.2f, 2});
  eng::Rigidbody* rb = Body(o);
  rb->set_isKinematic(true);
  rb->MovePosition({0, 1, 3});
  // Before the step the transform must still show the old place; the target is reached in a single
  // step, however far it is.
  EXPECT_EQ(o->transform()->position(), Vec3(0, 1, 0));
  Step();
  EXPECT_TRUE(Near(o->transform()->position(), {0, 1, 3}, 1e-5f));
}

// Runs a small pile of falling bodies and returns where they end.
std::vector<Vec3> RunPile() {
  // The engine is local to the call, so a second run starts from nothing the first one left
  // behind.
  eng::Harness h{0.02};
  h.engine().MakeCurrent();
  eng::InstallPhysics(h.engine());
  std::vector<GameObject*> bodies;
  h.Build([&] {
    GameObject* floor = eng::CreateGameObject("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<eng::BoxCollider>()->set_size({100, 1, 100});
    for (int i = 0; i < 12; ++i) {
      GameObject* o = eng::CreateGameObject("Body" + std::to_string(i));
      // Small sideways offsets and tilts make the bodies knock against each other and topple,
      // which gives the comparison many contacts to go through.
      o->transform()->SetPositionAndRotation({0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)},
                                             eng::math::Euler(10.0f * i, 0, 5));
      if (i % 2) {
        o->AddComponent<eng::SphereCollider>()->set_radius(0.4f);
      } else {
        o->AddComponent<eng::BoxCollider>()->set_size({0.8f, 0.6f, 0.8f});
      }
      o->AddComponent<eng::Rigidbody>()->set_mass(1.0f + i * 0.1f);
      bodies.push_back(o);
    }
  });
  h.Step(200);
  // Positions are copied out before h goes out of scope, since the objects belong to its engine.
  std::vector<Vec3> out;
  for (GameObject* o : bodies) out.push_back(o->transform()->position());
  return out;
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameResult) {
  std::vector<Vec3> a = RunPile();
  std::vector<Vec3> b = RunPile();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Compared without tolerance: a difference in the order of bodies or contacts would soon show
    // in the last bits.
    EXPECT_EQ(a[i], b[i]) << i;  // bit for bit
    // The floor's top is at y = 0, so a centre below it would mean a body fell through.
    EXPECT_GT(a[i].y, 0.0f) << i << " at " << a[i].x << " " << a[i].y << " " << a[i].z;
  }
}

}  // namespace

namespace {

using namespace physics_test;

TEST_F(PhysicsTest, LayerChangesTakeEffectAtTheNextStep) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* ball = Sphere("Ball", {0, 0.5f, 0}, 0.5f);
  Body(ball);
  Step(100);  // resting, asleep by now
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
  // Set as (0, 9) and read back as (9, 0): the pair has no order.
  eng::physics::IgnoreLayerCollision(0, 9);
  EXPECT_TRUE(eng::physics::GetIgnoreLayerCollision(9, 0));
  ball->layer = 9;
  // The layer change has to wake the resting ball, or it would hang at its old height. One second
  // of free fall is about 4.9, well past the -2 checked.
  Step(50);
  EXPECT_LT(ball->transform()->position().y, -2.0f);  // falls through the floor it now ignores
  // Queries go by the mask only, not by the collision matrix.
  EXPECT_TRUE(eng::physics::Raycast({0, 5, 0}, {0, -1, 0}, nullptr, 10, 1 << 0));
}

}  // namespace
