// Scene queries: rays, lines, sphere casts and sphere overlaps, plus the eng::physics free
// functions. Boxes, spheres and capsules are tested in closed form after Bullet's broadphase
// picks the candidates; meshes go through Bullet's triangle ray test.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/geometry.h"
#include "engine/physics/internal.h"

namespace eng {

using namespace physics_detail;

namespace {

// Longest ray we trace; an infinite distance means this (metres).
constexpr float kMaxRay = 100000.0f;

// The mask to 0..31 keeps the shift defined, and the unsigned cast keeps masks such as ~0 from
// shifting in sign bits. With the default mask ~(1 << 2), layer 2 shifts a 0 into the lowest bit
// and is refused, while layer 3 gets a 1 and passes.
bool LayerIn(int mask, const Collider* c) {
  int layer = c->gameObject()->layer & 31;
  return ((static_cast<std::uint32_t>(mask) >> layer) & 1u) != 0;
}

// The caller's choice wins over the world's flag: Collide is true whatever the flag says, Ignore
// fails both tests, and only UseGlobal reads hitTriggers.
bool WantTriggers(const PhysicsWorld::Impl& w, QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && w.hitTriggers);
}

// Broadphase walk of a ray; tests each candidate part exactly.
struct RayWalker : btBroadphaseRayCallback {
  const PhysicsWorld::Impl* w = nullptr;
  btVector3 from, dir;
  // Metres along dir. This holds only while dir has unit length, which RayInputOk sees to.
  float maxT = 0.0f;
  int mask = 0;
  bool triggers = true;
  // When set, each part's hit is appended to hits, which must then be non-null, and best and found
  // stay untouched. When clear, only the nearest hit is kept, in best.
  bool all = false;
  RaycastHit best;
  bool found = false;
  std::vector<RaycastHit>* hits = nullptr;

  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const Entry* e = w->EntryOf(o);
    if (!e) return true;
    // One body can carry several colliders, so the trigger, layer and controller filters run per
    // part and not once per object.
    for (std::uint32_t ps : e->parts) {
      const Part& p = *w->parts[ps];
      if (p.trigger && !triggers) continue;
      if (!LayerIn(mask, p.collider)) continue;
      if (p.kind == ShapeKind::Controller &&
          !static_cast<CharacterController*>(p.collider)->detectCollisions) {
        continue;
      }
      float t;
      Vec3 n;
      // In nearest mode the search shortens as hits come in: after a hit at 4 m on a 10 m ray,
      // later parts are tested only up to 4 m. Collecting all hits needs the full length each
      // time. m_lambda_max is not shortened, so farther boxes are still visited.
      float limit = all ? maxT : (found ? best.distance : maxT);
      if (!w->RayPart(p, from, dir, limit, t, n)) continue;
      RaycastHit h;
      h.distance = t;
      h.point = ToVec(from + dir * t);
      h.normal = n;
      h.collider = p.collider;
      h.isTrigger = p.trigger;
      if (all) {
        // The strict comparison keeps the part visited first when two lie at the same distance, so
        // broadphase order settles ties. ProbeSet::Linecast depends on the same rule to report the
        // same collider.
        hits->push_back(h);
      } else if (!found || t < best.distance) {
        best = h;
        found = true;
      }
    }
    return true;
  }
};

}  // namespace

// A body's object holds the frame of the whole body, so the part's own offset is applied on the
// right and turns with it: an unrotated body at (0, 1, 0) with a part offset of (0, 0, 2) gives
// (0, 1, 2). Other entries use the object's frame as it is. The part must have an entry, since
// p.entry is used as an index unchecked.
btTransform PhysicsWorld::Impl::WorldFrameOf(const Part& p) const {
  const Entry& e = *entries[p.entry];
  if (e.kind == EntryKind::Body) return e.obj->getWorldTransform() * p.local;
  return e.obj->getWorldTransform();
}

