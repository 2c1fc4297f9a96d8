/*
 * Checks rays, lines, sphere casts, overlaps and collider bounds against answers worked out by
 * hand from simple shapes. The ray table shares one scene, rebuilt for each case, while the other
 * tests build their own with the fixture's helpers. No test here runs a physics step, so objects
 * must be visible to queries as soon as they are created, moved or resized. One test does without
 * the fixture, because it needs an engine that has no physics world yet.
 */
#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace {

using namespace physics_test;
using eng::QueryTriggerInteraction;
using eng::RaycastHit;
namespace physics = eng::physics;

// In two's complement -5 is ~4, which is ~(1 << 2): every bit set except bit 2.
constexpr int kNoLayer2 = -5;  // every layer but 2, as the controller's tests use
// -21 is ~20, and 20 is 16 + 4, so bits 2 and 4 are clear.
constexpr int kNoLayer2Or4 = -21;

// One ray and its expected answer. For a miss only the hit flag is compared, so collider, point
// and normal are left empty.
struct RayCase {
  const char* what;
  Vec3 origin;
  Vec3 dir;
  // Measured in world units, whatever the length of dir.
  float length;
  bool hit;
  const char* collider;
  Vec3 point;
  Vec3 normal;
};

// The shapes are centred at least 10 units apart, so that each ray of the table can meet only the
// shape it is meant for. Check the existing rays when adding a shape.
class RayTable : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {
 protected:
  void SetUp() override {
    // Has to run before any shape is made, because it makes the engine current and installs the
    // world.
    PhysicsTest::SetUp();
    Box("Floor", {0, 0.5f, 0}, {4, 1, 4});
    Sphere("Ball", {10, 1, 0}, 0.5f);
    Capsule("Post", {0, 1, 10}, 0.5f, 2.0f);
    Capsule("Log", {10, 1, 10}, 0.5f, 3.0f, 0);
    // A 30 degree ramp: a box turned about z, top face through (20, 0.5 / cos 30, 0).
    Box("Ramp", {20, 0, 0}, {10, 1, 10}, eng::math::Euler(0, 0, 30));
    GameObject* m = Object("Sheet", {0, 2, 20});
    // The two triangles share the diagonal x = z. The table's mesh rays pass through local (0.5,
    // 0.5), right on that seam, so they also check that no ray slips between the triangles.
    m->AddComponent<eng::MeshCollider>()->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}},
                                                  {0, 1, 2, 0, 2, 3});
  }
};

TEST_P(RayTable, HitsWithPointAndNormal) {
  const RayCase& c = GetParam();
  RaycastHit hit;
  bool got = physics::Raycast(c.origin, c.dir, &hit, c.length, physics::kAllLayers);
  // An assert, not an expect: after an unexpected miss there would be no collider to read below.
  ASSERT_EQ(got, c.hit) << c.what;
  if (!c.hit) return;
  EXPECT_EQ(hit.collider->gameObject()->name, c.collider) << c.what;
  EXPECT_TRUE(Near(hit.point, c.point)) << c.what;
  EXPECT_TRUE(Near(hit.normal, c.normal)) << c.what;
  // The expected distance comes from the table's points. For "unnormalised dir" it is 5 - 1 = 4
  // although dir is 7 long, so the distance must not be scaled by dir.
  EXPECT_NEAR(hit.distance, glm::length(c.point - c.origin), 1e-3f) << c.what;
  EXPECT_FALSE(hit.isTrigger);
}

// Height of the ramp's top face straight above its centre. The half thickness 0.5 is measured
// along the tilted normal, so the vertical distance is 0.5 / 0.866, about 0.577.
const float kRampTop = 0.5f / std::cos(30.0f * eng::math::kDeg2Rad);

