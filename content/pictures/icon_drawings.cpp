// The game's icons, painted from distance functions: each pixel's coverage comes from the
// distance to the shape's edge, so edges are smooth at any size.
#include "content/pictures/icon_drawings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/core/math.h"
#include "engine/ui/icons.h"

namespace content {

namespace {

using eng::Vec2;
using eng::Vec3;
using eng::Vec4;
namespace math = eng::math;
namespace render = eng::render;

using Sdf = std::function<float(Vec2)>;
using Paint = std::function<Vec4(Vec2)>;

// Takes the colour as 0xRRGGBB with alpha apart: 0xff3b3b gives red 1.0 and green and blue 59 /
// 255, about 0.23.
Vec4 Hex(unsigned rgb, float a = 1) {
  return Vec4(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a);
}

// --- Distance functions (coordinates -1 ... 1, y up) --------------------------------------------
float Circle(Vec2 p, Vec2 c, float r) {
  // As in all the shapes below, the result is negative inside, 0 on the edge and positive outside.
  return glm::length(p - c) - r;
}
// The rounding is taken out of the half size and added back at the end, so `half` is the full
// reach, corners included: a half width of 0.3 with radius 0.1 still ends at 0.3. A radius equal
// to the smaller half size gives a capsule.
float Box(Vec2 p, Vec2 c, Vec2 half, float radius = 0) {
  Vec2 q = glm::abs(p - c) - half + Vec2(radius);
  // The first term is the distance for points outside the shrunken box and is 0 inside it; the
  // second is the negative depth inside and is 0 outside.
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  // Projects p onto the line and clamps to the two ends, which gives the stroke round caps of
  // radius r. The ends must differ, or this divides by zero.
  float h = math::Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
  return glm::length(pa - ba * h) - r;
}
// Takes the distance to the nearest edge and finds the sign by counting edge crossings, so the
// corners may run either way round and the shape may be concave. It needs at least one corner, and
// no two neighbouring corners may be equal, because each edge's squared length is a divisor.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  // j trails i by one and starts at the last corner, so the closing edge is included without
  // repeating the first corner in the list.
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    Vec2 b = w - e * math::Clamp01(glm::dot(w, e) / glm::dot(e, e));
    // Compares squared distances, which leaves a single square root for the end.
    d = std::min(d, glm::dot(b, b));
    // One end of the height test includes equality and the other doesn't, so a corner shared by
    // two edges at exactly p's height isn't counted twice.
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    // Flips the sign when the edge crosses p's height on one chosen side of p, whichever way the
    // edge runs. An odd number of flips means p is inside.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
// A ring arc centred on angle `mid` (radians) spanning +-half.
float Arc(Vec2 p, Vec2 c, float r, float width, float mid, float half) {
  // `width` is half the stroke's thickness. The angle relative to `mid` is brought into -pi ... pi
  // first, so an arc centred on pi, such as the trophy's left handle, also works across the jump
  // in atan2.
  Vec2 d = p - c;
  float a = std::atan2(d.y, d.x) - mid;
  while (a > math::kPi) a -= 2 * math::kPi;
  while (a < -math::kPi) a += 2 * math::kPi;
  // Within the span the nearest point lies on the ring itself; beyond it the nearer end point
  // decides, which gives round ends.
  if (std::fabs(a) <= half) return std::fabs(glm::length(d) - r) - width;
  Vec2 e1 = c + Vec2(std::cos(mid + half), std::sin(mid + half)) * r;
  Vec2 e2 = c + Vec2(std::cos(mid - half), std::sin(mid - half)) * r;
  return std::min(glm::length(p - e1), glm::length(p - e2)) - width;
}
float Union(float a, float b) {
  return std::min(a, b);
}
// Negating b swaps its inside and outside, so the maximum keeps what is in a but not in b.
float Subtract(float a, float b) {
  return std::max(a, -b);
}
// Turns the sample point clockwise, so a shape measured at the result appears turned
// counter-clockwise by `deg`. With 90, a shape's top ends up on the left.
Vec2 Rot(Vec2 p, float deg) {
  float a = deg * math::kDeg2Rad, c = std::cos(a), s = std::sin(a);
  return {c * p.x + s * p.y, -s * p.x + c * p.y};
}
// Alternates outer and inner corners, starting straight up and stepping by pi / points: five
// points give ten corners 36 degrees apart.
std::vector<Vec2> StarPoints(int points, float outer, float inner, Vec2 c) {
  std::vector<Vec2> v;
  for (int i = 0; i < points * 2; ++i) {
    float a = math::kPi * 0.5f + i * math::kPi / points;
    float r = i % 2 ? inner : outer;
    v.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
  }
  return v;
}

// --- Painting -----------------------------------------------------------------------------------
class Canvas {
 public:
  // The drawing is 2 units wide, so 2 / n is the size of one pixel; it serves as both the sampling
  // step and the smallest edge softness. The size must be above 0. Pixels start fully transparent.
  explicit Canvas(int n) : n_(n), px_(static_cast<size_t>(n) * n, Vec4(0)), aa_(2.0f / n) {}

