// Triangle meshes and the procedural primitives. Primitives are made once and shared; meshes
// live until the process ends (like assets), so a pointer to one never dangles.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

// A mesh's vertex arrays in the order a GPU renderer lays them out (its attribute locations).
enum class MeshAttribute { Position = 0, Normal = 1, Uv = 2, Color = 3 };
inline constexpr int kMeshAttributeCount = 4;

class Mesh {
 public:
  // A new empty mesh that lives until the process ends.
  static Mesh* Create(std::string name = "");

  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  // Per-vertex colour multiplied with the material colour; empty means white.
  std::vector<Vec4> colors;
  std::vector<std::uint32_t> indices;  // triangles, Cross(b - a, c - a) pointing outwards

  // A mesh built once and then only drawn (a level's ground and decorations): once a GPU renderer
  // has uploaded it, the arrays give their memory back and only the GPU copy stays, with the
  // bounds. Refilling the arrays and MarkChanged uploads it again. Headless runs keep the arrays.
  bool gpuOnly = false;

  // A coarser mesh of the same shape, drawn instead where this one's shapes cover only a few
  // pixels (kStandInBelow): there the finer one costs a software renderer its triangles and shows
  // nothing more. The primitives have one; a mesh without draws as it is.
  const Mesh* farStandIn = nullptr;
  // The size of those shapes (the radius round one, mesh units) for a mesh made of many small
  // ones (a patch of trees); 0: the whole mesh is one shape, its bounds tell.
  float standInDetail = 0.0f;

  // Call after editing the arrays: recomputes bounds and tells the renderer to upload again.
  void MarkChanged();
  // Whether there is nothing to draw (no triangles in the arrays, nor on the GPU alone).
  bool empty() const { return indices.empty() && !arraysOnGpu_; }
  // For a GPU renderer that has just uploaded this version: a gpuOnly mesh gives back its arrays.
  void Uploaded() const;
  // For a GPU renderer that has just copied one vertex array of a gpuOnly mesh: gives it back at
  // once, so the arrays and the GPU copy are never both whole in memory. Uploaded() must follow.
  void UploadedArray(MeshAttribute a) const;
  // Whether the arrays were given back after an upload (only the GPU copy holds this version).
  bool arraysGivenBack() const { return arraysOnGpu_; }
  // Computes smooth normals from the triangles.
  void RecalculateNormals();
  Vec3 boundsCenter() const { return boundsCenter_; }
  Vec3 boundsExtents() const { return boundsExtents_; }
  std::uint32_t version() const { return version_; }
  std::uint32_t id() const { return id_; }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }

 private:
  Vec3 boundsCenter_{0.0f};
  Vec3 boundsExtents_{0.0f};
  std::uint32_t version_ = 0;
  std::uint32_t id_ = 0;
  bool arraysOnGpu_ = false;   // the arrays were given back after the upload of this version
  bool hadTriangles_ = false;  // at the last MarkChanged
  bool emptiedQueued_ = false;
  friend std::vector<std::uint32_t> TakeEmptiedMeshes();
};

std::vector<std::uint32_t> TakeEmptiedMeshes();

// Ids of meshes emptied (MarkChanged with no triangles) since the last call, so a GPU renderer can
// free their buffers without waiting to draw them again (a released level is never drawn again).
std::vector<std::uint32_t> TakeEmptiedMeshes();

// A GPU renderer lost its copies of every mesh (a lost or reset GL context): it uploads each one
// again, and each refill registered below runs first, because a gpuOnly mesh that gave its arrays
// back has nothing left to upload from. Returns how many refills ran.
int GpuCopiesLost();
// Registers what fills gpuOnly meshes again after GpuCopiesLost (the maker of a level's look);
// it must refill the arrays and call MarkChanged on each mesh that gave them back.
void OnGpuCopiesLost(std::function<void()> refill);

// Where a mesh's shapes, seen from a camera, have a radius under this share of half the view's
// height (about 12 pixels of a 960-pixel-high window) even at their nearest, its far stand-in is
// drawn.
inline constexpr float kStandInBelow = 0.025f;

// Shared primitives, all centred on the origin, sized like the default colliders.
namespace meshes {
Mesh* Box();         // 1 x 1 x 1
Mesh* Sphere();      // diameter 1, low-poly
Mesh* Capsule();     // diameter 1, height 2 along y
Mesh* Cylinder();    // diameter 1, height 2 along y
Mesh* Cone();        // base diameter 1 at y = -0.5, apex at y = 0.5
Mesh* Plane();       // 10 x 10 in x-z, facing +y
Mesh* Quad();        // 1 x 1 in x-y, facing -z (towards a camera looking along +z)
Mesh* Torus();       // ring radius 0.5, tube radius 0.15, in x-z
Mesh* RoundedBox();  // 1 x 1 x 1 with rounded edges (radius 0.15)
// Not shared: a new mesh each call.
Mesh* MakeTorus(float ringRadius, float tubeRadius, int ringSegments = 24, int tubeSegments = 10);
Mesh* MakeRoundedBox(Vec3 size, float radius, int segments = 3);
Mesh* MakeSphere(float radius, int slices, int stacks);
Mesh* MakeCapsule(int capRings, int segments);  // diameter 1, height 2 along y
}  // namespace meshes

}  // namespace eng
