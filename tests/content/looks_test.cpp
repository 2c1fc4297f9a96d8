// Looks are shared: the same look is one material, scene reloads make no new materials or
// textures, and the ground's surface pattern keeps its size on pieces of any size.
#include "content/looks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/effects.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_loader.h"
#include "content/scenes.h"
#include "engine/core/harness.h"
#include "engine/platform/test_host.h"
#include "engine/render/components.h"
#include "engine/render/mesh.h"
#include "game/context.h"
#include "game/flow/play_area.h"

namespace {

using eng::ShaderKind;
using eng::Vec2;
using eng::Vec4;
namespace looks = content::looks;

TEST(SharedLooks, OneMaterialPerLook) {
  const Vec4 red{0.9f, 0.2f, 0.2f, 1.0f};
  eng::Material* base = looks::Shared(red);
  EXPECT_EQ(looks::Shared(red), base);
  // A difference below what 8 bits per channel can show is the same look.
  EXPECT_EQ(looks::Shared(red + Vec4(0.0005f, 0, 0, 0)), base);
  EXPECT_EQ(base->color, red);
  EXPECT_EQ(base->shader, ShaderKind::Lit);

  struct Case {
    const char* what;
    eng::Material* m;
  };
  const Case differs[] = {
      {"colour", looks::Shared({0.2f, 0.9f, 0.2f, 1.0f})},
      {"alpha", looks::Shared({0.9f, 0.2f, 0.2f, 0.5f})},
      {"shader", looks::Shared(red, ShaderKind::Transparent)},
      {"texture", looks::Shared(red, ShaderKind::Lit, looks::GrassTexture())},
      {"texture scale", looks::Shared(red, ShaderKind::Lit, looks::GrassTexture(), Vec2(2.0f))},
  };
  for (const Case& c : differs) {
    EXPECT_NE(c.m, base) << c.what;
    EXPECT_EQ(looks::Shared(c.m->color, c.m->shader, c.m->texture, c.m->textureScale), c.m)
        << c.what;
  }
  EXPECT_EQ(differs[4].m->textureScale, Vec2(2.0f));
  EXPECT_EQ(differs[3].m->texture, looks::GrassTexture());
}

TEST(SharedLooks, SurfaceTexturesAreMadeOnceAndRepeat) {
  const eng::render::TextureId ids[] = {looks::GrassTexture(), looks::TrackTexture(),
                                        looks::RockTexture(), looks::WaterTexture()};
  const std::size_t count = eng::render::TextureCount();
  for (eng::render::TextureId id : ids) {
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(eng::render::TextureRepeat(id));
    ASSERT_NE(eng::render::GetImage(id), nullptr);
  }
  EXPECT_EQ(looks::GrassTexture(), ids[0]);
  EXPECT_EQ(looks::WaterTexture(), ids[3]);
  EXPECT_EQ(eng::render::TextureCount(), count);
  // Seamless: the first and last columns of the water differ no more than neighbours do.
  const eng::render::Image& w = *eng::render::GetImage(ids[3]);
  for (int y = 0; y < w.height; y += 16) {
    const auto px = [&](int x) { return w.rgba[(static_cast<size_t>(y) * w.width + x) * 4]; };
    EXPECT_LE(std::abs(px(0) - px(w.width - 1)), 24) << "row " << y;
  }
}

// The play scene reloads after every race; what it builds must not pile up.
TEST(SharedLooks, ReloadingThePlaySceneMakesNoNewMaterialsOrTextures) {
  eng::platform::TestHost host([](eng::Engine& e) { content::RegisterScenes(e); });
  host.LoadScene(content::kPlaySceneIndex);
  host.Step(3);
  ASSERT_NE(game::Ctx().area.get(), nullptr);
  const std::size_t materials = eng::Material::Count();
  const std::size_t textures = eng::render::TextureCount();
  const std::size_t renderers = eng::FindObjectsOfType<eng::MeshRenderer>().size();
  ASSERT_GT(renderers, 50u);
  for (int i = 0; i < 3; ++i) {
    // What the restart button does after a race.
    game::Ctx().area.get()->BT_Restart_Game();
    host.Step(3);
    ASSERT_NE(game::Ctx().area.get(), nullptr);
    EXPECT_EQ(eng::Material::Count(), materials) << "reload " << i + 1;
    EXPECT_EQ(eng::render::TextureCount(), textures) << "reload " << i + 1;
    EXPECT_EQ(eng::FindObjectsOfType<eng::MeshRenderer>().size(), renderers) << "reload " << i + 1;
  }
}

// The ground of a real level: textured surfaces, a pattern of one size in metres everywhere,
// and kerbs standing proud of the track so the two never fight for depth.
TEST(GroundLook, TexturedSurfacesKeepTheirPatternSize) {
  eng::Harness h;
  auto levels = content::levels::LoadGameLevels(1);
  ASSERT_FALSE(levels.empty());
  h.Build([&] {
    eng::GameObject* env = eng::CreateGameObject("Env");
    eng::GameObject* gas = eng::CreateGameObject("Gas");
    eng::GameObject* ai = eng::CreateGameObject("AI");
    content::levels::BuildLevel(levels[0], 0, env->transform(), gas->transform(), ai->transform(),
                                {});
  });
  struct Surface {
    const char* name;
    bool textured;
  };
  const Surface surfaces[] = {{"Track", true}, {"Sides", true}, {"Kerbs", false}};
  for (const Surface& s : surfaces) {
    eng::GameObject* g = eng::Find(s.name);
    ASSERT_NE(g, nullptr) << s.name;
    auto* r = g->GetComponent<eng::MeshRenderer>();
    ASSERT_NE(r, nullptr) << s.name;
    EXPECT_EQ(r->sharedMaterial->texture != 0, s.textured) << s.name;
    ASSERT_FALSE(r->mesh->indices.empty()) << s.name;
  }
  // Along any upward face of the track, texture coordinates change at one rate per metre,
  // however long or wide the piece is.
  const eng::Mesh& track = *eng::Find("Track")->GetComponent<eng::MeshRenderer>()->mesh;
  float rate = 0.0f;
  int checked = 0;
  for (size_t i = 0; i + 1 < track.vertices.size(); ++i) {
    if (track.normals[i].y < 0.99f || track.normals[i + 1].y < 0.99f) continue;
    const eng::Vec3 d = track.vertices[i + 1] - track.vertices[i];
    const float metres = std::hypot(d.x, d.z);
    if (metres < 0.5f || std::abs(d.y) > 1e-4f) continue;
    const float r = glm::length(track.uv[i + 1] - track.uv[i]) / metres;
    if (checked++ == 0) rate = r;
    EXPECT_NEAR(r, rate, 1e-3f) << "vertex " << i;
  }
  EXPECT_GT(checked, 4);
  EXPECT_GT(rate, 0.1f);
  EXPECT_LT(rate, 1.0f);
  // The kerbs' lowest point is above the track top they lie on.
  const eng::Mesh& kerbs = *eng::Find("Kerbs")->GetComponent<eng::MeshRenderer>()->mesh;
  float lowest = 1e9f;
  for (const eng::Vec3& v : kerbs.vertices) lowest = std::min(lowest, v.y);
  EXPECT_GT(lowest, content::levels::kSurfaceY + 1e-3f);
}

}  // namespace
