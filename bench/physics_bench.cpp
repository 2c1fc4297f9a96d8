// Physics on a race-sized world, through our layer and written directly against Bullet.
//
// The world: 500 static boxes 4 x 1 x 4 in a grid five wide along z (box i centred at
// x = (i mod 5) * 4 - 8, y = 2.5, z = floor(i / 5) * 4, so the surface is at y = 3), 60 trigger
// boxes 2 x 1 x 1 centred at (0, 3.5, 6i + 3), 8 kinematic capsules (radius 0.4, height 1,
// upright, centred on their position; 100 in one ray benchmark) placed each step at
// ((i mod 8) - 4, 4, (step * 0.12 + i) mod 380),
// and one character mover (the same capsule, feet at its position) starting at (0, 4, 0) and
// moved each step by (0.5 sin(step * 0.05), -1, 6) * 0.02, back to the start past z = 390. Each
// step also casts 100 rays straight down, 0.5 long, from the mover's position +
// (0.05 (j mod 10) - 0.25, 0.3, 0.05 floor(j / 10) - 0.25), j = 0 ... 99, not hitting the mover.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/harness.h"
#include "engine/physics/physics.h"
#include "engine/physics/probe_set.h"
#include "engine/physics/world.h"

namespace {

constexpr int kBoxes = 500;
constexpr int kTriggers = 60;
constexpr int kRiders = 8;
constexpr int kRays = 100;
// Length of one physics step in seconds. Both worlds advance by it and MoverMotion scales by it,
// so their per-step counters describe the same amount of movement.
constexpr float kDt = 0.02f;

// Depends only on the step and the index, so both worlds place their riders alike. Step 100, rider
// 3 gives x = 3 - 4 = -1 and z = 12 + 3 = 15. From index 8 on the x lanes repeat, further along z.
eng::Vec3 RiderPos(long step, int i) {
  return {static_cast<float>(i % kRiders - 4), 4.0f, std::fmod(step * 0.12f + i, 380.0f)};
}
// A velocity times the step length: 0.12 forward, 0.02 down and at most 0.01 sideways per step.
// The forward part equals the riders' 0.12.
eng::Vec3 MoverMotion(long step) {
  return eng::Vec3(0.5f * std::sin(step * 0.05f), -1.0f, 6.0f) * kDt;
}
// j / 10 is an integer division, so each run of ten rays shares one z. Ray 55, used by the
// single-ray benchmarks, gets x = z = 0.25 - 0.25 = 0: it starts 0.3 straight above the feet and,
// being 0.5 long, ends 0.2 below them.
eng::Vec3 RayOffset(int j) {
  return {0.05f * (j % 10) - 0.25f, 0.3f, 0.05f * (j / 10) - 0.25f};
}

// --- Through our layer --------------------------------------------------------------------------

class Counter : public eng::Behaviour {
 public:
  long reports = 0;
  void OnTriggerEnter(eng::Collider&) override { ++reports; }
  void OnTriggerStay(eng::Collider&) override { ++reports; }
  void OnTriggerExit(eng::Collider&) override { ++reports; }
};

struct RaceWorld {
  eng::Harness h{kDt};
  eng::PhysicsWorld* world = nullptr;
  std::vector<eng::GameObject*> riders;
  eng::CharacterController* mover = nullptr;
  std::vector<Counter*> counters;  // on the trigger boxes: one report per pair and step
  long step = 0;
  long rayHits = 0;

