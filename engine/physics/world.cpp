// The physics world.
//
// [SECTION] world lookup and construction
// [SECTION] shapes
// [SECTION] entries: placing colliders, bodies and movers in Bullet
// [SECTION] registration from components
// [SECTION] sync: transforms written by the game move Bullet objects
// [SECTION] step: simulation, write-back, pairs, reports
// [SECTION] settings and facts
#include "engine/physics/world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/internal.h"

namespace eng {

using namespace physics_detail;

namespace {

// The list lives inside the function, so it exists by the time the first world registers, whatever
// order static objects are built in. It holds plain pointers: the PhysicsWorld constructor adds
// one and the destructor takes it out again.
std::vector<PhysicsWorld*>& Registry() {
  static std::vector<PhysicsWorld*> worlds;
  return worlds;
}

// Materials combine by their average, as the game's content expects.
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  // Bullet would multiply the two values by default. With the average, 0.8 against 0 still gives a
  // bounce of 0.4 instead of none.
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}

// Collision pairs closer than this count as touching (metres).
constexpr float kTouchDistance = 0.01f;
// Bounces slower than this do not bounce (metres per second).
constexpr float kBounceThreshold = 2.0f;
// Floor for radii and box sizes, so that a zero size or scale still gives Bullet a shape with some
// volume.
constexpr float kMinSize = 0.001f;

// A trigger without a body stands still like a static collider. One that rides a body moves with
// it, and so does not count here.
bool IsStaticLike(const Entry& e) {
  return e.kind == EntryKind::Static || (e.kind == EntryKind::Trigger && e.body == kNone);
}
bool IsDynamicBody(const Entry& e) {
  return e.kind == EntryKind::Body && !e.kinematic;
}

// Decides which overlapping boxes become Bullet pairs. With this callback installed, Bullet does
// not compare the group and mask given when an object is added; PairWanted has the say. Bullet
// asks when a pair is about to enter its cache, so a change to what PairWanted reads needs the
// object removed and added again, as RelayerAll and SyncEntry do.
class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(PhysicsWorld::Impl* w) : w_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Entry* a = w_->EntryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const Entry* b = w_->EntryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b || a == b) return false;
    return w_->PairWanted(*a, *b);
  }

 private:
  PhysicsWorld::Impl* w_;
};

float Abs(float v) {
  return std::fabs(v);
}

// Bounciness and friction as Bullet takes them; bad values fall back to the defaults.
float Restitution(const PhysicMaterial& m) {
  return std::isfinite(m.bounciness) ? math::Clamp01(m.bounciness) : 0.0f;
}
// Negative friction becomes 0, while NaN or infinity becomes 0.6. There is no upper limit, and the
// dynamic value is the one Bullet gets for both resting and sliding contact.
float Friction(const PhysicMaterial& m) {
  return std::isfinite(m.dynamicFriction) ? std::max(0.0f, m.dynamicFriction) : 0.6f;
}

}  // namespace

// [SECTION] world lookup and construction ------------------------------------------------------

namespace physics_detail {

// Finds the world by comparing engines, so several engines can each have a world. Returns nullptr
// for a null object or when the object's engine has no registered world.
PhysicsWorld* WorldFor(const GameObject* go) {
  if (!go) return nullptr;
  for (PhysicsWorld* w : Registry()) {
    if (&w->engine() == go->engine()) return w;
  }
  return nullptr;
}

PhysicsWorld::Impl* ImplFor(const GameObject* go) {
  PhysicsWorld* w = WorldFor(go);
  return w ? &w->impl() : nullptr;
}

}  // namespace physics_detail

PhysicsWorld* CurrentPhysics() {
  if (!Engine::HasCurrent()) return nullptr;
  Engine* e = &Engine::Current();
  for (PhysicsWorld* w : Registry()) {
    if (&w->engine() == e) return w;
  }
  return nullptr;
}

// Can be called again: an engine that already has a world gets that one back, and nothing is
// adopted twice. A new world must be in place before AdoptExisting registers the components that
// were there first.
PhysicsWorld* InstallPhysics(Engine& e) {
  if (auto* w = e.GetSubsystem<PhysicsWorld>()) return w;
  PhysicsWorld* w = e.AddSubsystem(std::make_unique<PhysicsWorld>(e));
  w->impl().AdoptExisting();
  return w;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
  impl_ = std::make_unique<Impl>(*this);
  Registry().push_back(this);
}

// The world leaves the registry before its Impl goes, so WorldFor and CurrentPhysics cannot return
// a world that is half torn down.
PhysicsWorld::~PhysicsWorld() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  impl_.reset();
}

void PhysicsWorld::PhysicsStep(float dt) {
  impl_->Step(dt);
}

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o), engine(o.engine()) {
  // These two callbacks are Bullet globals, shared by all worlds in the process. Setting them
  // again for each world does no harm, because the functions keep no state.
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
  gCalculateCombinedFrictionCallback = &AverageFriction;
  filter = std::make_unique<PairFilter>(this);
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                    solver.get(), config.get());
  world->setGravity(ToBt(gravity));
  // Static objects only change when the game moves them, and then we update them ourselves.
  world->setForceUpdateAllAabbs(false);
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  world->getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
}

// Cuts the links in both directions: components lose their impl_ pointer and transforms lose their
// watcher, so neither can reach the freed world. Bullet objects leave the world while it still
// exists.
PhysicsWorld::Impl::~Impl() {
  for (auto& e : entries) {
    if (!e->live) continue;
    if (e->rb) e->rb->impl_ = nullptr;
    RemoveFromWorld(*e);
  }
  for (auto& w : watches) {
    if (w->live && w->transform) w->transform->SetWatcher(nullptr, 0);
  }
  for (auto& p : parts) {
    if (p->live && p->collider) p->collider->impl_ = nullptr;
  }
  // Entries go before parts, because their collision objects and compounds point at shapes that
  // the parts own.
  entries.Clear();
  parts.Clear();
}

// Logs a given kind of problem once per world; the bit stays set, so a fault that repeats in each
// step does not flood the log.
void PhysicsWorld::Impl::WarnOnce(Warn w, const std::string& message) {
  auto i = static_cast<size_t>(w);
  if (warned.test(i)) return;
  warned.set(i);
  log::Warning("physics: ", message, " (further cases are not logged)");
}

// Bodies are registered in a first pass and colliders in a second. FindBodyFor accepts a body once
// its impl_ is set, so each collider goes straight to its body and need not be placed as static
// first and moved later.
void PhysicsWorld::Impl::AdoptExisting() {
  std::vector<GameObject*> objs;
  for (auto& o : engine.objects()) objs.push_back(o.get());
  for (GameObject* o : objs) {
    for (Rigidbody* rb : o->GetComponents<Rigidbody>()) {
      if (rb->isActiveAndEnabled()) AddBody(rb);
    }
  }
  for (GameObject* o : objs) {
    for (Collider* c : o->GetComponents<Collider>()) {
      if (c->isActiveAndEnabled()) AddCollider(c);
    }
  }
}

// [SECTION] shapes ---------------------------------------------------------------------------

