/*
 * Turns shapes, pictures and text into triangles and quads for the draw list. Callers give
 * positions in local units with y up; the current transform and the canvas frame take them to
 * window pixels just before they are added. Tint and alpha are applied at that same last step, so
 * code above it passes plain colours on, or they would count twice. Rounded shapes share one
 * route, from Shape through FillRounded to Triangles, while pictures and glyphs go out as quads.
 */
#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace eng::ui {

namespace {
Vec2 Apply(const Mat3& m, Vec2 p) {
  Vec3 r = m * Vec3(p, 1);
  return {r.x, r.y};
}
}  // namespace

Painter::Painter(render::DrawList2D& list, const CanvasFrame& frame) : list_(list), frame_(frame) {}

Vec2 Painter::ToWindow(Vec2 p) const {
  return frame_.ToWindow(Apply(m_, p));
}

// The rectangle is converted with the transform in force now; changing the transform later does
// not move the clip. Null sets a box so large that it does not cut.
void Painter::SetClip(const Rect* r) {
  if (!r) {
    clipPx_ = Vec4(0, 0, 1e9f, 1e9f);
    return;
  }
  Vec2 a = ToWindow({r->x, r->y + r->height});
  Vec2 b = ToWindow({r->x + r->width, r->y});
  // Sorted by min and max, because the transform or the window's y direction can swap the two
  // corners.
  Vec2 mn = glm::min(a, b), mx = glm::max(a, b);
  clipPx_ = Vec4(mn.x, mn.y, mx.x - mn.x, mx.y - mn.y);
}

// colors, and uvs when given, need one entry per point, since they are indexed without a check.
// Without uvs each vertex samples the middle of the texture.
void Painter::Triangles(const std::vector<Vec2>& pts, const std::vector<Vec4>& colors,
                        const std::vector<std::uint32_t>& idx, render::TextureId tex,
                        const std::vector<Vec2>* uvs, bool alphaTexture) {
  std::vector<render::Vertex2D> v(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec4 c = colors[i] * tint_;
    c.a *= alpha_;
    v[i].pos = ToWindow(pts[i]);
    v[i].uv = uvs ? (*uvs)[i] : Vec2(0.5f, 0.5f);
    v[i].color = render::PackColor(c);
  }
  list_.AddTriangles(v, idx, tex, clipPx_, alphaTexture);
}

namespace {

// Length of the transformed x axis, which rotation leaves unchanged. Scaling along y is not looked
// at.
float ElementScale(const Mat3& m) {
  return std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1]);
}

// Outline of a rounded rectangle, counter-clockwise, with outward normals.
void RoundedOutline(const Rect& r, float radius, float pxPerUnit, std::vector<Vec2>& pts,
                    std::vector<Vec2>& normals) {
  radius = std::min(radius, std::min(r.width, r.height) * 0.5f);
  radius = std::max(radius, 0.0f);
  // More segments for corners that are larger on screen: a radius of 20 units at 1.5 pixels per
  // unit is 30 pixels, so 12 segments and 13 points per corner. Below 0.75 pixels a single point
  // does.
  int seg = std::clamp(static_cast<int>(radius * pxPerUnit / 3.0f) + 2, 2, 14);
  if (radius * pxPerUnit < 0.75f) seg = 1;
  const Vec2 centers[4] = {{r.x + r.width - radius, r.y + r.height - radius},
                           {r.x + radius, r.y + r.height - radius},
                           {r.x + radius, r.y + radius},
                           {r.x + r.width - radius, r.y + radius}};
  for (int c = 0; c < 4; ++c) {
    if (seg == 1) {
      // A sharp corner: one point with a diagonal normal.
      float a = (45.0f + 90.0f * c) * math::kDeg2Rad;
      pts.push_back(centers[c]);
      // Length 1.41421, so that moving d along the diagonal shifts both adjoining sides by d.
      normals.push_back(Vec2(std::cos(a), std::sin(a)) * 1.41421f);
      continue;
    }
    for (int k = 0; k <= seg; ++k) {
      float a = (90.0f * c + 90.0f * k / seg) * math::kDeg2Rad;
      Vec2 n(std::cos(a), std::sin(a));
      pts.push_back(centers[c] + n * radius);
      normals.push_back(n);
    }
  }
}

}  // namespace

