// Cameras, and the plane and ray types their maths uses.
//
// Spaces: viewport (0,0) is the bottom-left of the camera's rectangle and (1,1) the top-right,
// z is the distance along the view direction in metres. Screen points are window pixels with
// the origin at the TOP-left and y growing downwards (the same as the pointer position and the
// 2D draw list), z again in metres.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

// Points p with Dot(normal, p) + distance == 0. For frustum planes the normal points inside.
struct Plane {
  Vec3 normal{0, 1, 0};
  float distance = 0.0f;
  Plane() = default;
  Plane(Vec3 n, float d) : normal(n), distance(d) {}
  Plane(Vec3 n, Vec3 point) : normal(math::Normalize(n)), distance(-math::Dot(normal, point)) {}
  float GetDistanceToPoint(Vec3 p) const { return math::Dot(normal, p) + distance; }
  bool GetSide(Vec3 p) const { return GetDistanceToPoint(p) > 0.0f; }
};

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float d) const { return origin + direction * d; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;   // vertical, degrees
  float nearClipPlane = 0.3f;  // metres
  float farClipPlane = 1000.0f;
  // Cameras draw from low depth to high; a higher one draws over a lower one.
  float depth = 0.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Normalised rectangle of the screen this camera draws into: x, y (bottom-left), width, height.
  Vec4 rect{0, 0, 1, 1};
  // Layers drawn by this camera (bit per layer).
  int cullingMask = ~0;

  // Width over height of the camera's pixel rectangle, unless set explicitly.
  float aspect() const;
  void set_aspect(float a) { aspectOverride_ = a; }
  void ResetAspect() { aspectOverride_ = 0.0f; }
  int pixelWidth() const;
  int pixelHeight() const;

  // World to camera space (camera looks along -z there, as GL expects).
  Mat4 worldToCameraMatrix() const;
  // Camera space to GL clip space.
  Mat4 projectionMatrix() const;
  // World to GL clip space.
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  Vec3 ViewportToWorldPoint(Vec3 v) const;
  Vec3 WorldToViewportPoint(Vec3 p) const;
  Vec3 WorldToScreenPoint(Vec3 p) const;
  Vec3 ScreenToWorldPoint(Vec3 s) const;
  Vec3 ScreenToViewportPoint(Vec3 s) const;
  Vec3 ViewportToScreenPoint(Vec3 v) const;
  Ray ViewportPointToRay(Vec3 v) const;
  Ray ScreenPointToRay(Vec3 s) const;

  // Order: left, right, bottom, top, near, far; normals point into the frustum.
  std::array<Plane, 6> FrustumPlanes() const;

  // First enabled camera tagged "MainCamera", else the first enabled camera; nullptr if none.
  static Camera* main();
  // Enabled cameras of the current engine, in depth order (ties keep creation order).
  static std::vector<Camera*> allCameras();

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;

 private:
  float aspectOverride_ = 0.0f;
  bool registered_ = false;
};

namespace render {
// The six planes of a world-to-clip matrix (GL clip space), order and sign as FrustumPlanes.
std::array<Plane, 6> CalculateFrustumPlanes(const Mat4& worldToClip);
// True when the box lies at least partly inside all six planes.
bool TestPlanesAABB(const std::array<Plane, 6>& planes, Vec3 center, Vec3 extents);
}  // namespace render

}  // namespace eng