bool PhysicsWorld::Impl::BuildShape(Part& p) {
  // Rebuilds shape, kind and dims from the collider and the transform's scale. The old shape is
  // destroyed here, so the caller must first take the part, or the entry that uses it, out of the
  // world, and afterwards point Bullet at the new shape. Returns false with no shape for a mesh
  // without a full triangle or an unknown collider type; AttachPart then leaves the part without
  // an entry.
  Collider* c = p.collider;
  Vec3 s = glm::abs(c->transform()->lossyScale());
  if (!math::IsFinite(s)) s = Vec3(1.0f);
  // The scale is kept as read, with its signs, because SyncEntry compares it with the live value
  // to notice a change.
  p.scale = c->transform()->lossyScale();
  // The shape goes before the triangle mesh, since a btBvhTriangleMeshShape refers to that mesh
  // and does not own it.
  p.shape.reset();
  p.mesh.reset();
  p.meshVerts.clear();
  ShapeDims& d = p.dims;
  // A controller takes its radius and height unscaled and stays upright on y. SyncEntry relies on
  // this when it skips the scale check for controllers.
  if (auto* cc = dynamic_cast<CharacterController*>(c)) {
    p.kind = ShapeKind::Controller;
    d.radius = std::max(cc->radius(), kMinSize);
    float h = std::max(cc->height(), 2.0f * d.radius);
    // Bullet's capsule height covers only the straight part between the cap centres. Height 2 and
    // radius 0.5 give halfSegment 0.5 and a Bullet height of 1; a height below twice the radius is
    // raised to it, which leaves a plain sphere.
    d.halfSegment = h * 0.5f - d.radius;
    d.axis = 1;
    p.shape = std::make_unique<btCapsuleShape>(d.radius, 2.0f * d.halfSegment);
    return true;
  }
  if (auto* b = dynamic_cast<BoxCollider*>(c)) {
    p.kind = ShapeKind::Box;
    d.halfExtents = glm::max(glm::abs(b->size()) * s * 0.5f, Vec3(kMinSize * 0.5f));
    auto shape = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
    float minHalf = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
    // The collision margin is at most half of the thinnest half extent, so that it fits inside a
    // thin box. A half extent of 0.02 gets a margin of 0.01, and one of 0.5 gets the cap of 0.04.
    shape->setMargin(std::min(0.04f, minHalf * 0.5f));
    p.shape = std::move(shape);
    return true;
  }
  if (auto* sp = dynamic_cast<SphereCollider*>(c)) {
    p.kind = ShapeKind::Sphere;
    // A sphere cannot be stretched, so the largest axis scale counts: radius 0.5 under scale (1,
    // 2, 3) becomes 1.5.
    d.radius = std::max(Abs(sp->radius()) * std::max({s.x, s.y, s.z}), kMinSize);
    p.shape = std::make_unique<btSphereShape>(d.radius);
    return true;
  }
  if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
    p.kind = ShapeKind::Capsule;
    int axis = std::clamp(cap->direction(), 0, 2);
    // The radius scales with the larger of the two axes across the capsule, the height with the
    // axis along it. For a y capsule of radius 0.5 and height 2 under scale (2, 3, 1), the radius
    // is 1 and the height 6, so halfSegment is 6 / 2 - 1 = 2.
    float side = 0.0f;
    for (int i = 0; i < 3; ++i) {
      if (i != axis) side = std::max(side, s[i]);
    }
    d.axis = axis;
    d.radius = std::max(Abs(cap->radius()) * side, kMinSize);
    float h = std::max(Abs(cap->height()) * s[axis], 2.0f * d.radius);
    d.halfSegment = h * 0.5f - d.radius;
    if (axis == 0) {
      p.shape = std::make_unique<btCapsuleShapeX>(d.radius, 2.0f * d.halfSegment);
    } else if (axis == 2) {
      p.shape = std::make_unique<btCapsuleShapeZ>(d.radius, 2.0f * d.halfSegment);
    } else {
      p.shape = std::make_unique<btCapsuleShape>(d.radius, 2.0f * d.halfSegment);
    }
    return true;
  }
  if (auto* m = dynamic_cast<MeshCollider*>(c)) {
    p.kind = ShapeKind::Mesh;
    const auto& v = m->vertices();
    const auto& t = m->triangles();
    if (t.size() < 3) return false;
    p.mesh = std::make_unique<btTriangleMesh>(true, false);
    Vec3 ls = c->transform()->lossyScale();
    if (!math::IsFinite(ls)) ls = Vec3(1.0f);
    // The scale is baked into the vertices, signs included, because the part's frame carries only
    // rotation and position. ProbeSet reads the same array, so its triangles lie in that frame
    // too.
    p.meshVerts.reserve(v.size());
    for (Vec3 x : v) p.meshVerts.push_back(x * ls);
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      p.mesh->addTriangle(ToBt(p.meshVerts[t[i]]), ToBt(p.meshVerts[t[i + 1]]),
                          ToBt(p.meshVerts[t[i + 2]]), true);
    }
    p.shape = std::make_unique<btBvhTriangleMeshShape>(p.mesh.get(), true, true);
    return true;
  }
  return false;
}

// [SECTION] entries ----------------------------------------------------------------------------

std::uint32_t PhysicsWorld::Impl::NewEntry(EntryKind kind, GameObject* obj) {
  // entriesVersion is raised by whatever makes, frees, attaches or rebuilds something. ProbeSet
  // compares it before it uses its kept part pointers, so a new path that changes entries or
  // shapes must raise it as well.
  ++entriesVersion;
  const std::uint32_t slot = entries.Acquire();
  Entry& e = *entries[slot];
  e.kind = kind;
  e.object = obj;
  e.parent = obj->transform()->parent();
  // Layers are masked to 0..31, so the value can be used as a row and as a bit in the ignore
  // matrix.
  e.layer = obj->layer & 31;
  return slot;
}

// The entry leaves the world, the watches and the bodies list before the release, because Release
// resets the kind and the watch list that these steps read. Entries still named on the dirty list
// are then skipped, as their slot is no longer live under that generation.
void PhysicsWorld::Impl::FreeEntry(std::uint32_t slot) {
  ++entriesVersion;
  Entry& e = *entries[slot];
  if (e.inWorld) RemoveFromWorld(e);
  UnwatchEntry(e);
  if (e.kind == EntryKind::Body)
    bodies.erase(std::remove(bodies.begin(), bodies.end(), slot), bodies.end());
  entries.Release(slot);
}

// World frame of one part without scale, which is already in the shape. A controller adds its
// centre in world axes and ignores rotation; for the others TransformPoint applies rotation and
// scale to the centre.
btTransform PhysicsWorld::Impl::PartFrame(const Part& p) const {
  Transform* t = p.collider->transform();
  if (p.kind == ShapeKind::Controller) {
    return btTransform(btQuaternion::getIdentity(), ToBt(t->position() + p.collider->center()));
  }
  Vec3 pos = t->TransformPoint(p.collider->center());
  Quat rot = t->rotation();
  // A part that is built with a non-finite pose starts at the world origin, so Bullet is not
  // handed NaN. Once an entry is placed, SyncEntry turns such poses away earlier.
  if (!math::IsFinite(pos) || !math::IsFinite(rot)) return btTransform::getIdentity();
  return btTransform(ToBt(rot), ToBt(pos));
}

// A body's frame is its object's own pose, and its colliders sit in the compound relative to that.
// The other kinds have exactly one part and take its frame, so their parts list must be filled
// before this is called.
btTransform PhysicsWorld::Impl::EntryFrame(const Entry& e) const {
  if (e.kind == EntryKind::Body) {
    Transform* t = e.object->transform();
    Vec3 pos = t->position();
    Quat rot = t->rotation();
    if (!math::IsFinite(pos) || !math::IsFinite(rot)) return btTransform::getIdentity();
    return btTransform(ToBt(rot), ToBt(pos));
  }
  return PartFrame(*parts[e.parts[0]]);
}

// Says whether two entries may meet at all. Solid pairs need at least one dynamic body, so a
// kinematic body against a static collider, or a controller against a controller, makes no pair.
// Triggers are looser: they also meet kinematic bodies and controllers. The answer depends on
// layer, parts, kind, body and kinematic, so a change to one of these needs the entry put into the
// broadphase again.
bool PhysicsWorld::Impl::PairWanted(const Entry& a, const Entry& b) const {
  if (!Collides(a.layer, b.layer)) return false;
  if (a.parts.empty() || b.parts.empty()) return false;
  // A trigger does not report the body it rides on.
  if (a.kind == EntryKind::Trigger && a.body == b.slot) return false;
  if (b.kind == EntryKind::Trigger && b.body == a.slot) return false;
  if (a.kind == EntryKind::Trigger || b.kind == EntryKind::Trigger) {
    // Two triggers meet only if at least one rides a body, and not if both ride the same one.
    if (a.kind == EntryKind::Trigger && b.kind == EntryKind::Trigger) {
      if (a.body != kNone && a.body == b.body) return false;
      return a.body != kNone || b.body != kNone;
    }
    return !(IsStaticLike(a) && IsStaticLike(b));
  }
  return IsDynamicBody(a) || IsDynamicBody(b);
}

