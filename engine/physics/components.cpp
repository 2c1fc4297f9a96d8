// Collider and Rigidbody members: settings with their checks, bounds, closest points, and the
// hand-over to the physics world.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/geometry.h"
#include "engine/physics/internal.h"

namespace eng {

using namespace physics_detail;

namespace {

// Smallest size the setters store. Object scale is multiplied in later by PlaceOf, so a scaled
// shape can still end up smaller.
constexpr float kMinSize = 0.001f;

// A size that must be positive: negative values are mirrored, zero and tiny ones raised.
float CheckedSize(float v, float fallback, const char* what, const GameObject* go) {
  const char* name = go ? go->name.c_str() : "";
  // This test has to come first: NaN fails both comparisons below and would be stored as it is.
  if (!std::isfinite(v)) {
    log::Warning("physics: ", what, " of \"", name, "\" is not a number; kept ", fallback);
    return fallback;
  }
  if (v < 0.0f) {
    log::Warning("physics: ", what, " of \"", name, "\" is negative (", v, "); using ", -v);
    v = -v;
  }
  // Runs on the mirrored value, so -0.0005 first becomes 0.0005 and is then raised to 0.001, with
  // two warnings.
  if (v < kMinSize) {
    log::Warning("physics: ", what, " of \"", name, "\" is ", v, "; using ", kMinSize);
    v = kMinSize;
  }
  return v;
}

// A collider's impl_ is an untyped Part pointer. Null gives a null world, and callers then skip
// the hand-over.
PhysicsWorld::Impl* WorldOfPart(void* impl) {
  return impl ? static_cast<Part*>(impl)->world : nullptr;
}

// Frame of a collider's shape: position with the centre offset, rotation, and its dimensions.
struct Placed {
  Vec3 pos{0.0f};
  Quat rot{1, 0, 0, 0};
  ShapeDims dims;
  ShapeKind kind = ShapeKind::Box;
};

// Picks the shape by the collider's dynamic type and folds the object's scale into the dimensions.
// Callers therefore only have to undo position and rotation.
Placed PlaceOf(const Collider& c) {
  Placed out;
  const Transform* t = c.transform();
  // Mirrored objects have negative scale; the absolute value keeps extents and radii positive.
  Vec3 s = glm::abs(t->lossyScale());
  // A controller ignores the object's rotation and scale: rot stays identity and the centre is
  // added in world axes. Height 2 with radius 0.5 gives a half segment of 0.5; height 0.6 would
  // give -0.2 and is clamped to 0, a plain sphere.
  if (auto* cc = dynamic_cast<const CharacterController*>(&c)) {
    out.kind = ShapeKind::Controller;
    out.pos = t->position() + c.center();
    out.dims.radius = cc->radius();
    out.dims.halfSegment = std::max(0.0f, cc->height() * 0.5f - cc->radius());
    out.dims.axis = 1;
    return out;
  }
  out.pos = t->TransformPoint(c.center());
  out.rot = t->rotation();
  if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
    out.kind = ShapeKind::Box;
    out.dims.halfExtents = glm::abs(b->size()) * s * 0.5f;
  } else if (auto* sp = dynamic_cast<const SphereCollider*>(&c)) {
    out.kind = ShapeKind::Sphere;
    // A sphere cannot stretch unevenly, so the largest scale wins: radius 0.5 at scale (1, 2, 3)
    // becomes 1.5.
    out.dims.radius = std::fabs(sp->radius()) * std::max({s.x, s.y, s.z});
  } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    out.kind = ShapeKind::Capsule;
    int axis = std::clamp(cap->direction(), 0, 2);
    // The radius follows the larger of the two scales across the capsule's axis; the scale along
    // the axis affects the height only.
    float side = 0.0f;
    for (int i = 0; i < 3; ++i) {
      if (i != axis) side = std::max(side, s[i]);
    }
    out.dims.axis = axis;
    out.dims.radius = std::fabs(cap->radius()) * side;
    // The total height is kept at two radii or more so that the half segment cannot go negative.
    // Height 2, radius 0.5, axis 1 and scale (3, 1, 1) give radius 1.5, h = max(2, 3) = 3 and half
    // segment 0.
    float h = std::max(std::fabs(cap->height()) * s[axis], 2.0f * out.dims.radius);
    out.dims.halfSegment = h * 0.5f - out.dims.radius;
  } else {
    // Anything not matched above counts as a mesh, and bounds() and ClosestPoint() static_cast it
    // to MeshCollider on that basis. A new collider class needs its own branch here.
    out.kind = ShapeKind::Mesh;
  }
  return out;
}

}  // namespace

