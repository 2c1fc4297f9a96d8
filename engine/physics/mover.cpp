// The character mover: a kinematic capsule moved by displacements.
//
// One Move is: push out of anything the capsule starts inside, then sweeps of the capsule
// (Bullet's convex sweep): up by the rising part of the motion plus the step offset; sideways
// with up to five slides along what it hits; back down by what the step lifted, stopping at the
// first contact; then down by the falling part, sliding off ground too steep to stand on. A
// step that ends higher on ground steeper than the slope limit is taken back and the move is
// done again without the lift, so steep slopes block like walls. The capsule keeps skinWidth
// away from what it touches.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/internal.h"

namespace eng {

using namespace physics_detail;

namespace {

constexpr int kSlideIterations = 5;
constexpr int kRecoverIterations = 4;
constexpr float kPenetrationSlop = 1e-4f;  // metres

const Part* PickPart(const PhysicsWorld::Impl& w, const Entry& e, int childIndex) {
  std::uint32_t ps = e.parts[0];
  if (e.kind == EntryKind::Body && childIndex >= 0 &&
      childIndex < static_cast<int>(e.parts.size())) {
    ps = e.parts[static_cast<size_t>(childIndex)];
  }
  return w.parts[ps];
}

bool Blocks(const PhysicsWorld::Impl& w, const Entry& self, const Entry& other, int selfLayer) {
  if (&other == &self || other.parts.empty()) return false;
  if (other.kind == EntryKind::Trigger) return false;
  return w.Collides(selfLayer, other.layer);
}

bool PartBlocks(const PhysicsWorld::Impl& w, const Part& p, int selfLayer) {
  if (p.trigger) return false;
  if (p.kind == ShapeKind::Controller &&
      !static_cast<CharacterController*>(p.collider)->detectCollisions) {
    return false;
  }
  return w.Collides(selfLayer, p.collider->gameObject()->layer & 31);
}

struct SweepHit {
  bool hit = false;
  float distance = 0.0f;  // along the sweep, metres
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  const Part* part = nullptr;
};

struct SweepFilter : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld::Impl* w = nullptr;
  const Entry* self = nullptr;
  int layer = 0;
  btVector3 dir;
  SweepHit best;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Entry* e = w->EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return e && Blocks(*w, *self, *e, layer);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const Entry* e = w->EntryOf(r.m_hitCollisionObject);
    if (!e) return m_closestHitFraction;
    const Part* p = PickPart(*w, *e, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
    if (!PartBlocks(*w, *p, layer)) return m_closestHitFraction;
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() < 1e-12f) return m_closestHitFraction;
    n.normalize();
    // Touching faces that the motion leaves or runs along do not stop it.
    if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    best.hit = true;
    best.distance = r.m_hitFraction;  // scaled by the caller
    best.point = ToVec(r.m_hitPointLocal);
    best.normal = ToVec(n);
    best.part = p;
    return r.m_hitFraction;
  }
};

struct OverlapFilter : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld::Impl* w = nullptr;
  const Entry* self = nullptr;
  int layer = 0;
  struct Push {
    Vec3 normal;
    float depth;
  };
  std::vector<Push> pushes;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Entry* e = w->EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    // Moving bodies are pushed by the solver instead.
    if (!e || (e->kind == EntryKind::Body && !e->kinematic)) return false;
    return Blocks(*w, *self, *e, layer);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    float d = cp.getDistance();
    if (d >= -kPenetrationSlop) return 0;
    bool selfFirst = w0->getCollisionObject() == self->obj.get();
    const btCollisionObject* other =
        selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    const Entry* e = w->EntryOf(other);
    if (!e) return 0;
    const Part* p = PickPart(*w, *e, selfFirst ? i1 : i0);
    if (!PartBlocks(*w, *p, layer)) return 0;
    btVector3 n = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    if (n.length2() < 1e-12f) return 0;
    pushes.push_back({ToVec(n.normalized()), -d});
    return 0;
  }
};

}  // namespace

