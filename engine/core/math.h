// Vector, quaternion and scalar helpers with the game's conventions: +X right, +Y up, +Z forward,
// angles in degrees at every API, Euler angles applied roll (Z), then pitch (X), then yaw (Y).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

namespace math {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};
inline const Quat kIdentity{1, 0, 0, 0};  // glm takes w first

// --- Scalars -----------------------------------------------------------------------------
inline float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
  return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// t wrapped into [0, length).
float Repeat(float t, float length);
// Shortest signed difference from a to b, in (-180, 180].
float DeltaAngle(float a, float b);
// Interpolates angle a towards b: d = (b - a) reduced into [0, 360), minus 360 above 180,
// then a + d * clamp(t, 0, 1). From 600 towards 350 with t = 1 this gives 710.
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);
float Sign(float v);  // 1 for v >= 0, else -1
bool Approximately(float a, float b);

// --- Vectors -----------------------------------------------------------------------------
inline float Magnitude(Vec3 v) {
  return glm::length(v);
}
inline float SqrMagnitude(Vec3 v) {
  return glm::dot(v, v);
}
inline float Distance(Vec3 a, Vec3 b) {
  return glm::length(a - b);
}
inline float Dot(Vec3 a, Vec3 b) {
  return glm::dot(a, b);
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return glm::cross(a, b);
}
// Unit vector, or zero for (near) zero input.
Vec3 Normalize(Vec3 v);
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * Clamp01(t);
}
inline Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
// Critically damped spring towards target; the caller keeps velocity between calls.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = kInfinity);
// Spherical interpolation of directions, magnitudes interpolated linearly.
Vec3 Slerp(Vec3 a, Vec3 b, float t);
// Unsigned angle between two vectors in degrees, [0, 180].
float Angle(Vec3 a, Vec3 b);
// Signed angle from a to b around axis, degrees.
float SignedAngle(Vec3 a, Vec3 b, Vec3 axis);
Vec3 Project(Vec3 v, Vec3 onNormal);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
Vec3 ClampMagnitude(Vec3 v, float maxLength);
Vec3 Scale(Vec3 a, Vec3 b);
bool IsFinite(Vec3 v);

// --- Quaternions -------------------------------------------------------------------------
// Rotation by Euler angles in degrees: z first, then x, then y.
Quat Euler(float x, float y, float z);
inline Quat Euler(Vec3 e) {
  return Euler(e.x, e.y, e.z);
}
// Euler angles in degrees, each in [0, 360).
Vec3 EulerAngles(Quat q);
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation whose +Z looks along forward with +Y as close to up as possible.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
Quat FromToRotation(Vec3 from, Vec3 to);
Quat Slerp(Quat a, Quat b, float t);  // t clamped to [0, 1]
Quat Lerp(Quat a, Quat b, float t);   // normalized linear, t clamped
Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta);
// Angle between two rotations in degrees.
float Angle(Quat a, Quat b);
Quat Inverse(Quat q);
inline Vec3 Rotate(Quat q, Vec3 v) {
  return q * v;
}
bool IsFinite(Quat q);

}  // namespace math
}  // namespace eng
