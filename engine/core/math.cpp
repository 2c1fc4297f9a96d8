/*
 * Computes angles, smoothing steps, directions and rotations without keeping any state; the
 * spring's velocity lives with the caller. The angle helpers build on Repeat, which wraps a value
 * into one turn. The rotation builders lean on Normalize, which turns very short input into a zero
 * vector that they then test for. Euler and EulerAngles share one rotation order, so changing it
 * in one means changing it in the other.
 */
#include "engine/core/math.h"

#include <cmath>

namespace eng::math {

float Repeat(float t, float length) {
  if (length == 0.0f) return 0.0f;
  // Rounding down makes negative input wrap upwards: -30 with length 360 gives -30 + 360 = 330.
  float r = t - std::floor(t / length) * length;
  return Clamp(r, 0.0f, length);
}

// From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340, which becomes
// -20.
float DeltaAngle(float a, float b) {
  float d = Repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) {
  float d = Repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return a + d * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
  // Returning target itself within the last step prevents overshoot and lands on the exact value.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // Aims at current + d, not target, to go the short way: 350 towards 10 by 5 gives 355. The
  // result is not wrapped, so it can pass 360.
  return MoveTowards(current, current + d, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates e to the power -x without calling exp: at x = 1 it gives 1 / 2.715, about 0.3683,
  // against 0.3679.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed. target moves to match, so the real goal stays in
  // originalTo for the overshoot test.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    // output equals originalTo by now, so the spring comes to rest with zero velocity; the
    // deltaTime test avoids 0 / 0.
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.0f;
  }
  return output;
}

float Sign(float v) {
  return v >= 0.0f ? 1.0f : -1.0f;
}

// The tolerance grows with the larger value, about 0.001 at 1000, and has a floor near 9.5e-7 so
// that values around zero can still match.
bool Approximately(float a, float b) {
  return std::fabs(b - a) <
         std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1.1920929e-07f * 8.0f);
}

Vec3 Normalize(Vec3 v) {
  float m = glm::length(v);
  return m > 1e-5f ? v / m : Vec3(0.0f);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  Vec3 d = target - current;
  float dist = glm::length(d);
  // The zero test matters when maxDistanceDelta is negative, where d / dist would otherwise divide
  // by zero.
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + d / dist * maxDistanceDelta;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  Vec3 originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  float sq = glm::dot(change, change);
  // Shortens the whole vector instead of clamping each axis, so the direction of travel is kept.
  if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
  target = current - change;
  Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  Vec3 output = target + (change + temp) * exp;
  // A positive dot product means output lies beyond the goal as seen from current.
  if (glm::dot(originalTo - current, output - originalTo) > 0.0f) {
    output = originalTo;
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : Vec3(0.0f);
  }
  return output;
}

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  // A vector of almost no length has no direction to turn, so the blend is linear.
  if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
  Vec3 na = a / la, nb = b / lb;
  // Rounding can push the dot product just past 1, where acos returns NaN.
  float d = Clamp(glm::dot(na, nb), -1.0f, 1.0f);
  float theta = std::acos(d) * t;
  // The part of nb at right angles to na. With na it spans the plane of the turn: (1,0,0) to
  // (0,2,0) at t = 0.5 turns 45 degrees and gets length 1.5.
  Vec3 rel = nb - na * d;
  float rl = glm::length(rel);
  Vec3 dir;
  if (rl < 1e-6f) {
    if (d > 0) {
      dir = na;
    } else {
      // Opposite: rotate around any perpendicular axis.
      Vec3 axis = std::fabs(na.x) < 0.9f ? Cross(na, Vec3(1, 0, 0)) : Cross(na, Vec3(0, 1, 0));
      dir = AngleAxis(theta * kRad2Deg, Normalize(axis)) * na;
    }
  } else {
    rel /= rl;
    dir = na * std::cos(theta) + rel * std::sin(theta);
  }
  return dir * (la + (lb - la) * t);
}

