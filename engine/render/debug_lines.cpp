#include "engine/render/debug_lines.h"

#include <cmath>

#include "engine/render/renderer.h"

namespace eng::render {

void DrawDebugLine(Vec3 from, Vec3 to, Vec4 color) {
  if (Renderer* r = CurrentRenderer()) r->AddDebugLine(DebugLine{from, to, color});
}

int AppendDebugLines(DrawList2D& list, const std::vector<DebugLine>& lines,
                     const Mat4& viewProjection, int width, int height, float thickness) {
  // Points closer to the eye plane than this (clip-space w) are cut off.
  constexpr float kNearW = 1e-3f;
  int drawn = 0;
  const Vec2 uv[4] = {Vec2(0), Vec2(0), Vec2(0), Vec2(0)};
  for (const DebugLine& l : lines) {
    Vec4 a = viewProjection * Vec4(l.from, 1.0f);
    Vec4 b = viewProjection * Vec4(l.to, 1.0f);
    if (a.w < kNearW && b.w < kNearW) continue;
    // Cut at the eye plane: only the part in front of the camera projects sensibly.
    if (a.w < kNearW) a = glm::mix(a, b, (kNearW - a.w) / (b.w - a.w));
    if (b.w < kNearW) b = glm::mix(b, a, (kNearW - b.w) / (a.w - b.w));
    auto toScreen = [&](Vec4 c) {
      return Vec2((c.x / c.w * 0.5f + 0.5f) * static_cast<float>(width),
                  (0.5f - c.y / c.w * 0.5f) * static_cast<float>(height));
    };
    const Vec2 p = toScreen(a), q = toScreen(b);
    Vec2 d = q - p;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (!std::isfinite(len)) continue;
    // A segment seen end-on still shows as a dot.
    d = len > 1e-4f ? d / len : Vec2(1.0f, 0.0f);
    const Vec2 n = Vec2(-d.y, d.x) * (thickness * 0.5f);
    const Vec2 quad[4] = {p + n, q + n, q - n, p - n};
    list.AddQuad(quad, uv, PackColor(l.color), 0);
    ++drawn;
  }
  return drawn;
}

}  // namespace eng::render
