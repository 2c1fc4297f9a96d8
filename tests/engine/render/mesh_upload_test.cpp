// A mesh written attribute by attribute into its vertex buffer holds, vertex for vertex, what the
// mesh holds (with defaults where an array is short), and a gpuOnly mesh gives its arrays back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/mesh_upload.h"

namespace {

using namespace eng;

// What a vertex buffer holds after every write of every attribute.
std::vector<float> Upload(const Mesh& m, int* writes = nullptr) {
  const size_t n = m.vertices.size();
  MeshBufferLayout l = LayoutFor(n);
  std::vector<unsigned char> buf(l.bytes, 0xAB);  // a pattern no float written here has
  int count = 0;
  for (int a = 0; a < kMeshAttributeCount; ++a) {
    WriteAttribute(m, n, static_cast<MeshAttribute>(a),
                   [&](size_t offset, const void* data, size_t bytes) {
                     ASSERT_GT(bytes, 0u) << "empty writes are wasted driver calls";
                     ASSERT_LE(offset + bytes, buf.size());
                     std::memcpy(buf.data() + offset, data, bytes);
                     ++count;
                   });
  }
  if (writes) *writes = count;
  std::vector<float> out(l.bytes / sizeof(float));
  if (l.bytes > 0) std::memcpy(out.data(), buf.data(), l.bytes);
  return out;
}

// The values the shader must see for vertex i, attribute by attribute.
std::vector<float> Expected(const Mesh& m, size_t i) {
  Vec3 p = m.vertices[i];
  Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
  Vec2 uv = i < m.uv.size() ? m.uv[i] : Vec2(0.0f);
  Vec4 c = i < m.colors.size() ? m.colors[i] : Vec4(1.0f);
  return {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
}

std::vector<float> Read(const std::vector<float>& buf, size_t n, size_t i) {
  MeshBufferLayout l = LayoutFor(n);
  std::vector<float> v;
  for (int a = 0; a < kMeshAttributeCount; ++a) {
    size_t at = l.offset[static_cast<size_t>(a)] / sizeof(float) +
                i * static_cast<size_t>(l.components[static_cast<size_t>(a)]);
    for (int k = 0; k < l.components[static_cast<size_t>(a)]; ++k)
      v.push_back(buf[at + static_cast<size_t>(k)]);
  }
  return v;
}

Mesh* Filled(size_t n, size_t normals, size_t uvs, size_t colors) {
  Mesh* m = Mesh::Create("upload");
  for (size_t i = 0; i < n; ++i) m->vertices.push_back(Vec3(float(i), float(i) * 2, -float(i)));
  for (size_t i = 0; i < normals; ++i) m->normals.push_back(Vec3(1, 0, float(i)));
  for (size_t i = 0; i < uvs; ++i) m->uv.push_back(Vec2(0.5f, float(i)));
  for (size_t i = 0; i < colors; ++i) m->colors.push_back(Vec4(0.25f, 0.5f, float(i), 0.75f));
  for (size_t i = 0; i + 2 < n; i += 3)
    m->indices.insert(m->indices.end(), {uint32_t(i), uint32_t(i + 1), uint32_t(i + 2)});
  return m;
}

TEST(MeshUpload, EveryVertexHoldsItsOwnValuesOrTheDefaults) {
  struct Case {
    std::string name;
    size_t n, normals, uvs, colors;
  };
  const Case cases[] = {
      {"all arrays full", 9, 9, 9, 9},
      {"no normals, uvs or colours", 6, 0, 0, 0},
      {"arrays cut short", 12, 5, 1, 11},
      {"arrays longer than the vertices", 3, 7, 4, 5},
      // Longer than one fill run, so the defaults come in several writes at the right offsets.
      {"defaults over several runs", 5000, 2500, 0, 1},
      {"no vertices", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh* m = Filled(c.n, c.normals, c.uvs, c.colors);
    std::vector<float> buf = Upload(*m);
    ASSERT_EQ(buf.size(), c.n * 12);
    for (size_t i = 0; i < c.n; ++i) {
      ASSERT_EQ(Read(buf, c.n, i), Expected(*m, i)) << "vertex " << i;
    }
  }
}

TEST(MeshUpload, LargeMeshesAreWrittenInFewRunsFromTheirOwnArrays) {
  // A full mesh is one write per attribute: nothing is copied on the way.
  int writes = 0;
  Upload(*Filled(100000, 100000, 100000, 100000), &writes);
  EXPECT_EQ(writes, kMeshAttributeCount);
}

TEST(MeshUpload, IndicesPastTheVerticesGoToVertexZero) {
  Mesh* ok = Filled(6, 6, 6, 6);
  std::vector<uint32_t> scratch;
  // In range: the mesh's own array, no copy.
  EXPECT_EQ(&IndicesToUpload(*ok, scratch), &ok->indices);

  Mesh* bad = Filled(6, 6, 6, 6);
  bad->indices = {0, 1, 6, 5, 4000000000u, 2};
  const std::vector<uint32_t>& idx = IndicesToUpload(*bad, scratch);
  EXPECT_EQ(idx, (std::vector<uint32_t>{0, 1, 0, 5, 0, 2}));
  EXPECT_EQ(bad->indices[2], 6u) << "the mesh itself is left as it was";
}

TEST(MeshUpload, GpuOnlyMeshGivesEachArrayBackOnceCopied) {
  Mesh* m = Filled(9, 9, 9, 9);
  m->gpuOnly = true;
  m->MarkChanged();
  m->UploadedArray(MeshAttribute::Position);
  m->UploadedArray(MeshAttribute::Color);
  EXPECT_TRUE(m->vertices.empty());
  EXPECT_TRUE(m->colors.empty());
  EXPECT_EQ(m->normals.size(), 9u) << "arrays not yet copied stay";
  m->Uploaded();
  EXPECT_TRUE(m->normals.empty() && m->uv.empty() && m->indices.empty());
  EXPECT_FALSE(m->empty()) << "still drawn from its GPU copy";

  // A mesh kept on the CPU (headless, or edited again later) keeps every array.
  Mesh* kept = Filled(9, 9, 9, 9);
  kept->MarkChanged();
  kept->UploadedArray(MeshAttribute::Position);
  kept->Uploaded();
  EXPECT_EQ(kept->vertices.size(), 9u);
  EXPECT_EQ(kept->indices.size(), 9u);
}

}  // namespace