// --- Collider ----------------------------------------------------------------------------------

Collider::~Collider() {
  // Catches a collider that is destroyed while still registered, so the world does not keep a
  // pointer to it.
  if (auto* w = WorldOfPart(impl_)) w->RemoveCollider(this);
}

void Collider::set_isTrigger(bool t) {
  if (isTrigger_ == t) return;
  isTrigger_ = t;
  ShapeChanged();
}

void Collider::set_center(Vec3 c) {
  if (!math::IsFinite(c)) {
    log::Warning("physics: collider centre of \"", gameObject() ? gameObject()->name : "",
                 "\" is not finite; ignored");
    return;
  }
  center_ = c;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  // Shared last step of the setters. With no world the new values simply stay in the fields until
  // OnEnable registers the collider.
  if (auto* w = WorldOfPart(impl_)) w->ColliderChanged(this);
}

void Collider::OnEnable() {
  if (auto* w = ImplFor(gameObject())) w->AddCollider(this);
}

void Collider::OnDisable() {
  if (auto* w = WorldOfPart(impl_)) w->RemoveCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  auto* p = static_cast<Part*>(impl_);
  if (!p) return nullptr;
  p->world->Sync();  // a move in the hierarchy may have changed the body
  // Read only after Sync, which may have changed the entry.
  if (p->entry == kNone) return nullptr;
  const Entry& e = *p->world->entries[p->entry];
  if (e.kind == EntryKind::Body) return e.rb;
  // A trigger has an entry of its own, which refers to its body's entry by index; a solid
  // collider's entry is the body itself.
  if (e.kind == EntryKind::Trigger && e.body != kNone) return p->world->entries[e.body]->rb;
  return nullptr;
}

// World-space box worked out from the settings and the Transform, not from the physics world, so
// it also works for a disabled collider.
Bounds Collider::bounds() const {
  Bounds b;
  if (!gameObject()) return b;
  Placed pl = PlaceOf(*this);
  b.center = pl.pos;
  Mat3 r = glm::mat3_cast(pl.rot);
  switch (pl.kind) {
    case ShapeKind::Box: {
      // Absolute rotation columns times the half extents give the tight axis-aligned box. Half
      // extents (1, 1, 1) turned 45 degrees about z give about (1.414, 1.414, 1).
      Mat3 a(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
      b.extents = a * pl.dims.halfExtents;
      break;
    }
    case ShapeKind::Sphere:
      b.extents = Vec3(pl.dims.radius);
      break;
    case ShapeKind::Capsule:
    case ShapeKind::Controller: {
      Vec3 axis(0.0f);
      axis[pl.dims.axis] = 1.0f;
      // The segment's end offset plus the radius on each axis is exact for a capsule. Lying along
      // x, it has extents (halfSegment + radius, radius, radius).
      Vec3 seg = (pl.kind == ShapeKind::Controller ? axis : r * axis) * pl.dims.halfSegment;
      b.extents = glm::abs(seg) + Vec3(pl.dims.radius);
      break;
    }
    case ShapeKind::Mesh: {
      auto* m = static_cast<const MeshCollider*>(this);
      const Transform* t = transform();
      // Without this exit the start values would add infinity to minus infinity and make the
      // centre NaN.
      if (m->vertices().empty()) {
        b.center = t->position();
        break;
      }
      Vec3 mn(math::kInfinity), mx(-math::kInfinity);
      for (Vec3 v : m->vertices()) {
        // The centre offset is in local space, so it is added before the transform. Transforming
        // each vertex keeps the box tight for a rotated mesh.
        Vec3 w = t->TransformPoint(v + center());
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
      }
      b.center = (mn + mx) * 0.5f;
      b.extents = (mx - mn) * 0.5f;
      break;
    }
  }
  return b;
}

// Takes the point into the shape's frame, solves there and goes back. Points inside a box, sphere,
// capsule or controller come back unchanged up to rounding, while a mesh is treated as a surface
// and gives a point on a triangle.
Vec3 Collider::ClosestPoint(Vec3 p) const {
  if (!gameObject() || !math::IsFinite(p)) return p;
  Placed pl = PlaceOf(*this);
  Quat inv = glm::inverse(pl.rot);
  // Only position and rotation are undone; scale is already part of the dimensions.
  Vec3 local = inv * (p - pl.pos);
  Vec3 q = local;
  switch (pl.kind) {
    case ShapeKind::Box:
      q = ClosestOnBox(local, pl.dims.halfExtents);
      break;
    case ShapeKind::Sphere:
      q = ClosestOnSphere(local, pl.dims.radius);
      break;
    case ShapeKind::Capsule:
    case ShapeKind::Controller:
      q = ClosestOnCapsule(local, pl.dims.radius, pl.dims.halfSegment, pl.dims.axis);
      break;
    case ShapeKind::Mesh: {
      auto* m = static_cast<const MeshCollider*>(this);
      const auto& v = m->vertices();
      const auto& t = m->triangles();
      // Mesh vertices are stored unscaled, so they are scaled here, with the sign kept so that
      // mirrored objects match. The collider's centre is already in pl.pos.
      Vec3 s = transform()->lossyScale();
      float best = math::kInfinity;
      // With no triangles this stays, and the result is the query point itself.
      q = local;
      for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vec3 c = ClosestOnTriangle(local, v[t[i]] * s, v[t[i + 1]] * s, v[t[i + 2]] * s);
        float d = glm::dot(c - local, c - local);
        if (d < best) {
          best = d;
          q = c;
        }
      }
      break;
    }
  }
  return pl.pos + pl.rot * q;
}