// Places the entry's Bullet object and enters it into the world. The shape must be set and, for
// kinds other than bodies, the part attached. The pose and scale stored here are what SyncEntry
// later compares with.
void PhysicsWorld::Impl::AddToWorld(Entry& e) {
  ++entriesVersion;
  btCollisionObject* o = e.obj.get();
  Transform* t = e.object->transform();
  e.pos = t->position();
  e.rot = t->rotation();
  e.scale = t->lossyScale();
  btTransform frame = EntryFrame(e);
  o->setWorldTransform(frame);
  // Both indices are set before the object enters the broadphase, because PairFilter looks up the
  // entry from the object. The generation tells this entry from an earlier one in the same slot.
  o->setUserIndex(static_cast<int>(e.slot));
  o->setUserIndex2(static_cast<int>(e.gen));
  // A new btCollisionObject starts with the static flag set, so the kind flags are cleared before
  // the right ones are added.
  int flags = o->getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  switch (e.kind) {
    case EntryKind::Static:
      o->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
      o->forceActivationState(ISLAND_SLEEPING);
      break;
    case EntryKind::Trigger:
      // Bullet does not test a pair when both objects are inactive. A trigger on a body is
      // therefore kept from falling asleep, and can still find a sleeping body.
      if (e.body != kNone) {
        o->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->forceActivationState(DISABLE_DEACTIVATION);
      } else {
        o->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->forceActivationState(ISLAND_SLEEPING);
      }
      break;
    case EntryKind::Controller:
      o->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      o->forceActivationState(DISABLE_DEACTIVATION);
      break;
    case EntryKind::Body:
      break;  // set by ApplyBodySettings
  }
  if (e.kind == EntryKind::Body) {
    auto* rb = static_cast<btRigidBody*>(o);
    rb->setInterpolationWorldTransform(frame);
    // This has to come before addRigidBody: it sets the kinematic flag by which Bullet sorts the
    // body, and e.kinematic, which the pair filter reads.
    ApplyBodySettings(e);
    world->addRigidBody(rb, 1, -1);
    if (!e.kinematic) rb->activate(true);
    // addRigidBody resets per-body gravity unless told not to; apply it again.
    rb->setGravity(e.rb->useGravity() && !e.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
  } else {
    // An object has a single restitution and friction in Bullet, so the first part's material is
    // used. Step copies it again, since the game may change it at any time.
    const PhysicMaterial& m = parts[e.parts[0]]->collider->material;
    o->setRestitution(Restitution(m));
    o->setFriction(Friction(m));
    world->addCollisionObject(o, 1, -1);
  }
  e.inWorld = true;
  WatchEntry(e);
  Queue(e.slot);  // placed now; a first sync sees what changed while it was being built
  if (IsStaticLike(e)) {
    // A sleeping body under a new or changed static shape must look at it again.
    btVector3 mn, mx;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
    WakeBodiesNear(mn, mx);
  }
}

// Does nothing more for an entry that is not in the world, so callers need not check. The watches
// go as well: writes to the transform are no longer noted until AddToWorld, which reads the pose
// afresh.
void PhysicsWorld::Impl::RemoveFromWorld(Entry& e) {
  ++entriesVersion;
  if (!e.inWorld) return;
  if (e.kind == EntryKind::Body) {
    world->removeRigidBody(static_cast<btRigidBody*>(e.obj.get()));
  } else {
    world->removeCollisionObject(e.obj.get());
  }
  e.inWorld = false;
  UnwatchEntry(e);
}

// Copies the component's settings to the Bullet body. It runs both while the body is outside the
// world and, from BodyChanged, while it is inside; in the latter case the kinematic flag must not
// have changed, because the existing pairs were chosen by it.
void PhysicsWorld::Impl::ApplyBodySettings(Entry& e) {
  auto* body = static_cast<btRigidBody*>(e.obj.get());
  Rigidbody* rb = e.rb;
  e.kinematic = rb->isKinematic();
  int flags = body->getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // A body without colliders has just the small placeholder shape, which must not push anything.
  if (e.parts.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  std::uint32_t c = rb->constraints();
  // A factor of 0 stops Bullet from changing the velocity on that axis; 1 leaves it free.
  btVector3 lin((c & kFreezePositionX) ? 0 : 1, (c & kFreezePositionY) ? 0 : 1,
                (c & kFreezePositionZ) ? 0 : 1);
  btVector3 ang((c & kFreezeRotationX) ? 0 : 1, (c & kFreezeRotationY) ? 0 : 1,
                (c & kFreezeRotationZ) ? 0 : 1);
  if (e.kinematic) {
    // Zero mass marks a body static in Bullet; the kinematic flag must win.
    body->setMassProps(0.0f, btVector3(0, 0, 0));
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->forceActivationState(DISABLE_DEACTIVATION);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    float mass = rb->mass();
    btVector3 inertia(0, 0, 0);
    // A single collider centred on the body, to within a millionth of a metre, uses its own
    // shape's formula. Otherwise the compound works out the inertia, which Bullet approximates
    // from the box around its children.
    if (e.parts.size() == 1 && parts[e.parts[0]]->local.getOrigin().length2() < 1e-12f) {
      parts[e.parts[0]]->shape->calculateLocalInertia(mass, inertia);
    } else if (!e.parts.empty()) {
      e.compound->calculateLocalInertia(mass, inertia);
    } else {
      // Bullet reads zero inertia as infinite, so a body without colliders gets a small value and
      // can still turn.
      inertia = btVector3(mass, mass, mass) * 0.1f;
    }
    body->setMassProps(mass, inertia);
    body->setCollisionFlags(flags);
    body->updateInertiaTensor();
    // A body that was kinematic is still marked as never sleeping. Plain setActivationState does
    // not leave that state, so it is forced.
    if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    float minDim = 0.5f;
    for (std::uint32_t ps : e.parts) {
      const ShapeDims& d = parts[ps]->dims;
      float m = parts[ps]->kind == ShapeKind::Box
                    ? std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z})
                    : d.radius;
      minDim = std::min(minDim, m);
    }
    // Fast small bodies (a batted ball) are swept so that they do not pass through the ground.
    body->setCcdMotionThreshold(minDim * 0.5f);
    body->setCcdSweptSphereRadius(minDim * 0.4f);
  }
  body->setLinearFactor(lin);
  body->setAngularFactor(ang);
  // Keeps the world's setGravity from overwriting the body's own value, which is how useGravity
  // works. The price is that set_gravity has to visit the bodies itself.
  body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Bullet turns the acceleration into a force with the mass it holds at this moment, so this must
  // come after setMassProps.
  body->setGravity(rb->useGravity() && !e.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
  if (!e.parts.empty()) {
    const PhysicMaterial& m = parts[e.parts[0]]->collider->material;
    body->setRestitution(Restitution(m));
    body->setFriction(Friction(m));
  }
  // Step replaces negative drag by 0, so -1 matches no value it can compare with, and the damping
  // is worked out anew in the next step.
  e.appliedDrag = -1.0f;
  e.appliedAngularDrag = -1.0f;
}

// Builds a new compound from e.parts and puts the body back into the world. Used whenever a part
// joins, leaves, moves relative to the body or changes its shape. Velocities of a dynamic body
// stay, as they are held by the btRigidBody, which is kept.
void PhysicsWorld::Impl::RebuildBody(std::uint32_t slot) {
  ++entriesVersion;
  Entry& e = *entries[slot];
  RemoveFromWorld(e);
  // Children are added in the order of e.parts, so a child index from Bullet is also an index into
  // that list. GatherPairs depends on this to find the collider that was touched.
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e.parts.size()));
  btTransform bodyFrame = EntryFrame(e);
  btTransform inv = bodyFrame.inverse();
  for (size_t i = 0; i < e.parts.size(); ++i) {
    Part& p = *parts[e.parts[i]];
    p.child = static_cast<int>(i);
    p.local = inv * PartFrame(p);
    Transform* bt = e.object->transform();
    Transform* pt = p.collider->transform();
    // SyncEntry compares these two with exact inequality. It has to work them out by the same
    // expressions, or rounding alone would rebuild the body at each sync.
    p.localPos = bt->InverseTransformPoint(pt->position());
    p.localRot = glm::inverse(bt->rotation()) * pt->rotation();
    compound->addChildShape(p.local, p.shape.get());
  }
  if (e.parts.empty()) {
    // The tiny sphere gives the body a shape to carry. PairWanted refuses entries without parts,
    // so it meets nothing.
    if (!e.placeholder) e.placeholder = std::make_unique<btSphereShape>(0.01f);
    compound->addChildShape(btTransform::getIdentity(), e.placeholder.get());
  }
  auto* body = static_cast<btRigidBody*>(e.obj.get());
  body->setCollisionShape(compound.get());
  e.compound = std::move(compound);  // the old one goes only after the body let go of it
  AddToWorld(e);
}