std::uint32_t PhysicsWorld::Impl::MoveController(CharacterController* cc, Vec3 motion) {
  Part* part = PartOf(cc);
  if (!part || part->entry == kNone) return cc->flags_;
  Transform* t = cc->transform();
  Vec3 feet0 = t->position();
  if (!math::IsFinite(feet0)) {
    WarnOnce(Warn::MoveMotion,
             "character \"" + cc->gameObject()->name + "\" has a non-finite position; not moved");
    return cc->flags_;
  }
  Sync();
  Entry& self = *entries[part->entry];
  const int layer = cc->gameObject()->layer & 31;
  auto* shape = static_cast<btConvexShape*>(part->shape.get());
  const float radius = part->dims.radius;
  const float halfSeg = part->dims.halfSegment;
  const float skin =
      std::clamp(std::isfinite(cc->skinWidth) ? cc->skinWidth : 0.08f, 1e-4f, radius * 0.5f);
  const float stepOffset = std::isfinite(cc->stepOffset)
                               ? std::clamp(cc->stepOffset, 0.0f, 2.0f * (halfSeg + radius))
                               : 0.0f;
  const float limit =
      std::isfinite(cc->slopeLimit) ? std::clamp(cc->slopeLimit, 0.0f, 90.0f) : 45.0f;
  const float cosLimit = std::cos(limit * math::kDeg2Rad);
  const Vec3 center0 = feet0 + cc->center();
  // Sweeps look this much further than the skin, so that touching is seen (metres).
  const float reach = skin * 0.5f + 0.005f;

  auto setPose = [&](Vec3 c) {
    self.obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(c)));
  };

  // Push out of overlaps, deepest first, without pushing twice along the same normal.
  Vec3 c = center0;
  for (int it = 0; it < kRecoverIterations; ++it) {
    setPose(c);
    OverlapFilter of;
    of.w = this;
    of.self = &self;
    of.layer = layer;
    world->contactTest(self.obj.get(), of);
    if (of.pushes.empty()) break;
    std::stable_sort(of.pushes.begin(), of.pushes.end(),
                     [](const auto& a, const auto& b) { return a.depth > b.depth; });
    Vec3 push(0.0f);
    for (const auto& p : of.pushes) {
      float need = p.depth - glm::dot(push, p.normal);
      if (need > 0.0f) push += p.normal * need;
    }
    if (!math::IsFinite(push) || glm::length(push) < kPenetrationSlop) break;
    c += push + math::Normalize(push) * kPenetrationSlop;
  }

  std::vector<ControllerColliderHit> hits;
  auto sweep = [&](Vec3 from, Vec3 dir, float dist) {
    SweepFilter sf;
    sf.w = this;
    sf.self = &self;
    sf.layer = layer;
    sf.dir = ToBt(dir);
    btTransform a(btQuaternion::getIdentity(), ToBt(from));
    btTransform b(btQuaternion::getIdentity(), ToBt(from + dir * dist));
    world->convexSweepTest(shape, a, b, sf);
    sf.best.distance *= dist;
    return sf.best;
  };
  auto classify = [&](const SweepHit& h, Vec3 centerAtHit) -> std::uint32_t {
    if (h.point.y < centerAtHit.y - halfSeg - 1e-3f) return kCollisionBelow;
    if (h.point.y > centerAtHit.y + halfSeg + 1e-3f) return kCollisionAbove;
    return kCollisionSides;
  };
  // One report per collider and move: the first contact with it.
  auto record = [&](const SweepHit& h, Vec3 dir, float moved) {
    for (const ControllerColliderHit& seen : hits) {
      if (seen.collider == h.part->collider) return;
    }
    ControllerColliderHit hit;
    hit.controller = cc;
    hit.collider = h.part->collider;
    hit.gameObject = h.part->collider->gameObject();
    hit.transform = h.part->collider->transform();
    hit.rigidbody = h.part->collider->attachedRigidbody();
    hit.point = h.point;
    hit.normal = h.normal;
    hit.moveDirection = dir;
    hit.moveLength = moved;
    hits.push_back(hit);
  };

  auto surfaceNormal = [&](const SweepHit& h, Vec3 capsuleCenter) {
    Vec3 toAxis(capsuleCenter.x - h.point.x, 0.0f, capsuleCenter.z - h.point.z);
    Vec3 from = h.point + math::Normalize(toAxis) * 0.002f + Vec3(0, 0.05f, 0);
    float t;
    Vec3 n;
    if (RayPart(*h.part, ToBt(from), btVector3(0, -1, 0), 0.1f, t, n)) return n;
    return h.normal;
  };

  // Side: sideways with slides. Restore: back down by the step lift, stopping at the first
  // contact. Down: the falling part of the motion, sliding off what is too steep to stand on.
  enum class Pass { Side, Restore, Down };
  struct Landing {
    bool hit = false;
    Vec3 normal{0.0f};
  };
  // Moves c by motion, sliding along what it hits.
  auto slide = [&](Vec3& pos, Vec3 m, Pass pass, bool lifted, std::uint32_t& flags,
                   Landing* landing) {
    Vec3 remaining = m;
    Vec3 planes[3];
    int np = 0;
    for (int it = 0; it < kSlideIterations; ++it) {
      float len = glm::length(remaining);
      if (len < 1e-6f) break;
      Vec3 dir = remaining / len;
      SweepHit h = sweep(pos, dir, len + skin + reach);
      if (!h.hit) {
        pos += remaining;
        break;
      }
      // Stop a skin away from the surface, measured along its normal.
      float facing = std::max(-glm::dot(dir, h.normal), 1e-3f);
      float moved = std::clamp(h.distance - skin / facing, 0.0f, len);
      Vec3 atHit = pos + dir * h.distance;
      pos += dir * moved;
      record(h, dir, moved);
      flags |= classify(h, atHit);
      Vec3 n = h.normal;
      if (pass != Pass::Side) {
        // On an edge the contact normal leans; the face under the contact decides.
        Vec3 ground = surfaceNormal(h, pos);
        if (landing) {
          landing->hit = true;
          landing->normal = ground;
        }
        if (ground.y >= cosLimit || pass == Pass::Restore) break;
      } else if (n.y < cosLimit || n.y < 0.0f || lifted) {
        // Too steep to walk up, a ceiling, or met while lifted by the step offset (the step's
        // down pass does the climbing): it blocks like an upright wall.
        n.y = 0.0f;
        float nl = glm::length(n);
        if (nl < 1e-4f) continue;
        n /= nl;
      }
      remaining = dir * (len - moved);
      remaining -= n * glm::dot(remaining, n);
      if (np < 3) planes[np++] = n;
      if (np >= 2 && glm::dot(remaining, planes[np - 2]) < 0.0f) {
        Vec3 crease = math::Normalize(glm::cross(planes[np - 2], n));
        remaining = crease * glm::dot(remaining, crease);
      }
      if (np == 3) break;
      if (pass == Pass::Side && glm::dot(remaining, m) <= 0.0f) break;
      if (pass == Pass::Down && remaining.y > 0.0f) remaining.y = 0.0f;
    }
  };

  const Vec3 side(motion.x, 0.0f, motion.z);
  const float rise = std::max(motion.y, 0.0f);
  const float fall = std::min(motion.y, 0.0f);
  const bool canStep = stepOffset > 0.0f && glm::length(side) > 1e-6f;
  const Vec3 start = c;

  std::uint32_t flags = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    float lift = (attempt == 0 && canStep) ? stepOffset : 0.0f;
    c = start;
    flags = 0;
    hits.clear();
    // Up: the rising part of the motion plus the step lift.
    float lifted = 0.0f;
    float upAmount = rise + lift;
    if (upAmount > 1e-6f) {
      SweepHit h = sweep(c, Vec3(0, 1, 0), upAmount + skin + reach);
      float moved = h.hit ? std::clamp(h.distance - skin, 0.0f, upAmount) : upAmount;
      if (h.hit && moved < rise) {
        record(h, Vec3(0, 1, 0), moved);
        flags |= kCollisionAbove;
      }
      c.y += moved;
      lifted = std::max(0.0f, moved - rise);
    }
    slide(c, side, Pass::Side, lifted > 0.0f, flags, nullptr);
    Landing landing;
    float liftedY = c.y;
    if (lifted > 1e-6f) slide(c, Vec3(0, -lifted, 0), Pass::Restore, false, flags, &landing);
    // Stopped on walkable ground before the lift was undone: nothing left to fall.
    bool standing = landing.hit && landing.normal.y >= cosLimit && liftedY - c.y < lifted - 1e-5f;
    if (-fall > 1e-6f && !standing) {
      slide(c, Vec3(0, fall, 0), Pass::Down, false, flags, &landing);
    }
    bool climbedSteep =
        lift > 0.0f && c.y > start.y + 1e-4f && landing.hit && landing.normal.y < cosLimit;
    if (!climbedSteep) break;
  }

  if (!math::IsFinite(c)) c = center0;
  Vec3 feet = c - cc->center();
  t->SetPosition(feet);
  self.pos = t->position();
  self.rot = t->rotation();
  setPose(self.pos + cc->center());
  world->updateSingleAabb(self.obj.get());
  ++placements;
  // Placed already; other entries on this object or its children stay listed.
  self.queued = false;

  float dt = engine.time.deltaTime;
  cc->velocity_ = dt > 0.0f ? (self.pos - feet0) / dt : Vec3(0.0f);
  cc->flags_ = flags;

  // Hit reports after the move, to every component of the mover's object.
  if (!hits.empty()) {
    GameObject* go = cc->gameObject();
    Ref<GameObject> guard(go);
    for (const ControllerColliderHit& h : hits) {
      Ref<Collider> other(h.collider);
      if (!guard || !other || !go->activeInHierarchy() || go->destroyPending()) break;
      if (h.collider->destroyPending() || h.gameObject->destroyPending()) continue;
      size_t count = go->components().size();
      for (size_t k = 0; k < count; ++k) {
        if (!guard || !other || k >= go->components().size() || !go->activeInHierarchy()) break;
        Component* comp = go->components()[k].get();
        if (!comp->destroyPending()) comp->OnControllerColliderHit(h);
      }
    }
  }
  return flags;
}

