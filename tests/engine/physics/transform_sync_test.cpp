// Bullet follows the transforms the game writes, syncing only what was written: writes to a
// collider's parent or grandparent, writes right after a step, colliders removed or re-made
// between a write and the next query, and trigger volumes on a layer pair the matrix ignores.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using eng::RaycastHit;
namespace physics = eng::physics;

class TransformSyncTest : public PhysicsTest {
 public:
  // For the cases' builders.
  using PhysicsTest::Body;
  using PhysicsTest::Box;
  using PhysicsTest::Mover;
  using PhysicsTest::Object;
  void SetUp() override {
    PhysicsTest::SetUp();
    // A busy world around the cases: a floor of tiles and a ball bouncing on it.
    for (int i = 0; i < 12; ++i) {
      Box("Tile", {static_cast<float>(i) * 4 - 24, -20.5f, 0}, {4, 1, 4});
    }
    Body(Sphere("Ball", {-20, -15, 0}, 0.5f));
    Step(2);
  }
  // What a ray straight down at x, z meets first, triggers included; nullptr for nothing.
  GameObject* Below(float x, float z, float* top = nullptr) {
    RaycastHit hit;
    if (!physics::Raycast({x, 10, z}, {0, -1, 0}, &hit, 25, physics::kAllLayers,
                          eng::QueryTriggerInteraction::Collide)) {
      return nullptr;
    }
    if (top) *top = hit.point.y;
    return hit.collider->gameObject();
  }
};

// The box is 1 m wide and sits at (2, 0.5, 0) from the object that is written, so its top is 1 m
// above that object's y.
struct Rig {
  eng::Transform* written = nullptr;
  GameObject* box = nullptr;
};

