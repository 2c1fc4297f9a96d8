// Internal: what one camera will draw this frame, gathered from the live components without any
// GL, so that the null renderer and the benchmark run the same culling and batching.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/draw2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {
class MeshRenderer;
}

namespace eng::render::detail {

struct Instance {
  float model[16];
  Vec4 color;
  Vec4 emission;  // rgb added, a the material's gloss
};

// Renderers that share mesh, shader, texture and texture placement draw in one instanced call.
struct Batch {
  const Mesh* mesh = nullptr;
  ShaderKind shader = ShaderKind::Lit;
  TextureId texture = 0;
  Vec4 uvTransform{1, 1, 0, 0};  // scale xy, offset zw
  std::uint32_t first = 0;       // index into instances
  std::uint32_t count = 0;
};

struct SpriteInstance {
  Vec4 posSize;  // world position, size in metres
  Vec4 color;
  Vec4 extra;  // x: rotation in radians
};

struct ShadowInstance {
  Vec4 posRadius;      // world position on the ground, radius in metres
  Vec4 normalOpacity;  // ground normal, opacity
};

struct TextVertex {
  Vec3 pos;
  Vec2 uv;
  std::uint32_t color;
};
struct TextBatch {
  TextureId texture = 0;
  bool alphaTexture = false;
  std::uint32_t first = 0;  // vertex index of the first quad
  std::uint32_t count = 0;  // vertices (4 per quad)
};

struct CameraFrame {
  Camera* camera = nullptr;
  Mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
  Vec3 position{0.0f}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  std::vector<Instance> instances;
  std::vector<Batch> opaque;
  std::vector<Batch> transparent;  // back to front
  std::vector<SpriteInstance> additive, alphaSprites;
  std::vector<ShadowInstance> shadows;
  std::vector<TextVertex> textVerts;
  std::vector<TextBatch> textBatches;
  int visible = 0, culled = 0;
};

struct SceneLight {
  Vec3 direction{0.3f, -0.8f, 0.5f};  // where light travels
  Vec3 color{1.0f};
  float intensity = 1.0f;
};

class FrameBuilder {
 public:
  // Gathers everything cam sees; shadows need the ground probe when drawShadows is set. Without
  // instances the batches are counted but their per-object data (out.instances) is not made.
  void Build(Engine& engine, Camera* cam, CameraFrame& out, bool drawShadows, bool drawText,
             bool instances = true);
  static SceneLight Light(Engine& engine);

 private:
  struct Item {
    std::uint64_t key;
    float depth;
    const Mesh* mesh;
    const Material* mat;
    const MeshRenderer* r;
    Vec4 uv;  // the material's texture scale and offset
  };
  std::vector<Item> items_;
  std::vector<Item> transparentItems_;
  DrawList2D textScratch_;
};

// Same engine, active, enabled, not being destroyed.
bool LiveIn(const Component* c, const Engine& e);

}  // namespace eng::render::detail