// Exact test of one part, shared by RayWalker and, for shapes other than meshes,
// ProbeSet::Linecast. dir must be a unit vector; t comes back in metres and normal in world axes.
// Both are meaningful only when the result is true.
bool PhysicsWorld::Impl::RayPart(const Part& p, const btVector3& from, const btVector3& dir,
                                 float maxT, float& t, Vec3& normal) const {
  // A part without an entry has no world frame, so this must come before WorldFrameOf.
  if (p.entry == kNone) return false;
  btTransform frame = WorldFrameOf(p);
  if (p.kind == ShapeKind::Mesh) {
    // Bullet's ray test takes two end points, not a direction and a length. Only the origins
    // matter for a ray, hence the identity rotations.
    btTransform a(btQuaternion::getIdentity(), from);
    btTransform b(btQuaternion::getIdentity(), from + dir * maxT);
    const btCollisionObject* o = entries[p.entry]->obj.get();
    btCollisionWorld::ClosestRayResultCallback cb(a.getOrigin(), b.getOrigin());
    btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o), p.shape.get(), frame,
                                    cb);
    if (!cb.hasHit()) return false;
    // Bullet reports a fraction of the segment, so 0.25 on an 8 m test becomes 2 m.
    t = cb.m_closestHitFraction * maxT;
    normal = ToVec(cb.m_hitNormalWorld.normalized());
    return true;
  }
  const btMatrix3x3& basis = frame.getBasis();
  // In Bullet a vector times a matrix applies the transpose, which for a rotation is the inverse,
  // so this brings the ray into the part's frame. Lengths survive, so the local t is also the
  // world distance: with an unrotated box of half size 1 at x = 5, a ray from x = 2 along +x
  // starts at local x = -3 and hits at t = 2, world x = 4.
  Vec3 o = ToVec((from - frame.getOrigin()) * basis);
  Vec3 d = ToVec(dir * basis);
  ShapeRayHit h;
  bool hit = false;
  switch (p.kind) {
    case ShapeKind::Box:
      hit = RayBox(o, d, p.dims.halfExtents, maxT, h);
      break;
    case ShapeKind::Sphere:
      hit = RaySphere(o, d, p.dims.radius, maxT, h);
      break;
    case ShapeKind::Capsule:
    case ShapeKind::Controller:
      hit = RayCapsule(o, d, p.dims.radius, p.dims.halfSegment, p.dims.axis, maxT, h);
      break;
    // Meshes returned earlier; the label only completes the switch.
    case ShapeKind::Mesh:
      break;
  }
  if (!hit) return false;
  t = h.t;
  // A normal is a direction, so it is rotated back without the frame's origin.
  normal = ToVec(basis * ToBt(h.normal));
  return true;
}

namespace {

// Shared checks of a ray's input; false (and one log line per kind) when there is nothing to do.
bool RayInputOk(PhysicsWorld::Impl& w, Vec3 origin, Vec3 direction, float maxDistance, int mask,
                Vec3& dir, float& dist) {
  if (!math::IsFinite(origin)) {
    w.WarnOnce(Warn::RayOrigin, "ray or cast from a non-finite origin; no hit");
    return false;
  }
  // A non-finite direction is given length 0 so that it ends in the same rejection as a zero one.
  float len = math::IsFinite(direction) ? glm::length(direction) : 0.0f;
  // The finite check still matters here: finite components around 1e30 overflow when squared and
  // give an infinite length.
  if (!(len > 1e-12f) || !std::isfinite(len)) {
    w.WarnOnce(Warn::RayDirection, "ray or cast with a zero or non-finite direction; no hit");
    return false;
  }
  // NaN needs its own test because NaN < 0 is false. Infinity passes and is clipped to kMaxRay
  // below.
  if (std::isnan(maxDistance) || maxDistance < 0.0f) {
    w.WarnOnce(Warn::RayDistance, "ray or cast with a negative or NaN length; no hit");
    return false;
  }
  if (mask == 0) {
    w.WarnOnce(Warn::ZeroMask, "query with layer mask 0 can hit nothing");
    return false;
  }
  // The direction's length does not scale the reach: (0, 0, 5) and (0, 0, 1) trace the same ray.
  dir = direction / len;
  dist = std::min(maxDistance, kMaxRay);
  return true;
}

// Runs walker over the broadphase along origin + t * dir, t in [0, dist], after a sync.
void WalkRay(PhysicsWorld::Impl& w, Vec3 origin, Vec3 dir, float dist, int layerMask,
             QueryTriggerInteraction q, RayWalker& walker) {
  // The walk reads broadphase boxes and object transforms, so the sync has to come first.
  w.Sync();
  walker.w = &w;
  walker.from = ToBt(origin);
  walker.dir = ToBt(dir);
  walker.maxT = dist;
  walker.mask = layerMask;
  walker.triggers = WantTriggers(w, q);
  for (int i = 0; i < 3; ++i) {
    // Bullet's box test multiplies by these inverses, and the caller has to fill them in. A zero
    // component gets a huge value in place of a division by zero. For dir (0, 0, -1) the inverses
    // are large, large, -1 and the signs 0, 0, 1; a sign picks which box corner is the near one on
    // its axis. ProbeSet::Linecast builds the same values and must stay in step.
    walker.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
  }
  walker.m_signs[0] = walker.m_rayDirectionInverse[0] < 0.0;
  walker.m_signs[1] = walker.m_rayDirectionInverse[1] < 0.0;
  walker.m_signs[2] = walker.m_rayDirectionInverse[2] < 0.0;
  walker.m_lambda_max = dist;
  w.broadphase->rayTest(walker.from, walker.from + walker.dir * dist, walker);
}

}  // namespace