// [SECTION] registration from components --------------------------------------------------------

Rigidbody* PhysicsWorld::Impl::FindBodyFor(Collider* c) const {
  // Walks up from the collider's own object to the nearest registered body. A Rigidbody whose
  // impl_ is null, for example after RemoveBody, is passed over, and the search goes on above it.
  for (Transform* t = c->transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
    if (rb && rb->impl_) return rb;
  }
  return nullptr;
}

// Gives a detached part its place: a controller gets an entry of its own, a solid collider joins
// the nearest body, and the rest become a trigger or static entry. The part must have no entry at
// this point, or the old one would be left behind.
void PhysicsWorld::Impl::AttachPart(std::uint32_t slot) {
  ++entriesVersion;
  Part& p = *parts[slot];
  p.entry = kNone;
  p.child = 0;
  p.local.setIdentity();
  if (!p.shape) return;  // an empty mesh: nothing to collide with
  Collider* c = p.collider;
  if (p.kind == ShapeKind::Controller) {
    std::uint32_t es = NewEntry(EntryKind::Controller, c->gameObject());
    Entry& e = *entries[es];
    e.parts.push_back(slot);
    p.entry = es;
    e.obj = std::make_unique<btCollisionObject>();
    e.obj->setCollisionShape(p.shape.get());
    AddToWorld(e);
    return;
  }
  Rigidbody* rb = FindBodyFor(c);
  if (p.kind == ShapeKind::Mesh && rb) {
    if (!rb->isKinematic()) {
      WarnOnce(Warn::MeshOnBody, "a mesh collider under a moving rigid body stays static (\"" +
                                     c->gameObject()->name + "\")");
    }
    // From here on the mesh is treated as if it had no body, under a kinematic one too; the
    // warning is just for moving bodies.
    rb = nullptr;
  }
  if (rb && !p.trigger) {
    auto* be = static_cast<Entry*>(rb->impl_);
    be->parts.push_back(slot);
    p.entry = be->slot;
    RebuildBody(be->slot);
    return;
  }
  std::uint32_t es = NewEntry(p.trigger ? EntryKind::Trigger : EntryKind::Static, c->gameObject());
  Entry& e = *entries[es];
  // A trigger keeps its own entry even on a body and just notes the body's slot. PairWanted and
  // MakeEvents read it from there.
  e.body = rb ? static_cast<Entry*>(rb->impl_)->slot : kNone;
  e.parts.push_back(slot);
  p.entry = es;
  e.obj = std::make_unique<btCollisionObject>();
  e.obj->setCollisionShape(p.shape.get());
  AddToWorld(e);
}

// Takes a part out of its entry but leaves its shape, slot and touching pairs alone, so that it
// can be attached again. A body is rebuilt without the part; the other kinds have no further part,
// so their entry is freed and must not be used afterwards.
void PhysicsWorld::Impl::DetachPart(std::uint32_t slot) {
  ++entriesVersion;
  Part& p = *parts[slot];
  if (p.entry == kNone) return;
  Entry& e = *entries[p.entry];
  p.entry = kNone;
  if (e.kind == EntryKind::Body) {
    e.parts.erase(std::remove(e.parts.begin(), e.parts.end(), slot), e.parts.end());
    RebuildBody(e.slot);
  } else {
    FreeEntry(e.slot);
  }
}

void PhysicsWorld::Impl::AddCollider(Collider* c) {
  // A collider that is already registered is left as it is, so AdoptExisting and a component may
  // both report it.
  if (c->impl_ || !c->gameObject()) return;
  const std::uint32_t slot = parts.Acquire();
  Part& p = *parts[slot];
  p.world = this;
  p.collider = c;
  p.trigger = c->isTrigger() && !dynamic_cast<CharacterController*>(c);
  c->impl_ = &p;
  // Counts registered colliders, including a mesh without triangles that has no entry in the
  // world.
  ++liveParts;
  BuildShape(p);
  AttachPart(slot);
}

// The slot is released last: MakeEvents finds the collider through its part, so the exit events
// must be made while the part is live.
void PhysicsWorld::Impl::RemoveCollider(Collider* c) {
  Part* p = PartOf(c);
  if (!p) return;
  std::uint32_t slot = p->slot;
  DetachPart(slot);
  c->impl_ = nullptr;
  // Exit reports name the collider, which lives until the engine frees it.
  ExitPairsOf(slot);
  parts.Release(slot);
  --liveParts;
}

// The part keeps its slot, so pairs that still touch carry on as stay events. If the trigger flag
// was switched, Step sees the difference in the pair and reports an exit and an enter. The shape
// is rebuilt between detaching and attaching, when no Bullet object uses it.
void PhysicsWorld::Impl::ColliderChanged(Collider* c) {
  Part* p = PartOf(c);
  if (!p) return;
  std::uint32_t slot = p->slot;
  DetachPart(slot);
  p->trigger = c->isTrigger() && !dynamic_cast<CharacterController*>(c);
  BuildShape(*p);
  AttachPart(slot);
}

// Registers a body and takes over the colliders below it that were static or belonged to a body
// further up.
void PhysicsWorld::Impl::AddBody(Rigidbody* rb) {
  if (rb->impl_ || !rb->gameObject()) return;
  std::uint32_t slot = NewEntry(EntryKind::Body, rb->gameObject());
  Entry& e = *entries[slot];
  e.rb = rb;
  e.kinematic = rb->isKinematic();
  e.compound = std::make_unique<btCompoundShape>(true, 0);
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass(), nullptr, e.compound.get());
  auto body = std::make_unique<btRigidBody>(info);
  body->setDamping(0.0f, 0.0f);
  body->setSleepingThresholds(0.05f, 0.05f);
  e.obj = std::move(body);
  // Must be set before the loop below, as FindBodyFor passes over bodies without it. RemoveBody
  // clears it before the entry is freed.
  rb->impl_ = &e;
  bodies.push_back(slot);
  std::vector<std::uint32_t> solid;
  std::vector<std::uint32_t> riders;
  for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>()) {
    Part* p = PartOf(c);
    // Controllers and meshes do not join a body, so they stay where they are.
    if (!p || p->kind == ShapeKind::Controller || p->kind == ShapeKind::Mesh) continue;
    if (FindBodyFor(c) != rb) continue;
    DetachPart(p->slot);
    (p->trigger ? riders : solid).push_back(p->slot);
  }
  // DetachPart may have rebuilt another body and moved entries; look this one up again.
  Entry& me = *entries[slot];
  // The parts are added by hand and the compound is built once, where AttachPart would rebuild the
  // body for each of them.
  for (std::uint32_t s : solid) {
    me.parts.push_back(s);
    parts[s]->entry = slot;
  }
  RebuildBody(slot);
  auto* b = static_cast<btRigidBody*>(me.obj.get());
  // Restores the velocity that RemoveBody saved, so a body that is switched off and on keeps
  // moving. Frozen axes are multiplied by 0.
  if (!me.kinematic) {
    b->setLinearVelocity(ToBt(rb->velocity_) * b->getLinearFactor());
    b->setAngularVelocity(ToBt(rb->angularVelocity_) * b->getAngularFactor());
  }
  for (std::uint32_t s : riders) AttachPart(s);
}