// Components are checked one by one against their own old value: (2, NaN, -1) over (1, 1, 1) gives
// (2, 1, 1). The shape is updated once, after all three.
void BoxCollider::set_size(Vec3 s) {
  Vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = CheckedSize(s[i], size_[i], "box size", gameObject());
  size_ = out;
  ShapeChanged();
}

void SphereCollider::set_radius(float r) {
  radius_ = CheckedSize(r, radius_, "sphere radius", gameObject());
  ShapeChanged();
}

void CapsuleCollider::set_radius(float r) {
  radius_ = CheckedSize(r, radius_, "capsule radius", gameObject());
  ShapeChanged();
}

// Height and radius are checked separately. A height below two radii is stored as given, and
// PlaceOf then treats the capsule as a sphere.
void CapsuleCollider::set_height(float h) {
  height_ = CheckedSize(h, height_, "capsule height", gameObject());
  ShapeChanged();
}

void CapsuleCollider::set_direction(int d) {
  if (d < 0 || d > 2) {
    log::Warning("physics: capsule direction ", d, " of \"", gameObject() ? gameObject()->name : "",
                 "\" is not 0, 1 or 2; kept ", direction_);
    return;
  }
  direction_ = d;
  ShapeChanged();
}

// Takes both arrays by value and cleans them before storing, so the kept indices all lie within
// vertices_. ClosestPoint indexes the vertices without checking and depends on this.
void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> triangles) {
  size_t badVerts = 0;
  for (Vec3& v : vertices) {
    if (!math::IsFinite(v)) {
      // Replaced rather than removed, since removal would shift the indices of the vertices after
      // it.
      v = Vec3(0.0f);
      ++badVerts;
    }
  }
  size_t dropped = triangles.size() % 3;
  // Cuts an incomplete last triangle, so the loop below can read three indices at a time: 7
  // indices become 6, with 1 counted as dropped.
  triangles.resize(triangles.size() - dropped);
  std::vector<std::uint32_t> kept;
  kept.reserve(triangles.size());
  for (size_t i = 0; i < triangles.size(); i += 3) {
    std::uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // One bad index discards the whole triangle, which is why three are counted.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
      dropped += 3;
      continue;
    }
    kept.insert(kept.end(), {a, b, c});
  }
  if (badVerts > 0 || dropped > 0) {
    log::Warning("physics: mesh of \"", gameObject() ? gameObject()->name : "", "\" had ", badVerts,
                 " non-finite vertices (set to 0) and ", dropped,
                 " bad triangle indices (dropped)");
  }
  vertices_ = std::move(vertices);
  triangles_ = std::move(kept);
  ShapeChanged();
}

// --- Rigidbody ---------------------------------------------------------------------------------

