#include "content/app/app_icon.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {
struct Rgba {
  float r, g, b, a;
};

// Paints c over *p with coverage a (0..1).
void Over(std::uint8_t* p, Rgba c, float a) {
  a = std::clamp(a * c.a, 0.0f, 1.0f);
  const float da = p[3] / 255.0f;
  const float out = a + da * (1.0f - a);
  auto mix = [&](int i, float v) {
    const float d = p[i] / 255.0f;
    const float o = out > 0 ? (v * a + d * da * (1.0f - a)) / out : 0.0f;
    p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(o, 0.0f, 1.0f) * 255.0f));
  };
  mix(0, c.r);
  mix(1, c.g);
  mix(2, c.b);
  p[3] = static_cast<std::uint8_t>(std::lround(out * 255.0f));
}
}  // namespace

std::vector<std::uint8_t> DrawAppIcon(int size) {
  std::vector<std::uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
  if (size <= 0) return px;
  const float s = static_cast<float>(size);
  // Balloon: an ellipse in the upper part, a knot below it, a string that sways down.
  const float cx = 0.5f * s, cy = 0.40f * s, rx = 0.30f * s, ry = 0.36f * s;
  const Rgba red{0.92f, 0.16f, 0.20f, 1.0f};
  const Rgba shine{1.0f, 1.0f, 1.0f, 0.75f};
  const Rgba string{0.25f, 0.25f, 0.30f, 1.0f};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint8_t* p =
          &px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      // String first, so the balloon covers its top.
      const float sy = fy - (cy + ry);
      if (sy > 0 && fy < 0.98f * s) {
        const float sx = cx + 0.05f * s * std::sin(sy / s * 12.0f);
        Over(p, string, std::clamp(1.2f - std::fabs(fx - sx) / (0.02f * s + 0.5f), 0.0f, 1.0f));
      }
      // Distance to the ellipse's edge in pixels, for a soft rim.
      const float dx = (fx - cx) / rx, dy = (fy - cy) / ry;
      const float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
      if (d < 1.0f) {
        // Darker towards the lower right, as lit from the upper left.
        const float shade = 0.75f + 0.25f * std::clamp(1.0f - (dx + dy) * 0.5f, 0.0f, 1.0f);
        Over(p, {red.r * shade, red.g * shade, red.b * shade, 1.0f},
             std::clamp(0.5f - d, 0.0f, 1.0f));
        const float hx = (fx - (cx - 0.12f * s)) / (0.07f * s),
                    hy = (fy - (cy - 0.16f * s)) / (0.10f * s);
        const float h = hx * hx + hy * hy;
        if (h < 1.0f) Over(p, shine, 1.0f - h);
      }
      // The knot: a small triangle under the balloon.
      const float ky = fy - (cy + ry - 0.01f * s);
      if (ky >= 0 && ky < 0.06f * s && std::fabs(fx - cx) < 0.05f * s - ky * 0.6f) {
        Over(p, {red.r * 0.8f, red.g * 0.8f, red.b * 0.8f, 1.0f}, 1.0f);
      }
    }
  }
  return px;
}

}  // namespace content
