/*
 * Turns a mesh into byte writes for one vertex buffer. LayoutFor places the attribute blocks from
 * the vertex count alone; WriteAttribute picks the array and its default, and WriteArray sends the
 * bytes through the caller's callback. IndicesToUpload does the matching job for the index buffer.
 */
#include "engine/render/mesh_upload.h"

#include <algorithm>

namespace eng {

// The blocks are the arrays' bytes as they stand.
static_assert(sizeof(Vec2) == 2 * sizeof(float) && sizeof(Vec3) == 3 * sizeof(float) &&
              sizeof(Vec4) == 4 * sizeof(float));

namespace {
// Vertices per default-fill run: small enough that the fill buffer never shows in a peak.
constexpr std::size_t kFillVertices = 1024;

template <typename T>
void WriteArray(const std::vector<T>& arr, std::size_t n, std::size_t offset, T fallback,
                const BufferWrite& write) {
  std::size_t own = std::min(arr.size(), n);
  if (own > 0) write(offset, arr.data(), own * sizeof(T));
  if (own == n) return;
  // One small run of defaults is reused: with n = 2500 and an empty array, fill holds 1024
  // elements and goes out as runs of 1024, 1024 and 452.
  std::vector<T> fill(std::min(kFillVertices, n - own), fallback);
  for (std::size_t i = own; i < n; i += fill.size()) {
    std::size_t count = std::min(fill.size(), n - i);
    write(offset + i * sizeof(T), fill.data(), count * sizeof(T));
  }
}
}  // namespace

// For 100 vertices the blocks start at bytes 0, 1200, 2400 and 3200, and the whole buffer takes
// 4800.
MeshBufferLayout LayoutFor(std::size_t vertexCount) {
  MeshBufferLayout l;
  l.components = {3, 3, 2, 4};
  std::size_t at = 0;
  for (int a = 0; a < kMeshAttributeCount; ++a) {
    l.offset[static_cast<std::size_t>(a)] = at;
    at += vertexCount * static_cast<std::size_t>(l.components[static_cast<std::size_t>(a)]) *
          sizeof(float);
  }
  l.bytes = at;
  return l;
}

void WriteAttribute(const Mesh& m, std::size_t n, MeshAttribute a, const BufferWrite& write) {
  std::size_t offset = LayoutFor(n).offset[static_cast<std::size_t>(a)];
  switch (a) {
    case MeshAttribute::Position:
      WriteArray(m.vertices, n, offset, Vec3(0.0f), write);
      break;
    case MeshAttribute::Normal:
      WriteArray(m.normals, n, offset, Vec3(0, 1, 0), write);
      break;
    case MeshAttribute::Uv:
      WriteArray(m.uv, n, offset, Vec2(0.0f), write);
      break;
    case MeshAttribute::Color:
      WriteArray(m.colors, n, offset, Vec4(1.0f), write);
      break;
  }
}

const std::vector<std::uint32_t>& IndicesToUpload(const Mesh& m,
                                                  std::vector<std::uint32_t>& scratch) {
  // Needs the position array still in place: once it has been given back n is 0, and each index
  // would be sent to vertex 0. The result may refer to scratch, so scratch must outlive its use.
  std::size_t n = m.vertices.size();
  bool inRange =
      std::all_of(m.indices.begin(), m.indices.end(), [n](std::uint32_t i) { return i < n; });
  if (inRange) return m.indices;
  scratch.clear();
  scratch.reserve(m.indices.size());
  for (std::uint32_t i : m.indices) scratch.push_back(i < n ? i : 0);
  return scratch;
}

}  // namespace eng