  explicit RaceWorld(int riderCount = kRiders) {
    h.engine().MakeCurrent();
    world = eng::InstallPhysics(h.engine());
    h.Build([&] {
      for (int i = 0; i < kBoxes; ++i) {
        eng::GameObject* o = eng::CreateGameObject("Ground");
        // Box 7 lands at x = 2 * 4 - 8 = 0 and z = 1 * 4 = 4. The last row is centred at z = 396,
        // so there is still ground under the mover when it turns back past 390.
        o->transform()->SetPosition({(i % 5) * 4.0f - 8.0f, 2.5f, (i / 5) * 4.0f});
        o->AddComponent<eng::BoxCollider>()->set_size({4, 1, 4});
      }
      for (int i = 0; i < kTriggers; ++i) {
        eng::GameObject* o = eng::CreateGameObject("Gas");
        o->transform()->SetPosition({0, 3.5f, 6.0f * i + 3.0f});
        auto* b = o->AddComponent<eng::BoxCollider>();
        b->set_size({2, 1, 1});
        b->set_isTrigger(true);
        counters.push_back(o->AddComponent<Counter>());
      }
      for (int i = 0; i < riderCount; ++i) {
        eng::GameObject* o = eng::CreateGameObject("Rider");
        o->transform()->SetPosition(RiderPos(0, i));
        auto* c = o->AddComponent<eng::CapsuleCollider>();
        c->set_radius(0.4f);
        c->set_height(1.0f);
        o->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
        riders.push_back(o);
      }
      eng::GameObject* m = eng::CreateGameObject("Mover");
      m->transform()->SetPosition({0, 4, 0});
      mover = m->AddComponent<eng::CharacterController>();
      mover->set_radius(0.4f);
      mover->set_height(1.0f);
      // Half the height, so the capsule reaches from 0 to 1 above the transform and the
      // transform's position is at the feet.
      mover->set_center({0, 0.5f, 0});
    });
  }

