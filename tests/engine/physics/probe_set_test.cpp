// Line tests answered from a gathered set against the world's own queries: the same collider,
// distance and normal for seeded random lines through every kind of shape, and a kept set that
// never goes stale or misses what lies outside it.
#include "engine/physics/probe_set.h"

#include <map>
#include <random>
#include <string>

#include "tests/engine/physics/physics_fixture.h"

namespace {

using namespace physics_test;
using eng::ProbeSet;
using eng::QueryTriggerInteraction;
using eng::RaycastHit;
namespace physics = eng::physics;
namespace m = eng::math;

constexpr float kRegion = 8.0f;  // half size of the gathered region around the origin, metres

// Seeded draws that are the same on every build: the standard distributions differ between
// standard libraries (the browser build's libc++, the desktop's libstdc++), and so does the order
// in which a call's arguments are evaluated, so each draw is a statement of its own.
struct Draws {
  std::mt19937 rng{7};
  float Uniform(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(rng() >> 8) / 16777216.0f;
  }
  Vec3 Uniform3(float lo, float hi) {
    const float x = Uniform(lo, hi);
    const float y = Uniform(lo, hi);
    const float z = Uniform(lo, hi);
    return {x, y, z};
  }
};

// What the world's own queries say about from..to once the colliders on self and its children
// are left out: the nearest hit, or the first of all hits that is not on self.
bool Reference(Vec3 from, Vec3 to, const GameObject* self, int mask, QueryTriggerInteraction q,
               RaycastHit* out) {
  auto mine = [self](const RaycastHit& h) {
    const GameObject* o = h.collider->gameObject();
    return o == self || o->transform()->IsChildOf(self->transform());
  };
  RaycastHit h;
  if (!physics::Linecast(from, to, &h, mask, q)) return false;
  if (mine(h)) {
    const Vec3 d = to - from;
    bool found = false;
    for (const RaycastHit& a :
         physics::RaycastAll(from, d / glm::length(d), glm::length(d), mask, q)) {
      if (mine(a)) continue;
      h = a;
      found = true;
      break;
    }
    if (!found) return false;
  }
  *out = h;
  return true;
}

class ProbeSetTest : public PhysicsTest {
 protected:
  GameObject* self = nullptr;

  // Every shape kind, turned and scaled, near the origin.
  void BuildScene() {
    Box("Floor", {0, -0.5f, 0}, {12, 1, 12});
    // Two boxes whose tops meet at y = 1: equal distances must name the same collider.
    Box("TieA", {-3, 0.5f, -3}, {2, 1, 2});
    Box("TieB", {-2, 0.5f, -3}, {2, 1, 2});
    Box("Turned", {3, 1, -2}, {1, 2, 3}, m::Euler(20, 35, 10));
    GameObject* scaled = Box("Scaled", {-4, 1.5f, 2}, {1, 1, 1}, m::Euler(0, 45, 0));
    scaled->transform()->SetLocalScale({2, 0.5f, 3});
    Sphere("Ball", {2, 1, 3}, 0.8f);
    GameObject* egg = Sphere("BigBall", {5, 2, 5}, 0.5f);
    egg->transform()->SetLocalScale({2, 2, 2});
    Capsule("Post", {-1, 1.5f, 5}, 0.4f, 3.0f, 1);
    Capsule("Log", {4, 0.5f, 0}, 0.5f, 3.0f, 0);
    GameObject* beam = Capsule("Beam", {0, 3, -5}, 0.3f, 4.0f, 2);
    beam->transform()->SetRotation(m::Euler(30, 60, 0));
    Box("Gate", {-5, 1, -5}, {2, 2, 0.2f}, m::kIdentity, 0, true);  // a trigger volume
    Box("Layer3", {5, 1, -5}, {1.5f, 2, 1.5f}, m::kIdentity, 3);
    // A body made of its own box and two child colliders.
    GameObject* cart = Box("Cart", {-5, 3, 5}, {1.5f, 0.5f, 1});
    cart->transform()->SetRotation(m::Euler(0, 30, 15));
    Body(cart)->set_isKinematic(true);
    GameObject* wheel = Sphere("Wheel", {-5.5f, 2.5f, 5.6f}, 0.35f);
    wheel->transform()->SetParent(cart->transform(), true);
    GameObject* mast = Capsule("Mast", {-5, 4, 5}, 0.15f, 1.5f);
    mast->transform()->SetParent(cart->transform(), true);
    // A bumpy sheet of triangles, turned and scaled.
    GameObject* sheet = Object("Sheet", {1, 4, 1}, m::Euler(10, 20, 5));
    sheet->transform()->SetLocalScale({1.5f, 1, 1.2f});
    std::vector<Vec3> v;
    std::vector<std::uint32_t> t;
    for (int z = 0; z <= 3; ++z) {
      for (int x = 0; x <= 3; ++x) {
        v.push_back({x - 1.5f, 0.3f * static_cast<float>((x * 7 + z * 3) % 4), z - 1.5f});
      }
    }
    for (std::uint32_t z = 0; z < 3; ++z) {
      for (std::uint32_t x = 0; x < 3; ++x) {
        const std::uint32_t a = z * 4 + x;
        t.insert(t.end(), {a, a + 4, a + 1, a + 1, a + 4, a + 5});
      }
    }
    sheet->AddComponent<eng::MeshCollider>()->SetMesh(v, t);
    // The prober: a character with a child box, both left out of the answers.
    self = Mover("Self", {0, 0, 0})->gameObject();
    Box("Backstop", {0, 1, 7}, {2, 2, 0.5f});
    GameObject* pack = Box("Pack", {0, 1.2f, -0.5f}, {0.4f, 0.5f, 0.3f});
    pack->transform()->SetParent(self->transform(), true);
  }

