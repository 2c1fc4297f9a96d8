/*
 * Keeps the drawable components listed in the live() registry while they are enabled, and holds
 * the render settings and ground probe shared by the whole process. Mesh renderers also make their
 * own material on demand and cache their world bounds.
 */
#include "engine/render/components.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/registry.h"

namespace eng {

using render::detail::live;

MeshRenderer::~MeshRenderer() {
  live().renderers.Remove(this, registered_);
}
void MeshRenderer::OnEnable() {
  live().renderers.Add(this, registered_);
}
void MeshRenderer::OnDisable() {
  live().renderers.Remove(this, registered_);
}

// The renderer owns the result, and set_material() destroys it, so don't keep the pointer across
// that call. Once made, the copy is what drawnMaterial() returns.
Material* MeshRenderer::material() {
  if (!instance_) {
    if (sharedMaterial) {
      instance_ = sharedMaterial->Clone();
      instance_->name = sharedMaterial->name + " (Instance)";
    } else {
      instance_ = std::make_unique<Material>();
    }
  }
  return instance_.get();
}

// Needs a mesh; both callers check for null first.
void MeshRenderer::RefreshBounds() const {
  const Transform* t = transform();
  // The version catches a mesh edited in place, which the pointer comparison alone would miss.
  if (boundsKnown_ && boundsMesh_ == mesh && mesh->version() == boundsMeshVersion_ &&
      !t->ChangedSince(boundsEpoch_)) {
    return;
  }
  boundsEpoch_ = Transform::WriteEpoch();
  boundsMesh_ = mesh;
  boundsMeshVersion_ = mesh->version();
  boundsCenter_ = t->TransformPoint(mesh->boundsCenter());
  Mat4 m = t->localToWorldMatrix();
  Vec3 e = mesh->boundsExtents();
  // Absolute values give the axis-aligned box around the turned one: extents (1, 2, 3) rotated 90
  // degrees about Z become (2, 1, 3).
  for (int r = 0; r < 3; ++r) {
    boundsExtents_[r] =
        std::fabs(m[0][r]) * e.x + std::fabs(m[1][r]) * e.y + std::fabs(m[2][r]) * e.z;
  }
  boundsKnown_ = true;
}

Vec3 MeshRenderer::boundsCenter() const {
  if (!mesh) return transform()->position();
  RefreshBounds();
  return boundsCenter_;
}

Vec3 MeshRenderer::boundsExtents() const {
  if (!mesh) return Vec3(0.0f);
  RefreshBounds();
  return boundsExtents_;
}

Light::~Light() {
  live().lights.Remove(this, registered_);
}
void Light::OnEnable() {
  live().lights.Add(this, registered_);
}
void Light::OnDisable() {
  live().lights.Remove(this, registered_);
}
// The lowest instance id wins, whatever the list order; nullptr without a current engine.
Light* Light::main() {
  Light* best = nullptr;
  for (Light* l : live().lights.items()) {
    if (!Engine::HasCurrent() || l->gameObject()->engine() != &Engine::Current()) continue;
    if (!l->isActiveAndEnabled()) continue;
    if (!best || l->instanceId() < best->instanceId()) best = l;
  }
  return best;
}

BlobShadow::~BlobShadow() {
  live().shadows.Remove(this, registered_);
}
void BlobShadow::OnEnable() {
  live().shadows.Add(this, registered_);
}
void BlobShadow::OnDisable() {
  live().shadows.Remove(this, registered_);
}

TextMesh::~TextMesh() {
  live().texts.Remove(this, registered_);
}
void TextMesh::OnEnable() {
  live().texts.Add(this, registered_);
}
void TextMesh::OnDisable() {
  live().texts.Remove(this, registered_);
}

namespace render {

namespace {
RenderSettings g_settings;
GroundProbe g_probe = nullptr;
float g_groundY = 0.0f;
}  // namespace

RenderSettings& Settings() {
  return g_settings;
}
// Leaves the ground probe and the fallback height as they are.
void ResetSettings() {
  g_settings = RenderSettings{};
}
void SetGroundProbe(GroundProbe probe) {
  g_probe = probe;
}
GroundProbe groundProbe() {
  return g_probe;
}
// NaN or infinity becomes 0, so shadows placed on this height stay finite.
void SetFallbackGroundHeight(float y) {
  g_groundY = std::isfinite(y) ? y : 0.0f;
}
float fallbackGroundHeight() {
  return g_groundY;
}

}  // namespace render
}  // namespace eng