// hit may be null, and is written only when something was hit; on a miss the caller's struct keeps
// its old contents.
bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction q) {
  Impl& w = *impl_;
  Vec3 dir;
  float dist;
  if (!RayInputOk(w, origin, direction, maxDistance, layerMask, dir, dist)) return false;
  RayWalker walker;
  WalkRay(w, origin, dir, dist, layerMask, q, walker);
  if (!walker.found) return false;
  if (hit) *hit = walker.best;
  return true;
}

bool PhysicsWorld::Linecast(Vec3 from, Vec3 to, RaycastHit* hit, int layerMask,
                            QueryTriggerInteraction q) {
  if (!math::IsFinite(from) || !math::IsFinite(to)) {
    impl_->WarnOnce(Warn::RayOrigin, "line test with a non-finite end; no hit");
    return false;
  }
  Vec3 d = to - from;
  float len = glm::length(d);
  // Caught here so that a zero-length line logs its own warning instead of the one about a bad
  // direction.
  if (!(len > 1e-12f)) {
    impl_->WarnOnce(Warn::LineLength, "line test of zero length; no hit");
    return false;
  }
  // d goes in unnormalised, since RayInputOk divides by its length. From (0, 0, 0) to (0, 3, 4)
  // the ray runs along (0, 0.6, 0.8) for at most 5 m.
  return Raycast(from, d, hit, len, layerMask, q);
}

// Gives at most one hit per part, so a mesh crossed several times appears once, at its nearest
// crossing. Bad input gives an empty list.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction q) {
  std::vector<RaycastHit> out;
  Impl& w = *impl_;
  Vec3 dir;
  float dist;
  if (!RayInputOk(w, origin, direction, maxDistance, layerMask, dir, dist)) return out;
  RayWalker walker;
  walker.all = true;
  walker.hits = &out;
  WalkRay(w, origin, dir, dist, layerMask, q, walker);
  // Hits arrive in broadphase order. The stable sort keeps that order for equal distances, in line
  // with the first-visited rule of the nearest-hit walk.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return out;
}

namespace {

// Sweep callback for sphere casts: filters by part, skips shapes the sphere starts in.
struct CastFilter : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld::Impl* w = nullptr;
  int mask = 0;
  bool triggers = true;
  RaycastHit best;
  bool found = false;
  // Length of the sweep in metres; turns Bullet's hit fractions into distances.
  float length = 0.0f;

  // Replaces Bullet's group and mask test. Layers and triggers belong to parts, so they are
  // checked in addSingleResult; this only ensures that an entry exists and that parts[0] there is
  // valid.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Entry* e = w->EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return e && !e->parts.empty();
  }
  // Returning m_closestHitFraction unchanged refuses a hit and leaves the sweep's reach as it was,
  // so shapes behind a filtered one can still be found.
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const Entry* e = w->EntryOf(r.m_hitCollisionObject);
    if (!e) return m_closestHitFraction;
    std::uint32_t ps = e->parts[0];
    // For a compound shape Bullet passes the child's index in m_triangleIndex, so a body's parts
    // must be in the same order as the compound's children. For other entries the index may be a
    // real mesh triangle, so the first part is used.
    if (e->kind == EntryKind::Body && r.m_localShapeInfo) {
      int i = r.m_localShapeInfo->m_triangleIndex;
      if (i >= 0 && i < static_cast<int>(e->parts.size())) ps = e->parts[static_cast<size_t>(i)];
    }
    const Part& p = *w->parts[ps];
    if ((p.trigger && !triggers) || !LayerIn(mask, p.collider)) return m_closestHitFraction;
    if (p.kind == ShapeKind::Controller &&
        !static_cast<CharacterController*>(p.collider)->detectCollisions) {
      return m_closestHitFraction;
    }
    if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;  // started inside
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // No comparison with the earlier best is needed, because Bullet reports only hits that are no
    // farther than this fraction.
    m_closestHitFraction = r.m_hitFraction;
    // This is how far the sphere's centre travels, not the distance to the surface: a sphere of
    // radius 0.5 cast 10 m at a wall 5 m away stops at fraction 0.45, so 4.5 m.
    best.distance = r.m_hitFraction * length;
    // Not transformed: despite the field's name, Bullet's sweep gives this point in world space.
    best.point = ToVec(r.m_hitPointLocal);
    best.normal = ToVec(n.normalized());
    best.collider = p.collider;
    best.isTrigger = p.trigger;
    found = true;
    return r.m_hitFraction;
  }
};

}  // namespace

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction q) {
  Impl& w = *impl_;
  Vec3 dir;
  float dist;
  if (!RayInputOk(w, origin, direction, maxDistance, layerMask, dir, dist)) return false;
  if (!std::isfinite(radius) || radius <= 0.0f) {
    w.WarnOnce(Warn::SphereRadius, "sphere cast with a radius that is not positive; no hit");
    return false;
  }
  // A zero length passes RayInputOk but leaves nothing to sweep, so it misses without a warning.
  if (dist <= 0.0f) return false;
  w.Sync();
  btSphereShape sphere(radius);
  btTransform a(btQuaternion::getIdentity(), ToBt(origin));
  btTransform b(btQuaternion::getIdentity(), ToBt(origin + dir * dist));
  CastFilter cb;
  cb.w = &w;
  cb.mask = layerMask;
  cb.triggers = WantTriggers(w, q);
  cb.length = dist;
  w.world->convexSweepTest(&sphere, a, b, cb);
  if (!cb.found) return false;
  if (hit) *hit = cb.best;
  return true;
}