INSTANTIATE_TEST_SUITE_P(
    Shapes, RayTable,
    ::testing::Values(
        RayCase{"box top", {0, 5, 0}, {0, -1, 0}, 10, true, "Floor", {0, 1, 0}, {0, 1, 0}},
        RayCase{"box side", {-5, 0.5f, 1}, {1, 0, 0}, 10, true, "Floor", {-2, 0.5f, 1}, {-1, 0, 0}},
        RayCase{"box too far", {0, 5, 0}, {0, -1, 0}, 3.9f, false, "", {}, {}},
        RayCase{"unnormalised dir", {0, 5, 0}, {0, -7, 0}, 10, true, "Floor", {0, 1, 0}, {0, 1, 0}},
        RayCase{"starts inside the box", {0, 0.5f, 0}, {0, -1, 0}, 10, false, "", {}, {}},
        RayCase{"starts on the face, pointing in",
                {1, 1, 1},
                {0, -1, 0},
                1,
                true,
                "Floor",
                {1, 1, 1},
                {0, 1, 0}},
        RayCase{"starts on the face, pointing out", {1, 1, 1}, {0, 1, 0}, 1, false, "", {}, {}},
        RayCase{"sphere top", {10, 5, 0}, {0, -1, 0}, 10, true, "Ball", {10, 1.5f, 0}, {0, 1, 0}},
        RayCase{"sphere side", {5, 1, 0}, {1, 0, 0}, 10, true, "Ball", {9.5f, 1, 0}, {-1, 0, 0}},
        RayCase{"sphere grazed past", {5, 1.6f, 0}, {1, 0, 0}, 10, false, "", {}, {}},
        RayCase{
            "capsule body", {0, 1.2f, 5}, {0, 0, 1}, 10, true, "Post", {0, 1.2f, 9.5f}, {0, 0, -1}},
        RayCase{"capsule cap", {0, 5, 10}, {0, -1, 0}, 10, true, "Post", {0, 2, 10}, {0, 1, 0}},
        RayCase{"capsule along x, from above",
                {11, 5, 10},
                {0, -1, 0},
                10,
                true,
                "Log",
                {11, 1.5f, 10},
                {0, 1, 0}},
        RayCase{"capsule along x, end cap",
                {5, 1, 10},
                {1, 0, 0},
                10,
                true,
                "Log",
                {8.5f, 1, 10},
                {-1, 0, 0}},
        RayCase{"30 degree ramp",
                {20, 5, 0},
                {0, -1, 0},
                10,
                true,
                "Ramp",
                {20, kRampTop, 0},
                {-0.5f, 0.8660254f, 0}},
        RayCase{"mesh from above",
                {0.5f, 5, 20.5f},
                {0, -1, 0},
                10,
                true,
                "Sheet",
                {0.5f, 2, 20.5f},
                {0, 1, 0}},
        RayCase{"mesh from below",
                {0.5f, 0, 20.5f},
                {0, 1, 0},
                10,
                true,
                "Sheet",
                {0.5f, 2, 20.5f},
                {0, -1, 0}}));

TEST_F(PhysicsTest, LinecastStopsAtTheEndPoint) {
  Box("Floor", {0, 0.5f, 0}, {4, 1, 4});
  RaycastHit hit;
  // The line is 0.4 long and meets the top face at y = 1 after 0.3.
  EXPECT_TRUE(physics::Linecast({0, 1.3f, 0}, {0, 0.9f, 0}, &hit, physics::kAllLayers));
  EXPECT_TRUE(Near(hit.point, {0, 1, 0}));
  EXPECT_NEAR(hit.distance, 0.3f, 1e-4f);
  // Ends 0.05 above the face, so the floor further along the same direction must not count.
  EXPECT_FALSE(physics::Linecast({0, 1.3f, 0}, {0, 1.05f, 0}, &hit, physics::kAllLayers));
}