TEST_F(TransformSyncTest, WritesAboveAColliderMoveItBeforeTheNextQuery) {
  struct Case {
    const char* what;
    Rig (*build)(TransformSyncTest&);
  };
  const Case cases[] = {
      {"still box under a parent",
       [](TransformSyncTest& t) {
         GameObject* p = t.Object("Parent", {0, 0, 0});
         GameObject* b = t.Box("Box", {2, 0.5f, 0}, {1, 1, 1});
         b->transform()->SetParent(p->transform(), true);
         return Rig{p->transform(), b};
       }},
      {"trigger box under a grandparent",
       [](TransformSyncTest& t) {
         GameObject* g = t.Object("Grand", {0, 0, 0});
         GameObject* p = t.Object("Parent", {0, 0, 0});
         p->transform()->SetParent(g->transform(), true);
         GameObject* b = t.Box("Box", {2, 0.5f, 0}, {1, 1, 1}, eng::math::kIdentity, 0, true);
         b->transform()->SetParent(p->transform(), true);
         return Rig{g->transform(), b};
       }},
      {"collider on a child of a kinematic body",
       [](TransformSyncTest& t) {
         GameObject* p = t.Object("Carrier", {0, 0, 0});
         t.Body(p)->set_isKinematic(true);
         GameObject* b = t.Box("Box", {2, 0.5f, 0}, {1, 1, 1});
         b->transform()->SetParent(p->transform(), true);
         return Rig{p->transform(), b};
       }},
      {"kinematic body under a plain parent",
       [](TransformSyncTest& t) {
         GameObject* p = t.Object("Parent", {0, 0, 0});
         GameObject* b = t.Box("Box", {2, 0.5f, 0}, {1, 1, 1});
         t.Body(b)->set_isKinematic(true);
         b->transform()->SetParent(p->transform(), true);
         return Rig{p->transform(), b};
       }},
  };
  const Vec3 places[] = {{10, 0, 0}, {20, 2, 6}, {30, -1, -6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig = c.build(*this);
    Step(2);
    float top = 0;
    ASSERT_EQ(Below(2, 0, &top), rig.box);
    EXPECT_NEAR(top, 1.0f, 1e-3f);
    Vec3 from{0, 0, 0};
    for (size_t i = 0; i < std::size(places); ++i) {
      const Vec3 to = places[i];
      SCOPED_TRACE(i);
      // The second place is written straight after a step, the third after a query.
      if (i == 1) Step(1);
      if (i == 2) (void)Below(0, 0);
      rig.written->SetPosition(to);
      EXPECT_NE(Below(from.x + 2, from.z), rig.box) << "still at its old place";
      ASSERT_EQ(Below(to.x + 2, to.z, &top), rig.box);
      EXPECT_NEAR(top, to.y + 1.0f, 1e-3f);
      from = to;
    }
    Step(1);
    EXPECT_EQ(Below(from.x + 2, from.z), rig.box);
    eng::engine().DestroyImmediate(rig.written->root()->gameObject());
    EXPECT_EQ(Below(from.x + 2, from.z), nullptr);
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(TransformSyncTest, StepWriteBacksDoNotHideTheGamesWritesAfterThem) {
  struct Case {
    const char* what;
    GameObject* (*build)(TransformSyncTest&);
  };
  const Case cases[] = {
      {"falling body",
       [](TransformSyncTest& t) {
         GameObject* o = t.Box("Crate", {0, 5, 0}, {1, 1, 1});
         t.Body(o);
         return o;
       }},
      {"kinematic body moved by MovePosition",
       [](TransformSyncTest& t) {
         GameObject* o = t.Box("Lift", {0, 0, 0}, {1, 1, 1});
         t.Body(o)->set_isKinematic(true);
         o->GetComponent<eng::Rigidbody>()->MovePosition({0, 0.5f, 0});
         return o;
       }},
      {"character moved by Move",
       [](TransformSyncTest& t) {
         eng::CharacterController* cc = t.Mover("Runner", {0, 0, 0}, 0.4f, 1.8f);
         cc->Move({0.1f, 0, 0});
         return cc->gameObject();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* o = c.build(*this);
    Step(1);
    ASSERT_EQ(Below(o->transform()->position().x, 0), o);
    o->transform()->SetPosition({40, 0, 8});
    EXPECT_EQ(Below(40, 8), o);
    EXPECT_NE(Below(0, 0), o);
    Step(1);
    EXPECT_NEAR(o->transform()->position().x, 40, 1e-3f) << "the step put it back";
    EXPECT_EQ(Below(40, 8), o);
    eng::engine().DestroyImmediate(o);
  }
}

TEST_F(TransformSyncTest, CollidersOnAMovedCharacterFollowItAtOnce) {
  eng::CharacterController* cc = Mover("Runner", {0, 0, 0}, 0.4f, 1.8f);
  // A sensor on the character's object and a box carried on a child, both off to its side.
  auto* sensor = cc->gameObject()->AddComponent<eng::BoxCollider>();
  sensor->set_isTrigger(true);
  sensor->set_center({0, 0.25f, 3});
  sensor->set_size({1, 0.5f, 1});
  GameObject* carried = Box("Carried", {-3, 0.5f, 0}, {1, 1, 1});
  carried->transform()->SetParent(cc->transform(), true);
  Step(1);
  Vec3 feet{0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    cc->Move({0.5f, 0, 0.25f});
    if (i % 2 == 1) Step(1);
    feet += Vec3(0.5f, 0, 0.25f);
    ASSERT_TRUE(Near(cc->transform()->position(), feet));
    float top = 0;
    EXPECT_EQ(Below(feet.x, feet.z + 3, &top), cc->gameObject());
    EXPECT_NEAR(top, 0.5f, 1e-3f);
    EXPECT_EQ(Below(feet.x - 3, feet.z, &top), carried);
    EXPECT_NEAR(top, 1.0f, 1e-3f);
  }
}

TEST_F(TransformSyncTest, CollidersRemovedAfterAWriteAreSkipped) {
  struct Case {
    const char* what;
    void (*remove)(GameObject* o);
    bool stillThere;  // something of the object is left to hit at the new place
    bool destroys = false;
  };
  const Case cases[] = {
      {"object deactivated", [](GameObject* o) { o->SetActive(false); }, false},
      {"collider disabled",
       [](GameObject* o) { o->GetComponent<eng::BoxCollider>()->set_enabled(false); }, false},
      {"object destroyed at once", [](GameObject* o) { eng::engine().DestroyImmediate(o); }, false,
       true},
      // The box was the body's shape; without the body it is a still collider of its own.
      {"body taken off its trigger",
       [](GameObject* o) { o->GetComponent<eng::Rigidbody>()->set_enabled(false); }, true},
      // The shape is made again in another entry.
      {"collider made a trigger",
       [](GameObject* o) { o->GetComponent<eng::BoxCollider>()->set_isTrigger(true); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* o = Box("Gone", {0, 0.5f, 0}, {1, 1, 1});
    Body(o)->set_isKinematic(true);
    Step(1);
    o->transform()->SetPosition({8, 0.5f, 4});
    c.remove(o);
    // A newcomer takes the freed places in the tables, and is written before the query too.
    GameObject* next = Box("Next", {-8, 0.5f, 4}, {1, 1, 1});
    next->transform()->SetPosition({-10, 0.5f, 4});
    EXPECT_EQ(Below(8, 4) != nullptr, c.stillThere);
    EXPECT_EQ(Below(-10, 4), next);
    EXPECT_EQ(Below(-8, 4), nullptr);
    EXPECT_EQ(Below(0, 0), nullptr);
    Step(2);
    EXPECT_EQ(Below(-10, 4), next);
    eng::engine().DestroyImmediate(next);
    if (!c.destroys) eng::engine().DestroyImmediate(o);
    Step(1);
  }
}

TEST_F(TransformSyncTest, ATransformStaysWatchedWhileAnyColliderNeedsIt) {
  // Two still boxes on one object, one of them off to the side.
  GameObject* o = Box("Pair", {0, 0.5f, 0}, {1, 1, 1});
  auto* second = o->AddComponent<eng::BoxCollider>();
  second->set_center({3, 0, 0});
  Step(1);
  o->GetComponent<eng::BoxCollider>()->set_enabled(false);
  o->transform()->SetPosition({10, 0.5f, 10});
  EXPECT_EQ(Below(13, 10), o);
  EXPECT_EQ(Below(10, 10), nullptr);
  EXPECT_EQ(Below(3, 0), nullptr);
  second->set_enabled(false);
  // No collider is placed by it any more: its writes cost physics nothing.
  EXPECT_EQ(o->transform()->watcher(), nullptr);
  second->set_enabled(true);
  o->transform()->SetPosition({-10, 0.5f, -10});
  EXPECT_EQ(Below(-7, -10), o);
  EXPECT_EQ(Below(13, 10), nullptr);
}

// Kinematic riders with trigger capsules, bunched on one spot over a bottle, as a field of
// opponents is at the start.
class IgnoredLayerTest : public PhysicsTest {
 public:
  static constexpr int kRiderLayer = 9;
  std::vector<Recorder*> riders;
  Recorder* bottle = nullptr;
  Recorder* runner = nullptr;

  void Field(int n) {
    for (int i = 0; i < n; ++i) {
      GameObject* o = Object("Rider" + std::to_string(i), {0.1f * static_cast<float>(i), 0, 0});
      o->layer = kRiderLayer;
      Body(o)->set_isKinematic(true);
      auto* cap = o->AddComponent<eng::CapsuleCollider>();
      cap->set_isTrigger(true);
      cap->set_radius(0.35f);
      cap->set_height(1.6f);
      cap->set_center({0, 0.8f, 0});
      riders.push_back(o->AddComponent<Recorder>());
    }
    bottle = Box("Bottle", {0, 0.5f, 0}, {2, 1, 2}, eng::math::kIdentity, 0, true)
                 ->AddComponent<Recorder>();
    runner = Mover("Runner", {0.2f, 0, 0.1f})->gameObject()->AddComponent<Recorder>();
  }
  // How many of a recorder's reports are about an object whose name starts with prefix.
  static int About(const Recorder& r, const std::string& prefix) {
    return static_cast<int>(std::count_if(r.events.begin(), r.events.end(), [&](const auto& e) {
      return e.compare(e.rfind(' ') + 1, prefix.size(), prefix) == 0;
    }));
  }
};

TEST_F(IgnoredLayerTest, RidersOnAnIgnoredPairMeetEverythingButEachOther) {
  struct Case {
    const char* what;
    bool ignoreFirst;  // before the field is made, or once it overlaps
  };
  for (const Case& c : {Case{"ignored before", true}, Case{"ignored once overlapping", false}}) {
    SCOPED_TRACE(c.what);
    if (c.ignoreFirst) physics::IgnoreLayerCollision(kRiderLayer, kRiderLayer);
    const int n = 6;
    Field(n);
    Step(3);
    if (!c.ignoreFirst) {
      for (Recorder* r : riders) ASSERT_EQ(About(*r, "Rider"), 3 * (n - 1)) << "no pairs to end";
      physics::IgnoreLayerCollision(kRiderLayer, kRiderLayer);
      Step(1);
      // The pairs that the matrix now forbids end with an exit each.
      for (Recorder* r : riders) {
        EXPECT_EQ(r->Count("TriggerExit"), n - 1);
        r->events.clear();
      }
      bottle->events.clear();
      runner->events.clear();
      Step(3);
    }
    for (Recorder* r : riders) {
      EXPECT_EQ(About(*r, "Rider"), 0) << r->gameObject()->name;
      EXPECT_EQ(About(*r, "Bottle"), 3);
      EXPECT_EQ(About(*r, "Runner"), 3);
    }
    EXPECT_EQ(bottle->events.size(), 3u * (n + 1));
    EXPECT_EQ(About(*runner, "Rider"), 3 * n);
    // In Bullet's broadphase: rider-bottle, rider-runner, runner-bottle and nothing among the
    // riders (their bodies have no solid shapes of their own).
    EXPECT_EQ(world->broadphasePairCount(), 2 * n + 1);
    for (Recorder* r : riders) eng::engine().DestroyImmediate(r->gameObject());
    eng::engine().DestroyImmediate(bottle->gameObject());
    eng::engine().DestroyImmediate(runner->gameObject());
    riders.clear();
    physics::IgnoreLayerCollision(kRiderLayer, kRiderLayer, false);
    Step(1);
  }
}

}  // namespace
}  // namespace physics_test
