#include "content/levels/level_builder.h"

#include "content/levels/level_catalog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/characters/humanoid.h"
#include "content/effects.h"
#include "content/levels/level_catalog.h"
#include "content/looks.h"
#include "content/race_looks.h"
#include "content/screens/hud_feedback.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/behaviours/item_rotation.h"
#include "game/behaviours/look_at_object.h"
#include "game/behaviours/moving_platform.h"
#include "game/behaviours/random_behaviours.h"
#include "game/behaviours/scroll_texture.h"
#include "game/behaviours/shake_on_touch.h"
#include "game/race/gas_path.h"
#include "game/race/opponent_lineup.h"
#include "game/race/spline_path.h"
#include "game/race/win_reward_check.h"

namespace content::levels {

namespace {

using eng::Vec3;
using eng::Vec4;

// Trigger volumes sit on the layer the character's and camera's probes leave out.
constexpr int kVolumeLayer = 2;

eng::Material* VertexColoured() {
  return looks::Shared(Vec4(1.0f));
}

Vec4 Shade(Vec4 c, float f) {
  return Vec4(glm::clamp(Vec3(c) * f, Vec3(0.0f), Vec3(1.0f)), c.a);
}

// --- Decoration shapes, appended to one mesh per patch of the map ---------------------------
// Square patches of this many metres a side: a patch out of view is not drawn, a far one draws its
// stand-in of coarser shapes.
constexpr float kDecorPatch = 40.0f;
// About the radius of the larger decorations' shapes (a tree's crown), metres.
constexpr float kDecorDetail = 1.2f;

// A round part gets the facets its size needs (a flower's head or a palm's leaf a few, a cloud the
// shared sphere's 320 triangles). The size is the part's middle extent, so a flat leaf counts by
// its width, not its length.
const eng::Mesh* RoundFor(float size) {
  static const eng::Mesh* small = eng::meshes::MakeSphere(0.5f, 8, 5);
  static const eng::Mesh* medium = eng::meshes::MakeSphere(0.5f, 12, 8);
  if (size < 0.8f) return small;
  if (size < 2.0f) return medium;
  return eng::meshes::Sphere();
}

// coarse: with the primitives' far stand-ins.
void AddDecoration(eng::Mesh& m, const Decoration& d, const Palette& pal, bool coarse) {
  const Vec4 c = pal.decor[static_cast<size_t>(d.colour) % pal.decor.size()];
  const Vec4 wood{0.55f, 0.37f, 0.24f, 1.0f};
  const Vec4 leaf = pal.decor.front();
  const float s = d.scale;
  const Vec3 p = d.position;
  auto put = [&](const eng::Mesh* prim, Vec3 local, Vec3 size, Vec4 colour, Vec3 euler = Vec3(0)) {
    if (prim == eng::meshes::Sphere()) {
      const float middle =
          std::max(std::min(size.x, size.y), std::min(std::max(size.x, size.y), size.z));
      prim = RoundFor(s * middle);
    }
    eng::Mat4 base = Place(p, {0, d.yaw, 0}, Vec3(s));
    const eng::Mesh& shape = coarse && prim->farStandIn ? *prim->farStandIn : *prim;
    AppendMesh(m, shape, base * Place(local, euler, size), colour);
  };
  using namespace eng::meshes;
  if (d.type == "tree") {
    put(Cylinder(), {0, 1.0f, 0}, {0.35f, 1.0f, 0.35f}, wood);
    put(Sphere(), {0, 2.6f, 0}, {2.2f, 2.0f, 2.2f}, leaf);
    put(Sphere(), {0.6f, 3.3f, 0.2f}, {1.3f, 1.2f, 1.3f}, Shade(leaf, 1.15f));
  } else if (d.type == "pine") {
    put(Cylinder(), {0, 0.6f, 0}, {0.3f, 0.6f, 0.3f}, wood);
    put(Cone(), {0, 1.9f, 0}, {2.2f, 1.8f, 2.2f}, leaf);
    put(Cone(), {0, 3.0f, 0}, {1.6f, 1.5f, 1.6f}, Shade(leaf, 1.1f));
    put(Cone(), {0, 3.9f, 0}, {1.0f, 1.1f, 1.0f}, Shade(leaf, 1.2f));
  } else if (d.type == "palm") {
    for (int i = 0; i < 4; ++i) {
      put(Cylinder(), {0.1f * i, 0.5f + 1.0f * i, 0}, {0.3f, 0.52f, 0.3f}, wood, {0, 0, -4.0f * i});
    }
    for (int k = 0; k < 5; ++k) {
      put(Sphere(), {0.4f, 4.2f, 0}, {2.4f, 0.18f, 0.7f}, leaf, {0, 72.0f * k, -15.0f});
    }
  } else if (d.type == "rock") {
    // Bevelled once: a rock's edges need no rounding steps.
    static const eng::Mesh* stone = MakeRoundedBox(Vec3(1.0f), 0.15f, 1);
    put(stone, {0, 0.4f, 0}, {1.6f, 1.0f, 1.3f}, Shade(c, 0.7f), {8, 20, 5});
    put(stone, {0.7f, 0.25f, 0.4f}, {0.8f, 0.6f, 0.7f}, Shade(c, 0.6f), {0, 50, 10});
  } else if (d.type == "flower") {
    for (int k = 0; k < 3; ++k) {
      Vec3 o{0.4f * (k - 1), 0, 0.3f * ((k * 7) % 3 - 1)};
      put(Cylinder(), o + Vec3(0, 0.35f, 0), {0.06f, 0.35f, 0.06f}, leaf);
      put(Sphere(), o + Vec3(0, 0.75f, 0), {0.35f, 0.2f, 0.35f},
          pal.decor[(d.colour + k + 1) % pal.decor.size()]);
    }
  } else if (d.type == "bush") {
    put(Sphere(), {0, 0.45f, 0}, {1.4f, 0.9f, 1.2f}, leaf);
    put(Sphere(), {0.6f, 0.35f, 0.3f}, {0.9f, 0.7f, 0.9f}, Shade(leaf, 1.1f));
    put(Sphere(), {0.2f, 0.8f, -0.2f}, {0.25f, 0.25f, 0.25f}, c);
  } else if (d.type == "pillar") {
    put(Cylinder(), {0, 2.0f, 0}, {0.8f, 2.0f, 0.8f}, Shade(c, 1.1f));
    put(Box(), {0, 4.1f, 0}, {1.2f, 0.25f, 1.2f}, c);
    put(Box(), {0, 0.1f, 0}, {1.2f, 0.2f, 1.2f}, c);
  } else if (d.type == "arch") {
    put(Box(), {-3.2f, 2.0f, 0}, {0.5f, 4.0f, 0.5f}, c);
    put(Box(), {3.2f, 2.0f, 0}, {0.5f, 4.0f, 0.5f}, c);
    put(Box(), {0, 4.2f, 0}, {7.2f, 0.5f, 0.6f}, pal.accent);
  } else if (d.type == "cloud") {
    const Vec4 w{1, 1, 1, 1};
    put(Sphere(), {0, 0, 0}, {4.0f, 2.0f, 2.6f}, w);
    put(Sphere(), {2.0f, 0.3f, 0.2f}, {3.0f, 1.8f, 2.2f}, w);
    put(Sphere(), {-2.0f, -0.1f, -0.2f}, {2.6f, 1.5f, 2.0f}, w);
  } else if (d.type == "balloon") {
    put(Sphere(), {0, 0, 0}, {1.4f, 1.7f, 1.4f}, c);
    put(Cone(), {0, -0.95f, 0}, {0.3f, 0.25f, 0.3f}, Shade(c, 0.8f));
    put(Cylinder(), {0, -2.0f, 0}, {0.03f, 1.0f, 0.03f}, {0.9f, 0.9f, 0.9f, 1});
  } else if (d.type == "flag") {
    put(Cylinder(), {0, 1.5f, 0}, {0.1f, 1.5f, 0.1f}, {0.9f, 0.9f, 0.9f, 1});
    put(Box(), {0.45f, 2.6f, 0}, {0.9f, 0.55f, 0.05f}, c);
  } else if (d.type == "mushroom") {
    put(Cylinder(), {0, 0.5f, 0}, {0.4f, 0.5f, 0.4f}, {0.98f, 0.95f, 0.88f, 1});
    put(Sphere(), {0, 1.1f, 0}, {1.6f, 0.8f, 1.6f}, c);
    put(Sphere(), {0.3f, 1.4f, 0.2f}, {0.25f, 0.12f, 0.25f}, {1, 1, 1, 1});
  } else if (d.type == "crystal") {
    put(Cone(), {0, 1.0f, 0}, {0.7f, 2.0f, 0.7f}, c);
    put(Cone(), {0.5f, 0.6f, 0.2f}, {0.45f, 1.2f, 0.45f}, Shade(c, 1.2f), {0, 0, -18});
    put(Cone(), {-0.4f, 0.5f, -0.2f}, {0.4f, 1.0f, 0.4f}, Shade(c, 0.85f), {0, 0, 20});
  } else if (d.type == "lamp") {
    put(Cylinder(), {0, 1.4f, 0}, {0.12f, 1.4f, 0.12f}, {0.25f, 0.25f, 0.3f, 1});
    put(Sphere(), {0, 2.95f, 0}, {0.5f, 0.5f, 0.5f}, Shade(c, 1.3f));
  }
}

// --- Skyline: hills on the horizon along the whole track and a tower past the finish -------
// Laid out from the level's own name, never from the race's random source.
class LooksRandom {
 public:
  explicit LooksRandom(const std::string& key) {
    for (unsigned char ch : key) state_ = (state_ ^ ch) * 0x100000001b3ull;
  }
  float Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }

