/*
 * Builds triangle meshes, owns them until the process ends, and tracks what a GPU renderer holds
 * of them. Mesh::Create puts a mesh in a pool; the generators fill it through Builder and end in
 * Finish, which settles the winding and calls MarkChanged for bounds and version. After an upload,
 * Uploaded can drop the arrays of a gpuOnly mesh, and from then on the flag arraysOnGpu_ is what
 * keeps it from counting as empty. A mesh that loses its triangles is queued for
 * TakeEmptiedMeshes, while GpuCopiesLost runs the registered refills so that dropped arrays can be
 * filled again.
 */
#include "engine/render/mesh.h"

#include <cmath>
#include <memory>

namespace eng {

namespace {
std::vector<std::unique_ptr<Mesh>>& Pool() {
  static std::vector<std::unique_ptr<Mesh>> pool;
  return pool;
}
// Starts at 1 because id_ defaults to 0, which leaves 0 for a Mesh that did not come from Create.
std::uint32_t g_nextMeshId = 1;

// Collects vertices and triangles; triangles are given with outward cross products.
struct Builder {
  Mesh* m;
  std::uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
    m->vertices.push_back(p);
    m->normals.push_back(n);
    m->uv.push_back(uv);
    return static_cast<std::uint32_t>(m->vertices.size() - 1);
  }
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m->indices.insert(m->indices.end(), {a, b, c});
  }
  // Quad a b c d in order around its edge; flips so the winding matches normal.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, Vec3 normal) {
    // The corners must already be in the mesh, since the winding is worked out from their
    // positions. Either branch splits the quad along a-c; the second only swaps the last two
    // corners of both triangles.
    Vec3 pa = m->vertices[a], pb = m->vertices[b], pc = m->vertices[c];
    if (glm::dot(glm::cross(pb - pa, pc - pa), normal) >= 0) {
      Tri(a, b, c);
      Tri(a, c, d);
    } else {
      Tri(a, c, b);
      Tri(a, d, c);
    }
  }
};

// Makes every triangle's cross product agree with the stored normals (robust to my own
// ordering slips in the generators below).
void OrientTriangles(Mesh& m) {
  // Writing the test as i + 2 < size avoids unsigned underflow on an empty list and skips a
  // leftover one or two indices.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]],
         c = m.vertices[m.indices[i + 2]];
    Vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
    // Swapping two corners reverses the cross product. A triangle with no area has a zero cross
    // product and is left as it is.
    if (glm::dot(glm::cross(b - a, c - a), n) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

// The last step of every generator here. The normals must be in place before it, because they
// decide which way each triangle faces.
Mesh* Finish(Mesh* m) {
  OrientTriangles(*m);
  m->MarkChanged();
  return m;
}

void AddBox(Builder& b, Vec3 half) {
  const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : axes) {
    // u may be any axis at right angles to n, so y serves except on the top and bottom faces,
    // where it would be parallel to n and the cross product would vanish. Each face gets its own
    // four vertices, 24 in all, so normals stay flat and edges sharp.
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3 v = glm::cross(n, u);
    Vec3 c = n * half;
    Vec3 hu = u * half, hv = v * half;
    auto a = b.Vertex(c - hu - hv, n, {0, 0});
    auto bb = b.Vertex(c + hu - hv, n, {1, 0});
    auto cc = b.Vertex(c + hu + hv, n, {1, 1});
    auto d = b.Vertex(c - hu + hv, n, {0, 1});
    b.Quad(a, bb, cc, d, n);
  }
}

// Ring of vertices around y at height y, radius r; returns first index.
void AddLathe(Builder& b, const std::vector<Vec2>& profile, const std::vector<Vec2>& normals,
              int segments) {
  // profile: (radius, y) from bottom to top; normals: (radial, y).
  auto first = static_cast<std::uint32_t>(b.m->vertices.size());
  // At least two rows are needed: v is i / (rows - 1), and triangles are made only between
  // neighbouring rows.
  int rows = static_cast<int>(profile.size());
  for (int i = 0; i < rows; ++i) {
    // Runs to segments inclusive, so the first and last vertex of a ring share a place but have u
    // = 0 and u = 1; without the double the texture would run backwards across the last strip.
    // With 8 segments a ring has 9 vertices, which is the stride used below.
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
      float ca = std::cos(a), sa = std::sin(a);
      Vec3 p(profile[i].x * ca, profile[i].y, profile[i].x * sa);
      Vec3 n = math::Normalize(Vec3(normals[i].x * ca, normals[i].y, normals[i].x * sa));
      b.Vertex(p, n,
               {static_cast<float>(s) / static_cast<float>(segments),
                static_cast<float>(i) / static_cast<float>(rows - 1)});
    }
  }
  auto stride = static_cast<std::uint32_t>(segments + 1);
  for (int i = 0; i + 1 < rows; ++i) {
    for (int s = 0; s < segments; ++s) {
      std::uint32_t a =
          first + static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(s);
      // a + 1 is the next vertex round the ring and a + stride the one above it in the next row,
      // so these two triangles cover one cell of the grid.
      b.Tri(a, a + stride, a + 1);
      b.Tri(a + 1, a + stride, a + stride + 1);
    }
  }
}

