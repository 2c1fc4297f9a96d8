// A mesh renderer's world bounds, kept between frames, follow every change that moves them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/harness.h"
#include "engine/render/render.h"

namespace {

using namespace eng;

// Compared within 1e-5, since a quarter turn worked out in floats need not come out exact; `what`
// names the failing case.
void ExpectVec(Vec3 a, Vec3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(MeshRendererBounds, FollowTransformParentAndMeshChanges) {
  Harness h;
  GameObject* parent = nullptr;
  MeshRenderer* r = nullptr;
  Mesh* own = nullptr;
  h.Build([&] {
    parent = CreateGameObject("Parent");
    GameObject* o = CreateGameObject("Box", parent->transform());
    // A private copy of the box: a later case doubles these vertices in place, and the shared box
    // must keep its size for the last case.
    own = Mesh::Create("own");
    const Mesh* box = meshes::Box();
    own->vertices = box->vertices;
    own->normals = box->normals;
    own->indices = box->indices;
    own->MarkChanged();
    r = o->AddComponent<MeshRenderer>(own, nullptr);
  });
  struct Case {
    const char* what;
    std::function<void()> change;
    Vec3 center, extents;
  };
  // The cases build on each other, so their order matters: each change stays in force, and the
  // expected values are world-space totals. The box at x = 1 under a parent moved to 10 sits at
  // 11, and doubling the parent's x scale makes that 10 + 2 * 1 = 12.
  const Case cases[] = {
      {"as made", [] {}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
      {"read again, unchanged", [] {}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
      {"moved",
       [&] {
         r->transform()->SetPosition({1, 2, 3});
       },
       {1, 2, 3},
       {0.5f, 0.5f, 0.5f}},
      {"parent moved",
       [&] {
         parent->transform()->SetPosition({10, 0, 0});
       },
       {11, 2, 3},
       {0.5f, 0.5f, 0.5f}},
      {"parent scaled",
       [&] {
         parent->transform()->SetLocalScale({2, 1, 1});
       },
       {12, 2, 3},
       {1.0f, 0.5f, 0.5f}},
      {"turned a quarter",
       [&] {
         // The doubled scale is expected to stay on the box's own x, which the turn lays along
         // world z, so the 1.0 extent moves from x to z.
         r->transform()->SetLocalEulerAngles({0, 90, 0});
       },
       {12, 2, 3},
       {0.5f, 0.5f, 1.0f}},
      {"mesh edited in place",
       [&] {
         for (Vec3& v : own->vertices) v *= 2.0f;
         // The vertices are written directly, so this call is what announces the edit.
         own->MarkChanged();
       },
       {12, 2, 3},
       {1.0f, 1.0f, 2.0f}},
      {"another mesh", [&] { r->mesh = meshes::Box(); }, {12, 2, 3}, {0.5f, 0.5f, 1.0f}},
  };
  for (const Case& c : cases) {
    c.change();
    h.Step(1);
    ExpectVec(r->boundsCenter(), c.center, c.what);
    ExpectVec(r->boundsExtents(), c.extents, c.what);
  }
}

}  // namespace
