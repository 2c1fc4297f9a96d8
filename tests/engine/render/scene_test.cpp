// Meshes, materials, the shared Euler and matrix conventions, and what the null renderer culls
// and batches.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/harness.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "engine/render/render.h"

namespace {

using namespace eng;

struct PrimitiveCase {
  const char* name;
  Mesh* (*make)();
  Vec3 extents;
  bool convex;
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, WellFormedOutwardAndSized) {
  const PrimitiveCase& c = GetParam();
  Mesh* m = c.make();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m, c.make()) << "primitives are shared";
  ASSERT_FALSE(m->indices.empty());
  ASSERT_EQ(m->indices.size() % 3, 0u);
  ASSERT_EQ(m->normals.size(), m->vertices.size());
  ASSERT_EQ(m->uv.size(), m->vertices.size());
  for (auto i : m->indices) ASSERT_LT(i, m->vertices.size());
  for (const Vec3& n : m->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
  Vec3 e = m->boundsExtents();
  EXPECT_NEAR(e.x, c.extents.x, 1e-3f);
  EXPECT_NEAR(e.y, c.extents.y, 1e-3f);
  EXPECT_NEAR(e.z, c.extents.z, 1e-3f);
  // Every real triangle turns so that its cross product points away from the centre (what the
  // renderer's back-face culling relies on).
  int inward = 0;
  for (size_t i = 0; i < m->indices.size(); i += 3) {
    Vec3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]],
         d = m->vertices[m->indices[i + 2]];
    Vec3 n = glm::cross(b - a, d - a);
    if (glm::length(n) < 1e-7f) continue;
    Vec3 centroid = (a + b + d) / 3.0f;
    Vec3 avgNormal =
        m->normals[m->indices[i]] + m->normals[m->indices[i + 1]] + m->normals[m->indices[i + 2]];
    Vec3 out = c.convex ? centroid - m->boundsCenter() : avgNormal;
    if (glm::dot(n, out) <= 0) ++inward;
  }
  EXPECT_EQ(inward, 0);
}

INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveTest,
    ::testing::Values(PrimitiveCase{"Box", meshes::Box, Vec3(0.5f), true},
                      PrimitiveCase{"Sphere", meshes::Sphere, Vec3(0.5f), true},
                      PrimitiveCase{"Capsule", meshes::Capsule, Vec3(0.5f, 1.0f, 0.5f), true},
                      PrimitiveCase{"Cylinder", meshes::Cylinder, Vec3(0.5f, 1.0f, 0.5f), true},
                      PrimitiveCase{"Cone", meshes::Cone, Vec3(0.5f, 0.5f, 0.5f), true},
                      PrimitiveCase{"Plane", meshes::Plane, Vec3(5.0f, 0.0f, 5.0f), false},
                      PrimitiveCase{"Quad", meshes::Quad, Vec3(0.5f, 0.5f, 0.0f), false},
                      PrimitiveCase{"Torus", meshes::Torus, Vec3(0.65f, 0.15f, 0.65f), false},
                      PrimitiveCase{"RoundedBox", meshes::RoundedBox, Vec3(0.5f), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaterialTest, InstanceCopiesAndSharedStaysShared) {
  Harness h;
  Material* shared = Material::Create(ShaderKind::Lit, Vec4(1, 0, 0, 1), "Red");
  MeshRenderer *a = nullptr, *b = nullptr;
  h.Build([&] {
    a = CreateGameObject("A")->AddComponent<MeshRenderer>(meshes::Box(), shared);
    b = CreateGameObject("B")->AddComponent<MeshRenderer>(meshes::Box(), shared);
  });
  a->material()->color = Vec4(0, 1, 0, 1);
  a->material()->SetTextureOffset("_MainTex", Vec2(0.25f, 0.5f));
  EXPECT_EQ(a->material(), a->material()) << "one instance per renderer";
  EXPECT_EQ(shared->color, Vec4(1, 0, 0, 1));
  EXPECT_EQ(b->drawnMaterial(), shared);
  EXPECT_EQ(a->drawnMaterial()->GetTextureOffset("_MainTex"), Vec2(0.25f, 0.5f));
  EXPECT_EQ(shared->GetTextureOffset("_MainTex"), Vec2(0.0f));
  // Editing the shared one reaches every renderer without an instance.
  shared->color = Vec4(0, 0, 1, 1);
  EXPECT_EQ(b->drawnMaterial()->color, Vec4(0, 0, 1, 1));
  EXPECT_EQ(a->drawnMaterial()->color, Vec4(0, 1, 0, 1));
}

TEST(MaterialTest, NamedPropertiesAndBadValues) {
  Material* m = Material::Create();
  EXPECT_EQ(m->GetFloat("_Rotation"), 0.0f);
  m->SetFloat("_Rotation", 42.5f);
  EXPECT_EQ(m->GetFloat("_Rotation"), 42.5f);
  m->SetFloat("_Rotation", std::nanf(""));
  EXPECT_EQ(m->GetFloat("_Rotation"), 42.5f) << "NaN is refused, old value kept";
  m->SetTextureOffset("_MainTex", Vec2(INFINITY, 0));
  EXPECT_EQ(m->mainTextureOffset(), Vec2(0.0f));
  m->SetTextureOffset("_DetailTex", Vec2(1, 2));
  EXPECT_EQ(m->GetTextureOffset("_DetailTex"), Vec2(1, 2));
  EXPECT_EQ(m->mainTextureOffset(), Vec2(0.0f));
}

TEST(MaterialTest, SkyMaterialCarriesItsColours) {
  sky::Colors c;
  c.zenith = Vec4(0.1f, 0.2f, 0.3f, 1);
  c.clouds = 0.8f;
  Material* m = sky::Create(c, "Sky_Test");
  EXPECT_EQ(m->shader, ShaderKind::Sky);
  EXPECT_EQ(m->name, "Sky_Test");
  EXPECT_EQ(m->GetColor("_SkyTint"), c.zenith);
  EXPECT_EQ(m->GetColor("_HorizonColor"), c.horizon);
  EXPECT_FLOAT_EQ(m->GetFloat("_CloudAmount"), 0.8f);
  EXPECT_TRUE(m->HasProperty("_Rotation"));
}

// A box rotated 90 degrees about y in the scene is where a ray test finds it, and where the
// renderer's bounds and the camera put it.
TEST(ConventionsTest, RotatedBoxAgreesAcrossPhysicsAndRendering) {
  Harness h;
  InstallPhysics(h.engine());
  GameObject* box = nullptr;
  Camera* cam = nullptr;
  h.Build([&] {
    box = CreateGameObject("Long");
    box->transform()->SetPosition(Vec3(0, 0, 10));
    box->transform()->SetEulerAngles(Vec3(0, 90, 0));
    box->transform()->SetLocalScale(Vec3(4, 1, 1));  // 4 m along its own x
    box->AddComponent<BoxCollider>();
    box->AddComponent<MeshRenderer>(meshes::Box(), Material::Create());
    cam = CreateGameObject("Cam")->AddComponent<Camera>();
  });
  h.Step(2);
  // Yaw 90 turns local +x onto world -z: the box is long along z.
  RaycastHit hit;
  ASSERT_TRUE(physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), &hit, 50.0f));
  EXPECT_NEAR(hit.point.z, 8.0f, 1e-3f);
  ASSERT_TRUE(physics::Raycast(Vec3(-10, 0, 11.5f), Vec3(1, 0, 0), &hit, 50.0f));
  EXPECT_NEAR(hit.point.x, -0.5f, 1e-3f);
  EXPECT_FALSE(physics::Raycast(Vec3(-10, 0, 12.5f), Vec3(1, 0, 0), nullptr, 50.0f));

  auto* r = box->GetComponent<MeshRenderer>();
  Vec3 e = r->boundsExtents();
  EXPECT_NEAR(e.x, 0.5f, 1e-4f);
  EXPECT_NEAR(e.z, 2.0f, 1e-4f);
  Vec3 corner = box->transform()->TransformPoint(Vec3(0.5f, 0, 0));
  EXPECT_NEAR(corner.z, 8.0f, 1e-4f);
  // The camera at the origin sees the face the ray hit dead centre, 8 m away.
  Vec3 v = cam->WorldToViewportPoint(hit.point);
  EXPECT_NEAR(v.y, 0.5f, 1e-4f);
  Vec3 front = cam->WorldToViewportPoint(Vec3(0, 0, 8));
  EXPECT_NEAR(front.x, 0.5f, 1e-4f);
  EXPECT_NEAR(front.z, 8.0f, 1e-4f);
}

