// What a camera's frame gathers besides meshes: blob shadows on the ground, camera-facing text,
// particles; and the order of transparent objects.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/harness.h"
#include "engine/render/frame.h"
#include "engine/render/render.h"

namespace {

using namespace eng;

// Globals, because the probe is a plain function with no fixture to write to.
const GameObject* g_probeSelf = nullptr;
int g_probeCalls = 0;
// Ground at y = 1 everywhere.
bool FlatGround(Vec3 from, float maxDistance, const GameObject* self, Vec3* point, Vec3* normal) {
  // Counted before the range check, so probes that find no ground count too.
  ++g_probeCalls;
  g_probeSelf = self;
  // On a miss the outputs are left unwritten. From y = 7 the ground is 6 away, from y = 40 it is
  // 39.
  if (from.y - 1.0f > maxDistance) return false;
  *point = Vec3(from.x, 1.0f, from.z);
  *normal = Vec3(0, 1, 0);
  return true;
}

// Each test adds its objects with another h.Build, then calls Gather and inspects the returned
// frame. The camera at (0, 5, -10) looks forward along +z and slightly down, so a larger z is
// farther away.
class GatherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    render::SetGroundProbe(FlatGround);
    g_probeCalls = 0;
    h.Build([&] {
      cam = CreateGameObject("Cam")->AddComponent<Camera>();
      cam->transform()->SetPosition(Vec3(0, 5, -10));
      cam->transform()->LookAt(Vec3(0, 1, 0));
    });
  }
  // The probe is set through a free function, not on the harness, so it has to be taken out again
  // after each test.
  void TearDown() override { render::SetGroundProbe(nullptr); }
  // Starts from an empty frame and returns it by value, so an earlier result can still be compared
  // after a later call. It does not step the engine.
  render::detail::CameraFrame Gather() {
    render::detail::CameraFrame f;
    builder.Build(h.engine(), cam, f, true, true);
    return f;
  }
  Harness h;
  Camera* cam = nullptr;
  render::detail::FrameBuilder builder;
};

TEST_F(GatherTest, BlobShadowsLieOnTheGroundAndFadeWithHeight) {
  GameObject *low = nullptr, *high = nullptr, *tooHigh = nullptr;
  h.Build([&] {
    low = CreateGameObject("Low");
    low->transform()->SetPosition(Vec3(0, 1.0f, 0));
    low->AddComponent<BlobShadow>();
    high = CreateGameObject("High");
    high->transform()->SetPosition(Vec3(2, 7.0f, 0));
    high->AddComponent<BlobShadow>();
    tooHigh = CreateGameObject("TooHigh");
    tooHigh->transform()->SetPosition(Vec3(-2, 40.0f, 0));
    tooHigh->AddComponent<BlobShadow>();
  });
  auto f = Gather();
  ASSERT_EQ(f.shadows.size(), 2u);
  // Three probes but two shadows: the object at y = 40 is asked about too, and its ground is out
  // of reach.
  EXPECT_EQ(g_probeCalls, 3);
  EXPECT_NE(g_probeSelf, nullptr) << "the probe is told whose shadow it is";
  // Picks the shadows out by x (low at 0, high at 2), so the test does not depend on the order
  // they were gathered in.
  const auto& a = f.shadows[0].posRadius.x == 0 ? f.shadows[0] : f.shadows[1];
  const auto& b = f.shadows[0].posRadius.x == 0 ? f.shadows[1] : f.shadows[0];
  EXPECT_NEAR(a.posRadius.y, 1.03f, 1e-4f) << "just above the ground";
  EXPECT_GT(a.normalOpacity.w, b.normalOpacity.w) << "higher objects cast fainter shadows";
  EXPECT_GT(a.posRadius.w, b.posRadius.w);
  // A disabled shadow is not gathered.
  low->GetComponent<BlobShadow>()->set_enabled(false);
  EXPECT_EQ(Gather().shadows.size(), 1u);
}