void AddDisc(Builder& b, float y, float r, bool up, int segments) {
  Vec3 n(0, up ? 1.0f : -1.0f, 0);
  // The centre comes first, so the rim starts at c + 1. With 8 segments the rim is c + 1 to c + 9
  // and the last triangle is c, c + 8, c + 9.
  auto c = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    float a = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
    b.Vertex({r * std::cos(a), y, r * std::sin(a)}, n,
             {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (int s = 0; s < segments; ++s) {
    // Both facings use the same order, whose cross product points down; for an upward disc
    // OrientTriangles turns the triangles over.
    b.Tri(c, c + 1 + static_cast<std::uint32_t>(s), c + 2 + static_cast<std::uint32_t>(s));
  }
}

// slot is the caller's static variable, so make runs on the first call and later calls return the
// same mesh. An edit to that mesh therefore shows wherever the primitive is used.
Mesh* Shared(Mesh*& slot, Mesh* (*make)()) {
  if (!slot) slot = make();
  return slot;
}

// Stores a plain pointer without taking ownership; the coarse mesh has to live as long as the fine
// one, which the pool sees to.
Mesh* WithStandIn(Mesh* fine, const Mesh* coarse) {
  fine->farStandIn = coarse;
  return fine;
}
}  // namespace

Mesh* Mesh::Create(std::string name) {
  auto m = std::make_unique<Mesh>();
  m->name = std::move(name);
  m->id_ = g_nextMeshId++;
  Mesh* raw = m.get();
  Pool().push_back(std::move(m));
  return raw;
}

namespace {
std::vector<Mesh*>& Emptied() {
  static std::vector<Mesh*> meshes;
  return meshes;
}
}  // namespace

namespace {
std::vector<std::function<void()>>& Refills() {
  static std::vector<std::function<void()>> refills;
  return refills;
}
}  // namespace

void OnGpuCopiesLost(std::function<void()> refill) {
  // An empty function is dropped here because calling one in GpuCopiesLost would throw.
  if (refill) Refills().push_back(std::move(refill));
}

int GpuCopiesLost() {
  // Runs the refills in the order they were registered. They stay registered, so a later loss runs
  // them again.
  for (const auto& refill : Refills()) refill();
  return static_cast<int>(Refills().size());
}

std::vector<std::uint32_t> TakeEmptiedMeshes() {
  std::vector<std::uint32_t> out;
  for (Mesh* m : Emptied()) {
    // Lets the mesh be queued again the next time it loses its triangles.
    m->emptiedQueued_ = false;
    out.push_back(m->id());
  }
  Emptied().clear();
  return out;
}

// On a mesh whose arrays were given back, calling this without refilling them first makes it truly
// empty: it is queued as emptied and its bounds collapse to zero.
void Mesh::MarkChanged() {
  ++version_;
  // Listed once until taken, so the list stays short where nobody takes it (headless).
  const bool had = hadTriangles_ || arraysOnGpu_;
  // had must be read before this line and before arraysOnGpu_ is cleared below, as both hold the
  // state from before the change.
  hadTriangles_ = !indices.empty();
  if (had && !hadTriangles_ && !emptiedQueued_) {
    emptiedQueued_ = true;
    Emptied().push_back(this);
  }
  arraysOnGpu_ = false;
  if (vertices.empty()) {
    boundsCenter_ = boundsExtents_ = Vec3(0.0f);
    return;
  }
  Vec3 lo = vertices[0], hi = vertices[0];
  for (const Vec3& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  boundsCenter_ = (lo + hi) * 0.5f;
  boundsExtents_ = (hi - lo) * 0.5f;
}

void Mesh::Uploaded() const {
  // Does nothing for ordinary meshes, for a repeated call, or without triangles. Bounds and
  // version are left alone, so culling data survives and the mesh does not look changed.
  if (!gpuOnly || arraysOnGpu_ || indices.empty()) return;
  // Meshes are only ever made by Create, never as const objects.
  Mesh& m = const_cast<Mesh&>(*this);
  // Swapping with a temporary frees the memory; clear() would keep the capacity.
  std::vector<Vec3>().swap(m.vertices);
  std::vector<Vec3>().swap(m.normals);
  std::vector<Vec2>().swap(m.uv);
  std::vector<Vec4>().swap(m.colors);
  std::vector<std::uint32_t>().swap(m.indices);
  m.arraysOnGpu_ = true;
}

void Mesh::UploadedArray(MeshAttribute a) const {
  // The indices stay until Uploaded() and arraysOnGpu_ is not set here, so empty() remains false
  // in between and Uploaded() still passes its own check.
  if (!gpuOnly || arraysOnGpu_ || indices.empty()) return;
  Mesh& m = const_cast<Mesh&>(*this);
  switch (a) {
    case MeshAttribute::Position:
      std::vector<Vec3>().swap(m.vertices);
      break;
    case MeshAttribute::Normal:
      std::vector<Vec3>().swap(m.normals);
      break;
    case MeshAttribute::Uv:
      std::vector<Vec2>().swap(m.uv);
      break;
    case MeshAttribute::Color:
      std::vector<Vec4>().swap(m.colors);
      break;
  }
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3(0.0f));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vec3 a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
    // Not normalised on purpose of weighting: its length is twice the triangle's area, so large
    // triangles count for more. One with legs 2 and 2 adds length 4, one with legs 1 and 1 adds 1.
    // Only triangles sharing an index are blended, so doubled vertices keep a hard edge. The
    // version does not change here; MarkChanged must follow.
    Vec3 n = glm::cross(b - a, c - a);
    for (int k = 0; k < 3; ++k) normals[indices[i + static_cast<size_t>(k)]] += n;
  }
  for (Vec3& n : normals) n = math::Normalize(n);
}

