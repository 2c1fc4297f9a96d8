// How a mesh goes into one GPU vertex buffer without an interleaved copy of it: each attribute is
// a tightly packed block (positions, normals, uvs, colours) written straight from the mesh's own
// array, and vertices an array lacks get its default from a small fill buffer. Kept free of GL so
// the byte layout can be checked without a context.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/mesh.h"

namespace eng {

struct MeshBufferLayout {
  std::array<int, kMeshAttributeCount> components{};      // floats per vertex
  std::array<std::size_t, kMeshAttributeCount> offset{};  // bytes from the buffer's start
  std::size_t bytes = 0;                                  // whole vertex buffer
};

MeshBufferLayout LayoutFor(std::size_t vertexCount);

// Calls write(offset, data, bytes) for every run that fills the attribute's block of a buffer laid
// out by LayoutFor(vertexCount): the mesh's array first, then default-filled runs of at most a few
// kilobytes for vertices past the array's end. Arrays longer than vertexCount are cut. The count
// is passed rather than read so the position array may already be given back.
using BufferWrite = std::function<void(std::size_t offset, const void* data, std::size_t bytes)>;
void WriteAttribute(const Mesh& m, std::size_t vertexCount, MeshAttribute a,
                    const BufferWrite& write);

// The index array to upload: the mesh's own when every index names a vertex, otherwise a copy in
// scratch with out-of-range indices sent to vertex 0 (the GPU would read past the buffer).
const std::vector<std::uint32_t>& IndicesToUpload(const Mesh& m,
                                                  std::vector<std::uint32_t>& scratch);

}  // namespace eng