TEST_F(GatherTest, TextFacesTheCameraAndHidesBehindIt) {
  TextMesh* t = nullptr;
  h.Build([&] {
    auto* o = CreateGameObject("Name");
    o->transform()->SetPosition(Vec3(1, 3, 0));
    t = o->AddComponent<TextMesh>();
    t->text = "Racer";
    t->outline = false;
  });
  auto f = Gather();
  ASSERT_FALSE(f.textVerts.empty());
  EXPECT_EQ(f.textVerts.size() % 3, 0u);
  // Every vertex lies in the plane through the label facing the camera.
  float d0 = math::Dot(Vec3(1, 3, 0) - f.position, f.forward);
  // Facing the camera means equal depth along its forward axis, so each vertex must match the
  // label's own depth d0.
  for (const auto& v : f.textVerts) {
    ASSERT_NEAR(math::Dot(v.pos - f.position, f.forward), d0, 1e-3f);
  }
  // Centred on the label: as much text left of it as right.
  float lo = 1e9f, hi = -1e9f;
  for (const auto& v : f.textVerts) {
    float x = math::Dot(v.pos - Vec3(1, 3, 0), f.right);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  // lo and hi are signed offsets along the camera's right axis; centred text has them equal and
  // opposite, so they sum to zero.
  EXPECT_NEAR(lo + hi, 0.0f, 0.01f);
  EXPECT_GT(hi - lo, t->characterSize);
  // The outline adds four dark copies behind the text.
  t->outline = true;
  // f was gathered before the outline was turned on: the text itself plus four copies makes five
  // times its vertices.
  EXPECT_EQ(Gather().textVerts.size(), f.textVerts.size() * 5);
  t->transform()->SetPosition(Vec3(0, 5, -20));  // behind the camera
  EXPECT_TRUE(Gather().textVerts.empty());
}

// A shape that covers only a few pixels draws its coarser stand-in; a near or large one, and a
// mesh without a stand-in, draw as they are. A patch of small shapes goes by the size of its
// shapes and its nearest part, not by its whole bounds.
TEST_F(GatherTest, AFarSmallShapeDrawsItsCoarserStandIn) {
  Mesh* patch = Mesh::Create("patch");
  Mesh* patchFar = Mesh::Create("patch far");
  for (Mesh* m : {patch, patchFar}) {
    m->vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 2, 20}, {-20, 0, 20}};
    m->indices = {0, 1, 2, 0, 2, 3};
    m->MarkChanged();
  }
  patch->farStandIn = patchFar;
  patch->standInDetail = 1.2f;
  struct Case {
    const char* what;
    Mesh* mesh;
    float scale;
    float z;  // the camera is 10 m before z = 0, looking along +z
    const Mesh* drawn;
  };
  const Case cases[] = {
      {"near sphere", meshes::Sphere(), 1, 0, meshes::Sphere()},
      {"far sphere", meshes::Sphere(), 1, 150, meshes::Sphere()->farStandIn},
      {"far but large sphere", meshes::Sphere(), 20, 150, meshes::Sphere()},
      {"far capsule", meshes::Capsule(), 1, 150, meshes::Capsule()->farStandIn},
      {"far box, no stand-in", meshes::Box(), 1, 150, meshes::Box()},
      {"patch reaching close", patch, 1, 60, patch},
      {"patch all far", patch, 1, 300, patchFar},
  };
  Material* mat = Material::Create(ShaderKind::Lit, Vec4(1));
  std::vector<GameObject*> objects;
  h.Build([&] {
    for (const Case& c : cases) {
      auto* o = CreateGameObject(c.what);
      o->transform()->SetPosition(Vec3(0, 1, c.z));
      o->transform()->SetLocalScale(Vec3(c.scale));
      o->AddComponent<MeshRenderer>(c.mesh, mat);
      objects.push_back(o);
    }
  });
  for (size_t i = 0; i < objects.size(); ++i) {
    for (size_t j = 0; j < objects.size(); ++j) objects[j]->SetActive(i == j);
    auto f = Gather();
    ASSERT_EQ(f.opaque.size(), 1u) << cases[i].what;
    EXPECT_EQ(f.opaque[0].mesh, cases[i].drawn) << cases[i].what;
  }
  for (Mesh* m : {meshes::Sphere(), meshes::Capsule(), meshes::Cylinder(), meshes::Cone(),
                  meshes::Torus(), meshes::RoundedBox()}) {
    ASSERT_NE(m->farStandIn, nullptr) << m->name;
    EXPECT_LT(m->farStandIn->triangleCount(), m->triangleCount()) << m->name;
  }
}

