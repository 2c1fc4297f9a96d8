// Inside of the physics world; only engine/physics includes this.
//
// A registered collider is a Part. Each Bullet collision object is an Entry made of one or more
// parts: a static collider, a trigger volume, a body (a compound of the colliders on its object
// and on child objects without a body of their own) or a character mover. Bullet objects name
// their entry by handle (user index = slot, user index 2 = generation), never by pointer.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <bitset>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/slot_pool.h"
#include "engine/physics/world.h"

namespace eng {

namespace physics_detail {

inline constexpr std::uint32_t kNone = 0xffffffffu;

inline btVector3 ToBt(Vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vec3 ToVec(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(Quat q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat ToQuat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Mesh, Controller };
enum class EntryKind : std::uint8_t { Static, Trigger, Body, Controller };

// Analytic form of a part in its own frame, used by ray tests and bounds.
struct ShapeDims {
  Vec3 halfExtents{0.5f};
  float radius = 0.5f;
  float halfSegment = 0.0f;  // capsule: half the distance between the cap centres
  int axis = 1;              // capsule axis in its frame
};

struct Part {
  Collider* collider = nullptr;
  PhysicsWorld::Impl* world = nullptr;
  std::uint32_t slot = 0;
  std::uint32_t gen = 0;
  bool live = false;
  ShapeKind kind = ShapeKind::Box;
  bool trigger = false;
  std::uint32_t entry = kNone;
  int child = 0;  // index in the entry's parts (compound child index)
  btTransform local = btTransform::getIdentity();  // frame relative to the entry's Bullet transform
  ShapeDims dims;
  Vec3 scale{1.0f};     // lossy scale the shape was built with
  Vec3 localPos{0.0f};  // body parts: last seen pose relative to the body object
  Quat localRot{1, 0, 0, 0};
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;
  std::vector<Vec3> meshVerts;  // scaled, in the part's frame (mesh colliders)
};

struct Entry {
  EntryKind kind = EntryKind::Static;
  std::uint32_t slot = 0;
  std::uint32_t gen = 0;
  bool live = false;
  bool inWorld = false;
  bool kinematic = false;        // bodies
  std::uint32_t body = kNone;    // triggers that ride on a body: that body's entry
  GameObject* object = nullptr;  // its transform places the entry
  Transform* parent = nullptr;   // the object's parent when placed; re-parenting re-places it
  Rigidbody* rb = nullptr;       // body entries
  std::unique_ptr<btCollisionObject> obj;  // a btRigidBody for body entries
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> placeholder;  // body without colliders
  std::vector<std::uint32_t> parts;
  Vec3 pos{0.0f};
  Quat rot{1, 0, 0, 0};
  Vec3 scale{1.0f};
  int layer = 0;
  bool badPose = false;  // logged a non-finite transform
  // On the world's dirty list: a transform it is placed by was written since its last sync.
  bool queued = false;
  std::vector<std::uint32_t> watches;  // Watch slots of the transforms it is placed by
  // Body state between steps.
  bool hasMoveTarget = false;
  btTransform moveTarget = btTransform::getIdentity();
  Vec3 preVelocity{0.0f};
  float appliedDrag = -1.0f;
  float appliedAngularDrag = -1.0f;
};

// A transform that one or more entries are placed by (their object's, or a part's collider's).
// The transform names its Watch by slot (Transform::watchMark()); a write to it puts every
// entry listed here on the dirty list.
struct Watch {
  std::uint32_t slot = 0;
  std::uint32_t gen = 0;
  bool live = false;
  Transform* transform = nullptr;      // nullptr once the transform is gone
  std::vector<std::uint32_t> entries;  // entry slots, each once
};

// An entry on the dirty list, by handle: one freed while listed reads as stale.
struct Queued {
  std::uint32_t slot = 0;
  std::uint32_t gen = 0;
};

// One side's view of a touching pair after a step.
struct ContactSample {
  Vec3 point{0.0f};
  Vec3 normalOnB{0.0f};  // from part b towards part a
  float distance = 0.0f;
  float impulse = 0.0f;
};

struct PairNow {
  std::uint64_t key = 0;
  bool trigger = false;
  std::uint32_t a = kNone, b = kNone;  // part slots, a < b
  std::vector<ContactSample> contacts;
};

struct PairState {
  std::uint64_t key = 0;
  bool trigger = false;
  std::uint32_t a = kNone, b = kNone;
};

enum class EventType : std::uint8_t {
  TriggerEnter,
  TriggerStay,
  TriggerExit,
  CollisionEnter,
  CollisionStay,
  CollisionExit
};

struct Event {
  EventType type = EventType::TriggerEnter;
  Ref<Collider> self;
  Ref<Collider> other;
  Ref<GameObject> receiver;
  int collision = -1;  // index into the step's collision payloads
};

// Warnings about bad query input are logged once per kind.
enum class Warn : int {
  RayDirection,
  RayDistance,
  RayOrigin,
  ZeroMask,
  SphereRadius,
  LineLength,
  MoveMotion,
  MoveInactive,
  Gravity,
  BodyInput,
  MeshOnBody,
  Drag,
  kCount
};

}  // namespace physics_detail

struct PhysicsWorld::Impl final : TransformWatcher {
  using Part = physics_detail::Part;
  using Entry = physics_detail::Entry;

  explicit Impl(PhysicsWorld& owner);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  PhysicsWorld& owner;
  Engine& engine;
  std::function<void(bool before)> bulletStepProbe;  // see set_bulletStepProbe

  // Declared in construction order; the Bullet world goes first on destruction.
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  physics_detail::SlotPool<Part> parts;
  physics_detail::SlotPool<Entry> entries;
  std::vector<std::uint32_t> bodies;  // body entry slots, in registration order
  int liveParts = 0;

  Vec3 gravity{0.0f, -9.81f, 0.0f};
  bool hitTriggers = true;
  std::uint32_t ignoreMatrix[32] = {};  // bit b of row a: layers a and b do not collide
  std::int64_t steps = 0;
  // Entries whose transforms were written since their last sync, in the order they were told.
  // Sync() takes them in slot order, as Bullet's pair order depends on the order of updates.
  physics_detail::SlotPool<physics_detail::Watch> watches;
  std::vector<physics_detail::Queued> dirty;
  std::vector<physics_detail::Queued> syncing;  // the batch Sync() works through
  bool inSync = false;
  std::uint64_t entriesVersion = 1;  // grows whenever entries are made, freed or re-placed
  std::uint64_t placements = 0;      // grows whenever an entry's pose changes, and every step
  std::bitset<static_cast<int>(physics_detail::Warn::kCount)> warned;

  std::vector<physics_detail::PairState> pairs;  // touching after the last step, sorted by key
  std::vector<physics_detail::Event> events;     // being delivered
  std::deque<Collision> collisions;  // payloads of the events; stable while handlers run
  bool delivering = false;

  // --- registration (world.cpp) ---
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ColliderChanged(Collider* c);  // shape, size, centre or trigger flag
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void BodyChanged(Rigidbody* rb);  // mass, kinematic flag, gravity, constraints
  void ApplyBodySettings(Entry& e);
  void AdoptExisting();
  void RelayerAll();  // after the collision matrix changed

  // --- helpers ---
  Part* PartOf(const Collider* c) const { return static_cast<Part*>(c->impl_); }
  Entry* EntryAt(std::uint32_t slot) const { return entries.At(slot); }
  Entry* EntryOf(const btCollisionObject* o) const {
    return entries.Live(static_cast<std::uint32_t>(o->getUserIndex()),
                        static_cast<std::uint32_t>(o->getUserIndex2()));
  }
  Part* PartAt(std::uint32_t slot) const {
    Part* p = parts.At(slot);
    return p && p->live ? p : nullptr;
  }
  bool Collides(int layerA, int layerB) const {
    return (ignoreMatrix[layerA & 31] & (1u << (layerB & 31))) == 0;
  }
  void WarnOnce(physics_detail::Warn w, const std::string& message);

  // --- building (world.cpp) ---
  bool BuildShape(Part& p);                 // from the collider's settings and scale
  void AttachPart(std::uint32_t partSlot);  // places a part in the right entry
  void DetachPart(std::uint32_t partSlot);  // takes a part out of its entry
  std::uint32_t NewEntry(physics_detail::EntryKind kind, GameObject* obj);
  void FreeEntry(std::uint32_t slot);
  void RebuildBody(std::uint32_t slot);
  void AddToWorld(Entry& e);
  void RemoveFromWorld(Entry& e);
  Rigidbody* FindBodyFor(Collider* c) const;
  btTransform PartFrame(const Part& p) const;  // world frame of a part's collider
  btTransform EntryFrame(const Entry& e) const;

  // --- sync (world.cpp) ---
  // Before queries and moves: places the entries on the dirty list, and only those.
  void Sync();
  void SyncEntry(std::uint32_t slot, bool stepPass);
  // SyncEntry for an entry taken off the dirty list; reads each of its transforms, so that the
  // next write to any of them tells the world again.
  void SyncQueued(std::uint32_t slot, bool stepPass);
  void Queue(std::uint32_t entrySlot);
  void WatchEntry(Entry& e);    // watches its object's and its parts' transforms
  void UnwatchEntry(Entry& e);  // drops them; a transform no entry needs is let go
  void WatchTransform(Entry& e, Transform* t);
  void TransformMoved(std::uint32_t mark) override;
  void TransformGone(std::uint32_t mark) override;
  void WakeBodiesNear(const btVector3& mn, const btVector3& mx);
  void PlaceEntry(Entry& e);
  bool PairWanted(const Entry& a, const Entry& b) const;
  void MakeEvents(std::uint32_t a, std::uint32_t b, physics_detail::EventType type,
                  const physics_detail::PairNow* now);

  // --- step and reports (world.cpp) ---
  void Step(float dt);
  void GatherPairs(std::vector<physics_detail::PairNow>& out);
  void DeliverEvents();
  void ExitPairsOf(std::uint32_t partSlot);  // the part leaves: its pairs end now

  // --- character mover (mover.cpp) ---
  std::uint32_t MoveController(CharacterController* cc, Vec3 motion);

  // --- queries (queries.cpp) ---
  btTransform WorldFrameOf(const Part& p) const;
  bool RayPart(const Part& p, const btVector3& from, const btVector3& dir, float maxT, float& t,
               Vec3& normal) const;
};

namespace physics_detail {
// The world that owns a component's object, or nullptr.
PhysicsWorld* WorldFor(const GameObject* go);
PhysicsWorld::Impl* ImplFor(const GameObject* go);
}  // namespace physics_detail

}  // namespace eng