namespace meshes {

Mesh* MakeSphere(float radius, int slices, int stacks) {
  Mesh* m = Mesh::Create("Sphere");
  Builder b{m};
  std::vector<Vec2> prof, nor;
  for (int i = 0; i <= stacks; ++i) {
    // Latitude from -90 to 90 degrees, bottom to top as AddLathe expects. With 6 stacks the step
    // is 30 degrees, giving 7 rings.
    float a = -math::kPi / 2 + math::kPi * static_cast<float>(i) / static_cast<float>(stacks);
    prof.push_back({radius * std::cos(a), radius * std::sin(a)});
    nor.push_back({std::cos(a), std::sin(a)});
  }
  AddLathe(b, prof, nor, slices);
  return Finish(m);
}

Mesh* MakeTorus(float ringRadius, float tubeRadius, int ringSegments, int tubeSegments) {
  Mesh* m = Mesh::Create("Torus");
  Builder b{m};
  for (int i = 0; i <= ringSegments; ++i) {
    float u = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(ringSegments);
    Vec3 dir(std::cos(u), 0, std::sin(u));
    for (int j = 0; j <= tubeSegments; ++j) {
      float v = 2.0f * math::kPi * static_cast<float>(j) / static_cast<float>(tubeSegments);
      // dir is horizontal and of unit length, so n is a unit vector too; the vertex lies
      // tubeRadius along it from the tube's centre line.
      Vec3 n = dir * std::cos(v) + Vec3(0, std::sin(v), 0);
      b.Vertex(dir * ringRadius + n * tubeRadius, n,
               {static_cast<float>(i) / static_cast<float>(ringSegments),
                static_cast<float>(j) / static_cast<float>(tubeSegments)});
    }
  }
  auto stride = static_cast<std::uint32_t>(tubeSegments + 1);
  for (int i = 0; i < ringSegments; ++i) {
    for (int j = 0; j < tubeSegments; ++j) {
      std::uint32_t a = static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(j);
      b.Tri(a, a + stride, a + 1);
      b.Tri(a + 1, a + stride, a + stride + 1);
    }
  }
  return Finish(m);
}

Mesh* MakeRoundedBox(Vec3 size, float radius, int segments) {
  Mesh* m = Mesh::Create("RoundedBox");
  Builder b{m};
  Vec3 h = size * 0.5f;
  // The radius cannot exceed half the shortest side, or the inner box would turn inside out: size
  // (1, 0.2, 1) with radius 0.15 gives 0.1.
  float r = std::min(radius, std::min(h.x, std::min(h.y, h.z)));
  Vec3 hi = h - Vec3(r);
  segments = std::max(segments, 1);
  // Grid positions along one side, closer together in the rounded parts, with one flat span from
  // -inner to inner. For half 0.5, inner 0.35 and one segment they are -0.5, -0.35, 0.35, 0.5.
  auto coords = [&](float half, float inner) {
    std::vector<float> c;
    for (int k = 0; k <= segments; ++k) {
      float a = (math::kPi / 2) * (1.0f - static_cast<float>(k) / static_cast<float>(segments));
      c.push_back(-inner - (half - inner) * std::sin(a));
    }
    for (int k = segments; k >= 0; --k) {
      float a = (math::kPi / 2) * (1.0f - static_cast<float>(k) / static_cast<float>(segments));
      c.push_back(inner + (half - inner) * std::sin(a));
    }
    return c;
  };
  const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : axes) {
    int ai = std::fabs(n.x) > 0.5f ? 0 : (std::fabs(n.y) > 0.5f ? 1 : 2);
    int ui = (ai + 1) % 3, vi = (ai + 2) % 3;
    std::vector<float> cu = coords(h[ui], hi[ui]);
    std::vector<float> cv = coords(h[vi], hi[vi]);
    auto first = static_cast<std::uint32_t>(m->vertices.size());
    for (size_t i = 0; i < cu.size(); ++i) {
      for (size_t j = 0; j < cv.size(); ++j) {
        Vec3 p(0.0f);
        p[ai] = h[ai] * n[ai];
        p[ui] = cu[i];
        p[vi] = cv[j];
        // The nearest point of the inner box. Pushing out from it by r rounds edges and corners
        // and leaves the flat parts flat. Neighbouring faces start from the same p on a shared
        // edge, so their positions and normals meet there.
        Vec3 inner = glm::clamp(p, -hi, hi);
        Vec3 dn = math::Normalize(p - inner);
        // With radius 0 the inner box is the whole box and p - inner is zero, so the face's own
        // normal is used.
        if (dn == Vec3(0.0f)) dn = n;
        b.Vertex(inner + dn * r, dn,
                 {static_cast<float>(i) / static_cast<float>(cu.size() - 1),
                  static_cast<float>(j) / static_cast<float>(cv.size() - 1)});
      }
    }
    auto stride = static_cast<std::uint32_t>(cv.size());
    for (std::uint32_t i = 0; i + 1 < cu.size(); ++i) {
      for (std::uint32_t j = 0; j + 1 < cv.size(); ++j) {
        std::uint32_t a = first + i * stride + j;
        b.Tri(a, a + stride, a + 1);
        b.Tri(a + 1, a + stride, a + stride + 1);
      }
    }
  }
  return Finish(m);
}