TEST_F(PhysicsTest, LayerMasksSkipLayersTwoAndFour) {
  // Three slabs under a ray: layer 2 on top, water (4) in the middle, layer 0 at the bottom.
  Box("Ignored", {0, 3, 0}, {2, 0.2f, 2}, eng::math::kIdentity, 2);
  Box("Water", {0, 2, 0}, {2, 0.2f, 2}, eng::math::kIdentity, 4);
  Box("Ground", {0, 1, 0}, {2, 0.2f, 2}, eng::math::kIdentity, 0);
  // Each mask should yield the highest slab whose layer bit is set. The default mask leaves out
  // layer 2 but keeps layer 4, and bit 7 matches no slab.
  struct Case {
    int mask;
    const char* expect;
  } cases[] = {{physics::kAllLayers, "Ignored"},
               {physics::kDefaultRaycastLayers, "Water"},
               {kNoLayer2, "Water"},
               {kNoLayer2Or4, "Ground"},
               {1 << 4, "Water"},
               {1 << 7, nullptr}};
  for (const Case& c : cases) {
    RaycastHit hit;
    bool got = physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit, 10, c.mask);
    ASSERT_EQ(got, c.expect != nullptr) << "mask " << c.mask;
    if (c.expect) {
      EXPECT_EQ(hit.collider->gameObject()->name, c.expect) << "mask " << c.mask;
    }
  }
  // Hits come back nearest first, and the mask removes the top slab from the list as well.
  auto all = physics::RaycastAll({0, 5, 0}, {0, -1, 0}, 10, kNoLayer2);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider->gameObject()->name, "Water");
  EXPECT_EQ(all[1].collider->gameObject()->name, "Ground");
}

TEST_F(PhysicsTest, TriggerVolumesFollowTheQuerySetting) {
  Box("Volume", {0, 2, 0}, {2, 0.2f, 2}, eng::math::kIdentity, 0, true);
  Box("Ground", {0, 1, 0}, {2, 0.2f, 2});
  // UseGlobal follows the global flag, while Collide and Ignore overrule it. That is why the last
  // two cases set the flag to the opposite of what they ask for.
  struct Case {
    bool global;
    QueryTriggerInteraction q;
    const char* expect;
  } cases[] = {{true, QueryTriggerInteraction::UseGlobal, "Volume"},
               {false, QueryTriggerInteraction::UseGlobal, "Ground"},
               {false, QueryTriggerInteraction::Collide, "Volume"},
               {true, QueryTriggerInteraction::Ignore, "Ground"}};
  for (const Case& c : cases) {
    physics::set_queriesHitTriggers(c.global);
    RaycastHit hit;
    ASSERT_TRUE(physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit, 10, physics::kAllLayers, c.q));
    EXPECT_EQ(hit.collider->gameObject()->name, c.expect);
    EXPECT_EQ(hit.isTrigger, std::string(c.expect) == "Volume");
  }
}

TEST_F(PhysicsTest, QueriesSeeTransformWritesAtOnce) {
  GameObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1});
  RaycastHit hit;
  box->transform()->SetPosition({5, 0.5f, 0});
  // The old place must be empty too, not just the new one filled.
  EXPECT_FALSE(physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit, 10, physics::kAllLayers));
  ASSERT_TRUE(physics::Raycast({5, 5, 0}, {0, -1, 0}, &hit, 10, physics::kAllLayers));
  EXPECT_TRUE(Near(hit.point, {5, 1, 0}));
  // The height grows from 1 to 3 around the centre at y = 0.5, so the top moves to 0.5 + 1.5 = 2.
  box->transform()->SetLocalScale({1, 3, 1});
  ASSERT_TRUE(physics::Raycast({5, 5, 0}, {0, -1, 0}, &hit, 10, physics::kAllLayers));
  EXPECT_TRUE(Near(hit.point, {5, 2, 0}));
  // A parent's move carries the child's collider along.
  GameObject* parent = Object("Parent", {0, 0, 0});
  // The parent is still at the origin, unturned and unscaled, so the box's local and world
  // positions are the same here. The later move by 7 in z then puts it at (5, 0.5, 7).
  box->transform()->SetParent(parent->transform());
  parent->transform()->SetPosition({0, 0, 7});
  ASSERT_TRUE(physics::Raycast({5, 5, 7}, {0, -1, 0}, &hit, 10, physics::kAllLayers));
  EXPECT_EQ(hit.collider->gameObject(), box);
  // Deactivated objects are not hit; reactivated ones are.
  parent->SetActive(false);
  // Only the parent was switched off; the child's collider has to go with it.
  EXPECT_FALSE(physics::Raycast({5, 5, 7}, {0, -1, 0}, &hit, 10, physics::kAllLayers));
  parent->SetActive(true);
  EXPECT_TRUE(physics::Raycast({5, 5, 7}, {0, -1, 0}, &hit, 10, physics::kAllLayers));
}