// The colliders outlive the body: they are gathered first, and attached again once the body is
// gone, either to a body further up or as static or trigger entries.
void PhysicsWorld::Impl::RemoveBody(Rigidbody* rb) {
  auto* ep = static_cast<Entry*>(rb->impl_);
  if (!ep) return;
  std::uint32_t slot = ep->slot;
  auto* b = static_cast<btRigidBody*>(ep->obj.get());
  rb->velocity_ = ToVec(b->getLinearVelocity());
  rb->angularVelocity_ = ToVec(b->getAngularVelocity());
  // A copy, because the entry's own list is cleared below. Triggers riding the body are not in
  // that list and are found by their body slot.
  std::vector<std::uint32_t> moving = ep->parts;
  for (auto& other : entries) {
    if (other->live && other->kind == EntryKind::Trigger && other->body == slot) {
      moving.push_back(other->parts[0]);
    }
  }
  for (std::uint32_t s : moving) {
    Part& p = *parts[s];
    // Solid parts are just unlinked, since the whole entry goes and rebuilding it for each part
    // would be wasted. The triggers have entries of their own, which DetachPart frees.
    if (p.entry != slot) DetachPart(s);
    p.entry = kNone;
  }
  entries[slot]->parts.clear();
  // Cleared before the parts are attached again, or FindBodyFor would choose the body that is
  // being removed.
  rb->impl_ = nullptr;
  FreeEntry(slot);
  for (std::uint32_t s : moving) AttachPart(s);
}

void PhysicsWorld::Impl::BodyChanged(Rigidbody* rb) {
  auto* e = static_cast<Entry*>(rb->impl_);
  if (!e) return;
  if (e->kinematic != rb->isKinematic()) {
    RebuildBody(e->slot);  // the pairs it wants change: re-enter the broadphase
    return;
  }
  ApplyBodySettings(*e);
  // New settings, such as gravity switched on, would have no effect on a body that stays asleep.
  static_cast<btRigidBody*>(e->obj.get())->activate(true);
}

// Takes each entry out of the broadphase and puts it back, so that the pairs are filtered afresh.
// Bodies are woken because what held them up may no longer collide with them.
void PhysicsWorld::Impl::RelayerAll() {
  for (auto& e : entries) {
    if (!e->live || !e->inWorld) continue;
    RemoveFromWorld(*e);
    AddToWorld(*e);
  }
  for (std::uint32_t slot : bodies) {
    if (!entries[slot]->kinematic) entries[slot]->obj->activate(true);
  }
}

// [SECTION] sync -------------------------------------------------------------------------------

void PhysicsWorld::Impl::WakeBodiesNear(const btVector3& mn, const btVector3& mx) {
  struct Waker : btBroadphaseAabbCallback {
    const PhysicsWorld::Impl* w;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      const Entry* e = w->EntryOf(o);
      if (e && IsDynamicBody(*e) && !o->isActive()) o->activate(true);
      return true;
    }
  } waker;
  waker.w = this;
  broadphase->aabbTest(mn, mx, waker);
}

// Moves an object that is already in the world to its transform's pose, as a jump and not as
// motion. No entry changes, so it raises placements, the other counter that ProbeSet compares.
void PhysicsWorld::Impl::PlaceEntry(Entry& e) {
  ++placements;
  btCollisionObject* o = e.obj.get();
  btTransform frame = EntryFrame(e);
  if (e.kind == EntryKind::Body) {
    auto* b = static_cast<btRigidBody*>(o);
    b->setWorldTransform(frame);
    // Bullet derives a kinematic body's velocity from the difference between these two transforms.
    // Setting both means a jump gives it no speed; Step sets just the first for a move target,
    // where the speed is wanted.
    b->setInterpolationWorldTransform(frame);
    if (!e.kinematic) b->activate(true);
    world->updateSingleAabb(o);
    return;
  }
  bool wake = IsStaticLike(e);
  btVector3 oldMin, oldMax;
  if (wake) o->getCollisionShape()->getAabb(o->getWorldTransform(), oldMin, oldMax);
  o->setWorldTransform(frame);
  // Bullet refreshes boxes by itself just for active objects, so a sleeping or static one needs
  // this call to be found at its new place.
  world->updateSingleAabb(o);
  if (wake) {
    btVector3 mn, mx;
    o->getCollisionShape()->getAabb(frame, mn, mx);
    // The old and new bounds are joined: bodies resting on the old place must start to fall, and
    // bodies at the new place must be pushed away.
    mn.setMin(oldMin);
    mx.setMax(oldMax);
    WakeBodiesNear(mn, mx);
  }
}

// Brings one entry in line with its transforms, from the largest change to the smallest: layer,
// parent, scale, colliders leaving or moving on a body, and last the plain pose. A branch that
// places the entry again returns at once, because AddToWorld has then read the current pose and
// the entry may even have been freed.
void PhysicsWorld::Impl::SyncEntry(std::uint32_t slot, bool stepPass) {
  Entry& e = *entries[slot];
  if (!e.live || !e.inWorld) return;
  Transform* t = e.object->transform();
  if (stepPass) {
    int layer = e.object->layer & 31;
    if (layer != e.layer) {
      e.layer = layer;
      RemoveFromWorld(e);
      AddToWorld(e);
      return;
    }
  }
  Vec3 pos = t->position();
  Quat rot = t->rotation();
  Vec3 scale = t->lossyScale();
  if (!math::IsFinite(pos) || !math::IsFinite(rot) || !math::IsFinite(scale)) {
    // Warns once for each spell of bad values; the flag is reset when the pose is finite again.
    if (!e.badPose) {
      log::Warning("physics: \"", e.object->name,
                   "\" has a non-finite position, rotation or scale; its collider stays where "
                   "it was");
      e.badPose = true;
    }
    return;
  }
  e.badPose = false;
  if (e.kind == EntryKind::Static || e.kind == EntryKind::Trigger) {
    if (t->parent() != e.parent) {
      // Moved in the hierarchy: it may now belong to a body, or no longer.
      std::uint32_t ps = e.parts[0];
      // DetachPart frees this entry, so e must not be used after it.
      DetachPart(ps);
      AttachPart(ps);
      return;
    }
  }
  if (e.kind != EntryKind::Controller && scale != e.scale) {
    e.scale = scale;
    if (e.kind == EntryKind::Body) {
      RemoveFromWorld(e);  // before its compound's child shapes are replaced
      for (std::uint32_t ps : e.parts) BuildShape(*parts[ps]);
      RebuildBody(slot);
    } else {
      Part& p = *parts[e.parts[0]];
      RemoveFromWorld(e);
      BuildShape(p);
      if (!p.shape) {  // cannot happen for a shape that was built once; keep it safe
        FreeEntry(slot);
        p.entry = kNone;
        return;
      }
      // The object still points at the shape that BuildShape destroyed, so it gets the new one
      // before it enters the world again.
      e.obj->setCollisionShape(p.shape.get());
      AddToWorld(e);
    }
    return;
  }
  if (e.kind == EntryKind::Body) {
    // Colliders on child objects may leave the body, or move relative to it.
    std::vector<std::uint32_t> leaving;
    for (std::uint32_t ps : e.parts) {
      Transform* pt = parts[ps]->collider->transform();
      // Gathered first and detached afterwards, because DetachPart changes the list that this loop
      // reads.
      if (pt != t && !pt->IsChildOf(t)) leaving.push_back(ps);
    }
    if (!leaving.empty()) {
      for (std::uint32_t ps : leaving) {
        DetachPart(ps);
        AttachPart(ps);
      }
      return;
    }
    for (std::uint32_t ps : e.parts) {
      Part& p = *parts[ps];
      Transform* pt = p.collider->transform();
      // A collider on the body's own object cannot move relative to it, and its scale was compared
      // above.
      if (pt == t) continue;
      Vec3 lp = t->InverseTransformPoint(pt->position());
      Quat lr = glm::inverse(rot) * pt->rotation();
      if (lp != p.localPos || lr != p.localRot || pt->lossyScale() != p.scale) {
        RemoveFromWorld(e);
        for (std::uint32_t qs : e.parts) {
          // Only shapes whose scale changed are built again. The compound is rebuilt in any case,
          // since the places of its children are fixed when they are added.
          if (parts[qs]->collider->transform()->lossyScale() != parts[qs]->scale) {
            BuildShape(*parts[qs]);
          }
        }
        RebuildBody(slot);
        return;
      }
    }
  }
  // Step stores the pose it wrote back in e.pos and e.rot, so the simulation's own writes do not
  // count as a move by the game.
  if (pos != e.pos || rot != e.rot) {
    e.pos = pos;
    e.rot = rot;
    PlaceEntry(e);
  }
}