TEST(NullRendererTest, CullsOffscreenAndBatchesSharedMeshes) {
  Harness h;
  auto* renderer = render::InstallRenderer(h.engine(), false);
  h.Build([&] {
    auto* cam = CreateGameObject("Cam")->AddComponent<Camera>();
    cam->gameObject()->SetTag("MainCamera");
    for (int i = 0; i < 200; ++i) {
      auto* o = CreateGameObject("Box");
      // Every other box behind the camera.
      float z = (i % 2 == 0 ? 1.0f : -1.0f) * (5.0f + static_cast<float>(i % 20));
      o->transform()->SetPosition(Vec3(static_cast<float>(i % 3 - 1) * 0.5f, 0, z));
      auto* mr = o->AddComponent<MeshRenderer>(meshes::Box(), Material::Create());
      mr->material()->color = Vec4(static_cast<float>(i % 5) / 5.0f, 0.5f, 0.5f, 1);
    }
    auto* s = CreateGameObject("Sphere");
    s->transform()->SetPosition(Vec3(0, 0, 10));
    s->AddComponent<MeshRenderer>(meshes::Sphere(), Material::Create());
  });
  h.Step(1);
  const auto& st = renderer->stats();
  EXPECT_EQ(st.cameras, 1);
  EXPECT_EQ(st.visibleRenderers, 101);
  EXPECT_EQ(st.culledRenderers, 100);
  // Colours differ per renderer but boxes still share one call; the sphere is a second.
  EXPECT_EQ(st.drawCalls, 2);
  EXPECT_FALSE(renderer->drawsPixels());
}

}  // namespace

namespace {

// A lazy texture is made once, when its pixels are first read; an update before that replaces
// the maker; a maker that makes textures of its own does not disturb the registry.
TEST(TextureTest, LazyPicturesAreMadeOnFirstReadOnly) {
  auto solid = [](std::uint8_t v) {
    render::Image im;
    im.width = im.height = 2;
    im.rgba.assign(16, v);
    return im;
  };
  int makes = 0;
  const render::TextureId lazy = render::CreateLazyTexture([&] {
    ++makes;
    render::CreateTexture(solid(1));  // grows the registry while it is being read
    return solid(9);
  });
  EXPECT_FALSE(render::TextureMade(lazy));
  EXPECT_EQ(render::TextureVersion(lazy), 1u) << "known to the renderer before it is made";
  EXPECT_EQ(makes, 0);
  const render::Image* im = render::GetImage(lazy);
  ASSERT_NE(im, nullptr);
  EXPECT_EQ(im->rgba[0], 9);
  EXPECT_TRUE(render::TextureMade(lazy));
  render::GetImage(lazy);
  EXPECT_EQ(makes, 1);

  const render::TextureId replaced = render::CreateLazyTexture([&] {
    ++makes;
    return solid(5);
  });
  render::UpdateTexture(replaced, solid(7));
  EXPECT_TRUE(render::TextureMade(replaced));
  EXPECT_EQ(render::GetImage(replaced)->rgba[0], 7);
  EXPECT_EQ(makes, 1) << "an update before the first read replaces the maker";
  EXPECT_FALSE(render::TextureMade(static_cast<render::TextureId>(render::TextureCount())));
  EXPECT_TRUE(render::TextureMade(0));
}

}  // namespace