TEST_F(PhysicsTest, BadQueryInputIsLoggedOnceAndMisses) {
  Box("Floor", {0, 0.5f, 0}, {4, 1, 4});
  const float nan = std::nanf("");
  RaycastHit hit;
  // Repeats the same eight bad calls three times, 24 in all, so that a warning logged per call
  // would show up in the count.
  for (int round = 0; round < 3; ++round) {
    EXPECT_FALSE(physics::Raycast({nan, 5, 0}, {0, -1, 0}, &hit, 10));
    EXPECT_FALSE(physics::Raycast({0, 5, 0}, {0, 0, 0}, &hit, 10));
    EXPECT_FALSE(physics::Raycast({0, 5, 0}, {0, nan, 0}, &hit, 10));
    EXPECT_FALSE(physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit, -1.0f));
    EXPECT_FALSE(physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit, 10, 0));
    EXPECT_FALSE(physics::Linecast({0, 5, 0}, {0, 5, 0}, &hit));
    EXPECT_FALSE(physics::SphereCast({0, 5, 0}, -1.0f, {0, -1, 0}, &hit, 10));
    EXPECT_FALSE(physics::SphereCast({0, 5, 0}, 0.5f, {0, -1, 0}, &hit, nan));
  }
  // One line per kind of problem, however often it happens.
  EXPECT_EQ(warnings.size(), 6u);
  for (const auto& w : warnings) EXPECT_NE(w.find("physics"), std::string::npos) << w;
  // The world still works.
  EXPECT_TRUE(physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit, 10));
}

// Uses a plain TEST because the fixture's SetUp would install a world.
TEST(PhysicsWithoutWorld, QueriesMissQuietly) {
  eng::Harness h;
  h.engine().MakeCurrent();
  int lines = 0;
  // Counts lines of every level, so even an informational message would fail the test. The sink
  // refers to a local variable and is removed before that goes out of scope.
  eng::log::SetSink([&](eng::log::Level, std::string_view) { ++lines; });
  GameObject* o = eng::CreateGameObject("Floor");
  o->AddComponent<eng::BoxCollider>();
  // The hit pointer may be null when only the yes or no matters.
  EXPECT_FALSE(physics::Raycast({0, 5, 0}, {0, -1, 0}, nullptr, 10));
  EXPECT_FALSE(physics::Linecast({0, 5, 0}, {0, -5, 0}));
  EXPECT_TRUE(physics::RaycastAll({0, 5, 0}, {0, -1, 0}).empty());
  // Gravity has its default even with no world to apply it.
  EXPECT_EQ(physics::gravity().y, -9.81f);
  eng::log::SetSink({});
  EXPECT_EQ(lines, 0);
  // Installing the world later picks up what is already there.
  eng::InstallPhysics(h.engine());
  EXPECT_TRUE(physics::Raycast({0, 5, 0}, {0, -1, 0}, nullptr, 10));
}

