/*
 * Solves ray hits and closest points in a shape's own frame, with boxes, spheres and capsules
 * centred on the origin; callers convert points in and results out. Ray directions must have unit
 * length, because the sphere quadratic leaves out its leading term. A ray that starts inside a
 * shape by more than a tiny margin misses it, and one within the margin hits at distance 0. The
 * capsule functions build on the segment and sphere ones.
 */
#include "engine/physics/geometry.h"

#include <cmath>

namespace eng::physics_detail {

namespace {
// Starting this far inside a surface counts as inside (metres).
constexpr float kInside = 1e-5f;
}  // namespace

bool RayBox(Vec3 o, Vec3 d, Vec3 half, float maxT, ShapeRayHit& out) {
  float tEnter = -math::kInfinity;
  float tExit = math::kInfinity;
  int axis = -1;
  float sign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would blow up, so the start must already lie
    // between them.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float t1 = (-half[i] - o[i]) * inv;
    float t2 = (half[i] - o[i]) * inv;
    float tn = std::fmin(t1, t2);
    float tf = std::fmax(t1, t2);
    // The last pair of faces entered is the one hit. From (-3, 0, 0) along +x at half size 1, t
    // runs from 2 to 4, giving t = 2 and normal -x.
    if (tn > tEnter) {
      tEnter = tn;
      axis = i;
      sign = d[i] > 0.0f ? -1.0f : 1.0f;
    }
    tExit = std::fmin(tExit, tf);
  }
  if (axis < 0 || tEnter > tExit || tExit < 0.0f) return false;
  if (tEnter < -kInside || tEnter > maxT) return false;
  out.t = std::fmax(tEnter, 0.0f);
  out.normal = Vec3(0.0f);
  out.normal[axis] = sign;
  return true;
}

bool RaySphere(Vec3 o, Vec3 d, float r, float maxT, ShapeRayHit& out) {
  // Half-b quadratic: start (0, 0, -3), direction +z and r = 1 give b = -3, c = 8, disc = 1 and t0
  // = 2.
  float b = glm::dot(o, d);
  float c = glm::dot(o, o) - r * r;
  float disc = b * b - c;
  if (disc < 0.0f) return false;
  float sq = std::sqrt(disc);
  float t0 = -b - sq;
  float t1 = -b + sq;
  if (t1 < 0.0f || t0 < -kInside || t0 > maxT) return false;
  out.t = std::fmax(t0, 0.0f);
  Vec3 p = o + d * out.t;
  float len = glm::length(p);
  out.normal = len > 0.0f ? p / len : -d;
  return true;
}

bool RayCapsule(Vec3 o, Vec3 d, float r, float halfSegment, int axis, float maxT,
                ShapeRayHit& out) {
  Vec3 ax(0.0f);
  ax[axis] = 1.0f;
  Vec3 a = -ax * halfSegment;
  Vec3 b = ax * halfSegment;
  Vec3 q = ClosestOnSegment(a, b, o);
  // Must precede the surface tests, or a ray starting in the middle could hit the hidden inner
  // half of a cap sphere.
  if (glm::length(o - q) < r - kInside) return false;  // starts inside
  bool found = false;
  float best = math::kInfinity;
  Vec3 bestN(0.0f);
  if (halfSegment > 0.0f) {
    Vec3 oa = o;
    // Dropping the axis component leaves a 2D ray against a circle. That direction is no longer
    // unit length, so qa stays in the formula.
    oa[axis] = 0.0f;
    Vec3 da = d;
    da[axis] = 0.0f;
    float qa = glm::dot(da, da);
    if (qa > 1e-12f) {
      float qb = glm::dot(oa, da);
      float qc = glm::dot(oa, oa) - r * r;
      float disc = qb * qb - qa * qc;
      if (disc >= 0.0f) {
        float t = (-qb - std::sqrt(disc)) / qa;
        float y = o[axis] + t * d[axis];
        // Hits beyond the segment's ends belong to the caps.
        if (t >= -kInside && std::fabs(y) <= halfSegment && t <= maxT) {
          found = true;
          best = std::fmax(t, 0.0f);
          Vec3 n = oa + da * t;
          float len = glm::length(n);
          bestN = len > 0.0f ? n / len : -d;
        }
      }
    }
  }
  for (int cap = 0; cap < 2; ++cap) {
    Vec3 c = cap == 0 ? a : b;
    ShapeRayHit h;
    if (RaySphere(o - c, d, r, maxT, h) && h.t < best) {
      found = true;
      best = h.t;
      bestN = h.normal;
    }
  }
  if (!found) return false;
  out.t = best;
  out.normal = bestN;
  return true;
}

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A zero-length segment would divide by zero; capsules with half segment 0 come through here.
  if (len2 <= 0.0f) return a;
  float t = math::Clamp01(glm::dot(p - a, ab) / len2);
  return a + ab * t;
}

Vec3 ClosestOnBox(Vec3 p, Vec3 half) {
  return glm::clamp(p, -half, half);
}

Vec3 ClosestOnSphere(Vec3 p, float r) {
  float len = glm::length(p);
  return len <= r ? p : p * (r / len);
}

Vec3 ClosestOnCapsule(Vec3 p, float r, float halfSegment, int axis) {
  Vec3 ax(0.0f);
  ax[axis] = 1.0f;
  Vec3 q = ClosestOnSegment(-ax * halfSegment, ax * halfSegment, p);
  Vec3 v = p - q;
  float len = glm::length(v);
  return len <= r ? p : q + v * (r / len);
}

Vec3 ClosestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
  // Voronoi regions of the triangle (Ericson, Real-Time Collision Detection, 5.1.5).
  Vec3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  // Corners are tested first, then edges, and the face is what remains.
  if (d1 <= 0.0f && d2 <= 0.0f) return a;
  Vec3 bp = p - b;
  float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0.0f && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
  Vec3 cp = p - c;
  float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0.0f && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // va, vb and vc are unnormalized corner weights. For corners (0,0,0), (1,0,0), (0,1,0) and p =
  // (0.25, 0.25, 1) they are 0.5, 0.25 and 0.25, giving (0.25, 0.25, 0).
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace eng::physics_detail