  void Gather(ProbeSet& set) { set.Gather(eng::Bounds{Vec3(0.0f), Vec3(kRegion)}, self); }
};

TEST_F(ProbeSetTest, AgreesWithTheWorldsQueriesOnSeededLines) {
  BuildScene();
  Step();
  ProbeSet set;
  Gather(set);
  Draws draw;
  auto len = [&] { return draw.Uniform(0.05f, 9.0f); };
  const int masks[] = {physics::kAllLayers, physics::kDefaultRaycastLayers, ~(1 << 3), 1 << 3};
  const QueryTriggerInteraction triggers[] = {QueryTriggerInteraction::UseGlobal,
                                              QueryTriggerInteraction::Ignore,
                                              QueryTriggerInteraction::Collide};
  // Centres of the shapes, to aim some lines straight at them, graze them or start inside.
  const std::vector<Vec3> targets = {
      {-3, 1, -3},   {3, 1, -2},   {-4, 1.5f, 2},       {2, 1, 3},    {5, 2, 5},
      {-1, 1.5f, 5}, {4, 0.5f, 0}, {0, 3, -5},          {-5, 1, -5},  {5, 1, -5},
      {-5, 3, 5},    {1, 4.3f, 1}, {-5.5f, 2.5f, 5.6f}, {-5, 4.2f, 5}};
  std::map<std::string, int> hitsOn;
  int hits = 0, misses = 0;
  for (int i = 0; i < 12000; ++i) {
    Vec3 from = draw.Uniform3(-kRegion * 0.95f, kRegion * 0.95f);
    Vec3 to;
    switch (i % 4) {
      case 0: {  // anywhere
        const Vec3 d = draw.Uniform3(-1.0f, 1.0f);
        if (glm::length(d) < 1e-3f) continue;
        to = from + glm::normalize(d) * len();
        break;
      }
      case 1:  // at a shape, from outside or inside it
        to = targets[static_cast<size_t>(i / 4) % targets.size()] +
             draw.Uniform3(-1.0f, 1.0f) * 0.3f;
        if (i % 8 == 1) std::swap(from, to);
        break;
      case 2: {  // straight down, as ground probes go
        from.y = std::abs(from.y);
        to = from - Vec3(0, len(), 0);
        break;
      }
      default: {  // along a face of a shape: grazing lines
        const Vec3 c = targets[static_cast<size_t>(i / 4) % targets.size()];
        const float x0 = draw.Uniform(-3.0f, 3.0f);
        const float z0 = draw.Uniform(-3.0f, 3.0f);
        const float x1 = draw.Uniform(-3.0f, 3.0f);
        const float z1 = draw.Uniform(-3.0f, 3.0f);
        from = c + Vec3(x0, 1.0f, z0);
        to = c + Vec3(x1, 1.0f, z1);
        if (i % 8 == 3) from.y = to.y = 1.0f;  // the top faces of the floor-standing boxes
        break;
      }
    }
    from = glm::clamp(from, Vec3(-kRegion), Vec3(kRegion));
    to = glm::clamp(to, Vec3(-kRegion), Vec3(kRegion));
    if (glm::length(to - from) < 1e-3f) continue;
    const int mask = masks[static_cast<size_t>(i) % 4];
    const QueryTriggerInteraction q = triggers[static_cast<size_t>(i / 4) % 3];
    RaycastHit want, got;
    const bool w = Reference(from, to, self, mask, q, &want);
    const bool g = set.Linecast(from, to, &got, mask, q);
    const std::string where = "line " + std::to_string(i) + " " + std::to_string(from.x) + "," +
                              std::to_string(from.y) + "," + std::to_string(from.z) + " -> " +
                              std::to_string(to.x) + "," + std::to_string(to.y) + "," +
                              std::to_string(to.z) + " mask " + std::to_string(mask);
    ASSERT_EQ(g, w) << where
                    << (w ? " should hit " + want.collider->gameObject()->name
                          : " should miss, hit " + got.collider->gameObject()->name);
    if (!w) {
      ++misses;
      continue;
    }
    ++hits;
    ++hitsOn[want.collider->gameObject()->name];
    ASSERT_EQ(got.collider, want.collider) << where;
    EXPECT_NEAR(got.distance, want.distance, 1e-4f) << where;
    EXPECT_TRUE(Near(got.point, want.point, 1e-4f)) << where;
    EXPECT_TRUE(Near(got.normal, want.normal, 1e-4f)) << where;
    EXPECT_EQ(got.isTrigger, want.isTrigger) << where;
  }
  EXPECT_EQ(set.stats().fallbacks, 0);
  EXPECT_EQ(set.stats().gathers, 1);
  // The lines reached every shape, and missed often enough to test misses.
  for (const char* name : {"Floor", "TieA", "TieB", "Turned", "Scaled", "Ball", "BigBall", "Post",
                           "Log", "Beam", "Gate", "Layer3", "Cart", "Wheel", "Mast", "Sheet"}) {
    EXPECT_GE(hitsOn[name], 10) << name;
  }
  EXPECT_GT(misses, 500);
  EXPECT_GT(hits, 1500);
}

// Hand-picked lines where the answer is known: ties, starts inside, the excluded character,
// masks and triggers.
struct LineCase {
  const char* what;
  Vec3 from, to;
  int mask;
  QueryTriggerInteraction q;
  const char* collider;  // nullptr: no hit; "*": whichever the world's query names
  float distance;
};

TEST_F(ProbeSetTest, KnownLines) {
  BuildScene();
  Step();
  ProbeSet set;
  Gather(set);
  const QueryTriggerInteraction useGlobal = QueryTriggerInteraction::UseGlobal;
  const LineCase cases[] = {
      {"down through the character onto the floor",
       {0, 3, 0},
       {0, -1, 0},
       physics::kAllLayers,
       useGlobal,
       "Floor",
       3.0f},
      {"from inside the character's pack",
       {0, 1.2f, -0.5f},
       {0, -1, -0.5f},
       physics::kAllLayers,
       useGlobal,
       "Floor",
       1.2f},
      {"starts inside a box: its far face is not hit",
       {3, 1, -2},
       {3, 1, -7},
       physics::kAllLayers,
       useGlobal,
       nullptr,
       0.0f},
      {"trigger hit by default",
       {-5, 1, -7},
       {-5, 1, -3},
       physics::kAllLayers,
       useGlobal,
       "Gate",
       1.9f},
      {"trigger ignored",
       {-5, 1, -7},
       {-5, 1, -3},
       physics::kAllLayers,
       QueryTriggerInteraction::Ignore,
       nullptr,
       0.0f},
      {"layer left out of the mask", {5, 1, -7}, {5, 1, -3}, ~(1 << 3), useGlobal, nullptr, 0.0f},
      {"layer in the mask", {5, 1, -7}, {5, 1, -3}, 1 << 3, useGlobal, "Layer3", 1.25f},
      {"the seam of two level boxes",
       {-2.5f, 3, -3},
       {-2.5f, 0.5f, -3},
       physics::kAllLayers,
       useGlobal,
       "*",
       2.0f},
      {"short of the floor",
       {6, 3, 6},
       {6, 0.5f, 6},
       physics::kAllLayers,
       useGlobal,
       nullptr,
       0.0f},
  };
  for (const LineCase& c : cases) {
    RaycastHit want, got;
    const bool w = Reference(c.from, c.to, self, c.mask, c.q, &want);
    const bool g = set.Linecast(c.from, c.to, &got, c.mask, c.q);
    ASSERT_EQ(g, w) << c.what;
    ASSERT_EQ(g, c.collider != nullptr) << c.what;
    if (!g) continue;
    if (std::string(c.collider) != "*") {
      EXPECT_EQ(got.collider->gameObject()->name, c.collider) << c.what;
    }
    EXPECT_EQ(got.collider, want.collider) << c.what;
    EXPECT_NEAR(got.distance, c.distance, 1e-3f) << c.what;
  }
}

// The kept set follows the world: what moves in, appears, goes away or changes is seen by the
// next line, and a line leaving the region is still answered.
TEST_F(ProbeSetTest, FollowsTheWorldAfterTheGather) {
  BuildScene();
  Step();
  GameObject* far = Box("Far", {30, 1, 0}, {1, 1, 1});
  ProbeSet set;
  Gather(set);
  const Vec3 from(6, 5, -1), to(6, 0.5f, -1);
  RaycastHit h;
  EXPECT_FALSE(set.Linecast(from, to, &h, physics::kAllLayers));

  far->transform()->SetPosition({6, 1, -1});  // moved in by transform
  ASSERT_TRUE(set.Linecast(from, to, &h, physics::kAllLayers));
  EXPECT_EQ(h.collider->gameObject(), far);
  EXPECT_NEAR(h.distance, 3.5f, 1e-4f);

  far->GetComponent<eng::BoxCollider>()->set_size({1, 3, 1});  // grew
  ASSERT_TRUE(set.Linecast(from, to, &h, physics::kAllLayers));
  EXPECT_NEAR(h.distance, 2.5f, 1e-4f);

  far->layer = 5;  // layers are read at each line
  EXPECT_FALSE(set.Linecast(from, to, &h, ~(1 << 5)));

  eng::Destroy(far);
  Step();  // gone at the end of the frame
  EXPECT_FALSE(set.Linecast(from, to, &h, physics::kAllLayers));

  GameObject* fresh = Sphere("Fresh", {6, 1, -1}, 0.5f);  // made after the gather
  ASSERT_TRUE(set.Linecast(from, to, &h, physics::kAllLayers));
  EXPECT_EQ(h.collider->gameObject(), fresh);

  // Another character walked in by its own move.
  eng::CharacterController* walker = Mover("Walker", {7, 0, 20});
  EXPECT_FALSE(set.Linecast({7, 5, -1}, {7, 0.5f, -1}, &h, physics::kAllLayers));
  walker->Move({0, 0, -21});
  ASSERT_TRUE(set.Linecast({7, 5, -1}, {7, 0.5f, -1}, &h, physics::kAllLayers));
  EXPECT_EQ(h.collider, walker);

  // A body that fell in during the physics steps.
  GameObject* drop = Sphere("Drop", {7, 10, 3}, 0.5f);
  Body(drop);
  EXPECT_FALSE(set.Linecast({7, 7.9f, 3}, {7, 0.5f, 3}, &h, physics::kAllLayers));
  Step(40);
  ASSERT_LT(drop->transform()->position().y, 7.5f);
  ASSERT_TRUE(set.Linecast({7, 7.9f, 3}, {7, 0.5f, 3}, &h, physics::kAllLayers));
  EXPECT_EQ(h.collider->gameObject(), drop);

  // A line that leaves the region goes to the world's query, and is counted.
  const auto before = set.stats().fallbacks;
  EXPECT_FALSE(set.Linecast({30, 5, 0}, {30, -5, 0}, &h, physics::kAllLayers));
  GameObject* outside = Box("Outside", {30, 0, 0}, {1, 1, 1});
  ASSERT_TRUE(set.Linecast({30, 5, 0}, {30, -5, 0}, &h, physics::kAllLayers));
  EXPECT_EQ(h.collider->gameObject(), outside);
  EXPECT_EQ(set.stats().fallbacks, before + 2);
}

TEST_F(ProbeSetTest, LeavesOutTheExcludedObjectAndItsChildren) {
  BuildScene();
  Step();
  ProbeSet set;
  Gather(set);
  RaycastHit h;
  // Through the character's pack and capsule, onto the backstop behind them.
  const Vec3 from(0, 1.2f, -3), to(0, 1.2f, 7.5f);
  ASSERT_TRUE(set.Linecast(from, to, &h, physics::kAllLayers));
  EXPECT_EQ(h.collider->gameObject()->name, "Backstop");
  EXPECT_NEAR(h.distance, 9.75f, 1e-4f);
  // A set that excludes nothing stops at the pack.
  ProbeSet all;
  all.Gather(eng::Bounds{Vec3(0.0f), Vec3(kRegion)}, nullptr);
  ASSERT_TRUE(all.Linecast(from, to, &h, physics::kAllLayers));
  EXPECT_EQ(h.collider->gameObject()->name, "Pack");
}

TEST_F(ProbeSetTest, BadInputIsAMissNotACrash) {
  BuildScene();
  Step();
  ProbeSet set;
  Gather(set);
  RaycastHit h;
  const float nan = std::nanf("");
  EXPECT_FALSE(set.Linecast({nan, 0, 0}, {0, 0, 0}, &h, physics::kAllLayers));
  EXPECT_FALSE(set.Linecast({1, 1, 1}, {1, 1, 1}, &h, physics::kAllLayers));
  EXPECT_FALSE(set.Linecast({0, 3, 0}, {0, -1, 0}, &h, 0));
  ProbeSet bad;
  bad.Gather(eng::Bounds{Vec3(nan), Vec3(1.0f)}, nullptr);
  ASSERT_TRUE(bad.Linecast({0, 3, 0}, {0, -1, 0}, &h, physics::kAllLayers));  // full query
  EXPECT_EQ(h.collider->gameObject()->name, "Self");
  ProbeSet never;  // never gathered
  EXPECT_TRUE(never.Linecast({0, 3, 0}, {0, -1, 0}, &h, physics::kAllLayers));
}

}  // namespace