// An anti-aliased filled rounded rectangle with a soft edge of `feather` units; edgeAlpha is the
// alpha factor on the outside of the feather (0 for a soft edge).
static void FillRounded(Painter& p, const Rect& r, float radius, Vec4 top, Vec4 bottom,
                        float feather, float pxPerUnit, float spread) {
  // The mesh is the centre, an inner ring and an outer ring with alpha 0; the fade happens between
  // the rings. spread is the share of the feather that lies outside the outline. The fan from the
  // centre works because a rounded rectangle is convex. An outline of 52 points makes 105 vertices
  // and 156 triangles.
  if (r.width <= 0 || r.height <= 0) return;
  std::vector<Vec2> outline, normals;
  RoundedOutline(r, radius, pxPerUnit, outline, normals);
  size_t n = outline.size();
  std::vector<Vec2> pts;
  std::vector<Vec4> cols;
  std::vector<std::uint32_t> idx;
  pts.reserve(n * 2 + 1);
  auto colorAt = [&](float y) {
    // 1 at the top edge, as y points up. The clamp holds the end colours for ring points that lie
    // outside the rectangle.
    float t = r.height > 0 ? math::Clamp01((y - r.y) / r.height) : 0.5f;
    return bottom + (top - bottom) * t;
  };
  pts.push_back(r.center());
  cols.push_back(colorAt(r.center().y));
  float in = feather * (1.0f - spread), out = feather * spread;
  for (size_t i = 0; i < n; ++i) {
    Vec2 q = outline[i] - normals[i] * in;
    pts.push_back(q);
    cols.push_back(colorAt(q.y));
  }
  for (size_t i = 0; i < n; ++i) {
    Vec2 q = outline[i] + normals[i] * out;
    Vec4 c = colorAt(q.y);
    c.a = 0;
    pts.push_back(q);
    cols.push_back(c);
  }
  auto N = static_cast<std::uint32_t>(n);
  for (std::uint32_t i = 0; i < N; ++i) {
    // Vertex 0 is the centre, hence the offset of 1; the modulo joins the last outline point to
    // the first.
    std::uint32_t a = 1 + i, b = 1 + (i + 1) % N;
    idx.insert(idx.end(), {0, a, b});
    std::uint32_t oa = 1 + N + i, ob = 1 + N + (i + 1) % N;
    idx.insert(idx.end(), {a, oa, ob, a, ob, b});
  }
  p.Triangles(pts, cols, idx);
}

void Painter::Shape(const Rect& r, const ShapeStyle& s) {
  if (r.width <= 0 || r.height <= 0) return;
  float pxPerUnit = frame_.scale * ElementScale(m_);
  if (pxPerUnit <= 1e-6f) return;
  // One window pixel in local units, so edges stay one pixel soft at any scale: at 2 pixels per
  // unit the feather is 0.5.
  float px = 1.0f / pxPerUnit;
  Vec4 top = s.color, bottom = s.gradient ? s.gradientBottom : s.color;
  if (s.shadowSize > 0 && s.shadowColor.a > 0) {
    Rect sr{r.x + s.shadowOffset.x, r.y + s.shadowOffset.y, r.width, r.height};
    // Half of shadowSize fades inwards and half outwards. The shadow goes first, so the shape
    // covers it.
    FillRounded(*this, sr, s.cornerRadius + s.shadowSize * 0.5f, s.shadowColor, s.shadowColor,
                s.shadowSize, pxPerUnit, 0.5f);
  }
  if (s.borderWidth > 0 && s.borderColor.a > 0) {
    // The border is a full shape with the fill laid over it, so a translucent fill lets the border
    // colour show through.
    FillRounded(*this, r, s.cornerRadius, s.borderColor, s.borderColor, px, pxPerUnit, 0.5f);
    // A border wider than half the shorter side leaves no inside: at 10 x 40 with width 8, b is 5,
    // the inner width is 0 and FillRounded returns early.
    float b = std::min(s.borderWidth, std::min(r.width, r.height) * 0.5f);
    Rect inner{r.x + b, r.y + b, r.width - 2 * b, r.height - 2 * b};
    FillRounded(*this, inner, std::max(0.0f, s.cornerRadius - b), top, bottom, px, pxPerUnit, 0.5f);
    return;
  }
  FillRounded(*this, r, s.cornerRadius, top, bottom, px, pxPerUnit, 0.5f);
}

