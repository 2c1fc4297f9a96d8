#include "content/looks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/render/textures.h"

namespace content::looks {

namespace {

// Gives the float's bits as an integer, so the key compares scales exactly: 1.0f becomes
// 0x3f800000, and 0.0f and -0.0f count as different scales.
std::uint32_t Bits(float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

using Key = std::tuple<int, std::uint32_t, eng::render::TextureId, std::uint32_t, std::uint32_t,
                       std::uint32_t, int>;

eng::Material* Find(eng::Vec4 colour, eng::ShaderKind kind, eng::render::TextureId texture,
                    eng::Vec2 textureScale, float gloss, int queue) {
  static std::map<Key, eng::Material*> cache;
  // Colours closer than 8 bits per channel look the same, so they share too.
  const Key key{static_cast<int>(kind),
                eng::render::PackColor(colour),
                texture,
                Bits(textureScale.x),
                Bits(textureScale.y),
                Bits(gloss),
                queue};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  eng::Material* m = eng::Material::Create(kind, colour, "shared");
  m->texture = texture;
  m->textureScale = textureScale;
  m->gloss = gloss;
  m->renderQueue = queue;
  cache.emplace(key, m);
  return m;
}

}  // namespace

eng::Material* Shared(eng::Vec4 colour, eng::ShaderKind kind, eng::render::TextureId texture,
                      eng::Vec2 textureScale) {
  return Find(colour, kind, texture, textureScale, 0.0f, 0);
}

eng::Material* Glossy(eng::Vec4 colour, float gloss) {
  return Find(colour, eng::ShaderKind::Lit, 0, {1.0f, 1.0f}, gloss, 0);
}

eng::Material* Backdrop(eng::Vec4 colour, eng::ShaderKind kind, eng::render::TextureId texture,
                        eng::Vec2 textureScale) {
  return Find(colour, kind, texture, textureScale, 0.0f, -1);
}

eng::render::TextureId GrassTexture() {
  static const eng::render::TextureId id =
      eng::render::textures::Noise(eng::Vec4(0.93f, 0.93f, 0.93f, 1.0f), 0.07f, 128, 21);
  return id;
}

eng::render::TextureId TrackTexture() {
  // A smooth painted surface with a faint grain: the track's markings are its own geometry.
  static const eng::render::TextureId id =
      eng::render::textures::Noise(eng::Vec4(0.97f, 0.97f, 0.97f, 1.0f), 0.04f, 128, 11);
  return id;
}

eng::render::TextureId RockTexture() {
  static const eng::render::TextureId id =
      eng::render::textures::Noise(eng::Vec4(0.9f, 0.9f, 0.9f, 1.0f), 0.12f, 128, 5);
  return id;
}

eng::render::TextureId WaterTexture() {
  static const eng::render::TextureId id = [] {
    // Light base with brighter crests, so the level's water colour shows through at any tint.
    const int n = 128;
    eng::render::Image im;
    im.width = im.height = n;
    im.rgba.resize(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const float fx = static_cast<float>(x) / n * 2.0f * eng::math::kPi;
        const float fy = static_cast<float>(y) / n * 2.0f * eng::math::kPi;
        // Sums of whole periods keep the picture seamless when it repeats.
        float w = std::sin(fx * 3 + std::sin(fy * 2) * 1.5f) + std::sin(fy * 4 + std::sin(fx) * 2) +
                  0.5f * std::sin((fx + fy) * 5);
        float crest = std::pow(std::clamp(w / 2.5f, 0.0f, 1.0f), 6.0f);
        // Troughs a touch darker, crests catching the light: highlights that move as it scrolls.
        float trough = std::clamp(-w / 2.5f, 0.0f, 1.0f);
        float v = 0.84f + 0.16f * std::min(1.0f, crest * 1.6f) - 0.06f * trough;
        auto b = static_cast<std::uint8_t>(std::lround(v * 255.0f));
        size_t i = (static_cast<size_t>(y) * n + x) * 4;
        im.rgba[i] = im.rgba[i + 1] = im.rgba[i + 2] = b;
        im.rgba[i + 3] = 255;
      }
    }
    return eng::render::CreateTexture(std::move(im), true, true);
  }();
  return id;
}

eng::render::TextureId ChevronTexture() {
  static const eng::render::TextureId id = [] {
    // White arrows on red, the way road signs mark a bend; two arrows a repeat.
    const int w = 128, h = 64;
    eng::render::Image im;
    im.width = w;
    im.height = h;
    im.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int bend = std::abs(y - h / 2);
        // Adding the distance from the middle row shifts the stripe left, which makes a tip
        // pointing to +x: row 32 is white at x = 0 to 17, row 42 at 54 to 63 and 0 to 7, since the
        // sum wraps at 64.
        const bool arrow = ((x + bend) % (w / 2)) < 18 && y > 6 && y < h - 6;
        size_t i = (static_cast<size_t>(y) * w + x) * 4;
        im.rgba[i] = arrow ? 255 : 225;
        im.rgba[i + 1] = arrow ? 255 : 50;
        im.rgba[i + 2] = arrow ? 255 : 40;
        im.rgba[i + 3] = 255;
      }
    }
    return eng::render::CreateTexture(std::move(im), true, true);
  }();
  return id;
}

}  // namespace content::looks