void PhysicsWorld::Impl::SyncQueued(std::uint32_t slot, bool stepPass) {
  SyncEntry(slot, stepPass);
  Entry& now = *entries[slot];
  if (!now.live || !now.inWorld) return;
  // Read every transform once: a transform is told again only after it was read (a dirty one
  // passes later writes above it on without calling).
  now.object->transform()->position();
  for (std::uint32_t ps : now.parts) parts[ps]->collider->transform()->position();
}

// Notes an entry for the next sync. The queued flag keeps it from being listed twice, and the
// generation lets the sync skip it if the slot has been freed or reused by then.
void PhysicsWorld::Impl::Queue(std::uint32_t slot) {
  Entry* e = entries.At(slot);
  if (!e || !e->live || e->queued) return;
  e->queued = true;
  dirty.push_back({slot, e->gen});
}

// A transform has one watcher mark, so all entries that depend on it share one Watch. The search
// for e.slot matters: a collider on the entry's own object names the same transform twice.
void PhysicsWorld::Impl::WatchTransform(Entry& e, Transform* t) {
  std::uint32_t ws;
  if (t->watcher() == this) {
    ws = t->watchMark();
  } else {
    ws = watches.Acquire();
    watches[ws]->transform = t;
    t->SetWatcher(this, ws);
  }
  Watch& w = *watches[ws];
  if (std::find(w.entries.begin(), w.entries.end(), e.slot) != w.entries.end()) return;
  w.entries.push_back(e.slot);
  e.watches.push_back(ws);
}

void PhysicsWorld::Impl::WatchEntry(Entry& e) {
  UnwatchEntry(e);
  WatchTransform(e, e.object->transform());
  for (std::uint32_t ps : e.parts) WatchTransform(e, parts[ps]->collider->transform());
}

// The last entry to leave a watch also frees the transform from it. The pointer is null if
// TransformGone came first, and then there is nothing to reset.
void PhysicsWorld::Impl::UnwatchEntry(Entry& e) {
  for (std::uint32_t ws : e.watches) {
    Watch& w = *watches[ws];
    w.entries.erase(std::remove(w.entries.begin(), w.entries.end(), e.slot), w.entries.end());
    if (!w.entries.empty()) continue;
    if (w.transform) w.transform->SetWatcher(nullptr, 0);
    watches.Release(ws);
  }
  e.watches.clear();
}

// Called when a watched transform changes. It just queues the entries; Bullet is updated by the
// next Sync or Step, so many writes in a row cost one placement.
void PhysicsWorld::Impl::TransformMoved(std::uint32_t mark) {
  Watch* w = watches.At(mark);
  if (!w || !w->live) return;
  for (std::uint32_t slot : w->entries) Queue(slot);
}

void PhysicsWorld::Impl::TransformGone(std::uint32_t mark) {
  if (Watch* w = watches.At(mark)) w->transform = nullptr;
}

// Places what the game has moved since the last sync. ProbeSet calls it before its stale check, so
// that moves not yet placed show up in the counters. A call from inside a sync returns at once.
void PhysicsWorld::Impl::Sync() {
  if (inSync) return;
  inSync = true;
  // Syncing may make entries (a collider re-parented to a body); they are placed as they are
  // made and take one more round at most.
  for (int round = 0; round < 4 && !dirty.empty(); ++round) {
    // The lists are swapped because syncing an entry may queue others, and those must not grow the
    // list being read. Sorting by slot makes the result independent of the order in which the game
    // wrote its transforms.
    syncing.swap(dirty);
    dirty.clear();
    std::sort(syncing.begin(), syncing.end(),
              [](const Queued& a, const Queued& b) { return a.slot < b.slot; });
    for (const Queued& q : syncing) {
      Entry* e = entries.Live(q.slot, q.gen);
      if (!e || !e->queued) continue;  // freed, or synced by the step since
      e->queued = false;
      SyncQueued(q.slot, false);
    }
    syncing.clear();
  }
  inSync = false;
}

// [SECTION] step -------------------------------------------------------------------------------

void PhysicsWorld::Impl::Step(float dt) {
  // Turns away zero, negative, infinite and NaN steps; dt is a divisor further down.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  ++steps;
  ++placements;
  // Layers and materials may change at any time; poses only of the entries on the dirty list.
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    Entry& e = *entries[i];
    if (!e.live || !e.inWorld) continue;
    if ((e.object->layer & 31) != e.layer) {
      // AddToWorld reads the pose in this case, and the entry stays queued for a later sync.
      SyncEntry(i, true);
    } else if (e.queued) {
      e.queued = false;
      SyncQueued(i, true);
    }
    // The sync above may have freed the entry or taken it out of the world, so both are checked
    // again.
    if (!e.live || !e.inWorld || e.parts.empty()) continue;
    const PhysicMaterial& m = parts[e.parts[0]]->collider->material;
    e.obj->setRestitution(Restitution(m));
    e.obj->setFriction(Friction(m));
  }
  // What the pass placed leaves the list; entries it made (lower slots) wait for the next sync.
  dirty.erase(std::remove_if(dirty.begin(), dirty.end(),
                             [this](const Queued& q) {
                               const Entry* e = entries.Live(q.slot, q.gen);
                               return !e || !e->queued;
                             }),
              dirty.end());

  for (std::uint32_t slot : bodies) {
    Entry& e = *entries[slot];
    auto* b = static_cast<btRigidBody*>(e.obj.get());
    if (e.hasMoveTarget) {
      if (e.kinematic) {
        b->setWorldTransform(e.moveTarget);  // Bullet derives the velocity from the move
      } else {
        b->setWorldTransform(e.moveTarget);
        b->setInterpolationWorldTransform(e.moveTarget);
        b->activate(true);
      }
      // A sleeping or newly moved body's box would otherwise still be at the old place when pairs
      // are searched.
      world->updateSingleAabb(b);
    }
    if (e.kinematic) {
      // Speed of the move about to be made: a target 0.1 away with dt 0.02 gives 5 per second.
      e.preVelocity =
          e.hasMoveTarget
              ? ToVec(e.moveTarget.getOrigin() - b->getInterpolationWorldTransform().getOrigin()) /
                    dt
              : Vec3(0.0f);
      continue;
    }
    float drag = e.rb->drag;
    float angularDrag = e.rb->angularDrag;
    if (!std::isfinite(drag) || drag < 0.0f || !std::isfinite(angularDrag) || angularDrag < 0.0f) {
      WarnOnce(Warn::Drag, "a rigid body's drag is negative or not a number; 0 is used");
      if (!std::isfinite(drag) || drag < 0.0f) drag = 0.0f;
      if (!std::isfinite(angularDrag) || angularDrag < 0.0f) angularDrag = 0.0f;
    }
    if (drag != e.appliedDrag || angularDrag != e.appliedAngularDrag) {
      // Drag takes away drag * dt of the speed each step; Bullet's damping is per second.
      auto damping = [dt](float k) {
        float keep = std::max(0.0f, 1.0f - k * dt);
        return math::Clamp01(1.0f - std::pow(keep, 1.0f / dt));
      };
      b->setDamping(damping(drag), damping(angularDrag));
      e.appliedDrag = drag;
      e.appliedAngularDrag = angularDrag;
    }
    // Taken before the solver changes it, so that relativeVelocity in a collision report tells how
    // fast the two met and not how they part.
    e.preVelocity = ToVec(b->getLinearVelocity());
  }

  if (bulletStepProbe) bulletStepProbe(true);
  // With zero substeps allowed, Bullet advances once by exactly dt and neither splits the step nor
  // saves up time.
  world->stepSimulation(dt, 0, dt);
  if (bulletStepProbe) bulletStepProbe(false);

  // Write the bodies' poses back to their transforms.
  bool anyWritten = false;
  for (std::uint32_t slot : bodies) {
    Entry& e = *entries[slot];
    auto* b = static_cast<btRigidBody*>(e.obj.get());
    // A kinematic body moves here only by a move target, which serves for one step. A sleeping
    // body has not moved, so its transform is left alone.
    bool moved = e.kinematic ? e.hasMoveTarget : b->isActive();
    e.hasMoveTarget = false;
    if (!moved) continue;
    const btTransform& tr = b->getWorldTransform();
    Vec3 pos = ToVec(tr.getOrigin());
    Quat rot = ToQuat(tr.getRotation());
    if (!math::IsFinite(pos) || !math::IsFinite(rot)) continue;
    Transform* t = e.object->transform();
    t->SetPositionAndRotation(pos, rot);
    // Read back from the transform instead of stored from Bullet: going through a parent can round
    // the values, and SyncEntry compares exactly.
    e.pos = t->position();
    e.rot = t->rotation();
    anyWritten = true;
    // Bullet has this pose already; with children, their colliders' places are checked.
    if (t->childCount() == 0) e.queued = false;
  }
  if (anyWritten) {
    // A trigger on a body is a Bullet object of its own and does not follow the body by itself. It
    // is moved here, after the poses were written.
    for (auto& e : entries) {
      if (e->live && e->inWorld && e->kind == EntryKind::Trigger && e->body != kNone) {
        SyncEntry(e->slot, false);
      }
    }
  }

  // Pairs touching now against those touching after the last step.
  std::vector<PairNow> now;
  GatherPairs(now);
  std::vector<PairState> next;
  next.reserve(now.size());
  size_t i = 0, j = 0;
  // Both lists are sorted by key, so one walk compares them. With old keys 1 and 3 and new keys 3
  // and 5, pair 1 exits, 3 stays and 5 enters. The new list comes out sorted too, ready for the
  // next step.
  while (i < pairs.size() || j < now.size()) {
    if (j == now.size() || (i < pairs.size() && pairs[i].key < now[j].key)) {
      const PairState& old = pairs[i++];
      MakeEvents(old.a, old.b, old.trigger ? EventType::TriggerExit : EventType::CollisionExit,
                 nullptr);
    } else if (i == pairs.size() || now[j].key < pairs[i].key) {
      const PairNow& n = now[j++];
      MakeEvents(n.a, n.b, n.trigger ? EventType::TriggerEnter : EventType::CollisionEnter, &n);
      next.push_back({n.key, n.trigger, n.a, n.b});
    } else {
      const PairState& old = pairs[i++];
      const PairNow& n = now[j++];
      // The pair still touches but has changed between solid and trigger, so the old kind is
      // closed and the new one opened.
      if (old.trigger != n.trigger) {
        MakeEvents(old.a, old.b, old.trigger ? EventType::TriggerExit : EventType::CollisionExit,
                   nullptr);
        MakeEvents(n.a, n.b, n.trigger ? EventType::TriggerEnter : EventType::CollisionEnter, &n);
      } else {
        MakeEvents(n.a, n.b, n.trigger ? EventType::TriggerStay : EventType::CollisionStay, &n);
      }
      next.push_back({n.key, n.trigger, n.a, n.b});
    }
  }
  // Stored before the events go out: a handler may remove a collider, and ExitPairsOf must then
  // find the current pairs.
  pairs.swap(next);
  DeliverEvents();
}