std::uint32_t CharacterController::Move(Vec3 motion) {
  PhysicsWorld::Impl* w = ImplFor(gameObject());
  if (!math::IsFinite(motion)) {
    if (w) {
      w->WarnOnce(Warn::MoveMotion, "Move with a non-finite displacement; not moved");
    } else {
      log::Warning("physics: Move with a non-finite displacement; not moved");
    }
    velocity_ = Vec3(0.0f);
    return flags_;
  }
  if (!w) {
    // No physics world: the mover just translates.
    if (transform()) transform()->SetPosition(transform()->position() + motion);
    float dt = gameObject()->engine()->time.deltaTime;
    velocity_ = dt > 0.0f ? motion / dt : Vec3(0.0f);
    flags_ = kCollisionNone;
    return flags_;
  }
  if (!impl_) {
    w->WarnOnce(Warn::MoveInactive, "Move on a disabled or inactive character \"" +
                                        gameObject()->name + "\"; not moved");
    return flags_;
  }
  if (glm::length(motion) < std::max(0.0f, minMoveDistance)) {
    velocity_ = Vec3(0.0f);
    return flags_;
  }
  return w->MoveController(this, motion);
}

bool CharacterController::SimpleMove(Vec3 speed) {
  if (!math::IsFinite(speed)) {
    Move(Vec3(math::kInfinity));  // logs
    return isGrounded();
  }
  PhysicsWorld::Impl* w = ImplFor(gameObject());
  float g = w ? w->gravity.y : -9.81f;
  float dt = gameObject()->engine()->time.deltaTime;
  if (isGrounded()) fallSpeed_ = 0.0f;
  fallSpeed_ += g * dt;
  Move(Vec3(speed.x, fallSpeed_, speed.z) * dt);
  return isGrounded();
}

}  // namespace eng