  void PlaceRiders() {
    for (size_t i = 0; i < riders.size(); ++i) {
      riders[i]->transform()->SetPosition(RiderPos(step, static_cast<int>(i)));
    }
  }
  void MoveMover() {
    mover->Move(MoverMotion(step));
    if (mover->transform()->position().z > 390.0f) mover->transform()->SetPosition({0, 4, 0});
  }
  void CastRays() {
    // Read once, after the move, so the whole fan of rays starts from the same place.
    eng::Vec3 p = mover->transform()->position();
    for (int j = 0; j < kRays; ++j) {
      eng::RaycastHit hit;
      rayHits +=
          eng::physics::Raycast(p + RayOffset(j), {0, -1, 0}, &hit, 0.5f, eng::physics::kAllLayers);
    }
  }
  // The order matters: the riders are placed first so that the mover meets them where they stand
  // in this step, the rays start from where the mover ended up, and the physics step then works on
  // the new positions. The counter goes up last because the riders and the mover both compute from
  // it.
  void Step() {
    PlaceRiders();
    MoveMover();
    CastRays();
    world->PhysicsStep(kDt);
    ++step;
  }
};

void BM_PhysicsStep_RaceWorld(benchmark::State& state) {
  RaceWorld w;
  // Steps run before timing starts. They are in w.step and also in the ray and report totals, so
  // the averages below stay consistent.
  for (int i = 0; i < 100; ++i) w.Step();
  for (auto _ : state) w.Step();
  state.counters["rayHitsPerStep"] = static_cast<double>(w.rayHits) / w.step;
  long reports = 0;
  for (Counter* c : w.counters) reports += c->reports;
  state.counters["reportsPerStep"] = static_cast<double>(reports) / w.step;
}
BENCHMARK(BM_PhysicsStep_RaceWorld)->Unit(benchmark::kMicrosecond);

void BM_RayTest_RaceWorld(benchmark::State& state) {
  RaceWorld w;
  for (int i = 0; i < 100; ++i) w.Step();
  // Fixed after the warm-up. The loop does not step the world, so each iteration asks the same
  // question of the same scene.
  eng::Vec3 from = w.mover->transform()->position() + RayOffset(55);
  long hits = 0;
  for (auto _ : state) {
    eng::RaycastHit hit;
    hits += eng::physics::Raycast(from, {0, -1, 0}, &hit, 0.5f, eng::physics::kAllLayers);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit"] = static_cast<double>(hits) / state.iterations();
}
BENCHMARK(BM_RayTest_RaceWorld)->Unit(benchmark::kNanosecond);

// The same ray answered from a probe set gathered around the mover (as the character
// controller's probes are), the mover itself left out.
void BM_ProbeSetRay_RaceWorld(benchmark::State& state) {
  RaceWorld w;
  for (int i = 0; i < 100; ++i) w.Step();
  eng::Vec3 from = w.mover->transform()->position() + RayOffset(55);
  eng::ProbeSet set;
  // Gathered once, outside the timed loop, and nothing moves afterwards, so the loop measures the
  // query alone and not the gathering.
  set.Gather(eng::Bounds{w.mover->transform()->position(), eng::Vec3(7.0f)}, w.mover->gameObject());
  long hits = 0;
  for (auto _ : state) {
    eng::RaycastHit hit;
    // Linecast takes two end points, so the 0.5 long ray downwards is written as from and from
    // minus 0.5 in y.
    hits += set.Linecast(from, from + eng::Vec3(0, -0.5f, 0), &hit, eng::physics::kAllLayers);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit"] = static_cast<double>(hits) / state.iterations();
  state.counters["kept"] = set.keptCount();
  state.counters["fallbacks"] = static_cast<double>(set.stats().fallbacks);
}
BENCHMARK(BM_ProbeSetRay_RaceWorld)->Unit(benchmark::kNanosecond);

// The same ray right after one rider was moved by its transform, as the character's probes run
// after an opponent rode on: the ray waits for whatever sync that write needs. Arg: riders.
void BM_RayTest_AfterRiderMoved(benchmark::State& state) {
  RaceWorld w(static_cast<int>(state.range(0)));
  for (int i = 0; i < 100; ++i) w.Step();
  eng::Vec3 from = w.mover->transform()->position() + RayOffset(55);
  eng::Transform* rider = w.riders[0]->transform();
  const eng::Vec3 at = rider->position();
  long hits = 0;
  bool nudged = false;
  for (auto _ : state) {
    // Flips on each pass, so the z written alternates between the start and 0.01 beyond it. Each
    // write therefore changes the position, and the rider does not drift away over many
    // iterations.
    nudged = !nudged;
    rider->SetPosition(at + eng::Vec3(0, 0, nudged ? 0.01f : 0.0f));
    eng::RaycastHit hit;
    hits += eng::physics::Raycast(from, {0, -1, 0}, &hit, 0.5f, eng::physics::kAllLayers);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit"] = static_cast<double>(hits) / state.iterations();
}
BENCHMARK(BM_RayTest_AfterRiderMoved)->Arg(8)->Arg(100)->Unit(benchmark::kNanosecond);

void BM_MoverMove_RaceWorld(benchmark::State& state) {
  RaceWorld w;
  for (int i = 0; i < 100; ++i) w.Step();
  for (auto _ : state) {
    w.MoveMover();
    // The motion is computed from the step number, so it has to advance even though the riders
    // stay put and no physics step runs here.
    ++w.step;
  }
}
BENCHMARK(BM_MoverMove_RaceWorld)->Unit(benchmark::kMicrosecond);

// --- Directly against Bullet ---------------------------------------------------------------------

// Collision filter groups: statics meet only queries; triggers meet riders, the mover and
// queries; queries see everything but the mover.
enum : int { kStatic = 1, kTrigger = 2, kRider = 4, kMoverGroup = 8, kQuery = 16 };

// The same scene built from Bullet objects. The world holds plain pointers to the configuration,
// dispatcher, broadphase and solver, so these must be declared before it, which also makes them
// outlive it. One shape of each kind is shared by the objects that use it.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Bullet takes half extents, so this is the 4 x 1 x 4 box.
  btBoxShape boxShape{btVector3(2, 0.5f, 2)};
  btBoxShape triggerShape{btVector3(1, 0.5f, 0.5f)};
  // Bullet's capsule height covers only the part between the cap centres: 0.2 + 2 * 0.4 gives the
  // full height of 1.
  btCapsuleShape capsule{0.4f, 0.2f};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> riders;
  btCollisionObject mover;
  btVector3 moverFeet{0, 4, 0};
  const btVector3 moverCenter{0, 0.5f, 0};
  std::vector<std::uint64_t> pairs, now;
  long step = 0, rayHits = 0, reports = 0;

  RawWorld() {
    // Makes Bullet refresh the bounds of active objects only, so a step does not go over the
    // hundreds of sleeping boxes.
    world.setForceUpdateAllAabbs(false);
    for (int i = 0; i < kBoxes + kTriggers; ++i) {
      auto o = std::make_unique<btCollisionObject>();
      bool trigger = i >= kBoxes;
      // Index within its own kind: i = 500 is trigger 0, at z = 3.
      int k = trigger ? i - kBoxes : i;
      o->setCollisionShape(trigger ? &triggerShape : &boxShape);
      btVector3 p = trigger ? btVector3(0, 3.5f, 6.0f * k + 3.0f)
                            : btVector3((k % 5) * 4.0f - 8.0f, 2.5f, (k / 5) * 4.0f);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                           (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
      o->setUserIndex(trigger ? 1 : 0);
      // Bullet pairs two objects only if each one's group is in the other's mask, so both sides of
      // a pairing have to be listed.
      world.addCollisionObject(o.get(), trigger ? kTrigger : kStatic,
                               trigger ? (kRider | kMoverGroup | kQuery) : kQuery);
      o->forceActivationState(ISLAND_SLEEPING);
      statics.push_back(std::move(o));
    }
    for (int i = 0; i < kRiders; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &capsule);
      auto b = std::make_unique<btRigidBody>(info);
      b->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      // Bullet skips a pair when both objects are inactive. The triggers sleep, so the riders must
      // stay active for their overlaps to be found.
      b->forceActivationState(DISABLE_DEACTIVATION);
      eng::Vec3 p = RiderPos(0, i);
      b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      world.addRigidBody(b.get(), kRider, kTrigger | kQuery);
      riders.push_back(std::move(b));
    }
    mover.setCollisionShape(&capsule);
    mover.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    mover.forceActivationState(DISABLE_DEACTIVATION);
    mover.setWorldTransform(btTransform(btQuaternion::getIdentity(), moverFeet + moverCenter));
    // The mask has no kQuery, so the rays and sweeps, which use that group, pass through the mover
    // itself.
    world.addCollisionObject(&mover, kMoverGroup, kTrigger);
  }
  // The world does not own the objects, so they are taken out before the members holding them are
  // destroyed.
  ~RawWorld() {
    world.removeCollisionObject(&mover);
    for (auto& b : riders) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }

  // Closest-hit sweep that ignores surfaces the motion does not run into. Moving level over a
  // floor gives normal . dir = 0, above -0.0001, so the floor does not block it. Returning the
  // current closest fraction leaves the best hit unchanged. The two end points must differ, since
  // their difference is normalized.
  struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
    btVector3 dir;
    Sweep(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {
      m_collisionFilterGroup = kQuery;
      m_collisionFilterMask = kStatic | kRider;
      dir = (b - a).normalized();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool world) override {
      btVector3 n =
          world ? r.m_hitNormalLocal
                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      if (n.normalized().dot(dir) > -1e-4f) return m_closestHitFraction;
      return ClosestConvexResultCallback::addSingleResult(r, world);
    }
  };
  // Adds up how far to push the capsule out of what it overlaps; depths up to 0.0001 are ignored.
  // The contact normal points from B towards A, so it is turned round when the mover is B.
  struct Overlap : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    btVector3 push{0, 0, 0};
    bool any = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      if (cp.getDistance() >= -1e-4f) return 0;
      btVector3 n = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      push += n * -cp.getDistance();
      any = true;
      return 0;
    }
  };

  // Sweeps the capsule by dist along dir; returns the distance to the first hit or -1.
  float Cast(const btVector3& c, const btVector3& dir, float dist, btVector3& normal) {
    btVector3 to = c + dir * dist;
    Sweep s(c, to);
    world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), c),
                          btTransform(btQuaternion::getIdentity(), to), s);
    // A miss is -1 because 0 is a valid distance. The normal is left unwritten then, so callers
    // test the result first.
    if (!s.hasHit()) return -1.0f;
    normal = s.m_hitNormalWorld.normalized();
    return s.m_closestHitFraction * dist;
  }

  // Moves in four stages: push out of overlaps, rise by a small lift, slide level, then come back
  // down and fall. The lift lets the level stage pass over low edges.
  void Move(const btVector3& motion) {
    const float skin = 0.08f, reach = skin * 0.5f + 0.005f, cosLimit = std::cos(0.785398f);
    btVector3 c = moverFeet + moverCenter;
    for (int it = 0; it < 4; ++it) {
      // contactTest reads the object's own transform, so it must follow c before each round.
      mover.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
      Overlap o;
      o.self = &mover;
      o.m_collisionFilterGroup = kQuery;
      o.m_collisionFilterMask = kStatic | kRider;
      world.contactTest(&mover, o);
      if (!o.any) break;
      c += o.push;
    }
    btVector3 n;
    float lift = 0.3f;
    float upAmount = std::max(motion.y(), 0.0f) + lift;
    float d = Cast(c, btVector3(0, 1, 0), upAmount + skin + reach, n);
    // Stops a skin short of a ceiling: with upAmount 0.3 and a hit at 0.2, it rises 0.12.
    float up = d < 0 ? upAmount : std::clamp(d - skin, 0.0f, upAmount);
    c.setY(c.y() + up);
    btVector3 rest(motion.x(), 0, motion.z());
    for (int it = 0; it < 5 && rest.length() > 1e-6f; ++it) {
      float len = rest.length();
      btVector3 dir = rest / len;
      d = Cast(c, dir, len + skin + reach, n);
      if (d < 0) {
        c += rest;
        break;
      }
      // Dividing by the cosine keeps the gap at skin measured along the normal. Head-on, a hit at
      // 0.15 allows 0.07; at 60 degrees from the normal, 0.16 is taken off instead of 0.08. The
      // lower bound avoids dividing by almost zero.
      float moved = std::clamp(d - skin / std::max(-dir.dot(n), 1e-3f), 0.0f, len);
      c += dir * moved;
      // Only the level part of the normal is used, so sliding along a slope adds no height.
      n.setY(0);
      if (n.length() < 1e-4f) continue;
      n.normalize();
      rest = dir * (len - moved);
      // Removes the part heading into the wall: (0.06, 0, 0.08) against normal (0, 0, -1) becomes
      // (0.06, 0, 0).
      rest -= n * rest.dot(n);
    }
    // Back down by the lift, stopping at the first contact; then the fall, sliding.
    float lifted = std::max(0.0f, up - std::max(motion.y(), 0.0f));
    bool standing = false;
    if (lifted > 1e-6f) {
      d = Cast(c, btVector3(0, -1, 0), lifted + skin + reach, n);
      float moved = d < 0 ? lifted : std::clamp(d - skin, 0.0f, lifted);
      c.setY(c.y() - moved);
      // True when walkable ground, at most 45 degrees steep, stopped the descent before the lift
      // was undone, as after stepping onto an edge; the fall is then left out.
      standing = d >= 0 && n.y() >= cosLimit && moved < lifted - 1e-5f;
    }
    btVector3 fall(0, standing ? 0.0f : std::min(motion.y(), 0.0f), 0);
    for (int it = 0; it < 5 && fall.length() > 1e-6f; ++it) {
      float len = fall.length();
      btVector3 dir = fall / len;
      d = Cast(c, dir, len + skin + reach, n);
      if (d < 0) {
        c += fall;
        break;
      }
      float moved = std::clamp(d - skin / std::max(-dir.dot(n), 1e-3f), 0.0f, len);
      c += dir * moved;
      // Walkable ground ends the fall, so the mover does not creep downhill. On steeper surfaces
      // the remaining fall slides along them.
      if (n.y() >= cosLimit) break;
      fall = dir * (len - moved);
      fall -= n * fall.dot(n);
    }
    moverFeet = c - moverCenter;
    mover.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
    world.updateSingleAabb(&mover);
  }

  void Step() {
    for (int i = 0; i < kRiders; ++i) {
      eng::Vec3 p = RiderPos(step, i);
      btTransform t(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
      riders[i]->setWorldTransform(t);
      // Set equal to the world transform, so Bullet finds no difference between the two to turn
      // into a velocity.
      riders[i]->setInterpolationWorldTransform(t);
      // The mover's sweeps below search the broadphase before the world steps, so the rider's
      // bounds must be current already.
      world.updateSingleAabb(riders[i].get());
    }
    eng::Vec3 m = MoverMotion(step);
    Move(btVector3(m.x, m.y, m.z));
    if (moverFeet.z() > 390.0f) {
      moverFeet = btVector3(0, 4, 0);
      mover.setWorldTransform(btTransform(btQuaternion::getIdentity(), moverFeet + moverCenter));
      world.updateSingleAabb(&mover);
    }
    for (int j = 0; j < kRays; ++j) {
      eng::Vec3 o = RayOffset(j);
      btVector3 from = moverFeet + btVector3(o.x, o.y, o.z);
      btVector3 to = from - btVector3(0, 0.5f, 0);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      cb.m_collisionFilterGroup = kQuery;
      cb.m_collisionFilterMask = kStatic | kTrigger | kRider;
      world.rayTest(from, to, cb);
      rayHits += cb.hasHit();
    }
    // Zero substeps makes Bullet take one step of exactly kDt instead of accumulating time.
    world.stepSimulation(kDt, 0, kDt);
    // Trigger pairs now against the last step's: enters, stays and exits.
    now.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(i);
      bool inside = false;
      for (int k = 0; k < pm->getNumContacts(); ++k)
        inside |= pm->getContactPoint(k).getDistance() < 0;
      // A manifold can exist for objects that are merely close; only a negative distance means
      // they overlap.
      if (!inside) continue;
      auto a = reinterpret_cast<std::uintptr_t>(pm->getBody0());
      auto b = reinterpret_cast<std::uintptr_t>(pm->getBody1());
      // Ordering the two addresses gives a pair the same key whichever body comes first.
      now.push_back((static_cast<std::uint64_t>(std::min(a, b)) << 20) ^ std::max(a, b));
    }
    // The set operation needs both ranges sorted; pairs was sorted in the step before.
    std::sort(now.begin(), now.end());
    std::vector<std::uint64_t> gone;
    std::set_symmetric_difference(pairs.begin(), pairs.end(), now.begin(), now.end(),
                                  std::back_inserter(gone));
    reports += static_cast<long>(now.size() + gone.size());
    // This step's pairs become the previous ones, and the old buffer is kept for reuse.
    pairs.swap(now);
    ++step;
  }
};

void BM_PhysicsStep_RawBullet(benchmark::State& state) {
  RawWorld w;
  // Same warm-up as the benchmark through our layer, so both start timing at the same step of the
  // same motion.
  for (int i = 0; i < 100; ++i) w.Step();
  for (auto _ : state) w.Step();
  state.counters["rayHitsPerStep"] = static_cast<double>(w.rayHits) / w.step;
  state.counters["reportsPerStep"] = static_cast<double>(w.reports) / w.step;
}
BENCHMARK(BM_PhysicsStep_RawBullet)->Unit(benchmark::kMicrosecond);

}  // namespace