 private:
  std::uint64_t state_ = 0xcbf29ce484222325ull;
};

void AddSkyline(eng::Mesh& m, const LevelData& L) {
  const std::vector<Vec3>& w = L.gasPath.waypoints;
  if (w.size() < 2) return;
  LooksRandom rnd(L.name + "|skyline");
  const Palette& pal = L.palette;
  // Hazed towards the fog already, so they sit far away even before the fog takes them.
  const Vec3 haze(pal.fog);
  auto far = [&](Vec4 c, float k) { return Vec4(glm::mix(Vec3(c), haze, k), 1.0f); };
  auto clearOfTrack = [&](Vec3 p, float r) {
    for (const Vec3& q : w) {
      if (glm::distance(eng::Vec2(p.x, p.z), eng::Vec2(q.x, q.z)) < r + 45.0f) return false;
    }
    return true;
  };
  float walked = 0.0f, next = 0.0f;
  for (size_t i = 1; i < w.size(); ++i) {
    walked += glm::distance(w[i - 1], w[i]);
    if (walked < next) continue;
    next = walked + 55.0f;
    Vec3 d = w[i] - w[i - 1];
    d.y = 0;
    if (glm::length(d) < 1e-3f) continue;
    d = glm::normalize(d);
    const Vec3 right(d.z, 0, -d.x);
    for (float side : {-1.0f, 1.0f}) {
      const float r = rnd.Range(22.0f, 42.0f);
      const float h = rnd.Range(26.0f, 64.0f);
      const Vec3 p = w[i] + right * side * rnd.Range(85.0f, 150.0f) + d * rnd.Range(-15.0f, 15.0f);
      if (!clearOfTrack(p, r)) continue;
      const Vec3 foot(p.x, L.waterY - 0.5f, p.z);
      // Land-coloured, a little darker than the islands, no two quite alike.
      const Vec4 land = glm::mix(pal.island, pal.trackSide, rnd.Range(0.25f, 0.55f));
      const Vec4 body = far(Shade(land, 0.85f), 0.3f);
      const float yaw = rnd.Range(0.0f, 360.0f);
      AppendMesh(m, *eng::meshes::Cone(),
                 Place(foot + Vec3(0, h / 2, 0), {0, yaw, 0}, {2 * r, h, 2 * r}), body);
      // Snow on the tall ones.
      if (h > 48.0f) {
        const float cap = h * 0.28f;
        AppendMesh(m, *eng::meshes::Cone(),
                   Place(foot + Vec3(0, h - cap / 2 + 0.05f, 0), {0, yaw, 0},
                         {2 * r * cap / h * 1.04f, cap, 2 * r * cap / h * 1.04f}),
                   far(Vec4(1.0f), 0.2f));
      }
    }
  }
  // Where the race goes: a tall striped tower beyond the finish, in sight from the last islands.
  if (!L.winMarkers.empty()) {
    const Volume& fin = L.winFinal;
    const eng::Quat q = eng::math::Euler(0, fin.yaw, 0);
    const Vec3 base = Vec3(fin.position.x, L.waterY - 0.5f, fin.position.z) + q * Vec3(0, 0, 95.0f);
    const Vec4 white = far(Vec4(0.97f, 0.97f, 0.97f, 1), 0.1f);
    const Vec4 band = far(pal.accent, 0.1f);
    AppendMesh(m, *eng::meshes::RoundedBox(), Place(base + Vec3(0, 1.5f, 0), Vec3(0), {26, 4, 26}),
               far(pal.trackSide, 0.2f));
    for (int k = 0; k < 6; ++k) {
      const float r = 6.5f - 0.45f * static_cast<float>(k);
      AppendMesh(m, *eng::meshes::Cylinder(),
                 Place(base + Vec3(0, 3.5f + 4.0f + 8.0f * static_cast<float>(k), 0), Vec3(0),
                       {2 * r, 4.0f, 2 * r}),
                 k % 2 ? band : white);
    }
    AppendMesh(m, *eng::meshes::Cylinder(), Place(base + Vec3(0, 53.0f, 0), Vec3(0), {9, 2.5f, 9}),
               Vec4(1.0f, 0.95f, 0.6f, 1));
    AppendMesh(m, *eng::meshes::Cone(), Place(base + Vec3(0, 59.0f, 0), Vec3(0), {11, 9, 11}),
               band);
    AppendMesh(m, *eng::meshes::Cylinder(),
               Place(base + Vec3(0, 66.5f, 0), Vec3(0), {0.4f, 3.0f, 0.4f}), white);
    AppendMesh(m, *eng::meshes::Box(),
               Place(base + Vec3(2.2f, 68.0f, 0), Vec3(0), {4.2f, 2.4f, 0.2f}),
               far(Vec4(0.95f, 0.2f, 0.25f, 1), 0.05f));
  }
}

// --- Ground: one collider object per piece, a few merged meshes for the looks --------------
// Copies src into dst with texture coordinates taken from world position (metres / tile), each
// face mapped by the axis it faces, so the surface pattern keeps one size on pieces of any size
// and runs on unbroken from piece to piece.
void AppendWorldMapped(eng::Mesh& dst, const eng::Mesh& src, const eng::Mat4& xf, Vec4 colour,
                       float tile) {
  const size_t first = dst.vertices.size();
  AppendMesh(dst, src, xf, colour);
  for (size_t i = first; i < dst.vertices.size(); ++i) {
    const Vec3 p = dst.vertices[i] / tile;
    const Vec3 n = glm::abs(dst.normals[i]);
    if (n.y >= n.x && n.y >= n.z) {
      dst.uv[i] = {p.x, p.z};
    } else if (n.x >= n.z) {
      dst.uv[i] = {p.z, p.y};
    } else {
      dst.uv[i] = {p.x, p.y};
    }
  }
}

struct GroundMeshes {
  eng::Mesh* grass = nullptr;  // island tops
  eng::Mesh* track = nullptr;  // track tops
  eng::Mesh* sides = nullptr;  // the slab under every top
  eng::Mesh* kerbs = nullptr;  // the striped track edges
  eng::Mesh* foam = nullptr;   // rims where the water meets the ground
};

// Sizes of one texture repeat, in metres.
constexpr float kGrassTile = 6.0f;
constexpr float kTrackTile = 6.0f;
constexpr float kRockTile = 5.0f;
// Length of one kerb stripe.
constexpr float kKerbStripe = 1.5f;

// Near-white tops burn out to flat white in full light, and the surface pattern with them.
Vec4 SurfaceTop(Vec4 c) {
  constexpr float kBrightest = 0.86f;
  const float top = std::max({c.r, c.g, c.b});
  return top > kBrightest ? Shade(c, kBrightest / top) : c;
}

Vec4 WaterColour(const Palette& pal);

// Darkens the vertices from first on towards the water line, a baked gradient that gives the
// slabs their depth without a light that can do it.
void ShadeByHeight(eng::Mesh& m, size_t first, float low, float high) {
  for (size_t i = first; i < m.vertices.size(); ++i) {
    const float t = std::clamp((m.vertices[i].y - low) / std::max(0.01f, high - low), 0.0f, 1.0f);
    const float k = 0.58f + 0.47f * t;
    m.colors[i] = Vec4(glm::min(Vec3(m.colors[i]) * k, Vec3(1.0f)), m.colors[i].a);
  }
}

// Lengths of the painted dashes down the middle of a track, and of the gaps between them.
constexpr float kDash = 1.6f;
constexpr float kDashGap = 2.2f;

void AddGroundLook(const GroundMeshes& m, const GroundPiece& g, const Palette& pal, float waterY) {
  const bool track = g.kind == "track";
  const float slab = std::min(0.35f, g.size.y * 0.25f);
  const Vec3 c = g.center;
  const float topY = c.y + g.size.y / 2;
  eng::Mat4 base = Place({c.x, 0, c.z}, {0, g.yaw, 0}, Vec3(1));
  // Foam where the water meets the ground: a pale rim just above the surface (the part under the
  // ground is inside it).
  if (c.y - g.size.y / 2 < waterY && topY > waterY) {
    // Shallows round the shore, lighter than the open water: the water's depth. A flat frame
    // round the piece, none of it under the ground (a software renderer pays for every layer).
    const Vec3 deep(WaterColour(pal));
    const Vec4 shallows(glm::mix(deep, Vec3(0.55f, 0.93f, 0.92f), 0.5f), 1.0f);
    constexpr float kShallows = 1.4f;  // metres out from the shore
    const float sx = g.size.x / 2 + kShallows / 2, sz = g.size.z / 2 + kShallows / 2;
    for (float side : {-1.0f, 1.0f}) {
      AppendMesh(*m.foam, *eng::meshes::Box(),
                 base * Place({side * sx, waterY + 0.01f, 0}, Vec3(0),
                              {kShallows, 0.02f, g.size.z + 2 * kShallows}),
                 shallows);
      AppendMesh(
          *m.foam, *eng::meshes::Box(),
          base * Place({0, waterY + 0.01f, side * sz}, Vec3(0), {g.size.x, 0.02f, kShallows}),
          shallows);
    }
    AppendMesh(
        *m.foam, *eng::meshes::RoundedBox(),
        base * Place({0, waterY + 0.02f, 0}, Vec3(0), {g.size.x + 0.9f, 0.05f, g.size.z + 0.9f}),
        Vec4(0.93f, 0.97f, 1.0f, 1));
  }
  if (track) {
    AppendWorldMapped(*m.track, *eng::meshes::Box(),
                      base * Place({0, topY - slab / 2, 0}, Vec3(0), {g.size.x, slab, g.size.z}),
                      SurfaceTop(pal.track), kTrackTile);
  } else {
    AppendWorldMapped(*m.grass, *eng::meshes::Box(),
                      base * Place({0, topY - slab / 2, 0}, Vec3(0), {g.size.x, slab, g.size.z}),
                      SurfaceTop(pal.island), kGrassTile);
  }
  const size_t sideFirst = m.sides->vertices.size();
  AppendWorldMapped(*m.sides, *eng::meshes::Box(),
                    base * Place({0, c.y - slab / 2, 0}, Vec3(0),
                                 {g.size.x * 0.98f, g.size.y - slab, g.size.z * 0.98f}),
                    pal.trackSide, kRockTile);
  ShadeByHeight(*m.sides, sideFirst, waterY, topY);
  if (!track) return;
  // Dashes painted down the middle, as on a road: the track reads as a way to go, not a floor.
  if (g.size.x >= 4.0f) {
    const int dashes = std::max(1, static_cast<int>(g.size.z / (kDash + kDashGap)));
    const float pitch = g.size.z / static_cast<float>(dashes);
    for (int k = 0; k < dashes; ++k) {
      const float z = -g.size.z / 2 + pitch * (static_cast<float>(k) + 0.5f);
      AppendMesh(*m.kerbs, *eng::meshes::Box(),
                 base * Place({0, topY + 0.012f, z}, Vec3(0), {0.26f, 0.02f, kDash}),
                 Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    }
  }
  // Kerbs along both edges in alternating stripes of the accent colour and white, standing a
  // little proud of the top so they never fight it for depth.
  const int stripes = std::max(1, static_cast<int>(std::round(g.size.z / kKerbStripe)));
  const float len = g.size.z / static_cast<float>(stripes);
  const Vec4 white{0.97f, 0.97f, 0.97f, 1.0f};
  for (float side : {-1.0f, 1.0f}) {
    for (int k = 0; k < stripes; ++k) {
      const float z = -g.size.z / 2 + len * (static_cast<float>(k) + 0.5f);
      AppendMesh(*m.kerbs, *eng::meshes::Box(),
                 base * Place({side * (g.size.x / 2 - 0.2f), topY + 0.045f, z}, Vec3(0),
                              {0.4f, 0.08f, len}),
                 k % 2 == 0 ? pal.accent : white);
    }
  }
}

struct DecorPatch {
  eng::Mesh* fine = nullptr;
  eng::Mesh* coarse = nullptr;  // the fine one's far stand-in
};

struct LevelMeshes {
  GroundMeshes ground;
  std::vector<DecorPatch> decor;  // by patch of the map, in the order of their squares
  eng::Mesh* skyline = nullptr;
  bool filled = false;  // emptied when its level is released, filled again when built
  // What the meshes are made from while filled: a lost GPU context takes their only copy.
  LevelData level;

  std::vector<eng::Mesh*> all() const {
    std::vector<eng::Mesh*> out = {ground.grass, ground.track, ground.sides,
                                   ground.kerbs, ground.foam,  skyline};
    for (const DecorPatch& p : decor) out.insert(out.end(), {p.fine, p.coarse});
    return out;
  }
};

std::map<std::string, LevelMeshes>& MeshCache() {
  static std::map<std::string, LevelMeshes> cache;
  return cache;
}

std::string MeshKey(const LevelData& L) {
  return L.file + "|" + L.name + "|" + std::to_string(L.ground.size()) + "|" +
         std::to_string(L.decorations.size());
}

void EmptyMesh(eng::Mesh* m) {
  std::vector<Vec3>().swap(m->vertices);
  std::vector<Vec3>().swap(m->normals);
  std::vector<eng::Vec2>().swap(m->uv);
  std::vector<Vec4>().swap(m->colors);
  std::vector<std::uint32_t>().swap(m->indices);
}

// Fills the meshes from the copy of the level they keep.
void FillMeshes(LevelMeshes& lm) {
  const LevelData& L = lm.level;
  for (const GroundPiece& g : L.ground) AddGroundLook(lm.ground, g, L.palette, L.waterY);
  for (eng::Mesh* m :
       {lm.ground.grass, lm.ground.track, lm.ground.sides, lm.ground.kerbs, lm.ground.foam}) {
    m->MarkChanged();
  }
  // Made after the ground is filled, as the ground's first fill may make the shapes it uses.
  std::map<std::pair<int, int>, std::vector<const Decoration*>> patches;
  for (const Decoration& d : L.decorations) {
    patches[{static_cast<int>(std::floor(d.position.x / kDecorPatch)),
             static_cast<int>(std::floor(d.position.z / kDecorPatch))}]
        .push_back(&d);
  }
  size_t i = 0;
  for (const auto& [square, inside] : patches) {
    if (i == lm.decor.size()) {
      const std::string n = std::to_string(i) + " " + L.name;
      lm.decor.push_back({eng::Mesh::Create("decor " + n), eng::Mesh::Create("decor far " + n)});
    }
    const DecorPatch& p = lm.decor[i++];
    for (const Decoration* d : inside) {
      AddDecoration(*p.fine, *d, L.palette, false);
      AddDecoration(*p.coarse, *d, L.palette, true);
    }
    p.fine->farStandIn = p.coarse;
    p.fine->standInDetail = kDecorDetail;
  }
  for (DecorPatch& p : lm.decor) {
    p.fine->MarkChanged();
    p.coarse->MarkChanged();
  }
  if (!lm.skyline) lm.skyline = eng::Mesh::Create("skyline " + L.name);
  AddSkyline(*lm.skyline, L);
  lm.skyline->MarkChanged();
  // Only drawn from now on: a GPU renderer keeps the one copy.
  for (eng::Mesh* m : lm.all()) m->gpuOnly = true;
}

// After a lost GPU context: the filled levels whose meshes kept only their GPU copy are filled
// again from their own copy of the level.
void RefillLostMeshes() {
  for (auto& [key, lm] : MeshCache()) {
    if (!lm.filled) continue;
    bool lost = false;
    for (eng::Mesh* m : lm.all()) lost = lost || m->arraysGivenBack();
    if (!lost) continue;
    for (eng::Mesh* m : lm.all()) EmptyMesh(m);
    FillMeshes(lm);
  }
}

// Level looks are made once per process and shared by every scene that shows the level; the
// same meshes are filled again after a release, so their ids (and the draw order) stay.
const LevelMeshes& MeshesFor(const LevelData& L) {
  auto& cache = MeshCache();
  static const bool refillRegistered = [] {
    eng::OnGpuCopiesLost(RefillLostMeshes);
    return true;
  }();
  (void)refillRegistered;
  const std::string key = MeshKey(L);
  auto it = cache.find(key);
  if (it == cache.end()) {
    LevelMeshes lm;
    lm.ground.grass = eng::Mesh::Create("grass " + L.name);
    lm.ground.track = eng::Mesh::Create("track " + L.name);
    lm.ground.sides = eng::Mesh::Create("ground sides " + L.name);
    lm.ground.kerbs = eng::Mesh::Create("kerbs " + L.name);
    lm.ground.foam = eng::Mesh::Create("foam " + L.name);
    it = cache.emplace(key, lm).first;
  }
  LevelMeshes& lm = it->second;
  if (lm.filled) return lm;
  lm.level = L;
  FillMeshes(lm);
  lm.filled = true;
  return lm;
}

// Gives back the memory of a level's meshes; the next build of the level fills them again.
void ReleaseMeshesFor(const LevelData& L) {
  auto it = MeshCache().find(MeshKey(L));
  if (it == MeshCache().end() || !it->second.filled) return;
  LevelMeshes& lm = it->second;
  for (eng::Mesh* m : lm.all()) {
    EmptyMesh(m);
    m->MarkChanged();
  }
  lm.level = LevelData{};
  lm.filled = false;
}

void GroundLook(eng::Transform* parent, const char* name, eng::Mesh* mesh,
                eng::render::TextureId texture) {
  if (mesh->indices.empty()) return;
  eng::GameObject* g = eng::CreateGameObject(name, parent);
  g->AddComponent<eng::MeshRenderer>(mesh,
                                     looks::Shared(Vec4(1.0f), eng::ShaderKind::Lit, texture));
}

eng::GameObject* Child(eng::Transform* parent, std::string name, Vec3 pos, float yaw = 0.0f) {
  eng::GameObject* g = eng::CreateGameObject(std::move(name), parent);
  g->transform()->SetPosition(pos);
  g->transform()->SetRotation(eng::math::Euler(0, yaw, 0));
  return g;
}

eng::GameObject* MakeVolume(eng::Transform* parent, const std::string& name, const char* tag,
                            const levels::Volume& v) {
  eng::GameObject* g = Child(parent, name, v.position, v.yaw);
  g->SetTag(tag);
  g->layer = kVolumeLayer;
  auto* box = g->AddComponent<eng::BoxCollider>();
  box->set_isTrigger(true);
  box->set_center({0, v.size.y / 2, 0});
  box->set_size(v.size);
  return g;
}

void Visual(eng::GameObject* parent, eng::Mesh* mesh, Vec4 colour, Vec3 pos, Vec3 scale,
            eng::ShaderKind kind = eng::ShaderKind::Lit) {
  eng::GameObject* g = eng::CreateGameObject("Look", parent->transform());
  g->transform()->SetLocalPosition(pos);
  g->transform()->SetLocalScale(scale);
  g->AddComponent<eng::MeshRenderer>(mesh, looks::Shared(colour, kind));
}

// The environment's own look (sky, fog, light) follows it onto the screen.
class LevelLook : public eng::Behaviour {
 public:
  LevelData level;
  void OnEnable() override { ApplyLevelLook(level); }
};

// Pale water reads as more ice, fog or track: it is deepened towards a sea blue, so a gap always
// looks like water.
Vec4 WaterColour(const Palette& pal) {
  const Vec4 w = pal.water;
  const float light = 0.3f * w.r + 0.55f * w.g + 0.15f * w.b;
  const float deepen = std::clamp((light - 0.45f) * 1.6f, 0.0f, 0.55f);
  Vec3 c = glm::mix(Vec3(w), Vec3(0.05f, 0.38f, 0.72f), deepen);
  return Vec4(c, std::max(w.a, 0.88f));
}

// A vertical ring of radius r (metres) across the object's x axis, its centre lift metres above
// the object's origin.
void Ring(eng::GameObject* parent, Vec4 colour, float r, float lift) {
  // Far off, a thin tube needs few sides and the circle fewer segments.
  static eng::Mesh* ring = [] {
    eng::Mesh* m = eng::meshes::MakeTorus(0.5f, 0.028f, 48, 8);
    m->farStandIn = eng::meshes::MakeTorus(0.5f, 0.028f, 32, 4);
    m->standInDetail = 0.1f;
    return m;
  }();
  eng::GameObject* g = eng::CreateGameObject("Ring", parent->transform());
  g->transform()->SetLocalPosition({0, lift, 0});
  g->transform()->SetLocalEulerAngles({90, 0, 0});
  g->transform()->SetLocalScale(Vec3(2 * r));
  g->AddComponent<eng::MeshRenderer>(ring, looks::Shared(colour));
}

void BuildMarker(eng::Transform* parent, const WinMarker& m, int index, const Palette& pal) {
  eng::GameObject* g =
      MakeVolume(parent, "WinMarker_" + std::to_string(index + 1), "win", m.volume);
  auto* check = g->AddComponent<game::Win_Reward_Check>();
  check->Win_1X = m.multiplier == 1;
  check->Win_2X = m.multiplier == 2;
  check->Win_4X = m.multiplier == 4;
  check->Win_6X = m.multiplier == 6;
  check->Win_8X = m.multiplier == 8;
  check->Win_10X = m.multiplier == 10;
  // A ring gate to fly through: its lower half in the water, its top well above a balloon, so
  // the view through it stays open; the first one is the finish line.
  const float r = m.volume.size.x / 2;
  const float top = 1.25f * r;
  // Warmer and brighter the further out.
  Vec4 col = glm::mix(pal.accent, Vec4(1.0f, 0.3f, 0.35f, 1.0f), index / 5.0f);
  Ring(g, col, r, 0.25f * r);
  eng::GameObject* label = eng::CreateGameObject("Label", g->transform());
  label->transform()->SetLocalPosition({0, top + 1.0f, 0});
  auto* text = label->AddComponent<eng::TextMesh>();
  text->text = "x" + std::to_string(m.multiplier);
  text->characterSize = 1.1f;
  text->color = Vec4(1, 1, 1, 1);
  auto* callout = g->AddComponent<GateCallout>();
  callout->words = index == 0 ? "FINISH!" : "x" + std::to_string(m.multiplier);
  callout->finish = index == 0;
  callout->confettiHeight = top;
  if (index == 0) {
    // A chequered banner hangs under the top of the finish gate.
    constexpr int kSquares = 10;
    const float width = 1.3f * r, cell = width / kSquares;
    for (int k = 0; k < kSquares; ++k) {
      for (int row = 0; row < 2; ++row) {
        const bool dark = (k + row) % 2 == 0;
        Visual(g, eng::meshes::Box(), dark ? Vec4(0.1f, 0.1f, 0.12f, 1) : Vec4(1),
               {-width / 2 + cell * (k + 0.5f), top - 1.1f - cell * row, 0}, {cell, cell, 0.08f});
      }
    }
    eng::GameObject* finish = eng::CreateGameObject("Finish_Label", g->transform());
    finish->transform()->SetLocalPosition({0, top - 1.1f - cell * 0.5f, -0.3f});
    auto* t = finish->AddComponent<eng::TextMesh>();
    t->text = "FINISH";
    t->characterSize = 0.9f;
    t->color = pal.accent;
  }
}

eng::GameObject* BuildBonus(eng::Transform* parent, const BonusObject& b, int index) {
  eng::GameObject* g = Child(parent, "Bonus_" + std::to_string(index + 1), b.position);
  eng::GameObject* model = eng::CreateGameObject("Model", g->transform());
  model->transform()->SetLocalScale(Vec3(b.scale));
  using namespace eng::meshes;
  if (b.type == "diamond") {
    // A cut gem: a low crown with a flat table over a deep pavilion, eight facets round (a
    // cone's few sides read as facets), a pale table and a soft glow.
    Visual(model, Cylinder(), {0.55f, 0.92f, 1.0f, 1}, {0, 0.32f, 0}, {0.62f, 0.06f, 0.62f});
    Visual(model, Cone(), {0.4f, 0.85f, 1.0f, 1}, {0, 0.12f, 0}, {1.0f, 0.38f, 1.0f});
    Visual(model, Cone(), {0.2f, 0.62f, 1.0f, 1}, {0, -0.07f, 0}, {1.0f, -0.85f, 1.0f});
    Visual(model, Sphere(), {0.5f, 0.9f, 1.0f, 0.25f}, {0, 0.05f, 0}, {1.5f, 1.5f, 1.5f},
           eng::ShaderKind::Additive);
  } else if (b.type == "star") {
    for (int k = 0; k < 5; ++k) {
      eng::GameObject* arm = eng::CreateGameObject("Arm", model->transform());
      arm->transform()->SetLocalEulerAngles({0, 0, 72.0f * k});
      Visual(arm, Cone(), {1.0f, 0.85f, 0.2f, 1}, {0, 0.45f, 0}, {0.4f, 0.7f, 0.25f});
    }
  } else if (b.type == "chest") {
    Visual(model, Box(), {0.6f, 0.35f, 0.15f, 1}, {0, 0, 0}, {1.2f, 0.7f, 0.8f});
    Visual(model, Box(), {1.0f, 0.8f, 0.2f, 1}, {0, 0.42f, 0}, {1.25f, 0.2f, 0.85f});
  } else {
    // A crown: a gold band with a red velvet cap, five points each with a pearl, a jewel on
    // the band under every point.
    const Vec4 gold{1.0f, 0.8f, 0.15f, 1};
    Visual(model, Cylinder(), gold, {0, 0, 0}, {1.0f, 0.22f, 1.0f});
    Visual(model, Torus(), Shade(gold, 1.1f), {0, -0.2f, 0}, {2.05f, 1.0f, 2.05f});
    Visual(model, Sphere(), {0.75f, 0.1f, 0.2f, 1}, {0, 0.2f, 0}, {0.85f, 0.55f, 0.85f});
    for (int k = 0; k < 5; ++k) {
      const float a = glm::radians(72.0f * k);
      const Vec3 dir{std::sin(a), 0, std::cos(a)};
      Visual(model, Cone(), gold, dir * 0.44f + Vec3(0, 0.45f, 0), {0.3f, 0.5f, 0.3f});
      Visual(model, Sphere(), {1, 0.97f, 0.9f, 1}, dir * 0.44f + Vec3(0, 0.78f, 0), Vec3(0.13f));
      Visual(model, Sphere(), k % 2 ? Vec4(0.2f, 0.5f, 1.0f, 1) : Vec4(0.9f, 0.1f, 0.25f, 1),
             dir * 0.51f, Vec3(0.14f, 0.14f, 0.06f));
    }
  }
  model->AddComponent<Spin>();
  g->SetActive(false);
  return g;
}

// A racer riding the platform parents itself to it through this tag.
constexpr const char* kPlatformTag = "Platform";

// The deck: planks across the direction of travel, a trim in the accent colour and, for a raft,
// four balloons on strings that hold it up over the water; a turntable gets a painted cross so
// its turning shows.
void BuildPlatformLook(eng::GameObject* g, const MovingPlatformData& p, const Palette& pal) {
  using namespace eng::meshes;
  const Vec3 s = p.size;
  const Vec4 wood{0.72f, 0.5f, 0.3f, 1.0f};
  const Vec4 dark = Shade(wood, 0.75f);
  const float deck = std::min(0.3f, s.y);
  if (p.look == "turntable") {
    Visual(g, RoundedBox(), Shade(pal.trackSide, 1.05f), {0, -s.y / 2, 0}, s);
    Visual(g, Box(), pal.accent, {0, 0.01f, 0}, {s.x * 0.92f, 0.04f, 0.7f});
    Visual(g, Box(), pal.accent, {0, 0.01f, 0}, {0.7f, 0.04f, s.z * 0.92f});
    Visual(g, Cylinder(), Vec4(0.97f, 0.97f, 0.97f, 1), {0, 0.02f, 0}, {1.4f, 0.03f, 1.4f});
    return;
  }
  const int planks = std::max(2, static_cast<int>(std::round(s.z / 0.7f)));
  const float len = s.z / static_cast<float>(planks);
  for (int k = 0; k < planks; ++k) {
    const float z = -s.z / 2 + len * (static_cast<float>(k) + 0.5f);
    Visual(g, Box(), k % 2 ? wood : Shade(wood, 1.08f), {0, -deck / 2, z},
           {s.x, deck, len * 0.94f});
  }
  Visual(g, Box(), dark, {0, -deck - (s.y - deck) / 2, 0}, {s.x * 0.9f, s.y - deck, s.z * 0.9f});
  for (float side : {-1.0f, 1.0f}) {
    Visual(g, Box(), pal.accent, {side * (s.x / 2 - 0.1f), 0.06f, 0}, {0.2f, 0.12f, s.z});
  }
  const Vec4 string{0.95f, 0.95f, 0.95f, 1};
  static const Vec4 kBalloons[] = {{0.95f, 0.25f, 0.3f, 1},
                                   {1.0f, 0.8f, 0.15f, 1},
                                   {0.25f, 0.6f, 1.0f, 1},
                                   {0.4f, 0.85f, 0.35f, 1}};
  int k = 0;
  for (float sx : {-1.0f, 1.0f}) {
    for (float sz : {-1.0f, 1.0f}) {
      const Vec3 corner{sx * (s.x / 2 - 0.25f), 0, sz * (s.z / 2 - 0.35f)};
      const Vec4 c = kBalloons[k++];
      Visual(g, Cylinder(), string, corner + Vec3(0, 1.1f, 0), {0.03f, 1.1f, 0.03f});
      Visual(g, Sphere(), c, corner + Vec3(0, 2.6f, 0), {0.8f, 0.95f, 0.8f});
    }
  }
}

eng::GameObject* BuildPlatform(eng::Transform* parent, const MovingPlatformData& p, int index,
                               const Palette& pal) {
  eng::GameObject* g = Child(parent, "MovingPlatform_" + std::to_string(index + 1), p.start, p.yaw);
  g->SetTag(kPlatformTag);
  g->layer = kGroundLayer;
  auto* box = g->AddComponent<eng::BoxCollider>();
  box->set_center({0, -p.size.y / 2, 0});
  box->set_size(p.size);
  auto* mover = g->AddComponent<game::MovingPlatform>();
  mover->movement.startPosition = p.start;
  mover->movement.endPosition = p.end;
  mover->movement.movementSpeed = p.speed;
  mover->movement.waitingTimeBeforeMoving = p.wait;
  mover->movement.startMovingImmediately = p.startMovingImmediately;
  mover->rotation.rotationDirection = p.rotation;
  mover->rotation.onlyRotateWhenMoving = p.onlyRotateWhenMoving;
  BuildPlatformLook(g, p, pal);
  return g;
}

// --- Scenery that moves: turn signs, the crowd at the finish, a landmark -------------------

float YawOf(Vec3 d) {
  return std::atan2(d.x, d.z) * eng::math::kRad2Deg;
}

// Half the width of the track piece under a point (3 m when none is).
float TrackHalfWidthAt(const LevelData& L, Vec3 p) {
  for (const GroundPiece& g : L.ground) {
    if (g.kind != "track") continue;
    const float a = glm::radians(g.yaw);
    const float dx = p.x - g.center.x, dz = p.z - g.center.z;
    const float lx = dx * std::cos(a) - dz * std::sin(a);
    const float lz = dx * std::sin(a) + dz * std::cos(a);
    if (std::fabs(lx) <= g.size.x / 2 && std::fabs(lz) <= g.size.z / 2) return g.size.x / 2;
  }
  return 3.0f;
}

// Points the object's LookAT_Object at the main camera once there is one: a level may be built
// before the camera is enabled.
class FaceMainCamera : public eng::Behaviour {
 public:
  void Start() override {
    auto* look = GetComponent<game::LookAT_Object>();
    eng::Camera* cam = eng::Camera::main();
    if (look && cam && !look->Target_Obj) look->Target_Obj = cam->transform();
  }
};

// A sign on a post at the outside of each bend of the path, facing the camera, its arrows
// scrolling towards the way the track turns.
void BuildTurnSigns(eng::Transform* parent, const LevelData& L) {
  const std::vector<Vec3>& w = L.gasPath.waypoints;
  constexpr size_t kAhead = 6;     // waypoints: how far on a bend is judged (about 18 m)
  constexpr float kBend = 14.0f;   // degrees of turn over that stretch that earn a sign
  constexpr size_t kSpacing = 14;  // waypoints between two signs
  size_t last = 0;
  int count = 0;
  for (size_t i = 2; i + kAhead + 1 < w.size(); ++i) {
    if (count > 0 && i < last + kSpacing) continue;
    const Vec3 a = w[i + 1] - w[i], b = w[i + kAhead + 1] - w[i + kAhead];
    const float turn = eng::math::DeltaAngle(YawOf(a), YawOf(b));
    if (std::fabs(turn) < kBend) continue;
    last = i;
    const Vec3 at = w[i + 2];
    const Vec3 d = glm::normalize(Vec3(a.x, 0, a.z));
    const Vec3 right(d.z, 0, -d.x);
    const float side = turn > 0 ? -1.0f : 1.0f;  // outside of the bend
    const Vec3 pos = at + right * side * (TrackHalfWidthAt(L, at) + 0.9f);
    eng::GameObject* sign = Child(parent, "TurnSign_" + std::to_string(++count), pos, YawOf(d));
    Visual(sign, eng::meshes::Cylinder(), Vec4(0.9f, 0.9f, 0.92f, 1), {0, 0.9f, 0},
           {0.12f, 0.9f, 0.12f});
    eng::GameObject* board = eng::CreateGameObject("Board", sign->transform());
    board->transform()->SetLocalPosition({0, 2.2f, 0});
    eng::GameObject* face = eng::CreateGameObject("Face", board->transform());
    // The box's front face runs its u axis upwards: turned a quarter, the arrows lie flat.
    face->transform()->SetLocalEulerAngles({0, 0, 90});
    face->transform()->SetLocalScale({0.8f, 2.4f, 0.08f});
    face->AddComponent<eng::MeshRenderer>(
        eng::meshes::Box(), looks::Shared(Vec4(1.0f), eng::ShaderKind::Lit, looks::ChevronTexture(),
                                          eng::Vec2(turn > 0 ? 1.0f : -1.0f, 1.0f)));
    face->AddComponent<game::ArrowOffSet>();
    board->AddComponent<game::LookAT_Object>();
    board->AddComponent<FaceMainCamera>();
  }
}

// A few onlookers on stands over the water just past the finish, in sight as the racers come in,
// who dance while the level is shown, each its own dance.
void BuildSpectators(eng::Transform* parent, const LevelData& L, const Palette& pal) {
  if (L.winMarkers.empty()) return;
  const Volume& first = L.winMarkers.front().volume;
  const eng::Quat q = eng::math::Euler(0, first.yaw, 0);
  const Vec3 fwd = q * Vec3(0, 0, 1), right = q * Vec3(1, 0, 0);
  const Vec3 line(first.position.x, kSurfaceY, first.position.z);
  const float half = TrackHalfWidthAt(L, line - fwd * 4.0f) + 2.6f;
  int k = 0;
  for (float side : {-1.0f, 1.0f}) {
    eng::GameObject* stand =
        Child(parent, "Stand", line + right * side * half + fwd * 6.0f, first.yaw);
    Visual(stand, eng::meshes::Box(), Shade(pal.trackSide, 1.1f), {0, -0.4f, 0},
           {2.2f, 0.8f, 6.5f});
    Visual(stand, eng::meshes::Box(), pal.accent, {0, 0.02f, 0}, {2.3f, 0.06f, 6.6f});
    for (float z : {-2.8f, 2.8f}) {
      Visual(stand, eng::meshes::Cylinder(), Shade(pal.trackSide, 0.8f), {0, -1.6f, z},
             {0.3f, 1.6f, 0.3f});
    }
    for (float along : {-2.0f, 0.4f, 2.6f}) {
      eng::GameObject* fan =
          Child(stand->transform(), "Spectator_" + std::to_string(++k),
                stand->transform()->position() + fwd * along, first.yaw - 90.0f * side);
      CharacterLook look;
      look.body = pal.decor[static_cast<size_t>(k) % pal.decor.size()];
      look.legs = Shade(pal.trackSide, 0.8f);
      look.capColor = pal.accent;
      look.cap = k % 2 == 0;
      CharacterParts parts = BuildCharacterModel(fan, look);
      if (parts.model) parts.model->AddComponent<game::Random_Dance_Anim>();
    }
  }
}

// A landmark on a rock in the water by the finish, one of three each time the level is shown:
// a windmill with turning sails, a lighthouse or a hot-air balloon.
void BuildLandmark(eng::Transform* parent, const LevelData& L, const Palette& pal) {
  using namespace eng::meshes;
  if (L.winMarkers.empty()) return;
  const Volume& first = L.winMarkers.front().volume;
  const eng::Quat q = eng::math::Euler(0, first.yaw, 0);
  const Vec3 line(first.position.x, L.waterY, first.position.z);
  const float side = TrackHalfWidthAt(L, Vec3(line.x, kSurfaceY, line.z) - q * Vec3(0, 0, 4));
  const Vec3 pos = line + q * Vec3(-(side + 13.0f), 0, 8.0f);
  eng::GameObject* root = Child(parent, "Landmark", pos, first.yaw + 150.0f);
  Visual(root, RoundedBox(), Shade(pal.trackSide, 0.9f), {0, 0.4f, 0}, {7.0f, 1.6f, 6.0f});
  const float top = 1.2f;
  const Vec4 white{0.96f, 0.96f, 0.96f, 1};
  auto* pick = root->AddComponent<game::Random_Enable>();

  eng::GameObject* mill = eng::CreateGameObject("Windmill", root->transform());
  Visual(mill, Cylinder(), white, {0, top + 3.0f, 0}, {1.6f, 3.0f, 1.6f});
  Visual(mill, Cone(), pal.accent, {0, top + 6.7f, 0}, {2.2f, 1.4f, 2.2f});
  eng::GameObject* sails = eng::CreateGameObject("Sails", mill->transform());
  sails->transform()->SetLocalPosition({0, top + 5.0f, 0.95f});
  for (int a = 0; a < 4; ++a) {
    eng::GameObject* arm = eng::CreateGameObject("Sail", sails->transform());
    arm->transform()->SetLocalEulerAngles({0, 0, 90.0f * a});
    Visual(arm, Box(), Shade(pal.trackSide, 1.2f), {0, 1.6f, 0}, {0.5f, 3.2f, 0.08f});
  }
  sails->AddComponent<game::ItemRotation>()->direction = {0, 0, 1.2f};
  pick->All_Obj.push_back(mill);

  eng::GameObject* light = eng::CreateGameObject("Lighthouse", root->transform());
  for (int band = 0; band < 4; ++band) {
    Visual(light, Cylinder(), band % 2 ? white : Vec4(0.9f, 0.2f, 0.2f, 1),
           {0, top + 0.9f + 1.8f * band, 0}, {1.4f - 0.1f * band, 0.9f, 1.4f - 0.1f * band});
  }
  Visual(light, Sphere(), Vec4(1.0f, 0.95f, 0.6f, 1), {0, top + 7.7f, 0}, {1.1f, 1.1f, 1.1f},
         eng::ShaderKind::Unlit);
  pick->All_Obj.push_back(light);

  eng::GameObject* balloon = eng::CreateGameObject("HotAirBalloon", root->transform());
  Visual(balloon, Sphere(), pal.accent, {0, top + 7.0f, 0}, {4.0f, 4.6f, 4.0f});
  Visual(balloon, Cone(), Shade(pal.accent, 0.8f), {0, top + 4.3f, 0}, {1.6f, 1.2f, 1.6f});
  Visual(balloon, Box(), Vec4(0.6f, 0.4f, 0.25f, 1), {0, top + 2.6f, 0}, {1.2f, 0.9f, 1.2f});
  pick->All_Obj.push_back(balloon);
  for (const eng::Ref<eng::GameObject>& o : pick->All_Obj) o->SetActive(false);
}

}  // namespace

void SetUpLayers() {
  eng::engine().SetLayerName(kGroundLayer, "Ground");
  eng::engine().SetLayerName(kWaterLayer, "Water");
}

void ApplyLevelLook(const LevelData& L) {
  eng::RenderSettings& rs = eng::render::Settings();
  const auto& looks = content::sky::AllLooks();
  const auto i = static_cast<size_t>(L.sky);
  if (i < looks.size()) rs.skybox = looks[i];
  rs.fogColor = L.palette.fog;
  // Far enough out that the skyline stands on the horizon, near enough that it is hazy.
  rs.fogStartDistance = 70.0f;
  rs.fogEndDistance = 430.0f;
  rs.ambientLight = Vec4(glm::mix(Vec3(0.55f, 0.58f, 0.66f), Vec3(L.palette.fog), 0.35f), 1.0f);
  if (eng::Light* light = eng::Light::main()) light->color = L.palette.light;
  // Shadows over open water fall on its surface.
  eng::render::SetFallbackGroundHeight(L.waterY);
}

namespace {

// Builds a level's environment objects under env (which carries the level's look); returns the
// bonus objects.
std::vector<eng::GameObject*> FillEnvironment(const LevelData& L, eng::GameObject* env) {
  SetUpLayers();
  std::vector<eng::GameObject*> bonusObjects;
  const LevelMeshes& meshes = MeshesFor(L);
  eng::GameObject* look = eng::CreateGameObject("GroundLook", env->transform());
  GroundLook(look->transform(), "Grass", meshes.ground.grass, looks::GrassTexture());
  GroundLook(look->transform(), "Track", meshes.ground.track, looks::TrackTexture());
  GroundLook(look->transform(), "Sides", meshes.ground.sides, looks::RockTexture());
  GroundLook(look->transform(), "Kerbs", meshes.ground.kerbs, 0);
  GroundLook(look->transform(), "Foam", meshes.ground.foam, 0);
  eng::GameObject* decor = eng::CreateGameObject("Decorations", env->transform());
  decor->AddComponent<eng::MeshRenderer>(meshes.skyline, VertexColoured());
  for (size_t i = 0; i < meshes.decor.size(); ++i) {
    eng::GameObject* patch =
        eng::CreateGameObject("Decor_Patch_" + std::to_string(i), decor->transform());
    patch->AddComponent<eng::MeshRenderer>(meshes.decor[i].fine, VertexColoured());
  }
  eng::GameObject* ground = eng::CreateGameObject("Ground", env->transform());
  for (size_t i = 0; i < L.ground.size(); ++i) {
    const GroundPiece& g = L.ground[i];
    eng::GameObject* piece =
        Child(ground->transform(), "Ground_" + std::to_string(i), g.center, g.yaw);
    piece->layer = kGroundLayer;
    piece->AddComponent<eng::BoxCollider>()->set_size(g.size);
  }
  // Water everywhere below: a surface to look at and a volume on the water layer.
  eng::GameObject* water = Child(env->transform(), "Water", {L.playerStart.x, L.waterY, 200.0f});
  water->layer = kWaterLayer;
  // 1200 m across with a ripple every 8 m, drifting slowly. Opaque: it covers most of the view,
  // and blending that much costs a software renderer (and a phone) more than it shows; the
  // shallows give the depth. Still under every see-through thing, whatever its kind.
  water->AddComponent<eng::MeshRenderer>(
      eng::meshes::Plane(),
      looks::Backdrop(Vec4(Vec3(WaterColour(L.palette)), 1.0f), eng::ShaderKind::Lit,
                      looks::WaterTexture(), eng::Vec2(150.0f)));
  water->transform()->SetLocalScale({120.0f, 1.0f, 120.0f});
  water->AddComponent<game::ScrollTexture>()->scrollSpeed = 0.03f;
  eng::GameObject* waterVolume =
      Child(env->transform(), "WaterVolume", {L.playerStart.x, L.waterY - 4.0f, 200.0f});
  waterVolume->layer = kWaterLayer;
  {
    auto* box = waterVolume->AddComponent<eng::BoxCollider>();
    box->set_isTrigger(true);
    box->set_size({1200.0f, 8.0f, 1200.0f});
    auto* splash = waterVolume->AddComponent<game::ShakeOnTouch>();
    splash->duration = 0.5f;
    splash->amount = 0.25f;
  }

  eng::GameObject* volumes = eng::CreateGameObject("RaceVolumes", env->transform());
  for (size_t i = 0; i < L.highJumps.size(); ++i) {
    eng::GameObject* pad = MakeVolume(volumes->transform(), "HighJump_" + std::to_string(i + 1),
                                      "HIGH_JUMP", L.highJumps[i]);
    Vec3 s = L.highJumps[i].size;
    // A trampoline: a dark rim on short legs round a bright springy bed with chevrons that
    // point the way, and a chunky arrow bouncing over it that says "up".
    const Vec4 bed = L.palette.accent;
    const Vec4 rim{0.16f, 0.18f, 0.26f, 1.0f};
    const float w = s.x * 0.95f, d = std::max(s.z * 1.5f, 2.0f);
    Visual(pad, eng::meshes::RoundedBox(), rim, {0, 0.09f, 0}, {w + 0.4f, 0.18f, d + 0.4f});
    Visual(pad, eng::meshes::RoundedBox(), bed, {0, 0.15f, 0}, {w, 0.1f, d});
    for (int k = 0; k < 2; ++k) {
      eng::GameObject* chevron = eng::CreateGameObject("Chevron", pad->transform());
      chevron->transform()->SetLocalPosition({0, 0.21f, -d * 0.22f + d * 0.4f * k});
      for (float side : {-1.0f, 1.0f}) {
        eng::GameObject* stroke = eng::CreateGameObject("Stroke", chevron->transform());
        stroke->transform()->SetLocalPosition({side * w * 0.17f, 0, 0});
        stroke->transform()->SetLocalEulerAngles({0, side * -40.0f, 0});
        stroke->AddComponent<eng::MeshRenderer>(eng::meshes::Box(),
                                                looks::Shared(Vec4(1, 1, 1, 1)));
        stroke->transform()->SetLocalScale({0.22f, 0.03f, w * 0.48f});
      }
    }
    eng::GameObject* arrow = eng::CreateGameObject("Arrow", pad->transform());
    arrow->transform()->SetLocalPosition({0, 1.35f, 0});
    // Outlined like the balloons: a mirrored, slightly larger copy shows only its dark inside.
    Visual(arrow, eng::meshes::Cylinder(), Vec4(1, 1, 1, 1), {0, -0.25f, 0}, {0.3f, 0.3f, 0.3f});
    Visual(arrow, eng::meshes::Cylinder(), rim, {0, -0.25f, 0}, {-0.38f, 0.33f, 0.38f},
           eng::ShaderKind::Unlit);
    Visual(arrow, eng::meshes::Cone(), Shade(bed, 1.1f), {0, 0.32f, 0}, {0.78f, 0.62f, 0.78f});
    Visual(arrow, eng::meshes::Cone(), rim, {0, 0.3f, 0}, {-0.9f, 0.74f, 0.9f},
           eng::ShaderKind::Unlit);
    arrow->AddComponent<HideNearCamera>();
    auto* bob = arrow->AddComponent<Spin>();
    bob->degreesPerSecond = 90.0f;
    bob->bobHeight = 0.3f;
    bob->bobSpeed = 1.8f;
    pad->AddComponent<game::ShakeOnTouch>();
  }
  for (size_t i = 0; i < L.winMarkers.size(); ++i) {
    BuildMarker(volumes->transform(), L.winMarkers[i], static_cast<int>(i), L.palette);
  }
  {
    eng::GameObject* fin = MakeVolume(volumes->transform(), "WinFinal", "win_final", L.winFinal);
    // The last gate: gold, the end of the bonus flight.
    const float r = L.winFinal.size.x / 2;
    Ring(fin, Vec4(1.0f, 0.82f, 0.2f, 1), r, 0.25f * r);
    eng::GameObject* label = eng::CreateGameObject("Label", fin->transform());
    label->transform()->SetLocalPosition({0, 1.25f * r + 1.0f, 0});
    auto* t = label->AddComponent<eng::TextMesh>();
    t->text = "TOP BONUS";
    t->characterSize = 1.0f;
    fin->AddComponent<GateCallout>()->words = "TOP BONUS!";
  }
  MakeVolume(volumes->transform(), "AutoRestart", "Auto_Restart", L.autoRestart);

  eng::GameObject* scenery = eng::CreateGameObject("LiveScenery", env->transform());
  BuildTurnSigns(scenery->transform(), L);
  BuildSpectators(scenery->transform(), L, L.palette);
  BuildLandmark(scenery->transform(), L, L.palette);

  if (!L.platforms.empty()) {
    // Platforms move in the level's own space: their parent stays at the origin.
    eng::GameObject* platforms = eng::CreateGameObject("Platforms", env->transform());
    for (size_t i = 0; i < L.platforms.size(); ++i) {
      BuildPlatform(platforms->transform(), L.platforms[i], static_cast<int>(i), L.palette);
    }
  }

  eng::GameObject* bonus = eng::CreateGameObject("Bonus", env->transform());
  for (size_t i = 0; i < L.bonus.size(); ++i) {
    bonusObjects.push_back(BuildBonus(bonus->transform(), L.bonus[i], static_cast<int>(i)));
  }
  return bonusObjects;
}

eng::GameObject* MakeEnvironment(const LevelData& L, const std::string& n,
                                 eng::Transform* envParent) {
  eng::GameObject* env = eng::CreateGameObject("Level_" + n + "_Environment", envParent);
  env->AddComponent<LevelLook>()->level = L;
  return env;
}

// Fills a gas path entry (its Path_Line_Drow): the waypoints, the extra places and the parent of
// the bottles.
void FillGasPath(const LevelData& L, eng::GameObject* gas) {
  auto* drow = gas->GetComponent<game::Path_Line_Drow>();
  drow->Item_Generate_Value = L.gasPath.itemGenerateValue;
  eng::GameObject* wps = eng::CreateGameObject("Waypoints", gas->transform());
  for (size_t i = 0; i < L.gasPath.waypoints.size(); ++i) {
    drow->_waypointsPositions.push_back(
        Child(wps->transform(), "WP_" + std::to_string(i), L.gasPath.waypoints[i])->transform());
  }
  // Each waypoint faces the next, so bottles stand along the track.
  for (size_t i = 0; i + 1 < drow->_waypointsPositions.size(); ++i) {
    Vec3 d = L.gasPath.waypoints[i + 1] - L.gasPath.waypoints[i];
    d.y = 0;
    if (glm::length(d) > 1e-3f)
      drow->_waypointsPositions[i]->SetRotation(eng::math::LookRotation(d));
  }
  eng::GameObject* extra = eng::CreateGameObject("ExtraPositions", gas->transform());
  for (size_t i = 0; i < L.gasPath.extra.size(); ++i) {
    drow->_waypointsPositions_Extra_POS.push_back(
        Child(extra->transform(), "EX_" + std::to_string(i), L.gasPath.extra[i])->transform());
  }
  drow->Spawn_Parent_Obj = eng::CreateGameObject("Bottles", gas->transform())->transform();
}

// Fills an opponent path set (its OpponentLineup): each path, tagged, and its spawn point.
void FillOpponentPaths(const LevelData& L, eng::GameObject* ai) {
  auto* lineup = ai->GetComponent<game::OpponentLineup>();
  for (size_t i = 0; i < L.opponents.size(); ++i) {
    const OpponentPath& p = L.opponents[i];
    eng::GameObject* path = eng::CreateGameObject("Path_" + p.tag, ai->transform());
    path->SetTag(p.tag);
    path->AddComponent<game::SplinePath>()->SetPoints(p.points);
    lineup->spawnPoints.push_back(
        Child(ai->transform(), "Spawn_" + std::to_string(i + 1), p.spawn, p.spawnYaw));
  }
}

// Empties filled path entries, at once as far as look-ups by tag go (the objects themselves go at
// the end of the frame).
void EmptyPaths(eng::GameObject* gas, eng::GameObject* ai) {
  for (eng::GameObject* entry : {gas, ai}) {
    // Copy first: destroying detaches children from the list being walked.
    std::vector<eng::Transform*> kids = entry->transform()->children();
    for (eng::Transform* k : kids) {
      k->gameObject()->SetActive(false);
      eng::Destroy(k->gameObject());
    }
  }
  auto* drow = gas->GetComponent<game::Path_Line_Drow>();
  drow->_waypointsPositions.clear();
  drow->_waypointsPositions_Extra_POS.clear();
  drow->Spawn_Parent_Obj = nullptr;
  ai->GetComponent<game::OpponentLineup>()->spawnPoints.clear();
}

// The gas path and the opponent paths with their spawn points: small, so every level has them
// from the start.
void BuildPaths(const LevelData& L, const std::string& n, eng::Transform* gasParent,
                eng::Transform* aiParent, const std::vector<game::AIPathFollower*>& opponents,
                BuiltLevel& out) {
  out.gasPath = eng::CreateGameObject("Level_" + n + "_GasPath", gasParent);
  out.gasPath->AddComponent<game::Path_Line_Drow>();
  FillGasPath(L, out.gasPath);
  out.aiPaths = eng::CreateGameObject("Level_" + n + "_AIPaths", aiParent);
  auto* lineup = out.aiPaths->AddComponent<game::OpponentLineup>();
  lineup->followers.assign(opponents.begin(), opponents.end());
  FillOpponentPaths(L, out.aiPaths);
}

}  // namespace

// Every level of the scene, and which one has its environment built.
struct LevelShelf {
  std::shared_ptr<LevelCatalog> catalog;
  std::vector<eng::GameObject*> environments;
  std::vector<eng::GameObject*> gasPaths;
  std::vector<eng::GameObject*> aiPaths;
  std::vector<bool> builtInPaths;  // the entry's paths are the built-in level's
  std::function<void(const std::vector<eng::GameObject*>&)> bonusShown;
  int built = -1;

