// The contract between the UI (which fills a 2D draw list each frame) and the renderer (which
// draws it after the 3D scene). Positions are window pixels, origin top-left, y down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng::render {

// CPU-side picture, 8-bit RGBA, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  // 4: RGBA; 1: one coverage byte a pixel, read as red (a font atlas needs no more, and it is the
  // largest picture we keep).
  int channels = 4;
  std::vector<std::uint8_t> rgba;
};

// 0 names a 1x1 white texture that always exists.
using TextureId = std::uint32_t;

// Keeps every picture made by our code; the renderer uploads them when it has a GL context,
// the headless host never does. Safe to call without a renderer.
TextureId CreateTexture(Image image, bool smooth = true, bool repeat = false);
// A texture whose picture is made by make when it is first read (the renderer's upload, or
// GetImage), so a picture nobody draws is never made; headless runs make none.
TextureId CreateLazyTexture(std::function<Image()> make, bool smooth = true, bool repeat = false);
// Whether the picture exists yet (a lazy one not read so far has none).
bool TextureMade(TextureId id);
void UpdateTexture(TextureId id, Image image);
const Image* GetImage(TextureId id);
// The picture of texture id to change in place (nothing for the white texture or an unknown id),
// so a picture edited often is not copied each time; call TextureChanged(id) after editing.
Image* EditImage(TextureId id);
void TextureChanged(TextureId id);
// Bumped on every create or update, so the renderer knows what to upload.
std::uint32_t TextureVersion(TextureId id);
// How a texture was created: smooth filtering (else nearest), repeating (else clamped at the
// edge, as pictures drawn by the UI want).
bool TextureSmooth(TextureId id);
bool TextureRepeat(TextureId id);
// How many textures exist, the white one included (none is ever freed).
std::size_t TextureCount();

inline std::uint32_t PackColor(Vec4 c) {
  auto b = [](float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
  };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

struct Vertex2D {
  Vec2 pos;
  Vec2 uv;
  std::uint32_t color;  // RGBA8, r in the low byte
};

struct DrawCmd2D {
  TextureId texture = 0;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  Vec4 clip{0, 0, 1e9f, 1e9f};  // x, y, width, height in window pixels
  bool alphaTexture = false;    // texture holds coverage in its red channel (font atlas)
};

struct DrawList2D {
  std::vector<Vertex2D> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<DrawCmd2D> commands;

  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
  // Appends a quad (corners in order top-left, top-right, bottom-right, bottom-left), merging
  // with the previous command when texture and clip match.
  void AddQuad(const Vec2 p[4], const Vec2 uv[4], std::uint32_t color, TextureId texture,
               Vec4 clip = Vec4(0, 0, 1e9f, 1e9f), bool alphaTexture = false);
  // Appends another list's commands after this one's (drawn over them).
  void Append(const DrawList2D& other);
  // Appends a triangle fan or strip of vertices already built by the caller.
  void AddTriangles(const std::vector<Vertex2D>& verts, const std::vector<std::uint32_t>& idx,
                    TextureId texture, Vec4 clip = Vec4(0, 0, 1e9f, 1e9f),
                    bool alphaTexture = false);
};

}  // namespace eng::render