namespace {
// A Rigidbody's impl_ points to an Entry, unlike a collider's, which points to a Part. Null means
// the body is not in the world, and callers fall back to stored values or do nothing.
btRigidBody* BodyOf(void* impl) {
  return impl ? static_cast<btRigidBody*>(static_cast<Entry*>(impl)->obj.get()) : nullptr;
}
PhysicsWorld::Impl* WorldOfBody(const Rigidbody& rb) {
  return rb.gameObject() ? ImplFor(rb.gameObject()) : nullptr;
}
// Returns false when the caller must drop the input. A single NaN passed to Bullet would spread
// through the body's velocity and transform.
bool CheckInput(const Rigidbody& rb, Vec3 v, const char* what) {
  if (math::IsFinite(v)) return true;
  if (auto* w = WorldOfBody(rb)) {
    w->WarnOnce(Warn::BodyInput, std::string(what) + " with a non-finite value; ignored");
  } else {
    log::Warning("physics: ", what, " with a non-finite value; ignored");
  }
  return false;
}
}  // namespace

Rigidbody::~Rigidbody() {
  if (impl_) {
    if (auto* w = WorldOfBody(*this)) w->RemoveBody(this);
  }
}

void Rigidbody::OnEnable() {
  if (auto* w = ImplFor(gameObject())) w->AddBody(this);
}

void Rigidbody::OnDisable() {
  if (impl_) {
    if (auto* w = WorldOfBody(*this)) w->RemoveBody(this);
  }
}

void Rigidbody::set_mass(float m) {
  // Bullet takes a mass of 0 to mean a static body, so zero is refused along with negative values.
  if (!std::isfinite(m) || m <= 0.0f) {
    log::Warning("physics: mass ", m, " of \"", gameObject() ? gameObject()->name : "",
                 "\" is not positive; kept ", mass_);
    return;
  }
  mass_ = m;
  if (impl_) WorldOfBody(*this)->BodyChanged(this);
}

void Rigidbody::set_useGravity(bool g) {
  if (useGravity_ == g) return;
  useGravity_ = g;
  if (impl_) WorldOfBody(*this)->BodyChanged(this);
}

void Rigidbody::set_isKinematic(bool k) {
  if (isKinematic_ == k) return;
  // The live velocities are copied before the flag and the body change, while the getters still
  // read the moving body.
  if (impl_ && k) {
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
  }
  isKinematic_ = k;
  if (impl_) {
    WorldOfBody(*this)->BodyChanged(this);
    // A body that turns dynamic starts at rest. The pointer is fetched after BodyChanged so that
    // it refers to the current body.
    if (!k) {
      btRigidBody* b = BodyOf(impl_);
      b->setLinearVelocity(btVector3(0, 0, 0));
      b->setAngularVelocity(btVector3(0, 0, 0));
    }
  }
}

void Rigidbody::set_constraints(std::uint32_t c) {
  if (constraints_ == c) return;
  constraints_ = c;
  if (impl_) WorldOfBody(*this)->BodyChanged(this);
}

Vec3 Rigidbody::velocity() const {
  btRigidBody* b = BodyOf(impl_);
  return b ? ToVec(b->getLinearVelocity()) : velocity_;
}

// Without a body the value is only stored; on a kinematic body it is ignored.
void Rigidbody::set_velocity(Vec3 v) {
  if (!CheckInput(*this, v, "Rigidbody velocity")) return;
  btRigidBody* b = BodyOf(impl_);
  if (!b) {
    velocity_ = v;
    return;
  }
  if (isKinematic_) return;
  // The linear factor is 0 on locked axes, so constrained directions get no speed. Bullet does not
  // wake a sleeping body on this call, hence the activate below.
  b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
  b->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  btRigidBody* b = BodyOf(impl_);
  return b ? ToVec(b->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::set_angularVelocity(Vec3 w) {
  if (!CheckInput(*this, w, "Rigidbody angularVelocity")) return;
  btRigidBody* b = BodyOf(impl_);
  if (!b) {
    angularVelocity_ = w;
    return;
  }
  if (isKinematic_) return;
  b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
  b->activate(true);
}

// Forces add up until the simulation step, while impulses change the velocity at once. With no
// body, or a kinematic one, the call has no effect.
void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  if (!CheckInput(*this, f, "AddForce")) return;
  btRigidBody* b = BodyOf(impl_);
  if (!b || isKinematic_) return;
  btVector3 v = ToBt(f);
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(v);
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass again, so multiplying here cancels it: mass 2 and acceleration
      // 3 apply force 6, which gives 3. VelocityChange does the same with an impulse.
      b->applyCentralForce(v * mass_);
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(v);
      break;
    case ForceMode::VelocityChange:
      b->applyCentralImpulse(v * mass_);
      break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) {
  // Checked here as well as in AddForce so that the warning names this method.
  if (!CheckInput(*this, f, "AddRelativeForce")) return;
  AddForce(rotation() * f, mode);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
  if (!CheckInput(*this, t, "AddTorque")) return;
  btRigidBody* b = BodyOf(impl_);
  if (!b || isKinematic_) return;
  btVector3 v = ToBt(t);
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(v);
      break;
    case ForceMode::Acceleration: {
      // Holds the inverse tensor despite its name. With 0.5 on the diagonal, its inverse is 2 and
      // the torque 2 * v gives acceleration v. If it cannot be inverted, v is applied as a plain
      // torque.
      btMatrix3x3 inertia = b->getInvInertiaTensorWorld();
      // Torque that gives this angular acceleration: I * a (I from the inverse where invertible).
      btScalar det = inertia.determinant();
      b->applyTorque(std::fabs(det) > 1e-12f ? inertia.inverse() * v : v);
      break;
    }
    case ForceMode::Impulse:
      b->applyTorqueImpulse(v);
      break;
    case ForceMode::VelocityChange:
      // Adds to the spin directly, so inertia plays no part; the angular factor masks locked axes.
      b->setAngularVelocity(b->getAngularVelocity() + v * b->getAngularFactor());
      break;
  }
  b->activate(true);
}