  void Show(int index) {
    if (index == built || index < 0 || index >= static_cast<int>(environments.size())) return;
    if (built >= 0) {
      // Copy first: destroying detaches children from the list being walked.
      std::vector<eng::Transform*> kids =
          environments[static_cast<size_t>(built)]->transform()->children();
      for (eng::Transform* k : kids) eng::Destroy(k->gameObject());
      // Its renderers are inactive and go at the end of the frame; empty meshes draw nothing.
      ReleaseMeshesFor(catalog->Level(built));
    }
    built = index;
    const auto i = static_cast<size_t>(index);
    const LevelData& L = catalog->Level(index);  // the file is parsed when first shown
    // A file that failed only now plays the built-in level, paths and all. The race controller
    // turns the path entries on after the environment, so they are right by then.
    if (catalog->FellBack(index) && !builtInPaths[i]) {
      EmptyPaths(gasPaths[i], aiPaths[i]);
      FillGasPath(L, gasPaths[i]);
      FillOpponentPaths(L, aiPaths[i]);
      builtInPaths[i] = true;
    }
    if (auto* look = environments[i]->GetComponent<LevelLook>()) look->level = L;
    std::vector<eng::GameObject*> bonus = FillEnvironment(L, environments[i]);
    if (bonusShown) bonusShown(bonus);
  }
};

void LevelOnDemand::OnEnable() {
  if (shelf) shelf->Show(index);
}

BuiltLevel BuildLevel(const LevelData& L, int index, eng::Transform* envParent,
                      eng::Transform* gasParent, eng::Transform* aiParent,
                      const std::vector<game::AIPathFollower*>& opponents) {
  BuiltLevel out;
  const std::string n = std::to_string(index + 1);
  out.environment = MakeEnvironment(L, n, envParent);
  out.bonusObjects = FillEnvironment(L, out.environment);
  BuildPaths(L, n, gasParent, aiParent, opponents, out);
  return out;
}

BuiltLevels BuildLevels(const std::vector<LevelData>& levels, eng::Transform* envParent,
                        eng::Transform* gasParent, eng::Transform* aiParent,
                        const std::vector<game::AIPathFollower*>& opponents) {
  BuiltLevels out;
  for (size_t i = 0; i < levels.size(); ++i) {
    BuiltLevel b =
        BuildLevel(levels[i], static_cast<int>(i), envParent, gasParent, aiParent, opponents);
    out.environments.push_back(b.environment);
    out.gasPaths.push_back(b.gasPath);
    out.aiPaths.push_back(b.aiPaths);
    out.extraReward.insert(out.extraReward.end(), b.bonusObjects.begin(), b.bonusObjects.end());
  }
  return out;
}

BuiltLevels BuildLevelsOnDemand(
    std::shared_ptr<LevelCatalog> catalog, eng::Transform* envParent, eng::Transform* gasParent,
    eng::Transform* aiParent, const std::vector<game::AIPathFollower*>& opponents,
    std::function<void(const std::vector<eng::GameObject*>&)> bonusShown) {
  auto shelf = std::make_shared<LevelShelf>();
  shelf->catalog = std::move(catalog);
  shelf->bonusShown = std::move(bonusShown);
  BuiltLevels out;
  for (int i = 0; i < shelf->catalog->size(); ++i) {
    const std::string n = std::to_string(i + 1);
    BuiltLevel b;
    // Made inactive, so only the level that is shown builds its objects.
    b.environment = eng::CreateGameObject("Level_" + n + "_Environment", envParent);
    b.environment->SetActive(false);
    auto* demand = b.environment->AddComponent<LevelOnDemand>();
    demand->shelf = shelf;
    demand->index = i;
    b.environment->AddComponent<LevelLook>();  // given its level when shown
    BuildPaths(shelf->catalog->Paths(i), n, gasParent, aiParent, opponents, b);
    shelf->environments.push_back(b.environment);
    shelf->gasPaths.push_back(b.gasPath);
    shelf->aiPaths.push_back(b.aiPaths);
    shelf->builtInPaths.push_back(shelf->catalog->FellBack(i));
    out.environments.push_back(b.environment);
    out.gasPaths.push_back(b.gasPath);
    out.aiPaths.push_back(b.aiPaths);
  }
  return out;
}

BuiltLevels BuildLevelsOnDemand(
    const std::vector<LevelData>& levels, eng::Transform* envParent, eng::Transform* gasParent,
    eng::Transform* aiParent, const std::vector<game::AIPathFollower*>& opponents,
    std::function<void(const std::vector<eng::GameObject*>&)> bonusShown) {
  return BuildLevelsOnDemand(std::make_shared<LevelCatalog>(levels), envParent, gasParent, aiParent,
                             opponents, std::move(bonusShown));
}

}  // namespace content::levels
