/*
 * Holds the table of pictures that texture ids index, and packs quads and triangles into 2D draw
 * lists. An id is a position in the table, and slots are only appended, so an id stays valid once
 * handed out. A renderer compares a slot's version with the one it uploaded last, so an edit made
 * through EditImage needs TextureChanged afterwards to be seen. The draw lists share no state with
 * the table: their commands just carry ids.
 */
#include "engine/render/draw2d.h"

#include <memory>

namespace eng::render {

namespace {
struct TextureSlot {
  Image image;
  std::function<Image()> make;  // set until a lazy picture is made
  bool smooth = true;
  bool repeat = false;
  // 0 is what TextureVersion answers for an unknown id, so real slots start at 1.
  std::uint32_t version = 0;
};
// Built on first use with the white picture already at index 0. Slots sit behind unique_ptr, so an
// Image pointer handed out stays valid when the table grows.
std::vector<std::unique_ptr<TextureSlot>>& Slots() {
  static std::vector<std::unique_ptr<TextureSlot>> slots = [] {
    std::vector<std::unique_ptr<TextureSlot>> v;
    auto white = std::make_unique<TextureSlot>();
    white->image.width = white->image.height = 1;
    white->image.rgba = {255, 255, 255, 255};
    white->version = 1;
    v.push_back(std::move(white));
    return v;
  }();
  return slots;
}
}  // namespace

TextureId CreateTexture(Image image, bool smooth, bool repeat) {
  auto slot = std::make_unique<TextureSlot>();
  slot->image = std::move(image);
  slot->smooth = smooth;
  slot->repeat = repeat;
  slot->version = 1;
  Slots().push_back(std::move(slot));
  return static_cast<TextureId>(Slots().size() - 1);
}

TextureId CreateLazyTexture(std::function<Image()> make, bool smooth, bool repeat) {
  auto slot = std::make_unique<TextureSlot>();
  slot->make = std::move(make);
  slot->smooth = smooth;
  slot->repeat = repeat;
  slot->version = 1;
  Slots().push_back(std::move(slot));
  return static_cast<TextureId>(Slots().size() - 1);
}

bool TextureMade(TextureId id) {
  return id < Slots().size() && !Slots()[id]->make;
}

std::size_t TextureCount() {
  return Slots().size();
}

void UpdateTexture(TextureId id, Image image) {
  if (id == 0 || id >= Slots().size()) return;
  // A maker still waiting must go, or the next GetImage would overwrite the new picture.
  Slots()[id]->make = nullptr;
  Slots()[id]->image = std::move(image);
  ++Slots()[id]->version;
}

Image* EditImage(TextureId id) {
  if (id == 0 || id >= Slots().size()) return nullptr;
  GetImage(id);  // a lazy picture is made first
  return &Slots()[id]->image;
}

void TextureChanged(TextureId id) {
  if (id == 0 || id >= Slots().size()) return;
  ++Slots()[id]->version;
}

const Image* GetImage(TextureId id) {
  if (id >= Slots().size()) return nullptr;
  TextureSlot& slot = *Slots()[id];
  if (slot.make) {
    // Moved out first: the maker may create textures of its own, which grows Slots().
    std::function<Image()> make = std::move(slot.make);
    // A moved-from std::function is in an unspecified state, so it is emptied by hand. A maker
    // that reads its own id then gets the still empty picture instead of running again.
    slot.make = nullptr;
    Image im = make();
    Slots()[id]->image = std::move(im);
  }
  return &Slots()[id]->image;
}

std::uint32_t TextureVersion(TextureId id) {
  if (id >= Slots().size()) return 0;
  return Slots()[id]->version;
}

bool TextureSmooth(TextureId id) {
  return id < Slots().size() ? Slots()[id]->smooth : true;
}

bool TextureRepeat(TextureId id) {
  return id < Slots().size() ? Slots()[id]->repeat : false;
}

void DrawList2D::AddQuad(const Vec2 p[4], const Vec2 uv[4], std::uint32_t color, TextureId texture,
                         Vec4 clip, bool alphaTexture) {
  // With 8 vertices already in the list, the new quad's indices are 8, 9, 10 and 8, 10, 11.
  auto base = static_cast<std::uint32_t>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({p[i], uv[i], color});
  std::uint32_t first = static_cast<std::uint32_t>(indices.size());
  for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
  // Just the last command is a candidate for merging, which keeps the drawing order; its index
  // range ends where the new one starts, so raising the count is enough.
  if (!commands.empty() && commands.back().texture == texture && commands.back().clip == clip &&
      commands.back().alphaTexture == alphaTexture) {
    commands.back().indexCount += 6;
  } else {
    commands.push_back({texture, first, 6, clip, alphaTexture});
  }
}

void DrawList2D::AddTriangles(const std::vector<Vertex2D>& verts,
                              const std::vector<std::uint32_t>& idx, TextureId texture, Vec4 clip,
                              bool alphaTexture) {
  auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  std::uint32_t first = static_cast<std::uint32_t>(indices.size());
  for (auto i : idx) indices.push_back(base + i);
  auto count = static_cast<std::uint32_t>(idx.size());
  if (!commands.empty() && commands.back().texture == texture && commands.back().clip == clip &&
      commands.back().alphaTexture == alphaTexture) {
    commands.back().indexCount += count;
  } else {
    commands.push_back({texture, first, count, clip, alphaTexture});
  }
}

// With 4 vertices and 6 indices here, the other list's index 0 becomes 4 and its firstIndex 0
// becomes 6. Commands are not merged across the seam.
void DrawList2D::Append(const DrawList2D& other) {
  const auto vertexBase = static_cast<std::uint32_t>(vertices.size());
  const auto indexBase = static_cast<std::uint32_t>(indices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (std::uint32_t i : other.indices) indices.push_back(i + vertexBase);
  for (DrawCmd2D c : other.commands) {
    c.firstIndex += indexBase;
    commands.push_back(c);
  }
}

}  // namespace eng::render
