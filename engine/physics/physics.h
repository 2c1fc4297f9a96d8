// Physics components and scene queries. Bullet stays behind this header: nothing here includes it.
// Units: metres, seconds, kilograms; angles in degrees.
//
// Reports: after each physics step, every component of both objects of a pair (enabled or not,
// while the object is active) gets one call per pair: OnTriggerEnter/Stay/Exit when a trigger
// volume overlaps a rigid body (kinematic or not), a character mover or a trigger on a body;
// OnCollisionEnter/Stay/Exit when a moving body touches anything solid. A trigger or collider
// with neither body nor mover on either side reports nothing. A collider that goes away
// (disabled, deactivated, destroyed) ends its pairs with an exit at once. Objects that content
// moves by transform and that must meet trigger volumes carry a kinematic Rigidbody.
// Queries: a ray that starts inside a shape does not hit that shape.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class Rigidbody;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
// Whether a query hits trigger volumes; UseGlobal reads physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};  // half size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
};

struct PhysicMaterial {
  float bounciness = 0.0f;       // 0 … 1
  float dynamicFriction = 0.6f;  // 0 … 1
  float staticFriction = 0.6f;
};

// Base of all colliders. Shape settings are read when the collider is enabled and whenever a
// setter changes them.
class Collider : public Component {
 public:
  ~Collider() override;
  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool t);
  // Offset of the shape in the object's local space.
  Vec3 center() const { return center_; }
  void set_center(Vec3 c);
  PhysicMaterial material;
  // World-space axis-aligned bounds of the shape as placed now.
  Bounds bounds() const;
  Rigidbody* attachedRigidbody() const;
  // Nearest point of the shape to p (p itself when inside).
  Vec3 ClosestPoint(Vec3 p) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class PhysicsWorld;
  virtual void ShapeChanged();
  bool isTrigger_ = false;
  Vec3 center_{0.0f};
  void* impl_ = nullptr;  // owned by PhysicsWorld
};

class BoxCollider : public Collider {
 public:
  Vec3 size() const { return size_; }
  void set_size(Vec3 s);

 private:
  Vec3 size_{1.0f};
};

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void set_radius(float r);

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void set_radius(float r);
  // Total height including the caps.
  float height() const { return height_; }
  void set_height(float h);
  int direction() const { return direction_; }  // 0 x, 1 y, 2 z
  void set_direction(int d);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// Static triangle mesh in the object's local space.
class MeshCollider : public Collider {
 public:
  void SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> triangles);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& triangles() const { return triangles_; }

 private:
  std::vector<Vec3> vertices_;
  std::vector<std::uint32_t> triangles_;
};

enum RigidbodyConstraints : std::uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

// A simulated body made of the colliders on its object (and its children without a body).
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;
  float mass() const { return mass_; }
  void set_mass(float m);
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity() const { return useGravity_; }
  void set_useGravity(bool g);
  bool isKinematic() const { return isKinematic_; }
  void set_isKinematic(bool k);
  std::uint32_t constraints() const { return constraints_; }
  void set_constraints(std::uint32_t c);

  Vec3 velocity() const;
  void set_velocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second
  void set_angularVelocity(Vec3 w);
  void AddForce(Vec3 f, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 f, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 t, ForceMode mode = ForceMode::Force);
  // Moves to p at the next physics step; a kinematic body gets the velocity of that move, so
  // that the bodies it pushes and its collision reports see it moving.
  void MovePosition(Vec3 p);
  void MoveRotation(Quat q);
  Vec3 position() const;
  Quat rotation() const;
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  float mass_ = 1.0f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  std::uint32_t constraints_ = kFreezeNone;
  // Kept here while the body is not in a physics world.
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  void* impl_ = nullptr;
};

enum CollisionFlags : std::uint32_t {
  kCollisionNone = 0,
  kCollisionSides = 1,
  kCollisionAbove = 2,
  kCollisionBelow = 4,
};

// A kinematic capsule moved by displacements; standing upright along y whatever the object's
// rotation, unscaled, centred at the position plus center (in world axes). It keeps skinWidth
// away from what it touches, collides with solid colliders, bodies and other movers (not with
// triggers, but it enters them), and blocks like a wall on ground steeper than slopeLimit.
class CharacterController : public Collider {
 public:
  float height() const { return height_; }
  void set_height(float h);
  float radius() const { return radius_; }
  void set_radius(float r);
  float slopeLimit = 45.0f;  // degrees
  float stepOffset = 0.3f;   // metres
  float skinWidth = 0.08f;   // metres
  float minMoveDistance = 0.001f;
  bool detectCollisions = true;

  // Sweeps the capsule by motion, sliding along what it hits; reports each hit to the
  // OnControllerColliderHit of every component on this object.
  std::uint32_t Move(Vec3 motion);
  // Move with gravity added and y ignored, per second.
  bool SimpleMove(Vec3 speed);
  bool isGrounded() const { return (flags_ & kCollisionBelow) != 0; }
  std::uint32_t collisionFlags() const { return flags_; }
  // Actual displacement of the last Move divided by the frame's delta time.
  Vec3 velocity() const { return velocity_; }

 private:
  friend class PhysicsWorld;
  float height_ = 2.0f;
  float radius_ = 0.5f;
  std::uint32_t flags_ = kCollisionNone;
  Vec3 velocity_{0.0f};
  float fallSpeed_ = 0.0f;  // SimpleMove's vertical speed, metres per second
};

struct ContactPoint {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // pointing from the other collider towards this one
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  float separation = 0.0f;
};

// Delivered to the components of one object about its contact with another.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
  // Velocity of this object's body minus the other's, just before the step, metres per second.
  Vec3 relativeVelocity{0.0f};
  // Total impulse the step applied at the contacts, towards this object, newton seconds.
  Vec3 impulse{0.0f};
  std::vector<ContactPoint> contacts;
};

struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  Vec3 moveDirection{0.0f};
  float moveLength = 0.0f;
};

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  bool isTrigger = false;
  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

namespace physics {

// Every layer but IgnoreRaycast (2).
inline constexpr int kDefaultRaycastLayers = ~(1 << 2);
inline constexpr int kAllLayers = ~0;

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit = nullptr,
             float maxDistance = math::kInfinity, int layerMask = kDefaultRaycastLayers,
             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool Linecast(Vec3 from, Vec3 to, RaycastHit* hit = nullptr, int layerMask = kDefaultRaycastLayers,
              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit = nullptr,
                float maxDistance = math::kInfinity, int layerMask = kDefaultRaycastLayers,
                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// All hits along the ray, nearest first.
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = math::kInfinity,
                                   int layerMask = kDefaultRaycastLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
std::vector<Collider*> OverlapSphere(
    Vec3 center, float radius, int layerMask = kDefaultRaycastLayers,
    QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

Vec3 gravity();
void set_gravity(Vec3 g);
// Global default for queries' trigger setting (true: triggers are hit).
bool queriesHitTriggers();
void set_queriesHitTriggers(bool on);
// Colliders on layers a and b (a may be b) stop meeting at once: Bullet's broadphase makes no
// pair of them, so no contacts and no reports (pairs they had end with an exit at the next
// step). Queries are not affected; they take a layer mask of their own.
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);

}  // namespace physics
}  // namespace eng
