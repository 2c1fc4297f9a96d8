// Materials: how a surface is shaded. Shared materials live for the whole run (create them once,
// e.g. at start-up or in a prefab factory, and hand out the pointer); a renderer's material()
// makes a private copy the first time it is asked for.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw2d.h"

namespace eng {

enum class ShaderKind {
  Lit,          // soft diffuse light with a little rim, fogged
  Unlit,        // colour and texture only, fogged
  Transparent,  // lit, blended, drawn after opaque objects, no depth write
  Additive,     // unlit, added on top (glows, particles)
  Sky,          // procedural sky dome; properties below
};

class Material {
 public:
  // A new material that lives until the process ends.
  static Material* Create(ShaderKind kind = ShaderKind::Lit, Vec4 color = Vec4(1.0f),
                          std::string name = "");
  // A copy that lives until the process ends.
  static Material* CreateCopy(const Material& source);
  // How many materials Create and CreateCopy have made so far (they are never freed).
  static std::size_t Count();
  // A copy owned by the caller (renderers keep their private instance this way).
  std::unique_ptr<Material> Clone() const;

  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  // Multiplies the texture; alpha is used by Transparent and Additive.
  Vec4 color{1.0f};
  // 0 is plain white.
  render::TextureId texture = 0;
  Vec2 textureScale{1.0f, 1.0f};
  // Added light that fog and shading do not darken, 0..1 per channel.
  Vec3 emission{0.0f};
  // 0 is the usual soft sheen; towards 1 a sharper highlight and a brighter rim (a balloon's
  // plastic). Lit and Transparent only.
  float gloss = 0.0f;
  // See-through things draw by queue, lower first, and back to front within a queue: a surface
  // that spans the view (water) goes under everything else see-through whatever its depth.
  int renderQueue = 0;

  // Texture offset by property name; "_MainTex" is the main texture.
  void SetTextureOffset(std::string_view property, Vec2 offset);
  Vec2 GetTextureOffset(std::string_view property) const;
  Vec2 mainTextureOffset() const { return mainOffset_; }
  void set_mainTextureOffset(Vec2 o) { mainOffset_ = o; }

  // Named floats ("_Rotation" on sky materials, in degrees). Unknown names read as 0.
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  bool HasProperty(std::string_view property) const;
  // Named colours; "_Color" is color.
  void SetColor(std::string_view property, Vec4 value);
  Vec4 GetColor(std::string_view property) const;

  // Grows with every change, so the renderer can tell when its cached uniforms are stale.
  std::uint32_t version() const { return version_; }

 private:
  Vec2 mainOffset_{0.0f};
  std::unordered_map<std::string, Vec2> offsets_;
  std::unordered_map<std::string, float> floats_;
  std::unordered_map<std::string, Vec4> colors_;
  std::uint32_t version_ = 0;
};

namespace sky {

// The colours of a procedural sky; the defaults are a clear day.
struct Colors {
  Vec4 zenith{63 / 255.0f, 143 / 255.0f, 232 / 255.0f, 1.0f};
  Vec4 horizon{191 / 255.0f, 230 / 255.0f, 1.0f, 1.0f};
  Vec4 ground{127 / 255.0f, 176 / 255.0f, 216 / 255.0f, 1.0f};
  Vec4 sun{1.0f, 244 / 255.0f, 214 / 255.0f, 1.0f};
  float sunSize = 0.05f;
  float clouds = 0.55f;  // 0 ... 1
  float exposure = 1.0f;
};

// A sky material (ShaderKind::Sky) with these colours. Properties: colours "_SkyTint"
// (zenith), "_HorizonColor", "_GroundColor", "_SunColor"; floats "_Rotation" (degrees about the
// vertical), "_SunSize", "_CloudAmount" (0..1), "_Exposure".
Material* Create(const Colors& colors, const std::string& name = "Sky");

}  // namespace sky
}  // namespace eng
