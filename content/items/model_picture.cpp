/*
 * Draws a model into an RGBA image with a small software rasteriser. Gather walks the model's
 * objects and collects shaded triangles in view space; RenderModelImage fits their bounds into a
 * square, draws them at double size with a depth buffer, adds an outline and averages the result
 * down. The buffers are local to each call. RenderModelPicture passes the finished image on to
 * become a texture.
 */
#include "content/items/model_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/render/components.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace content::items {

namespace {

using eng::Mat4;
using eng::Vec3;
using eng::Vec4;

// One flat-coloured triangle in view space, with x right, y up and larger z nearer the viewer.
struct Tri {
  Vec3 p[3];
  Vec4 colour;  // already lit
  bool blended = false;
};

// Every visible triangle under model, in the model's own space turned by the view.
void Gather(eng::Transform* t, const Mat4& toView, const Vec3& light, std::vector<Tri>& out) {
  if (auto* r = t->gameObject()->GetComponent<eng::MeshRenderer>()) {
    const eng::Material* m = r->drawnMaterial();
    if (r->mesh && m) {
      const Mat4 local = toView * t->localToWorldMatrix();
      // Parts are often scaled unevenly, and the inverse transpose keeps normals perpendicular to
      // such stretched surfaces.
      const eng::Mat3 normalMat = glm::inverseTranspose(eng::Mat3(local));
      const eng::Mesh& mesh = *r->mesh;
      const bool blended =
          m->shader == eng::ShaderKind::Transparent || m->shader == eng::ShaderKind::Additive;
      const bool unlit =
          m->shader == eng::ShaderKind::Unlit || m->shader == eng::ShaderKind::Additive;
      for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Tri tri;
        Vec4 c = m->color;
        Vec3 n(0.0f);
        for (int k = 0; k < 3; ++k) {
          const std::uint32_t v = mesh.indices[i + static_cast<size_t>(k)];
          if (v >= mesh.vertices.size()) return;
          tri.p[k] = Vec3(local * Vec4(mesh.vertices[v], 1.0f));
          if (v < mesh.normals.size()) n += normalMat * mesh.normals[v];
          // The triangle has a single colour, so only its first corner's vertex colour is used.
          if (k == 0 && v < mesh.colors.size()) c *= mesh.colors[v];
        }
        const float len = std::sqrt(glm::dot(n, n));
        // Meshes without normals leave the sum at zero. They are treated as facing the viewer,
        // which also avoids a division by zero.
        n = len > 0 ? n / len : Vec3(0, 0, 1);
        // Lit faces range from 0.5 when turned away from the light to 1.05 when facing it; a dot
        // product of 0.6 gives 0.83. The overshoot is capped at 1 on the next line, after emission
        // is added.
        const float shade = unlit ? 1.0f : 0.5f + 0.55f * std::max(0.0f, glm::dot(n, light));
        tri.colour = Vec4(glm::min(Vec3(c) * shade + Vec3(m->emission), Vec3(1.0f)), c.a);
        tri.blended = blended;
        out.push_back(tri);
      }
    }
  }
  for (int i = 0; i < t->childCount(); ++i) {
    eng::Transform* c = t->GetChild(i);
    if (c->gameObject()->activeSelf()) Gather(c, toView, light, out);
  }
}

// Twice the signed area of the triangle a, b, (x, y). Its sign tells on which side of the line
// from a to b the point lies.
float Edge(const Vec3& a, const Vec3& b, float x, float y) {
  return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

}  // namespace