// With a body this only records a target in the entry and the body does not move yet. Without one
// the Transform moves at once.
void Rigidbody::MovePosition(Vec3 p) {
  if (!CheckInput(*this, p, "MovePosition")) return;
  auto* e = static_cast<Entry*>(impl_);
  if (!e) {
    if (transform()) transform()->SetPosition(p);
    return;
  }
  btRigidBody* b = BodyOf(impl_);
  // The first call starts from the current pose, so the rotation is kept. After a pending
  // MoveRotation the target is left alone, and both requests combine.
  if (!e->hasMoveTarget) e->moveTarget = b->getWorldTransform();
  e->moveTarget.setOrigin(ToBt(p));
  e->hasMoveTarget = true;
}

void Rigidbody::MoveRotation(Quat q) {
  if (!math::IsFinite(q) || glm::length(q) < 1e-6f) {
    // The infinite vector is there to make CheckInput fail and warn in its usual way; it also
    // covers quaternions too short to normalize.
    CheckInput(*this, Vec3(math::kInfinity), "MoveRotation");
    return;
  }
  q = glm::normalize(q);
  auto* e = static_cast<Entry*>(impl_);
  if (!e) {
    if (transform()) transform()->SetRotation(q);
    return;
  }
  btRigidBody* b = BodyOf(impl_);
  if (!e->hasMoveTarget) e->moveTarget = b->getWorldTransform();
  e->moveTarget.setRotation(ToBt(q));
  e->hasMoveTarget = true;
}

Vec3 Rigidbody::position() const {
  btRigidBody* b = BodyOf(impl_);
  if (b) return ToVec(b->getWorldTransform().getOrigin());
  return transform() ? transform()->position() : Vec3(0.0f);
}

Quat Rigidbody::rotation() const {
  btRigidBody* b = BodyOf(impl_);
  if (b) return ToQuat(b->getWorldTransform().getRotation());
  return transform() ? transform()->rotation() : math::kIdentity;
}

// False without a body, and for kinematic bodies whatever their activation state.
bool Rigidbody::IsSleeping() const {
  btRigidBody* b = BodyOf(impl_);
  return b && !isKinematic_ && !b->isActive();
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = BodyOf(impl_); b && !isKinematic_) b->activate(true);
}

void Rigidbody::Sleep() {
  btRigidBody* b = BodyOf(impl_);
  if (!b || isKinematic_) return;
  // Speeds are cleared first so that the body does not carry on with its old motion when it wakes.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  // The forced call takes effect even where setActivationState would be ignored, as when
  // deactivation is disabled.
  b->forceActivationState(ISLAND_SLEEPING);
}

// --- CharacterController settings ------------------------------------------------------------

void CharacterController::set_height(float h) {
  height_ = CheckedSize(h, height_, "character height", gameObject());
  ShapeChanged();
}

void CharacterController::set_radius(float r) {
  radius_ = CheckedSize(r, radius_, "character radius", gameObject());
  ShapeChanged();
}

// --- RaycastHit --------------------------------------------------------------------------------

Transform* RaycastHit::transform() const {
  // The body's object takes precedence, so a hit on a child collider of a compound body reports
  // the object with the Rigidbody.
  if (!collider) return nullptr;
  if (Rigidbody* rb = collider->attachedRigidbody()) return rb->transform();
  return collider->transform();
}

Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}

}  // namespace eng