void Painter::Circle(Vec2 c, float radius, Vec4 color) {
  ShapeStyle s;
  s.color = color;
  s.cornerRadius = radius;
  Shape({c.x - radius, c.y - radius, radius * 2, radius * 2}, s);
}

void Painter::Picture(const Rect& r, render::TextureId tex, Vec4 color, Vec4 uv) {
  if (r.width <= 0 || r.height <= 0) return;
  Vec4 c = color * tint_;
  c.a *= alpha_;
  // Corners run top left, top right, bottom right, bottom left, and the uvs below must keep that
  // order.
  Vec2 p[4] = {ToWindow({r.x, r.y + r.height}), ToWindow({r.x + r.width, r.y + r.height}),
               ToWindow({r.x + r.width, r.y}), ToWindow({r.x, r.y})};
  Vec2 t[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
  list_.AddQuad(p, t, render::PackColor(c), tex, clipPx_);
}

void Painter::PictureHorizontalFill(const Rect& r, render::TextureId tex, Vec4 color, float amount,
                                    int origin, Vec4 uv) {
  amount = math::Clamp01(amount);
  if (amount <= 0) return;
  Rect part = r;
  Vec4 puv = uv;
  part.width = r.width * amount;
  if (origin == 1) {
    part.x = r.x + r.width - part.width;
    // Crops within the uv rectangle it was given: 0.25 from the right of u 0 ... 1 leaves 0.75 ...
    // 1.
    puv.x = uv.z - (uv.z - uv.x) * amount;
  } else {
    puv.z = uv.x + (uv.z - uv.x) * amount;
  }
  Picture(part, tex, color, puv);
}

// Cuts the rectangle into a fan around its centre. Angles are in degrees, counter-clockwise from
// the right, so a clockwise sweep is negative: a quarter from the bottom runs from 270 to 180 and
// covers the lower left.
void Painter::PictureRadialFill(const Rect& r, render::TextureId tex, Vec4 color, float amount,
                                int origin, bool clockwise, Vec4 uv) {
  amount = math::Clamp01(amount);
  if (amount <= 0 || r.width <= 0 || r.height <= 0) return;
  if (amount >= 1) {
    Picture(r, tex, color, uv);
    return;
  }
  static const float kStart[4] = {270, 0, 90, 180};  // bottom, right, top, left
  float start = kStart[std::clamp(origin, 0, 3)];
  float sweep = amount * 360.0f * (clockwise ? -1.0f : 1.0f);
  Vec2 c = r.center();
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  // Angles: regular steps plus the rectangle's corners inside the sweep.
  std::vector<float> angles;
  int steps = std::max(2, static_cast<int>(std::fabs(sweep) / 4.0f));
  for (int i = 0; i <= steps; ++i) angles.push_back(start + sweep * i / steps);
  float cornerA = std::atan2(hh, hw) * math::kRad2Deg;
  const float corners[4] = {cornerA, 180 - cornerA, 180 + cornerA, 360 - cornerA};
  // A sweep can run below 0 or past 360, so each corner is tried one turn either way as well.
  // Without the corner points a triangle would cut straight across the corner.
  for (int turn = -1; turn <= 1; ++turn) {
    for (float ca : corners) {
      float a = ca + turn * 360.0f;
      float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
      if (a > lo && a < hi) angles.push_back(a);
    }
  }
  // The corners were appended last, and the fan needs neighbouring angles next to each other.
  std::sort(angles.begin(), angles.end());
  std::vector<Vec2> pts{c}, uvs;
  std::vector<Vec4> cols{color};
  auto uvOf = [&](Vec2 p) {
    float u = (p.x - r.x) / r.width, v = 1.0f - (p.y - r.y) / r.height;
    return Vec2(uv.x + (uv.z - uv.x) * u, uv.y + (uv.w - uv.y) * v);
  };
  uvs.push_back(uvOf(c));
  for (float a : angles) {
    float rad = a * math::kDeg2Rad;
    Vec2 d(std::cos(rad), std::sin(rad));
    // Distances along the ray to the side edges and to the top or bottom; the nearer one is where
    // it leaves the rectangle. The large value stands in when the ray runs parallel to an edge.
    float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e9f;
    float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e9f;
    Vec2 p = c + d * std::min(tx, ty);
    pts.push_back(p);
    uvs.push_back(uvOf(p));
    cols.push_back(color);
  }
  std::vector<std::uint32_t> idx;
  // The last point is not joined to the first, which leaves the unfilled part open.
  for (std::uint32_t i = 1; i + 1 < pts.size(); ++i) idx.insert(idx.end(), {0, i, i + 1});
  Triangles(pts, cols, idx, tex, &uvs);
}

void Painter::Text(const Rect& r, std::string_view text, const TextStyle& style) {
  if (!font::Available()) return;
  Text(LayoutText(text, style, r), style);
}

void Painter::Text(const TextLayout& layout, const TextStyle& style) {
  if (!font::Available() || layout.glyphs.empty()) return;
  float pxPerUnit = frame_.scale * ElementScale(m_);
  if (pxPerUnit <= 1e-6f) return;
  render::TextureId tex = font::AtlasTexture();
  auto emit = [&](const LaidGlyph& g, Vec2 offset, Vec4 color) {
    // Glyphs are rasterised at their size on screen and k scales the bitmap back to local units.
    // Size 40 at 1.5 pixels per unit uses 60 pixels; size 100 at 2 would need 200, so the 128
    // pixel bitmap is stretched.
    int px = static_cast<int>(std::lround(g.size * pxPerUnit));
    int used = std::clamp(px, 4, 128);
    font::AtlasGlyph a = font::Raster(g.codepoint, used, g.bold);
    if (!a.valid) return;
    float k = g.size / static_cast<float>(used);
    float x0 = g.origin.x + a.xoff * k + offset.x;
    float yt = g.origin.y - a.yoff * k + offset.y;
    float x1 = x0 + a.width * k, yb = yt - a.height * k;
    // Italic leans the quad about the glyph's origin: 0.2 units right for each unit above it, and
    // left below it.
    float skewT = g.italic ? (yt - g.origin.y) * 0.2f : 0,
          skewB = g.italic ? (yb - g.origin.y) * 0.2f : 0;
    Vec4 c = color * tint_;
    c.a *= alpha_;
    Vec2 p[4] = {ToWindow({x0 + skewT, yt}), ToWindow({x1 + skewT, yt}), ToWindow({x1 + skewB, yb}),
                 ToWindow({x0 + skewB, yb})};
    Vec2 t[4] = {{a.uv.x, a.uv.y}, {a.uv.z, a.uv.y}, {a.uv.z, a.uv.w}, {a.uv.x, a.uv.w}};
    list_.AddQuad(p, t, render::PackColor(c), tex, clipPx_, true);
  };
  // Shadows, outlines and faces are separate passes over the layout, so one glyph's outline does
  // not cover its neighbour's face. Shadow and outline take the glyph's own alpha, so they fade
  // with it.
  if (style.shadow) {
    for (const LaidGlyph& g : layout.glyphs) {
      Vec4 c = style.shadowColor;
      c.a *= g.color.a;
      emit(g, style.shadowOffset, c);
    }
  }
  if (style.outline && style.outlineWidth > 0) {
    float w = style.outlineWidth;
    // The outline is copies of the glyph set in a circle. A wider one needs more copies to look
    // closed: width 2 at 1.5 pixels per unit is 3 pixels, so 16.
    int dirs = w * pxPerUnit > 2.5f ? 16 : 8;
    for (const LaidGlyph& g : layout.glyphs) {
      Vec4 c = style.outlineColor;
      c.a *= g.color.a;
      for (int d = 0; d < dirs; ++d) {
        float a = d * 2.0f * math::kPi / dirs;
        emit(g, Vec2(std::cos(a), std::sin(a)) * w, c);
      }
    }
  }
  for (const LaidGlyph& g : layout.glyphs) emit(g, Vec2(0), g.color);
}

}  // namespace eng::ui