eng::render::Image RenderModelImage(eng::GameObject* model, const PictureView& view) {
  eng::render::Image img;
  const int size = std::max(8, view.size);
  img.width = img.height = size;
  // Starts fully transparent, which is also what a null model or one without triangles returns.
  img.rgba.assign(static_cast<size_t>(size * size * 4), 0);
  if (!model) return img;

  // The model's own space, turned by the view; x right, y up, z towards the viewer.
  const Mat4 turn = glm::mat4_cast(eng::math::Euler(view.euler.x, view.euler.y, view.euler.z));
  // Undoing the model's world transform first makes the picture independent of where the model
  // stands and of its parents' scale.
  const Mat4 toView = turn * glm::inverse(model->transform()->localToWorldMatrix());
  const Vec3 light = glm::normalize(Vec3(-0.45f, 0.7f, 0.55f));
  std::vector<Tri> tris;
  Gather(model->transform(), toView, light, tris);
  if (tris.empty()) return img;

  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const Tri& t : tris) {
    for (const Vec3& p : t.p) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  // Rendered at twice the size, then averaged down.
  const int ss = 2;
  const int big = size * ss;
  // The larger side decides the scale, so the proportions are kept, and the small floor prevents a
  // division by zero. At size 128 and fill 0.86, a model 0.9 tall spans about 220 of the 256 fine
  // pixels.
  const float extent = std::max({hi.x - lo.x, hi.y - lo.y, 1e-4f});
  const float scale = static_cast<float>(big) * view.fill / extent;
  const Vec3 mid = (lo + hi) * 0.5f;
  // y is flipped because image rows run downwards. z stays in model units, as it is only compared.
  auto toPixel = [&](const Vec3& p) {
    return Vec3((p.x - mid.x) * scale + static_cast<float>(big) * 0.5f,
                (mid.y - p.y) * scale + static_cast<float>(big) * 0.5f, p.z);
  };

  std::vector<Vec4> colour(static_cast<size_t>(big * big), Vec4(0.0f));
  std::vector<float> depth(static_cast<size_t>(big * big), -std::numeric_limits<float>::max());
  auto draw = [&](const Tri& t) {
    Vec3 a = toPixel(t.p[0]), b = toPixel(t.p[1]), c = toPixel(t.p[2]);
    float area = Edge(a, b, c.x, c.y);
    // Triangles seen edge-on cover nothing, and their area would be a near-zero divisor below.
    if (std::fabs(area) < 1e-6f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(big - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(big - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        // Dividing by the signed area makes the weights positive inside the triangle for either
        // winding, so back faces are drawn too and the depth test sorts them out.
        float w0 = Edge(b, c, px, py) / area, w1 = Edge(c, a, px, py) / area;
        float w2 = 1.0f - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * a.z + w1 * b.z + w2 * c.z;
        const size_t i = static_cast<size_t>(y * big + x);
        if (z < depth[i]) continue;
        // Blended triangles are tested against depth but do not write it, so they never hide one
        // another. Coverage keeps the larger alpha: glass of 0.35 over a solid pixel leaves it at
        // 1.
        if (t.blended) {
          const float al = t.colour.a;
          Vec4& d = colour[i];
          d = Vec4(Vec3(d) * (1 - al) + Vec3(t.colour) * al, std::max(d.a, al));
        } else {
          depth[i] = z;
          colour[i] = Vec4(Vec3(t.colour), 1.0f);
        }
      }
    }
  };
  // Solid triangles go first, so that blended ones find complete depths and a finished colour to
  // mix with.
  for (const Tri& t : tris) {
    if (!t.blended) draw(t);
  }
  for (const Tri& t : tris) {
    if (t.blended) draw(t);
  }

  // A dark outline: empty pixels within reach of the model (a square dilation of the coverage,
  // one pass per axis).
  const Vec4 ink(0.10f, 0.12f, 0.30f, 1.0f);
  // Four fine pixels, which is two in the final picture.
  const int reach = ss * 2;
  std::vector<std::uint8_t> covered(static_cast<size_t>(big * big)), rows(covered.size());
  // Glass with an alpha of 0.35 does not count as covered, so it gets no outline of its own.
  for (size_t i = 0; i < covered.size(); ++i) covered[i] = colour[i].a > 0.5f;
  for (int y = 0; y < big; ++y) {
    // One sweep marks pixels to the right of coverage and the next those to the left. The far-off
    // start value keeps pixels unmarked until coverage is met: with x = 10 covered, the sweeps
    // mark 10 to 14 and then 6 to 10.
    int last = -1000000;
    for (int x = 0; x < big; ++x) {
      if (covered[static_cast<size_t>(y * big + x)]) last = x;
      if (x - last <= reach) rows[static_cast<size_t>(y * big + x)] = 1;
    }
    last = 1000000;
    for (int x = big - 1; x >= 0; --x) {
      if (covered[static_cast<size_t>(y * big + x)]) last = x;
      if (last - x <= reach) rows[static_cast<size_t>(y * big + x)] = 1;
    }
  }
  std::vector<Vec4> outlined = colour;
  for (int x = 0; x < big; ++x) {
    int last = -1000000;
    std::vector<std::uint8_t> near(static_cast<size_t>(big), 0);
    for (int y = 0; y < big; ++y) {
      // The column pass reads the row result, not the coverage, which is what widens the reach to
      // a full square.
      if (rows[static_cast<size_t>(y * big + x)]) last = y;
      if (y - last <= reach) near[static_cast<size_t>(y)] = 1;
    }
    last = 1000000;
    for (int y = big - 1; y >= 0; --y) {
      if (rows[static_cast<size_t>(y * big + x)]) last = y;
      if (last - y <= reach) near[static_cast<size_t>(y)] = 1;
    }
    for (int y = 0; y < big; ++y) {
      const size_t i = static_cast<size_t>(y * big + x);
      if (!near[static_cast<size_t>(y)] || covered[i]) continue;
      // Whatever faint colour is here is laid over the ink, and the pixel becomes opaque.
      outlined[i] = Vec4(Vec3(ink) * (1 - colour[i].a) + Vec3(colour[i]) * colour[i].a, 1);
    }
  }

  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Vec4 sum(0.0f);
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          const Vec4& c = outlined[static_cast<size_t>((y * ss + sy) * big + x * ss + sx)];
          sum += Vec4(Vec3(c) * c.a, c.a);  // premultiplied while averaging
        }
      }
      sum /= static_cast<float>(ss * ss);
      // Undoes the premultiplication, so edge pixels keep their colour instead of darkening. Empty
      // pixels skip the division.
      const Vec3 rgb = sum.a > 0 ? Vec3(sum) / sum.a : Vec3(0.0f);
      std::uint8_t* px = &img.rgba[static_cast<size_t>((y * size + x) * 4)];
      for (int k = 0; k < 3; ++k) {
        px[k] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb[k], 0.0f, 1.0f) * 255.0f));
      }
      px[3] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.a, 0.0f, 1.0f) * 255.0f));
    }
  }
  return img;
}

eng::render::TextureId RenderModelPicture(eng::GameObject* model, const PictureView& view) {
  return eng::render::CreateTexture(RenderModelImage(model, view));
}

}  // namespace content::items
