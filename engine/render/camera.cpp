/*
 * Places cameras in the world and maps points between world, viewport and window pixels. A camera
 * joins the process-wide registry from live() when enabled and leaves it when disabled or
 * destroyed; main() and allCameras() choose from that list, keeping those of the current engine.
 * Screen conversions pass through viewport space, where rect is applied, and the world step uses
 * only the transform's position and rotation.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/render/registry.h"
#include "engine/render/screen.h"

namespace eng {

namespace render::detail {
// Built on first call, so it does not depend on the order in which static objects of different
// source files are initialised.
Live& live() {
  static Live l;
  return l;
}
}  // namespace render::detail

namespace {
float SafeAspect(float a) {
  return std::isfinite(a) && a > 1e-4f ? a : 1.0f;
}
}  // namespace

// Keeps a dead pointer out of the list that main() and allCameras() walk, even if OnDisable did
// not run first.
Camera::~Camera() {
  render::detail::live().cameras.Remove(this, registered_);
}
void Camera::OnEnable() {
  render::detail::live().cameras.Add(this, registered_);
}
void Camera::OnDisable() {
  render::detail::live().cameras.Remove(this, registered_);
}

// At least 1, so an empty rect cannot make aspect() divide by zero.
int Camera::pixelWidth() const {
  return std::max(1, static_cast<int>(std::lround(Screen::width() * rect.z)));
}
int Camera::pixelHeight() const {
  return std::max(1, static_cast<int>(std::lround(Screen::height() * rect.w)));
}

float Camera::aspect() const {
  if (aspectOverride_ > 0.0f) return aspectOverride_;
  return SafeAspect(static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()));
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // The object's scale is left out, so scaling a camera does not distort its view.
  Mat4 rt = glm::translate(Mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
  // Our forward is +Z; GL's camera looks down -Z.
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(rt);
}

Mat4 Camera::projectionMatrix() const {
  // The clamps keep the matrix finite: a near plane of 0 becomes 1e-4, and a far plane at or
  // before the near one moves just behind it.
  float fov = math::Clamp(fieldOfView, 0.01f, 179.0f);
  float n = std::max(nearClipPlane, 1e-4f);
  float f = std::max(farClipPlane, n + 1e-3f);
  return glm::perspective(fov * math::kDeg2Rad, aspect(), n, f);
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  const Transform* t = transform();
  // Same field of view clamp as projectionMatrix(), so picked points match the drawn picture. With
  // 90 degrees and aspect 1, viewport (1, 0.5) at depth 10 lies 10 m right of the view axis.
  float tanHalf = std::tan(math::Clamp(fieldOfView, 0.01f, 179.0f) * 0.5f * math::kDeg2Rad);
  float x = (v.x * 2.0f - 1.0f) * tanHalf * aspect() * v.z;
  float y = (v.y * 2.0f - 1.0f) * tanHalf * v.z;
  return t->position() + t->rotation() * Vec3(x, y, v.z);
}

Vec3 Camera::WorldToViewportPoint(Vec3 p) const {
  const Transform* t = transform();
  Vec3 local = glm::inverse(t->rotation()) * (p - t->position());
  float tanHalf = std::tan(math::Clamp(fieldOfView, 0.01f, 179.0f) * 0.5f * math::kDeg2Rad);
  float z = local.z;
  // Points in the camera's plane have no projection; keep them finite.
  float dz = std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
  float x = local.x / (dz * tanHalf * aspect());
  float y = local.y / (dz * tanHalf);
  // z keeps its sign: behind the camera it is negative and x and y come out mirrored, so callers
  // must check z before using them.
  return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  float w = static_cast<float>(Screen::width());
  float h = static_cast<float>(Screen::height());
  float px = (rect.x + v.x * rect.z) * w;
  float pyUp = (rect.y + v.y * rect.w) * h;
  // Flips y: in a 960 pixel high window with a full rect, viewport y 0.25 is 240 up from the
  // bottom, so 720 down from the top.
  return {px, h - pyUp, v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  float w = static_cast<float>(Screen::width());
  float h = static_cast<float>(Screen::height());
  float vx = (s.x / w - rect.x) / (rect.z > 0 ? rect.z : 1.0f);
  float vy = ((h - s.y) / h - rect.y) / (rect.w > 0 ? rect.w : 1.0f);
  return {vx, vy, s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
  return ViewportToScreenPoint(WorldToViewportPoint(p));
}

// s.z must hold the wanted depth; at 0 every pixel gives the camera's own position.
Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(Vec3 v) const {
  // The ray starts on the near plane and v.z is ignored. The lower limit keeps this point apart
  // from the camera position, so the direction can be normalised.
  Vec3 nearPoint = ViewportToWorldPoint(Vec3(v.x, v.y, std::max(nearClipPlane, 1e-4f)));
  Vec3 origin = transform()->position();
  return {nearPoint, math::Normalize(nearPoint - origin)};
}

Ray Camera::ScreenPointToRay(Vec3 s) const {
  return ViewportPointToRay(ScreenToViewportPoint(s));
}

std::array<Plane, 6> Camera::FrustumPlanes() const {
  return render::CalculateFrustumPlanes(viewProjectionMatrix());
}

namespace {
bool InCurrent(const Camera* c) {
  return Engine::HasCurrent() && c->gameObject() &&
         c->gameObject()->engine() == &Engine::Current() && c->isActiveAndEnabled() &&
         !c->destroyPending() && !c->gameObject()->destroyPending();
}
}  // namespace

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : render::detail::live().cameras.items()) {
    if (InCurrent(c)) out.push_back(c);
  }
  // Ids break ties, so equal depths draw in the same order however the registry is arranged.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->instanceId() < b->instanceId();
  });
  return out;
}

Camera* Camera::main() {
  Camera* tagged = nullptr;
  Camera* any = nullptr;
  for (Camera* c : render::detail::live().cameras.items()) {
    if (!InCurrent(c)) continue;
    // "First" means the lowest instance id, not the earliest enabled.
    if (!any || c->instanceId() < any->instanceId()) any = c;
    if (c->gameObject()->CompareTag("MainCamera") &&
        (!tagged || c->instanceId() < tagged->instanceId())) {
      tagged = c;
    }
  }
  return tagged ? tagged : any;
}

namespace render {

std::array<Plane, 6> CalculateFrustumPlanes(const Mat4& m) {
  // Rows of the matrix (glm is column-major: m[col][row]).
  auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // A visible point has -w <= x <= w, and likewise for y and z. Hence w + x >= 0 gives the left
  // plane and w - x >= 0 the right one.
  Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  std::array<Plane, 6> out;
  for (int i = 0; i < 6; ++i) {
    Vec3 n(raw[i]);
    float len = glm::length(n);
    if (len < 1e-12f) len = 1.0f;
    out[static_cast<size_t>(i)] = Plane(n / len, raw[i].w / len);
  }
  return out;
}

bool TestPlanesAABB(const std::array<Plane, 6>& planes, Vec3 c, Vec3 e) {
  for (const Plane& p : planes) {
    // The box's reach along the normal: extents (1, 2, 3) against normal (0, 1, 0) give 2, so the
    // box is rejected only when its centre is more than 2 m outside. A box near a frustum corner
    // can pass while being invisible.
    float r =
        e.x * std::fabs(p.normal.x) + e.y * std::fabs(p.normal.y) + e.z * std::fabs(p.normal.z);
    if (p.GetDistanceToPoint(c) < -r) return false;
  }
  return true;
}

}  // namespace render
}  // namespace eng
