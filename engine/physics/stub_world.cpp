// Placeholder definitions so that users of the physics API link while the world is written.
#include "engine/physics/world.h"

namespace eng {

// Gives the physics API definitions that link and run without simulating anything. Component
// setters store their value and do no more, queries and casts report no hit, and forces, velocity
// writes and steps have no effect. The one call that moves an object is CharacterController::Move,
// which shifts the transform directly. Gravity, the trigger setting and the layer matrix sit in
// statics of this source, so every engine in the process shares them.
PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::PhysicsStep(float) {}

// Calling it again for the same engine returns the world already there, so an engine never gets
// two through this function.
PhysicsWorld* InstallPhysics(Engine& e) {
  if (auto* w = e.GetSubsystem<PhysicsWorld>()) return w;
  return e.AddSubsystem(std::make_unique<PhysicsWorld>(e));
}
// Null both when no engine is current and when the current one has no physics world; callers have
// to check.
PhysicsWorld* CurrentPhysics() {
  return Engine::HasCurrent() ? Engine::Current().GetSubsystem<PhysicsWorld>() : nullptr;
}

Collider::~Collider() = default;
void Collider::set_isTrigger(bool t) {
  isTrigger_ = t;
}
void Collider::set_center(Vec3 c) {
  center_ = c;
}
Bounds Collider::bounds() const {
  return {};
}
Rigidbody* Collider::attachedRigidbody() const {
  return nullptr;
}
Vec3 Collider::ClosestPoint(Vec3 p) const {
  return p;
}
void Collider::OnEnable() {}
void Collider::OnDisable() {}
void Collider::ShapeChanged() {}
void BoxCollider::set_size(Vec3 s) {
  size_ = s;
}
void SphereCollider::set_radius(float r) {
  radius_ = r;
}
void CapsuleCollider::set_radius(float r) {
  radius_ = r;
}
void CapsuleCollider::set_height(float h) {
  height_ = h;
}
void CapsuleCollider::set_direction(int d) {
  direction_ = d;
}
void MeshCollider::SetMesh(std::vector<Vec3> v, std::vector<std::uint32_t> t) {
  vertices_ = std::move(v);
  triangles_ = std::move(t);
}

Rigidbody::~Rigidbody() = default;
void Rigidbody::set_mass(float m) {
  mass_ = m;
}
void Rigidbody::set_useGravity(bool g) {
  useGravity_ = g;
}
void Rigidbody::set_isKinematic(bool k) {
  isKinematic_ = k;
}
void Rigidbody::set_constraints(std::uint32_t c) {
  constraints_ = c;
}
Vec3 Rigidbody::velocity() const {
  return Vec3(0.0f);
}
void Rigidbody::set_velocity(Vec3) {}
Vec3 Rigidbody::angularVelocity() const {
  return Vec3(0.0f);
}
void Rigidbody::set_angularVelocity(Vec3) {}
void Rigidbody::AddForce(Vec3, ForceMode) {}
void Rigidbody::AddRelativeForce(Vec3, ForceMode) {}
void Rigidbody::AddTorque(Vec3, ForceMode) {}
void Rigidbody::MovePosition(Vec3) {}
void Rigidbody::MoveRotation(Quat) {}
Vec3 Rigidbody::position() const {
  return Vec3(0.0f);
}
Quat Rigidbody::rotation() const {
  return math::kIdentity;
}
bool Rigidbody::IsSleeping() const {
  return false;
}
void Rigidbody::WakeUp() {}
void Rigidbody::Sleep() {}
void Rigidbody::OnEnable() {}
void Rigidbody::OnDisable() {}

void CharacterController::set_height(float h) {
  height_ = h;
}
void CharacterController::set_radius(float r) {
  radius_ = r;
}
// Adds the whole motion to the position with nothing to stop it, so the result is kCollisionNone
// whatever stands in the way.
std::uint32_t CharacterController::Move(Vec3 motion) {
  if (transform()) transform()->SetPosition(transform()->position() + motion);
  return kCollisionNone;
}
bool CharacterController::SimpleMove(Vec3) {
  return false;
}

// A hit without a collider gives null instead of being dereferenced.
Transform* RaycastHit::transform() const {
  return collider ? collider->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
  return nullptr;
}

namespace physics {
bool Raycast(Vec3, Vec3, RaycastHit*, float, int, QueryTriggerInteraction) {
  return false;
}
bool Linecast(Vec3, Vec3, RaycastHit*, int, QueryTriggerInteraction) {
  return false;
}
bool SphereCast(Vec3, float, Vec3, RaycastHit*, float, int, QueryTriggerInteraction) {
  return false;
}
std::vector<RaycastHit> RaycastAll(Vec3, Vec3, float, int, QueryTriggerInteraction) {
  return {};
}
std::vector<Collider*> OverlapSphere(Vec3, float, int, QueryTriggerInteraction) {
  return {};
}
static Vec3 g_gravity{0.0f, -9.81f, 0.0f};
static bool g_hitTriggers = true;
// Symmetric: cell [a][b] equals cell [b][a], because IgnoreLayerCollision writes both. It starts
// all false, so no pair of layers is ignored.
static bool g_ignore[32][32] = {};
Vec3 gravity() {
  return g_gravity;
}
void set_gravity(Vec3 g) {
  g_gravity = g;
}
bool queriesHitTriggers() {
  return g_hitTriggers;
}
void set_queriesHitTriggers(bool on) {
  g_hitTriggers = on;
}
void IgnoreLayerCollision(int a, int b, bool ignore) {
  // Layers outside 0 to 31 would index past the table; the call then changes nothing.
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  g_ignore[a][b] = g_ignore[b][a] = ignore;
}
bool GetIgnoreLayerCollision(int a, int b) {
  // A layer outside the table reads as not ignored.
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return g_ignore[a][b];
}
}  // namespace physics

}  // namespace eng