Mesh* Box() {
  static Mesh* slot = nullptr;
  return Shared(slot, [] {
    Mesh* m = Mesh::Create("Box");
    Builder b{m};
    AddBox(b, Vec3(0.5f));
    return Finish(m);
  });
}

Mesh* Sphere() {
  static Mesh* slot = nullptr;
  return Shared(slot, [] { return WithStandIn(MakeSphere(0.5f, 16, 10), MakeSphere(0.5f, 8, 6)); });
}

Mesh* MakeCapsule(int capRings, int segments) {
  Mesh* m = Mesh::Create("Capsule");
  Builder b{m};
  std::vector<Vec2> prof, nor;
  for (int i = 0; i <= capRings; ++i) {
    float a = -math::kPi / 2 + (math::kPi / 2) * static_cast<float>(i) / capRings;
    prof.push_back({0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a)});
    nor.push_back({std::cos(a), std::sin(a)});
  }
  // Starts again at the equator, so the profile has radius 0.5 at both y = -0.5 and y = 0.5; the
  // band AddLathe puts between those two rows is the straight side.
  for (int i = 0; i <= capRings; ++i) {
    float a = (math::kPi / 2) * static_cast<float>(i) / capRings;
    prof.push_back({0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    nor.push_back({std::cos(a), std::sin(a)});
  }
  AddLathe(b, prof, nor, segments);
  return Finish(m);
}

Mesh* Capsule() {
  static Mesh* slot = nullptr;
  return Shared(slot, [] { return WithStandIn(MakeCapsule(5, 16), MakeCapsule(2, 8)); });
}

Mesh* Cylinder() {
  static Mesh* slot = nullptr;
  return Shared(slot, [] {
    auto make = [](int segments) {
      Mesh* m = Mesh::Create("Cylinder");
      Builder b{m};
      AddLathe(b, {{0.5f, -1.0f}, {0.5f, 1.0f}}, {{1, 0}, {1, 0}}, segments);
      // The discs bring their own rim vertices with vertical normals, which keeps the edge against
      // the side sharp.
      AddDisc(b, 1.0f, 0.5f, true, segments);
      AddDisc(b, -1.0f, 0.5f, false, segments);
      return Finish(m);
    };
    return WithStandIn(make(16), make(8));
  });
}

Mesh* Cone() {
  static Mesh* slot = nullptr;
  return Shared(slot, [] {
    auto make = [](int segments) {
      Mesh* m = Mesh::Create("Cone");
      Builder b{m};
      // Side normal of a cone with base radius 0.5 and height 1.
      Vec2 n = glm::normalize(Vec2(1.0f, 0.5f));
      // The apex is a whole ring of vertices at one point, so each can keep its own slanted normal
      // and u. The price is one triangle without area per segment.
      AddLathe(b, {{0.5f, -0.5f}, {0.0f, 0.5f}}, {n, n}, segments);
      AddDisc(b, -0.5f, 0.5f, false, segments);
      return Finish(m);
    };
    return WithStandIn(make(16), make(8));
  });
}

Mesh* Plane() {
  static Mesh* slot = nullptr;
  return Shared(slot, [] {
    Mesh* m = Mesh::Create("Plane");
    Builder b{m};
    Vec3 n(0, 1, 0);
    auto a = b.Vertex({-5, 0, -5}, n, {0, 0});
    auto bb = b.Vertex({5, 0, -5}, n, {1, 0});
    auto c = b.Vertex({5, 0, 5}, n, {1, 1});
    auto d = b.Vertex({-5, 0, 5}, n, {0, 1});
    // In this order the cross product is (0, -100, 0), against the normal, so Quad takes its
    // flipping branch.
    b.Quad(a, bb, c, d, n);
    return Finish(m);
  });
}

Mesh* Quad() {
  static Mesh* slot = nullptr;
  return Shared(slot, [] {
    Mesh* m = Mesh::Create("Quad");
    Builder b{m};
    Vec3 n(0, 0, -1);
    auto a = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
    auto bb = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
    auto c = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
    auto d = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    b.Quad(a, bb, c, d, n);
    return Finish(m);
  });
}

Mesh* Torus() {
  static Mesh* slot = nullptr;
  return Shared(slot, [] {
    return WithStandIn(MakeTorus(0.5f, 0.15f, 20, 12), MakeTorus(0.5f, 0.15f, 10, 6));
  });
}

Mesh* RoundedBox() {
  static Mesh* slot = nullptr;
  return Shared(slot, [] {
    return WithStandIn(MakeRoundedBox(Vec3(1.0f), 0.15f, 2), MakeRoundedBox(Vec3(1.0f), 0.15f, 1));
  });
}

}  // namespace meshes
}  // namespace eng