float Angle(Vec3 a, Vec3 b) {
  float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-15f) return 0.0f;
  float d = Clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
  return std::acos(d) * kRad2Deg;
}

float SignedAngle(Vec3 a, Vec3 b, Vec3 axis) {
  float u = Angle(a, b);
  // Sign(0) is 1, so a half turn reads as +180. Around +Y, from +Z to +X is +90.
  float s = Sign(glm::dot(axis, glm::cross(a, b)));
  return u * s;
}

Vec3 Project(Vec3 v, Vec3 n) {
  float sq = glm::dot(n, n);
  if (sq < 1e-15f) return Vec3(0.0f);
  // Dividing by the squared length lets n have any length.
  return n * (glm::dot(v, n) / sq);
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 n) {
  return v - Project(v, n);
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
  float sq = glm::dot(v, v);
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

Vec3 Scale(Vec3 a, Vec3 b) {
  return a * b;
}

bool IsFinite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Quat Euler(float x, float y, float z) {
  Quat qx = glm::angleAxis(x * kDeg2Rad, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(y * kDeg2Rad, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(z * kDeg2Rad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
  float r = Repeat(deg, 360.0f);
  // Repeat can return 360 itself: adding 360 to -1e-9 swallows the small part.
  if (r >= 360.0f) r = 0.0f;
  // Tiny negative rounding residue reads as 0 rather than 359.99999.
  if (r > 359.9999f) r = 0.0f;
  return r;
}
}  // namespace

Vec3 EulerAngles(Quat q) {
  Mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; for R = Ry * Rx * Rz: m12 = -sin x, m02 = sin y cos x, m22 = cos y cos x,
  // m10 = cos x sin z, m11 = cos x cos z.
  float m12 = m[2][1];
  float x, y, z;
  // Near 90 degrees of pitch cos x vanishes, and the atan2 arguments below with it. Yaw and roll
  // then turn about one axis, so the other branch puts both into y: Euler(90, 30, 20) reads back
  // as (90, 10, 0).
  if (m12 < 0.99999f && m12 > -0.99999f) {
    x = std::asin(-m12);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    x = m12 <= -0.99999f ? kPi / 2 : -kPi / 2;
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return Vec3(Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg));
}

Quat AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = Normalize(axis);
  if (n == Vec3(0.0f)) return kIdentity;
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = Normalize(forward);
  if (f == Vec3(0.0f)) return kIdentity;
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-10f) {
    // forward parallel to up: pick any right vector.
    r = glm::cross(std::fabs(f.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  Mat3 m(r, u, f);  // columns
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = Normalize(from), b = Normalize(to);
  if (a == Vec3(0.0f) || b == Vec3(0.0f)) return kIdentity;
  float d = glm::dot(a, b);
  if (d > 0.999999f) return kIdentity;
  // For opposite vectors both 1 + d and the cross product approach zero, leaving nothing to
  // normalize, so a half turn about a perpendicular axis is used.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  Vec3 c = glm::cross(a, b);
  // Normalizing (1 + cos, sin * axis) halves the angle as a quaternion needs: at 90 degrees w
  // becomes 0.707, the cosine of 45.
  Quat q(1.0f + d, c.x, c.y, c.z);
  return glm::normalize(q);
}

Quat Slerp(Quat a, Quat b, float t) {
  return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quat Lerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; flipping b makes the blend take the shorter way.
  if (glm::dot(a, b) < 0.0f) b = -b;
  Quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
         a.z + (b.z - a.z) * t);
  return glm::normalize(q);
}

float Angle(Quat a, Quat b) {
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = std::fmin(d, 1.0f);
  // Rotations less than about 0.16 degrees apart count as equal. RotateTowards relies on this
  // exact 0 to finish and to avoid dividing by zero.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and a step of 30, t is 1/3; the cap at 1 stops it at the goal.
  float t = std::fmin(1.0f, maxDegreesDelta / angle);
  return glm::normalize(glm::slerp(from, to, t));
}

Quat Inverse(Quat q) {
  return glm::inverse(q);
}

bool IsFinite(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace eng::math