TEST_F(PhysicsTest, SphereCastAndOverlap) {
  Box("Floor", {0, 0.5f, 0}, {4, 1, 4});
  Sphere("Ball", {3, 1.5f, 3}, 0.5f, true);
  RaycastHit hit;
  ASSERT_TRUE(physics::SphereCast({0, 5, 0}, 0.5f, {0, -1, 0}, &hit, 10, physics::kAllLayers));
  EXPECT_EQ(hit.collider->gameObject()->name, "Floor");
  // The distance is how far the centre travels: from y = 5 to 1.5, which is the face at 1 plus the
  // radius 0.5.
  EXPECT_NEAR(hit.distance, 3.5f, 0.01f);  // the sphere's bottom meets the top face
  EXPECT_TRUE(Near(hit.normal, {0, 1, 0}, 0.01f));
  // A cast that starts inside a shape does not report it.
  EXPECT_FALSE(physics::SphereCast({0, 1, 0}, 0.2f, {0, 1, 0}, &hit, 3, physics::kAllLayers));

  // The floor's corner (2, 1, 2) is about 0.35 away, within 0.5. The ball's centre is about 1.17
  // away, more than the two radii together, 1.0.
  auto near = physics::OverlapSphere({2.2f, 1.2f, 2.2f}, 0.5f, physics::kAllLayers);
  ASSERT_EQ(near.size(), 1u);
  EXPECT_EQ(near[0]->gameObject()->name, "Floor");
  // Now the corner is about 0.52 away, within 0.6, and the ball's centre about 1.01, within 1.1.
  // Both are found, the trigger included.
  auto both = physics::OverlapSphere({2.3f, 1.3f, 2.3f}, 0.6f, physics::kAllLayers);
  EXPECT_EQ(both.size(), 2u);
  auto solid = physics::OverlapSphere({2.3f, 1.3f, 2.3f}, 0.6f, physics::kAllLayers,
                                      QueryTriggerInteraction::Ignore);
  EXPECT_EQ(solid.size(), 1u);
}

TEST_F(PhysicsTest, BoundsAndClosestPoint) {
  GameObject* box = Box("Box", {1, 2, 3}, {2, 4, 6}, eng::math::Euler(0, 90, 0));
  auto* bc = box->GetComponent<eng::BoxCollider>();
  eng::Bounds b = bc->bounds();
  EXPECT_TRUE(Near(b.center, {1, 2, 3}));
  // The half sizes (1, 2, 3) swap x and z under the quarter turn.
  EXPECT_TRUE(Near(b.extents, {3, 2, 1}));  // turned a quarter about y
  // A point above the box is brought down to its top face, at 2 + 2 = 4. A point inside, as in the
  // next check, comes back unchanged.
  EXPECT_TRUE(Near(bc->ClosestPoint({1, 10, 3}), {1, 4, 3}));
  EXPECT_TRUE(Near(bc->ClosestPoint({1, 2.5f, 3}), {1, 2.5f, 3}));

  eng::CharacterController* cc = Mover("Hero", {0, 3, 0}, 0.3f, 1.8f);
  EXPECT_NEAR(cc->bounds().min().y, 3.0f, 1e-5f);  // the controller reads its feet from here
  EXPECT_NEAR(cc->bounds().max().y, 4.8f, 1e-5f);
}

TEST_F(PhysicsTest, BadSizesAreLoggedAndKeptUsable) {
  GameObject* o = Box("Box", {0, 0.5f, 0}, {1, 1, 1});
  auto* b = o->GetComponent<eng::BoxCollider>();
  warnings.clear();
  b->set_size({-2, 1, 2});
  // A negative size loses its sign.
  EXPECT_EQ(b->size(), Vec3(2, 1, 2));
  b->set_size({2, 0, 2});
  // Zero is replaced by some positive size; the exact value is left open here.
  EXPECT_GT(b->size().y, 0.0f);
  b->set_size({std::nanf(""), 1, 2});
  // The NaN is not taken over: x keeps the 2 from the call before.
  EXPECT_EQ(b->size().x, 2.0f);
  EXPECT_EQ(warnings.size(), 3u);
  auto* s = Sphere("Ball", {5, 0, 0}, 0.5f)->GetComponent<eng::SphereCollider>();
  s->set_radius(0);
  EXPECT_GT(s->radius(), 0.0f);
  auto* m = Object("Mesh", {0, 0, 0})->AddComponent<eng::MeshCollider>();
  // Of the seven indices only the first three make a usable triangle. The second triangle names
  // vertex 9 of a mesh with three, and the last index stands alone.
  m->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 9, 4});
  EXPECT_EQ(m->triangles().size(), 3u);
  warnings.clear();
  // A non-finite position leaves the collider where it was, with one line.
  o->transform()->SetPosition({std::nanf(""), 0, 0});
  RaycastHit hit;
  EXPECT_TRUE(physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit, 10, physics::kAllLayers));
  // Asked twice on purpose: the bad position must not be logged again by each query that meets it.
  EXPECT_TRUE(physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit, 10, physics::kAllLayers));
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