TEST_F(GatherTest, TransparentBackToFrontAndParticlesByBlend) {
  Material* glass = Material::Create(ShaderKind::Transparent, Vec4(1, 1, 1, 0.5f));
  h.Build([&] {
    for (int i = 0; i < 3; ++i) {
      // Created nearest first, at z = 0, 5 and 10, so creation order alone would fail the
      // farthest-first check below.
      auto* o = CreateGameObject("Glass");
      o->transform()->SetPosition(Vec3(0, 1, static_cast<float>(i) * 5.0f));
      // Different meshes so that each is its own batch.
      Mesh* m = i == 0 ? meshes::Box() : (i == 1 ? meshes::Sphere() : meshes::Cylinder());
      o->AddComponent<MeshRenderer>(m, glass);
    }
    auto* fx = CreateGameObject("Fx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->loop = true;
    ps->rateOverTime = 60.0f;
    ps->blend = ParticleBlend::Additive;  // a fire
    ps->Play();
    auto* fx2 = CreateGameObject("Fx2");
    auto* ps2 = fx2->AddComponent<ParticleSystem>();
    // One burst of 60 at time zero, where the other system emits steadily at 60 a second.
    ps2->bursts = {{0.0f, 60}};
    ps2->blend = ParticleBlend::Alpha;  // a splash of water
    ps2->Play();
  });
  // Particles have to be emitted before the gather, or both sprite lists could be empty.
  h.Step(3);
  auto f = Gather();
  ASSERT_EQ(f.transparent.size(), 3u);
  EXPECT_EQ(f.transparent[0].mesh, meshes::Cylinder()) << "farthest first";
  EXPECT_EQ(f.transparent[2].mesh, meshes::Box());
  // The glass pieces are the only meshes here, so anything in the opaque list would be one of them
  // misfiled.
  EXPECT_TRUE(f.opaque.empty());
  EXPECT_FALSE(f.additive.empty()) << "fire glows";
  EXPECT_FALSE(f.alphaSprites.empty()) << "water is blended";
}

}  // namespace

// A balloon over open water: the water plane is far wider than the view and its centre lies
// behind the camera's look point, so depth alone would draw it over the balloon.
TEST_F(GatherTest, ASurfaceOfALowerQueueDrawsUnderNearerSeeThroughThings) {
  Material* water = Material::Create(ShaderKind::Transparent, Vec4(0.1f, 0.4f, 0.8f, 0.9f));
  water->renderQueue = -1;
  Material* skin = Material::Create(ShaderKind::Transparent, Vec4(1, 0.3f, 0.4f, 0.6f));
  h.Build([&] {
    auto* sea = CreateGameObject("Water");
    // Centre 4 m in front of the camera, the balloon 12 m.
    sea->transform()->SetPosition(Vec3(0, 0, -6));
    sea->transform()->SetLocalScale(Vec3(120, 1, 120));
    sea->AddComponent<MeshRenderer>(meshes::Plane(), water);
    auto* balloon = CreateGameObject("Balloon");
    balloon->transform()->SetPosition(Vec3(0, 2, 2));
    balloon->AddComponent<MeshRenderer>(meshes::Sphere(), skin);
    auto* bubble = CreateGameObject("Bubble");
    bubble->transform()->SetPosition(Vec3(0, 2, 30));
    bubble->AddComponent<MeshRenderer>(meshes::Box(), skin);
  });
  h.Step(1);
  auto f = Gather();
  ASSERT_EQ(f.transparent.size(), 3u);
  EXPECT_EQ(f.transparent[0].mesh, meshes::Plane()) << "the water first, though its centre is near";
  EXPECT_EQ(f.transparent[1].mesh, meshes::Box()) << "then the rest back to front";
  EXPECT_EQ(f.transparent[2].mesh, meshes::Sphere());
}

// The gloss rides with each instance to the shader; a non-finite one is dropped.
TEST_F(GatherTest, GlossReachesTheInstanceClamped) {
  struct Case {
    float gloss;
    float sent;
  };
  const Case cases[] = {{0.0f, 0.0f}, {0.7f, 0.7f}, {3.0f, 1.0f}, {NAN, 0.0f}};
  for (const Case& c : cases) {
    Material* m = Material::Create(ShaderKind::Lit, Vec4(1));
    m->gloss = c.gloss;
    GameObject* o = nullptr;
    h.Build([&] {
      o = CreateGameObject("Shiny");
      o->transform()->SetPosition(Vec3(0, 1, 0));
      o->AddComponent<MeshRenderer>(meshes::Sphere(), m);
    });
    h.Step(1);
    auto f = Gather();
    ASSERT_EQ(f.instances.size(), 1u);
    EXPECT_FLOAT_EQ(f.instances[0].emission.a, c.sent) << c.gloss;
    h.engine().Destroy(o);
    h.Step(1);
  }
}