  // Paints one layer over what is already there, so the order of calls decides what covers what. A
  // blur wider than a pixel widens the soft edge.
  void Fill(const Sdf& sdf, const Paint& paint, float blur = 0) {
    float soft = std::max(aa_, blur);
    for (int y = 0; y < n_; ++y) {
      for (int x = 0; x < n_; ++x) {
        // Samples at pixel centres with row 0 at the top: for n = 4 the first pixel is at (-0.75,
        // 0.75).
        Vec2 p(-1 + (x + 0.5f) * aa_, 1 - (y + 0.5f) * aa_);
        float d = sdf(p);
        // Coverage is 0.5 on the edge itself and reaches 1 and 0 half a `soft` inside and outside
        // it.
        float cov = math::Clamp01(0.5f - d / soft);
        if (cov <= 0) continue;
        Vec4 c = paint(p);
        c.a *= cov;
        Over(px_[static_cast<size_t>(y) * n_ + x], c);
      }
    }
  }
  void Fill(const Sdf& sdf, Vec4 color) {
    Fill(sdf, [color](Vec2) { return color; });
  }
  // Vertical gradient from top (y = top) to bottom (y = bottom).
  void Gradient(const Sdf& sdf, Vec4 topC, Vec4 bottomC, float top = 1, float bottom = -1) {
    Fill(sdf, [=](Vec2 p) {
      // With the default range, y = 0 gives t = 0.5, an even mix. `top` and `bottom` must differ,
      // and beyond them the end colours carry on.
      float t = math::Clamp01((p.y - bottom) / (top - bottom));
      return bottomC + (topC - bottomC) * t;
    });
  }
  // The soft shadow under a shape.
  void Shadow(const Sdf& sdf, Vec2 offset = Vec2(0, -0.05f), float alpha = 0.35f) {
    // Measuring at p - offset moves the shape by the offset, and subtracting 0.02 grows it a
    // little, so the shadow shows around the shape.
    Fill([&](Vec2 p) { return sdf(p - offset) - 0.02f; },
         [alpha](Vec2) { return Vec4(0, 0, 0, alpha); }, 0.09f);
  }
  // A white glyph with a soft shadow (icons for coloured buttons).
  void Glyph(const Sdf& sdf) {
    // The shadow has to go first, or it would darken the glyph.
    Shadow(sdf);
    Gradient(sdf, Vec4(1), Hex(0xe6ecf5));
  }
  // A coloured object with a dark rim and a gradient.
  void Object(const Sdf& sdf, Vec4 top, Vec4 bottom, Vec4 rim, float rimWidth = 0.06f) {
    Shadow(sdf, Vec2(0, -0.06f), 0.3f);
    // The grown shape is filled whole and the gradient then covers its middle, leaving a rim of
    // `rimWidth` outside the shape's edge. Shapes therefore need that much room beyond their
    // outline.
    Fill([&](Vec2 p) { return sdf(p) - rimWidth; }, rim);
    Gradient(sdf, top, bottom);
  }
  // Writes the rows top first, with colour not multiplied by alpha. Each channel is clamped and
  // rounded to the nearest byte, so 0.5 becomes 128.
  render::Image ToImage() const {
    render::Image img;
    img.width = img.height = n_;
    img.rgba.resize(static_cast<size_t>(n_) * n_ * 4);
    for (size_t i = 0; i < px_.size(); ++i) {
      const Vec4& c = px_[i];
      for (int k = 0; k < 4; ++k)
        img.rgba[i * 4 + k] = static_cast<std::uint8_t>(math::Clamp01(c[k]) * 255.0f + 0.5f);
    }
    return img;
  }

