// What the renderer draws: mesh renderers, the directional light, blob shadows, 3D text labels,
// and the scene-wide render settings (sky, ambient light, fog).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(Mesh* mesh, Material* material) : mesh(mesh), sharedMaterial(material) {}
  ~MeshRenderer() override;

  Mesh* mesh = nullptr;
  // Shared with every renderer that uses it; edits change them all.
  Material* sharedMaterial = nullptr;
  // This renderer's own copy of the shared material, made on first use; edits change only it.
  Material* material();
  void set_material(Material* m) {
    sharedMaterial = m;
    instance_.reset();
  }
  // The material actually drawn.
  const Material* drawnMaterial() const { return instance_ ? instance_.get() : sharedMaterial; }
  bool hasInstance() const { return instance_ != nullptr; }

  // World-space bounding box of the mesh as placed now (kept until the transform or the mesh
  // changes).
  Vec3 boundsCenter() const;
  Vec3 boundsExtents() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void RefreshBounds() const;

  std::unique_ptr<Material> instance_;
  bool registered_ = false;
  // The world bounds as last worked out, and what they were worked out from.
  mutable Vec3 boundsCenter_{0.0f};
  mutable Vec3 boundsExtents_{0.0f};
  mutable const Mesh* boundsMesh_ = nullptr;
  mutable std::uint32_t boundsMeshVersion_ = 0;
  mutable std::uint64_t boundsEpoch_ = 0;  // Transform::WriteEpoch() when worked out
  mutable bool boundsKnown_ = false;
};

enum class LightType { Directional };

// Light shines along the object's forward (+Z).
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
  float intensity = 1.0f;

  // First enabled light of the current engine.
  static Light* main();
  void OnEnable() override;
  void OnDisable() override;
  ~Light() override;

 private:
  bool registered_ = false;
};

// A soft dark disc on the ground under the object, found by a probe straight down.
class BlobShadow : public Component {
 public:
  float radius = 0.5f;      // metres, at the object's height above ground 0
  float opacity = 0.45f;    // 0..1
  float maxHeight = 12.0f;  // metres above ground beyond which no shadow is drawn
  Vec3 offset{0.0f};        // probe start relative to the object's position

  void OnEnable() override;
  void OnDisable() override;
  ~BlobShadow() override;

 private:
  bool registered_ = false;
};

enum class TextAnchor { UpperCenter, MiddleCenter, LowerCenter };

// A line (or lines) of text in the world that always faces the camera.
class TextMesh : public Component {
 public:
  std::string text;
  Vec4 color{1.0f};
  // Height of one line in metres at the object's scale 1.
  float characterSize = 0.35f;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  // A dark outline keeps names readable against the sky.
  bool outline = true;

  void OnEnable() override;
  void OnDisable() override;
  ~TextMesh() override;

 private:
  bool registered_ = false;
};

// Scene-wide settings. One set for the process; scenes set them when they are built.
struct RenderSettings {
  Material* skybox = nullptr;  // a ShaderKind::Sky material, or none for the camera colour
  Vec4 ambientLight{0.46f, 0.49f, 0.58f, 1.0f};
  bool fog = true;
  Vec4 fogColor{0.78f, 0.88f, 0.98f, 1.0f};
  float fogStartDistance = 60.0f;  // metres
  float fogEndDistance = 320.0f;
};

namespace render {
RenderSettings& Settings();
// Back to the defaults above (a scene calls it before setting its own).
void ResetSettings();

// How blob shadows find the ground: a probe from a point straight down up to maxDistance that
// skips self and its children, giving the hit point and normal. The host wires it to the physics
// ray test; without one, shadows fall on y = fallbackGroundHeight().
using GroundProbe = bool (*)(Vec3 from, float maxDistance, const GameObject* self, Vec3* point,
                             Vec3* normal);
void SetGroundProbe(GroundProbe probe);
GroundProbe groundProbe();
void SetFallbackGroundHeight(float y);
float fallbackGroundHeight();
}  // namespace render

}  // namespace eng
