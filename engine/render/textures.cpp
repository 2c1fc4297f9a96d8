/*
 * Paints small square RGBA images in memory, pixel by pixel, and passes each one to CreateTexture,
 * whose id goes back to the caller. The painters share a few helpers: one allocates the image, one
 * writes a clamped colour, and a seeded hash feeds a noise that repeats at the texture's edges.
 * The random parts depend only on coordinates and fixed or given seeds, so the same arguments
 * paint the same pixels. SoftDot and Water paint once and then return the same id; the other
 * painters create a new texture on each call, so callers should keep the id instead of asking
 * every frame.
 */
#include "engine/render/textures.h"

#include <algorithm>
#include <cmath>

namespace eng::render::textures {

namespace {
// Clamps before scaling, so colours pushed past 1 by the painters saturate instead of wrapping
// around in the byte: 1.15 gives 255, and 0.5 gives 127.5, rounded to 128.
std::uint8_t B(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
// There is no bounds check, so x and y must lie inside the image. At width 64, pixel (2, 1) starts
// at byte (64 + 2) * 4 = 264.
void Put(Image& im, int x, int y, Vec4 c) {
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(im.width) + static_cast<size_t>(x)) * 4;
  im.rgba[i] = B(c.r);
  im.rgba[i + 1] = B(c.g);
  im.rgba[i + 2] = B(c.b);
  im.rgba[i + 3] = B(c.a);
}
// The side is clamped to 1..2048, so it may differ from the requested size; painters that take a
// size must loop to im.width and im.height.
Image Blank(int size) {
  Image im;
  im.width = im.height = std::clamp(size, 1, 2048);
  im.rgba.assign(static_cast<size_t>(im.width) * static_cast<size_t>(im.height) * 4, 255);
  return im;
}
float Hash(int x, int y, std::uint32_t seed) {
  // Unsigned arithmetic makes the overflow here well defined, and negative coordinates convert
  // cleanly too.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}
// Tileable value noise with period p cells.
float ValueNoise(float x, float y, int p, std::uint32_t seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // C++ % keeps the sign of v, hence the second step: with p = 8, -1 becomes 7 and 8 becomes 0, so
  // the last cell blends into the first.
  auto w = [p](int v) { return ((v % p) + p) % p; };
  float a = Hash(w(x0), w(y0), seed), b = Hash(w(x0 + 1), w(y0), seed);
  float c = Hash(w(x0), w(y0 + 1), seed), d = Hash(w(x0 + 1), w(y0 + 1), seed);
  // Smoothstep weights have zero slope at 0 and 1, which hides creases along the cell borders.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}
}  // namespace

TextureId Checker(Vec4 a, Vec4 b, int cells, int size) {
  Image im = Blank(size);
  cells = std::max(cells, 1);
  for (int y = 0; y < im.height; ++y) {
    for (int x = 0; x < im.width; ++x) {
      bool odd = ((x * cells / im.width) + (y * cells / im.height)) % 2 != 0;
      Put(im, x, y, odd ? b : a);
    }
  }
  return CreateTexture(std::move(im), false, true);
}

TextureId Stripes(Vec4 a, Vec4 b, int stripes, int size) {
  Image im = Blank(size);
  stripes = std::max(stripes, 1);
  for (int y = 0; y < im.height; ++y) {
    for (int x = 0; x < im.width; ++x) {
      // Each stripe is a pair of bands, hence the factor 2: 4 stripes over 64 rows give bands of 8
      // rows, starting with a.
      bool odd = (y * stripes * 2 / im.height) % 2 != 0;
      Put(im, x, y, odd ? b : a);
    }
  }
  return CreateTexture(std::move(im), true, true);
}

TextureId SoftDot() {
  static TextureId id = [] {
    Image im = Blank(64);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Samples at pixel centres, so the spot is symmetric: x = 0 gives -0.984 and x = 63 gives
        // 0.984. Corners have r above 1 and clamp to alpha 0.
        float dx = (static_cast<float>(x) + 0.5f) / 32.0f - 1.0f;
        float dy = (static_cast<float>(y) + 0.5f) / 32.0f - 1.0f;
        float r = std::sqrt(dx * dx + dy * dy);
        float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        Put(im, x, y, Vec4(1, 1, 1, a * a * (3 - 2 * a)));
      }
    }
    return CreateTexture(std::move(im), true, false);
  }();
  return id;
}

TextureId Noise(Vec4 tint, float amount, int size, std::uint32_t seed) {
  Image im = Blank(size);
  for (int y = 0; y < im.height; ++y) {
    for (int x = 0; x < im.width; ++x) {
      float fx = static_cast<float>(x) / static_cast<float>(im.width);
      float fy = static_cast<float>(y) / static_cast<float>(im.height);
      // Each period equals its coordinate multiplier (8 and 32); that match is what makes the
      // texture tile. The weights add up to 1, so n stays in 0..1.
      float n = 0.6f * ValueNoise(fx * 8, fy * 8, 8, seed) +
                0.4f * ValueNoise(fx * 32, fy * 32, 32, seed + 1);
      // Brightness swings evenly around the tint: amount 0.15 gives factors from 0.85 to 1.15.
      float k = 1.0f - amount + 2.0f * amount * n;
      Put(im, x, y, Vec4(Vec3(tint) * k, tint.a));
    }
  }
  return CreateTexture(std::move(im), true, true);
}

TextureId Water() {
  static TextureId id = [] {
    Image im = Blank(128);
    for (int y = 0; y < 128; ++y) {
      for (int x = 0; x < 128; ++x) {
        float fx = static_cast<float>(x) / 128.0f, fy = static_cast<float>(y) / 128.0f;
        float n =
            ValueNoise(fx * 6, fy * 6, 6, 11) * 0.6f + ValueNoise(fx * 16, fy * 16, 16, 12) * 0.4f;
        // The sine peaks where n is 1/6, 1/2 or 5/6, and the tenth power thins those peaks into
        // narrow bright lines: a sine of 0.5 drops to about 0.001.
        float ripple = std::pow(std::fabs(std::sin((n * 3.0f) * math::kPi)), 10.0f);
        Vec3 deep(0.16f, 0.55f, 0.85f), light(0.55f, 0.85f, 1.0f);
        Vec3 c = glm::mix(deep, light, n * 0.6f) + Vec3(ripple * 0.35f);
        Put(im, x, y, Vec4(c, 1.0f));
      }
    }
    return CreateTexture(std::move(im), true, true);
  }();
  return id;
}

TextureId Tiles(Vec4 base, Vec4 line, int tiles, int size) {
  Image im = Blank(size);
  tiles = std::max(tiles, 1);
  // Integer division can leave a partial tile at the far edge: 128 pixels with 3 tiles give cells
  // of 42 and 2 pixels over. Both borders of a cell are lined, so neighbouring tiles are parted by
  // 2 pixels.
  int cell = std::max(1, im.width / tiles);
  for (int y = 0; y < im.height; ++y) {
    for (int x = 0; x < im.width; ++x) {
      int cx = x % cell, cy = y % cell;
      bool edge = cx == 0 || cy == 0 || cx == cell - 1 || cy == cell - 1;
      float n = 0.94f + 0.06f * Hash(x / cell, y / cell, 3);
      Put(im, x, y, edge ? line : Vec4(Vec3(base) * n, base.a));
    }
  }
  return CreateTexture(std::move(im), true, true);
}

}  // namespace eng::render::textures