// Turns Bullet's contact manifolds into one record for each touching pair of colliders, sorted by
// key. A manifold can exist just because two boxes overlap, so those without contact points are
// skipped.
void PhysicsWorld::Impl::GatherPairs(std::vector<PairNow>& out) {
  out.clear();
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    int nc = m->getNumContacts();
    if (nc == 0) continue;
    const Entry* e0 = EntryOf(m->getBody0());
    const Entry* e1 = EntryOf(m->getBody1());
    if (!e0 || !e1 || e0->parts.empty() || e1->parts.empty()) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    // For a body, the index in the contact names the child of the compound and so the part; an
    // index out of range falls back to the first part. The first contact point decides for the
    // whole manifold.
    auto pick = [](const Entry& e, int index) {
      if (e.kind == EntryKind::Body && index >= 0 && index < static_cast<int>(e.parts.size())) {
        return e.parts[static_cast<size_t>(index)];
      }
      return e.parts[0];
    };
    std::uint32_t s0 = pick(*e0, first.m_index0);
    std::uint32_t s1 = pick(*e1, first.m_index1);
    const Part& p0 = *parts[s0];
    const Part& p1 = *parts[s1];
    for (const Part* p : {&p0, &p1}) {
      if (p->kind == ShapeKind::Controller &&
          !static_cast<CharacterController*>(p->collider)->detectCollisions) {
        // kNone serves as a mark here: the pair is dropped just below if either side is a
        // controller with detection turned off.
        s0 = kNone;
      }
    }
    if (s0 == kNone) continue;
    bool trigger = p0.trigger || p1.trigger;
    float minDist = math::kInfinity;
    for (int k = 0; k < nc; ++k) minDist = std::min(minDist, m->getContactPoint(k).getDistance());
    // Triggers need a real overlap, while solid colliders count as touching up to a gap of 0.01,
    // since resting bodies may hover slightly.
    if (trigger) {
      if (!(minDist < 0.0f)) continue;
    } else {
      if (minDist > kTouchDistance) continue;
      if (!IsDynamicBody(*e0) && !IsDynamicBody(*e1)) continue;
    }
    PairNow pn;
    pn.trigger = trigger;
    // The smaller slot goes first, so the key is the same whichever way round Bullet lists the
    // two. Slots 5 and 2 give a = 2, b = 5 and the key 2 * 2^32 + 5.
    bool swap = s1 < s0;
    pn.a = swap ? s1 : s0;
    pn.b = swap ? s0 : s1;
    pn.key = (static_cast<std::uint64_t>(pn.a) << 32) | pn.b;
    if (!trigger) {
      for (int k = 0; k < nc; ++k) {
        const btManifoldPoint& cp = m->getContactPoint(k);
        ContactSample c;
        c.point = ToVec((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from body 1 towards body 0.
        c.normalOnB = ToVec(cp.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
        c.distance = cp.getDistance();
        c.impulse = cp.getAppliedImpulse();
        pn.contacts.push_back(c);
      }
    }
    out.push_back(std::move(pn));
  }
  // A stable sort keeps the contacts of equal keys in manifold order when they are joined below.
  std::stable_sort(out.begin(), out.end(),
                   [](const PairNow& x, const PairNow& y) { return x.key < y.key; });
  // One collider pair may come from several manifolds (a body's colliders against a mesh).
  size_t w = 0;
  // Joins neighbours with the same key in place, with w as the write position. Keys 7, 7, 9 become
  // 7 with both sets of contacts, then 9, and w ends at 2.
  for (size_t r = 0; r < out.size(); ++r) {
    if (w > 0 && out[w - 1].key == out[r].key) {
      auto& dst = out[w - 1].contacts;
      dst.insert(dst.end(), out[r].contacts.begin(), out[r].contacts.end());
      out[w - 1].trigger = out[w - 1].trigger || out[r].trigger;
      continue;
    }
    if (w != r) out[w] = std::move(out[r]);
    ++w;
  }
  out.resize(w);
}

// Queues the reports of one pair for both sides. An exit passes no PairNow, so its Collision has
// no contacts, impulse or velocity filled in. If either part has been released, nothing is queued.
void PhysicsWorld::Impl::MakeEvents(std::uint32_t a, std::uint32_t b, EventType type,
                                    const PairNow* now) {
  const Part* pa = PartAt(a);
  const Part* pb = PartAt(b);
  if (!pa || !pb) return;
  bool collision = type == EventType::CollisionEnter || type == EventType::CollisionStay ||
                   type == EventType::CollisionExit;
  // A trigger riding a body counts as that body's, although it has its own entry. Static colliders
  // and controllers have none.
  auto bodyOf = [this](const Part& p) -> Rigidbody* {
    if (p.entry == kNone) return nullptr;
    const Entry& e = *entries[p.entry];
    if (e.kind == EntryKind::Body) return e.rb;
    if (e.kind == EntryKind::Trigger && e.body != kNone) return entries[e.body]->rb;
    return nullptr;
  };
  auto velOf = [this](const Part& p) {
    if (p.entry == kNone) return Vec3(0.0f);
    const Entry& e = *entries[p.entry];
    return e.kind == EntryKind::Body ? e.preVelocity : Vec3(0.0f);
  };
  for (int side = 0; side < 2; ++side) {
    const Part& self = side == 0 ? *pa : *pb;
    const Part& other = side == 0 ? *pb : *pa;
    int payload = -1;
    if (collision) {
      Collision col;
      col.collider = other.collider;
      col.gameObject = other.collider->gameObject();
      col.transform = other.collider->transform();
      col.rigidbody = bodyOf(other);
      if (now) {
        col.relativeVelocity = velOf(self) - velOf(other);
        // Contact normals are stored pointing towards side a. Side b gets them reversed, so each
        // side sees the normal point towards itself.
        float sign = side == 0 ? 1.0f : -1.0f;
        for (const ContactSample& s : now->contacts) {
          ContactPoint cp;
          cp.point = s.point;
          cp.normal = s.normalOnB * sign;
          cp.thisCollider = self.collider;
          cp.otherCollider = other.collider;
          cp.separation = s.distance;
          col.contacts.push_back(cp);
          col.impulse += cp.normal * s.impulse;
        }
      }
      collisions.push_back(std::move(col));
      // An index and not a pointer, because the collisions vector may grow and move. Both
      // receivers of one side share it; triggers keep -1.
      payload = static_cast<int>(collisions.size()) - 1;
    }
    GameObject* go = self.collider->gameObject();
    Rigidbody* rb = bodyOf(self);
    GameObject* bodyGo = rb ? rb->gameObject() : nullptr;
    events.push_back({type, Ref<Collider>(self.collider), Ref<Collider>(other.collider),
                      Ref<GameObject>(go), payload});
    // A collider on a child object reports to its body's object as well. If the two are the same
    // object, it is told once.
    if (bodyGo && bodyGo != go) {
      events.push_back({type, Ref<Collider>(self.collider), Ref<Collider>(other.collider),
                        Ref<GameObject>(bodyGo), payload});
    }
  }
}

void PhysicsWorld::Impl::ExitPairsOf(std::uint32_t slot) {
  std::vector<PairState> gone;
  size_t w = 0;
  for (size_t r = 0; r < pairs.size(); ++r) {
    // The pairs are taken out of the list before handlers run, so a handler that removes another
    // collider does not find them again and report the same exit twice.
    if (pairs[r].a == slot || pairs[r].b == slot) {
      gone.push_back(pairs[r]);
    } else {
      pairs[w++] = pairs[r];
    }
  }
  pairs.resize(w);
  if (gone.empty()) return;
  for (const PairState& g : gone) {
    MakeEvents(g.a, g.b, g.trigger ? EventType::TriggerExit : EventType::CollisionExit, nullptr);
  }
  // During a delivery the new events stay at the end of the queue, and the loop that is already
  // running reaches them.
  if (!delivering) DeliverEvents();
}

// Sends the queued events to the components of their receivers. Handlers may destroy objects,
// remove colliders or queue more events, so the loops go by index and check again before each
// call.
void PhysicsWorld::Impl::DeliverEvents() {
  if (delivering) return;
  delivering = true;
  for (size_t i = 0; i < events.size(); ++i) {
    // A copy, since a handler can add events and make the vector move its contents.
    Event ev = events[i];
    GameObject* go = ev.receiver.get();
    Collider* other = ev.other.get();
    if (!go || !other) continue;
    if (!go->activeInHierarchy() || go->destroyPending()) continue;
    bool exit = ev.type == EventType::TriggerExit || ev.type == EventType::CollisionExit;
    // Something destroyed this frame is gone for everybody, except to say that it left.
    if (!exit && (other->destroyPending() || other->gameObject()->destroyPending())) continue;
    // The count is fixed here, so a component that a handler adds does not get this event.
    size_t count = go->components().size();
    for (size_t k = 0; k < count; ++k) {
      if (!ev.receiver || !ev.other) break;  // freed by a handler
      if (k >= go->components().size() || !go->activeInHierarchy()) break;
      Component* c = go->components()[k].get();
      if (c->destroyPending()) continue;
      switch (ev.type) {
        case EventType::TriggerEnter:
          c->OnTriggerEnter(*other);
          break;
        case EventType::TriggerStay:
          c->OnTriggerStay(*other);
          break;
        case EventType::TriggerExit:
          c->OnTriggerExit(*other);
          break;
        case EventType::CollisionEnter:
          c->OnCollisionEnter(collisions[static_cast<size_t>(ev.collision)]);
          break;
        case EventType::CollisionStay:
          c->OnCollisionStay(collisions[static_cast<size_t>(ev.collision)]);
          break;
        case EventType::CollisionExit:
          c->OnCollisionExit(collisions[static_cast<size_t>(ev.collision)]);
          break;
      }
    }
  }
  // Cleared together, because the events hold indices into the collisions.
  events.clear();
  collisions.clear();
  delivering = false;
}

// [SECTION] settings and facts -----------------------------------------------------------------

Vec3 PhysicsWorld::gravity() const {
  return impl_->gravity;
}

void PhysicsWorld::set_gravity(Vec3 g) {
  if (!math::IsFinite(g)) {
    impl_->WarnOnce(Warn::Gravity, "gravity set to a non-finite value; ignored");
    return;
  }
  impl_->gravity = g;
  impl_->world->setGravity(ToBt(g));
  // The bodies ignore the world's gravity setting, so each gets the value here. Those not
  // kinematic are woken, as a sleeping body would not notice the change.
  for (std::uint32_t slot : impl_->bodies) {
    Entry& e = *impl_->entries[slot];
    auto* b = static_cast<btRigidBody*>(e.obj.get());
    b->setGravity(e.rb->useGravity() && !e.kinematic ? ToBt(g) : btVector3(0, 0, 0));
    if (!e.kinematic) b->activate(true);
  }
}

bool PhysicsWorld::queriesHitTriggers() const {
  return impl_->hitTriggers;
}
void PhysicsWorld::set_queriesHitTriggers(bool on) {
  impl_->hitTriggers = on;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    log::Warning("physics: IgnoreLayerCollision with layer ", a, " and ", b,
                 "; layers are 0 to 31, nothing changed");
    return;
  }
  std::uint32_t before = impl_->ignoreMatrix[a];
  // The matrix is kept symmetric, so one lookup is enough in either order. Ignoring layers 3 and 5
  // sets bit 5 in row 3 and bit 3 in row 5.
  if (ignore) {
    impl_->ignoreMatrix[a] |= 1u << b;
    impl_->ignoreMatrix[b] |= 1u << a;
  } else {
    impl_->ignoreMatrix[a] &= ~(1u << b);
    impl_->ignoreMatrix[b] &= ~(1u << a);
  }
  // Placing all entries again is costly, so it is skipped if the call changed nothing.
  if (impl_->ignoreMatrix[a] != before) impl_->RelayerAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (impl_->ignoreMatrix[a] & (1u << b)) != 0;
}

int PhysicsWorld::colliderCount() const {
  return impl_->liveParts;
}
int PhysicsWorld::rigidbodyCount() const {
  return static_cast<int>(impl_->bodies.size());
}
// Counts the steps that were run; those Step turned away for a bad dt are not included.
std::int64_t PhysicsWorld::stepCount() const {
  return impl_->steps;
}
void PhysicsWorld::set_bulletStepProbe(std::function<void(bool before)> probe) {
  impl_->bulletStepProbe = std::move(probe);
}

// Pairs whose boxes overlap and which passed PairFilter; their shapes need not touch.
int PhysicsWorld::broadphasePairCount() const {
  return impl_->world->getPairCache()->getNumOverlappingPairs();
}

}  // namespace eng