// Works in two stages: the broadphase finds objects whose boxes touch the cube around the sphere,
// then each part is measured exactly. The result follows broadphase order, not distance.
std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  Impl& w = *impl_;
  // Radius 0 is allowed, unlike in SphereCast: ClosestPoint returns the point itself when it is
  // inside a shape, so this finds the shapes containing center.
  if (!math::IsFinite(center) || !std::isfinite(radius) || radius < 0.0f) {
    w.WarnOnce(Warn::SphereRadius, "sphere overlap with a bad centre or radius; nothing found");
    return out;
  }
  if (layerMask == 0) {
    w.WarnOnce(Warn::ZeroMask, "query with layer mask 0 can hit nothing");
    return out;
  }
  w.Sync();
  bool triggers = WantTriggers(w, q);
  struct Collect : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objs;
    bool process(const btBroadphaseProxy* proxy) override {
      objs.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
  } collect;
  btVector3 c = ToBt(center);
  btVector3 r(radius, radius, radius);
  w.broadphase->aabbTest(c - r, c + r, collect);
  for (const btCollisionObject* o : collect.objs) {
    const Entry* e = w.EntryOf(o);
    if (!e) continue;
    for (std::uint32_t ps : e->parts) {
      const Part& p = *w.parts[ps];
      if ((p.trigger && !triggers) || !LayerIn(layerMask, p.collider)) continue;
      Vec3 nearest = p.collider->ClosestPoint(center);
      // Drops candidates from the cube's corners: with radius 1, a nearest point at offset (0.9,
      // 0.9, 0.9) is inside the cube but about 1.56 m away.
      if (glm::length(nearest - center) <= radius) out.push_back(p.collider);
    }
  }
  return out;
}

// --- Free functions on the current engine's world --------------------------------------------

namespace physics {

// Without a current physics world this is a plain miss, with no warning and hit left untouched.
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, int layerMask,
             QueryTriggerInteraction q) {
  PhysicsWorld* w = CurrentPhysics();
  return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

bool Linecast(Vec3 from, Vec3 to, RaycastHit* hit, int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = CurrentPhysics();
  return w && w->Linecast(from, to, hit, layerMask, q);
}

bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit, float maxDistance,
                int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = CurrentPhysics();
  return w && w->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                   QueryTriggerInteraction q) {
  PhysicsWorld* w = CurrentPhysics();
  return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, q)
           : std::vector<RaycastHit>{};
}

std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask,
                                     QueryTriggerInteraction q) {
  PhysicsWorld* w = CurrentPhysics();
  return w ? w->OverlapSphere(center, radius, layerMask, q) : std::vector<Collider*>{};
}

// With no world to ask, callers still get ordinary downward gravity instead of zero.
Vec3 gravity() {
  PhysicsWorld* w = CurrentPhysics();
  return w ? w->gravity() : Vec3(0.0f, -9.81f, 0.0f);
}

// Without a world the value is dropped, not remembered for a world made later.
void set_gravity(Vec3 g) {
  if (PhysicsWorld* w = CurrentPhysics()) w->set_gravity(g);
}

// Answers true when there is no world, so triggers count as hit by default.
bool queriesHitTriggers() {
  PhysicsWorld* w = CurrentPhysics();
  return w ? w->queriesHitTriggers() : true;
}

void set_queriesHitTriggers(bool on) {
  if (PhysicsWorld* w = CurrentPhysics()) w->set_queriesHitTriggers(on);
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = CurrentPhysics()) w->IgnoreLayerCollision(a, b, ignore);
}

// Without a world no pair of layers counts as ignored.
bool GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = CurrentPhysics();
  return w && w->GetIgnoreLayerCollision(a, b);
}

}  // namespace physics
}  // namespace eng
