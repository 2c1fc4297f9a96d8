// Closed-form tests on boxes, spheres and capsules in their own frame (centred at the origin).
// Rays that start inside a shape do not hit it; a ray that starts on the surface and points
// inwards hits at distance 0.
#pragma once

#include "engine/core/math.h"

namespace eng::physics_detail {

struct ShapeRayHit {
  float t = 0.0f;  // distance along the unit direction
  Vec3 normal{0.0f};
};

// d must be unit length; hits further than maxT are misses.
bool RayBox(Vec3 o, Vec3 d, Vec3 half, float maxT, ShapeRayHit& out);
bool RaySphere(Vec3 o, Vec3 d, float r, float maxT, ShapeRayHit& out);
// Capsule with its segment along axis (0 x, 1 y, 2 z) from -halfSegment to +halfSegment.
bool RayCapsule(Vec3 o, Vec3 d, float r, float halfSegment, int axis, float maxT, ShapeRayHit& out);

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p);
// Nearest point of a solid shape to p (p itself when inside).
Vec3 ClosestOnBox(Vec3 p, Vec3 half);
Vec3 ClosestOnSphere(Vec3 p, float r);
Vec3 ClosestOnCapsule(Vec3 p, float r, float halfSegment, int axis);
Vec3 ClosestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c);

}  // namespace eng::physics_detail