 private:
  // Puts src over dst with plain, not premultiplied, colours: white at alpha 0.5 over opaque black
  // gives mid grey at alpha 1. The division by the combined alpha brings the mixed colour back to
  // plain form.
  static void Over(Vec4& dst, const Vec4& src) {
    float a = src.a + dst.a * (1 - src.a);
    // Two fully transparent colours would divide by zero; dst stays as it is.
    if (a <= 0) return;
    Vec3 rgb = (Vec3(src) * src.a + Vec3(dst) * dst.a * (1 - src.a)) / a;
    dst = Vec4(rgb, a);
  }
  int n_;
  // Row by row from the top, n_ pixels to a row.
  std::vector<Vec4> px_;
  float aa_;
};

const Vec4 kRed = Hex(0xff3b3b);
const Vec4 kDarkRed = Hex(0x8a1010);

// Strikes out the icon from top left to bottom right; call it after the glyph. The dark stroke is
// 0.05 wider on each side, which leaves a rim around the red one.
void Slash(Canvas& c) {
  Sdf s = [](Vec2 p) { return Segment(p, {-0.72f, 0.72f}, {0.72f, -0.72f}, 0.085f); };
  c.Fill([&](Vec2 p) { return s(p) - 0.05f; }, kDarkRed);
  c.Fill(s, kRed);
}

float Speaker(Vec2 p) {
  // Reaches right to x = -0.41, past the cone's left edge at -0.48, so the two join without a
  // seam.
  float box = Box(p, {-0.55f, 0}, {0.14f, 0.2f}, 0.04f);
  float cone = Polygon(p, {{-0.48f, 0.2f}, {-0.1f, 0.52f}, {-0.1f, -0.52f}, {-0.48f, -0.2f}});
  return Union(box, cone);
}
float Note(Vec2 p) {
  // Each note head joins this circle with a flatter, wider box at the same place, which makes an
  // oval tilted by 25 degrees.
  float h1 = Circle(Rot(p - Vec2(-0.38f, -0.45f), 25), {0, 0}, 0.2f);
  float h2 = Circle(Rot(p - Vec2(0.42f, -0.3f), 25), {0, 0}, 0.2f);
  h1 = std::min(h1, Box(Rot(p - Vec2(-0.38f, -0.45f), 25), {0, 0}, {0.24f, 0.16f}, 0.16f));
  h2 = std::min(h2, Box(Rot(p - Vec2(0.42f, -0.3f), 25), {0, 0}, {0.24f, 0.16f}, 0.16f));
  // The stems' outer edges and tops match the beam's upper corners: this one ends at x = -0.255, y
  // = 0.67, the other at x = 0.655, y = 0.82. Move them together.
  float s1 = Box(p, {-0.2f, 0.12f}, {0.055f, 0.55f});
  float s2 = Box(p, {0.6f, 0.27f}, {0.055f, 0.55f});
  float beam = Polygon(p, {{-0.255f, 0.67f}, {0.655f, 0.82f}, {0.655f, 0.6f}, {-0.255f, 0.45f}});
  return Union(Union(Union(h1, h2), Union(s1, s2)), beam);
}
float Phone(Vec2 p) {
  float body = Box(p, {0, 0}, {0.3f, 0.55f}, 0.1f);
  float screen = Box(p, {0, 0.03f}, {0.2f, 0.38f}, 0.03f);
  // The screen is a real hole, so whatever lies behind the icon shows through it.
  return Subtract(body, screen);
}
// Two zigzag lines beside the phone; `side` is 1 for the right and -1 for the left, which mirrors
// them.
float Waves(Vec2 p, float side) {
  float best = 1e9f;
  for (int k = 0; k < 2; ++k) {
    float x = side * (0.48f + k * 0.2f);
    for (int i = 0; i < 3; ++i) {
      float y0 = 0.3f - i * 0.3f;
      // The lean alternates, so each piece starts where the one above ended: for side 1 and k = 0
      // the first runs from x = 0.55 to 0.41 and the second from 0.41 back to 0.55.
      float dx = (i % 2 ? -1 : 1) * 0.07f * side;
      best = std::min(best, Segment(p, {x + dx, y0 + 0.15f}, {x - dx, y0 - 0.15f}, 0.045f));
    }
  }
  return best;
}
// The teeth start at radius 0.42, inside the disc of 0.55, so they grow out of it without gaps.
// The hole is cut last, from the finished outline.
float Cog(Vec2 p) {
  float d = Circle(p, {0, 0}, 0.55f);
  for (int i = 0; i < 8; ++i)
    d = Union(d, Box(Rot(p, i * 45.0f), {0, 0.62f}, {0.14f, 0.2f}, 0.05f));
  return Subtract(d, Circle(p, {0, 0}, 0.24f));
}
float House(Vec2 p) {
  float roof = Polygon(p, {{0, 0.78f},
                           {0.78f, 0.08f},
                           {0.58f, 0.08f},
                           {0.58f, -0.7f},
                           {-0.58f, -0.7f},
                           {-0.58f, 0.08f},
                           {-0.78f, 0.08f}});
  // Reaches down to y = -0.71, just below the wall's bottom at -0.7, so the doorway is open at the
  // foot.
  float door = Box(p, {0, -0.45f}, {0.15f, 0.26f}, 0.05f);
  return Subtract(roof, door);
}
float Bag(Vec2 p) {
  float body = Polygon(p, {{-0.62f, 0.25f}, {0.62f, 0.25f}, {0.7f, -0.72f}, {-0.7f, -0.72f}});
  body = Box(p, {0, -0.24f}, {0.64f, 0.48f}, 0.12f);
  // The upper half of a ring. Its round ends reach down to y = 0.21 and the body's top is at 0.24,
  // so the two connect.
  float handle = Arc(p, {0, 0.28f}, 0.3f, 0.07f, math::kPi * 0.5f, math::kPi * 0.5f);
  return Union(body, handle);
}
float Camera(Vec2 p) {
  float body = Box(p, {-0.15f, 0}, {0.5f, 0.38f}, 0.12f);
  // Starts at x = 0.38 while the body ends at 0.35, which leaves a thin gap between them.
  float lens = Polygon(p, {{0.38f, 0.12f}, {0.8f, 0.38f}, {0.8f, -0.38f}, {0.38f, -0.12f}});
  return Union(body, lens);
}
float Cross(Vec2 p) {
  return Union(Segment(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.14f),
               Segment(p, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.14f));
}

using Painter = std::function<void(Canvas&)>;

// Built on the first call and kept. Each painter draws its layers from back to front, so
// reordering the calls inside one changes the picture.
const std::map<std::string, Painter, std::less<>>& Library() {
  static const std::map<std::string, Painter, std::less<>> lib = {
      {"diamond",
       [](Canvas& c) {
         std::vector<Vec2> gem = {
             {-0.5f, 0.55f}, {0.5f, 0.55f}, {0.85f, 0.12f}, {0, -0.8f}, {-0.85f, 0.12f}};
         Sdf s = [gem](Vec2 p) { return Polygon(p, gem); };
         c.Object(s, Hex(0x8ff6ff), Hex(0x1e7fe0), Hex(0x0b3a8c));
         // Facets.
         c.Fill(
             [](Vec2 p) {
               // The facets reuse the gem's own corners, so these translucent layers stay inside
               // its outline and tint the gradient below.
               return Polygon(p, {{-0.5f, 0.55f}, {0, 0.55f}, {-0.3f, 0.12f}, {-0.85f, 0.12f}});
             },
             Vec4(1, 1, 1, 0.45f));
         c.Fill(
             [](Vec2 p) {
               return Polygon(p, {{-0.3f, 0.12f}, {0.3f, 0.12f}, {0, -0.8f}});
             },
             Vec4(1, 1, 1, 0.22f));
         c.Fill(
             [](Vec2 p) {
               return Polygon(p, {{0.3f, 0.12f}, {0.85f, 0.12f}, {0, -0.8f}});
             },
             Hex(0x0d4fb0, 0.35f));
         c.Fill([](Vec2 p) { return Circle(p, {-0.42f, 0.38f}, 0.07f); }, Vec4(1, 1, 1, 0.9f));
       }},
      {"gas_bottle",
       [](Canvas& c) {
         Sdf body = [](Vec2 p) {
           // The body ends at y = 0.4 and the neck starts at 0.3, and the cap painted next
           // overlaps the neck's top at 0.7.
           return Union(Box(p, {0, -0.2f}, {0.42f, 0.6f}, 0.3f),
                        Box(p, {0, 0.5f}, {0.16f, 0.2f}, 0.05f));
         };
         c.Object(body, Hex(0x7dffa0), Hex(0x14a84a), Hex(0x0a5c28));
         c.Fill([](Vec2 p) { return Box(p, {0, 0.74f}, {0.24f, 0.09f}, 0.05f); }, Hex(0xff4757));
         // As wide as the bottle and placed where its sides are straight, so the label runs from
         // edge to edge without sticking out.
         c.Fill([](Vec2 p) { return Box(p, {0, -0.22f}, {0.42f, 0.17f}); }, Vec4(1, 1, 1, 0.92f));
         c.Fill(
             [](Vec2 p) {
               return Polygon(p, {{-0.05f, -0.08f},
                                  {0.12f, -0.08f},
                                  {0.0f, -0.24f},
                                  {0.1f, -0.24f},
                                  {-0.08f, -0.38f},
                                  {0.0f, -0.22f},
                                  {-0.1f, -0.22f}});
             },
             Hex(0xffa502));
         c.Fill(
             [](Vec2 p) {
               return Box(p, {-0.22f, 0.1f}, {0.06f, 0.3f}, 0.06f);
             },
             Vec4(1, 1, 1, 0.45f));
       }},
      {"lock",
       [](Canvas& c) {
         Sdf shackle = [](Vec2 p) {
           // A half ring with a leg under each end; the legs' half width of 0.09 equals the
           // ring's, so the joins don't show.
           return Union(Arc(p, {0, 0.22f}, 0.32f, 0.09f, math::kPi * 0.5f, math::kPi * 0.5f),
                        Union(Box(p, {-0.32f, 0.1f}, {0.09f, 0.14f}),
                              Box(p, {0.32f, 0.1f}, {0.09f, 0.14f})));
         };
         c.Object(shackle, Hex(0xe8eef5), Hex(0x9aa7b8), Hex(0x3b4756), 0.04f);
         Sdf body = [](Vec2 p) { return Box(p, {0, -0.32f}, {0.55f, 0.42f}, 0.12f); };
         // Painted after the shackle to cover the lower ends of its legs.
         c.Object(body, Hex(0xffd84a), Hex(0xf0a000), Hex(0x8a5400));
         c.Fill(
             [](Vec2 p) {
               return Union(Circle(p, {0, -0.24f}, 0.11f),
                            Box(p, {0, -0.42f}, {0.05f, 0.15f}, 0.03f));
             },
             Hex(0x6b3d00));
       }},
      {"settings", [](Canvas& c) { c.Glyph(Cog); }},
      {"sound_on",
       [](Canvas& c) {
         c.Glyph([](Vec2 p) {
           // Both waves are centred on x = -0.1 and face right, spreading about 0.8 radians up and
           // down.
           float w1 = Arc(p, {-0.1f, 0}, 0.35f, 0.065f, 0, 0.8f);
           float w2 = Arc(p, {-0.1f, 0}, 0.62f, 0.065f, 0, 0.85f);
           return Union(Speaker(p), Union(w1, w2));
         });
       }},
      {"sound_off",
       [](Canvas& c) {
         c.Glyph([](Vec2 p) {
           // Scaling the point by 2.2 shrinks the cross by that factor, and dividing the result by
           // 2.2 turns it back into canvas distance, so its edge stays as sharp as the speaker's.
           return Union(Speaker(p), Cross(Rot(p - Vec2(0.45f, 0), 0) * 2.2f) / 2.2f + 0.0f);
         });
         Slash(c);
       }},
      {"music_on", [](Canvas& c) { c.Glyph(Note); }},
      {"music_off",
       [](Canvas& c) {
         c.Glyph(Note);
         Slash(c);
       }},
      {"vibration_on",
       [](Canvas& c) {
         c.Glyph([](Vec2 p) { return Union(Phone(p), Union(Waves(p, 1), Waves(p, -1))); });
       }},
      {"vibration_off",
       [](Canvas& c) {
         c.Glyph(Phone);
         Slash(c);
       }},
      {"play",
       [](Canvas& c) {
         c.Glyph([](Vec2 p) {
           // Subtracting 0.06 grows the triangle and rounds its corners.
           return Polygon(p, {{-0.38f, 0.62f}, {0.62f, 0}, {-0.38f, -0.62f}}) - 0.06f;
         });
       }},
      {"pause",
       [](Canvas& c) {
         c.Glyph([](Vec2 p) {
           return Union(Box(p, {-0.27f, 0}, {0.15f, 0.58f}, 0.07f),
                        Box(p, {0.27f, 0}, {0.15f, 0.58f}, 0.07f));
         });
       }},
      {"home", [](Canvas& c) { c.Glyph(House); }},
      {"shop", [](Canvas& c) { c.Glyph(Bag); }},
      {"video", [](Canvas& c) { c.Glyph(Camera); }},
      {"star",
       [](Canvas& c) {
         auto pts = StarPoints(5, 0.9f, 0.4f, {0, -0.05f});
         Sdf s = [pts](Vec2 p) { return Polygon(p, pts) + 0.0f; };
         // Adding 0.04 shrinks the star, so with the default rim of 0.06 the rim ends 0.02 outside
         // the original outline.
         c.Object([s](Vec2 p) { return s(p) + 0.04f; }, Hex(0xfff176), Hex(0xffa000),
                  Hex(0x9a5a00));
         c.Fill([](Vec2 p) { return Circle(p, {-0.18f, 0.25f}, 0.09f); }, Vec4(1, 1, 1, 0.7f));
       }},
      {"circle",
       [](Canvas& c) {
         c.Fill([](Vec2 p) { return Circle(p, {0, 0}, 0.96f); }, Vec4(1));
       }},
      {"ring",
       [](Canvas& c) {
         // The absolute value turns the disc's edge into a line and 0.14 thickens it both ways,
         // giving a ring from 0.68 to 0.96, the same outer radius as "circle".
         c.Fill([](Vec2 p) { return std::fabs(Circle(p, {0, 0}, 0.82f)) - 0.14f; }, Vec4(1));
       }},
      {"close", [](Canvas& c) { c.Glyph(Cross); }},
      {"check",
       [](Canvas& c) {
         c.Glyph([](Vec2 p) {
           // Both strokes share the point (-0.15, -0.4), so their round caps form a smooth elbow.
           return Union(Segment(p, {-0.55f, 0.02f}, {-0.15f, -0.4f}, 0.13f),
                        Segment(p, {-0.15f, -0.4f}, {0.6f, 0.45f}, 0.13f));
         });
       }},
      {"back",
       [](Canvas& c) {
         c.Glyph([](Vec2 p) {
           return Union(Segment(p, {-0.55f, 0}, {0.55f, 0}, 0.12f),
                        Union(Segment(p, {-0.55f, 0}, {-0.1f, 0.45f}, 0.12f),
                              Segment(p, {-0.55f, 0}, {-0.1f, -0.45f}, 0.12f)));
         });
       }},
      {"arrow_up",
       [](Canvas& c) {
         c.Glyph([](Vec2 p) {
           // The shaft's top at y = 0.25 lies inside the head, whose base is at 0.15.
           return Union(Box(p, {0, -0.2f}, {0.18f, 0.45f}, 0.05f),
                        Polygon(p, {{0, 0.75f}, {0.55f, 0.15f}, {-0.55f, 0.15f}}));
         });
       }},
      {"share",
       [](Canvas& c) {
         c.Glyph([](Vec2 p) {
           Vec2 a(0.45f, 0.5f), b(-0.45f, 0), d(0.45f, -0.5f);
           float l = Union(Segment(p, a, b, 0.06f), Segment(p, b, d, 0.06f));
           return Union(l,
                        Union(Circle(p, a, 0.2f), Union(Circle(p, b, 0.2f), Circle(p, d, 0.2f))));
         });
       }},
      {"more",
       [](Canvas& c) {
         c.Glyph([](Vec2 p) {
           // Starts larger than any real distance, so the first square replaces it.
           float d = 1e9f;
           for (float x : {-0.3f, 0.3f})
             for (float y : {-0.3f, 0.3f}) d = Union(d, Box(p, {x, y}, {0.22f, 0.22f}, 0.07f));
           return d;
         });
       }},
      {"coin",
       [](Canvas& c) {
         c.Object(
             [](Vec2 p) {
               return Circle(p, {0, 0}, 0.82f);
             },
             Hex(0xffe066), Hex(0xf4a300), Hex(0x9a5a00));
         c.Fill(
             [](Vec2 p) {
               // A thin engraved ring from radius 0.55 to 0.65, leaving room for the star of
               // radius 0.38 inside.
               return std::fabs(Circle(p, {0, 0}, 0.6f)) - 0.05f;
             },
             Hex(0xc27c00, 0.8f));
         auto pts = StarPoints(5, 0.38f, 0.17f, {0, -0.02f});
         c.Fill([pts](Vec2 p) { return Polygon(p, pts); }, Hex(0xfff5c0));
       }},
      {"trophy",
       [](Canvas& c) {
         Sdf cup = [](Vec2 p) {
           float bowl = Polygon(p, {{-0.5f, 0.72f},
                                    {0.5f, 0.72f},
                                    {0.36f, 0.0f},
                                    {0.12f, -0.15f},
                                    {-0.12f, -0.15f},
                                    {-0.36f, 0.0f}});
           // The arcs are centred on x = -0.5 and 0.5 and face away from the cup, so their ends
           // meet its sides. The stem below overlaps both bowl and base to keep one outline.
           float handles = Union(Arc(p, {-0.5f, 0.4f}, 0.22f, 0.06f, math::kPi, 1.4f),
                                 Arc(p, {0.5f, 0.4f}, 0.22f, 0.06f, 0, 1.4f));
           float stem = Box(p, {0, -0.35f}, {0.08f, 0.22f});
           float base = Box(p, {0, -0.66f}, {0.38f, 0.12f}, 0.05f);
           return Union(Union(bowl, handles), Union(stem, base));
         };
         c.Object(cup, Hex(0xffe066), Hex(0xf08c00), Hex(0x8a4b00));
         c.Fill(
             [](Vec2 p) {
               return Box(p, {-0.22f, 0.4f}, {0.06f, 0.22f}, 0.06f);
             },
             Vec4(1, 1, 1, 0.5f));
       }},
      {"heart",
       [](Canvas& c) {
         Sdf h = [](Vec2 p) {
           // Two circles make the lobes and the triangle fills the point; one shared outline means
           // no rim is drawn between them.
           float a = Circle(p, {-0.32f, 0.25f}, 0.4f), b = Circle(p, {0.32f, 0.25f}, 0.4f);
           float tri = Polygon(p, {{-0.7f, 0.12f}, {0.7f, 0.12f}, {0, -0.75f}});
           return Union(Union(a, b), tri);
         };
         c.Object(h, Hex(0xff7a8a), Hex(0xe0143c), Hex(0x7a0018));
         c.Fill([](Vec2 p) { return Circle(p, {-0.35f, 0.38f}, 0.12f); }, Vec4(1, 1, 1, 0.6f));
       }},
      {"balloon",
       [](Canvas& c) {
         // The string goes first, because its upper end lies inside the balloon and has to be
         // covered.
         c.Fill(
             [](Vec2 p) {
               return Segment(p, {0, -0.45f}, {0.08f, -0.95f}, 0.025f);
             },
             Hex(0x555555));
         Sdf b = [](Vec2 p) {
           // Dividing by the two radii turns the ellipse into a unit circle. Multiplying by 0.62
           // scales the result back: the edge is exact, but straight above or below it the value
           // is only 0.62 / 0.72 of the true distance.
           Vec2 q = (p - Vec2(0, 0.15f)) / Vec2(0.62f, 0.72f);
           return (glm::length(q) - 1) * 0.62f;
         };
         c.Object(b, Hex(0xff8a80), Hex(0xe53935), Hex(0x7f0000));
         c.Fill(
             [](Vec2 p) {
               return Polygon(p, {{-0.1f, -0.62f}, {0.1f, -0.62f}, {0, -0.52f}}) - 0.03f;
             },
             Hex(0xb71c1c));
         c.Fill([](Vec2 p) { return Circle(p, {-0.25f, 0.45f}, 0.13f); }, Vec4(1, 1, 1, 0.6f));
       }},
      {"ball",
       [](Canvas& c) {
         c.Object(
             [](Vec2 p) {
               return Circle(p, {0, 0}, 0.8f);
             },
             Vec4(1), Hex(0xd0d6e0), Hex(0x444c58));
         // The seams' centres lie outside the ball at x = -1.15 and 1.15, so the curves bulge
         // towards each other and cross y = 0 at x = -0.4 and 0.4.
         c.Fill([](Vec2 p) { return Arc(p, {-1.15f, 0}, 0.75f, 0.035f, 0, 0.9f); }, kRed);
         c.Fill([](Vec2 p) { return Arc(p, {1.15f, 0}, 0.75f, 0.035f, math::kPi, 0.9f); }, kRed);
       }},
      {"bat",
       [](Canvas& c) {
         Sdf b = [](Vec2 p) {
           // The negative angle leans the bat's top to the right; blade and handle are then laid
           // out upright in the turned coordinates.
           Vec2 q = Rot(p, -40);
           float blade = Box(q, {0, 0.22f}, {0.17f, 0.55f}, 0.15f);
           float handle = Box(q, {0, -0.55f}, {0.06f, 0.3f}, 0.05f);
           return Union(blade, handle);
         };
         c.Object(b, Hex(0xffd29a), Hex(0xc98a4b), Hex(0x6b3f14));
       }},
      {"slot",
       [](Canvas& c) {
         c.Object(
             [](Vec2 p) {
               return Box(p, {0, 0}, {0.7f, 0.62f}, 0.16f);
             },
             Hex(0xff5ec4), Hex(0x9c27b0), Hex(0x4a0072));
         c.Fill([](Vec2 p) { return Box(p, {0, 0.02f}, {0.52f, 0.34f}, 0.06f); }, Vec4(1));
         c.Fill(
             [](Vec2 p) {
               // Two strokes that meet at (0.2, 0.22) draw a figure 7.
               return Union(Segment(p, {-0.2f, 0.22f}, {0.2f, 0.22f}, 0.06f),
                            Segment(p, {0.2f, 0.22f}, {-0.04f, -0.22f}, 0.06f));
             },
             kRed);
       }},
  };
  return lib;
}

}  // namespace

// Registers a callback for each drawing under its name. Nothing is painted here: each call of the
// callback paints a fresh, transparent square canvas of the size asked for, and the shapes scale
// with it.
void RegisterIcons() {
  for (const auto& [name, paint] : Library()) {
    // The capture copies the painter under its own name, as a structured binding can't be captured
    // directly before C++20.
    eng::ui::RegisterIcon(name, [paint = paint](int size) {
      Canvas c(size);
      paint(c);
      return c.ToImage();
    });
  }
}

}  // namespace content
