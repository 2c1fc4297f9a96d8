/*
 * Loads two font faces on first use, answers metric queries in units of font size, and packs glyph
 * bitmaps into one shared single-channel atlas. All state sits in one FontState. Measuring needs
 * only the faces, while Raster fills the atlas and marks it dirty, and FlushFontAtlas passes
 * changes on to the renderer. When the atlas is full, Raster returns invalid glyphs until a flush
 * has emptied it. The define below makes stb_truetype emit its function bodies, which must happen
 * in just one source file of the program.
 */
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"

#include "engine/ui/font.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"

namespace eng::ui {
namespace font {

namespace {

constexpr int kAtlasSize = 1024;
// Bigger text reuses bitmaps of this size, stretched by the caller.
constexpr int kMaxPixelSize = 128;

// The info holds pointers into data, so data must stay unchanged as long as the face is used, and
// a copied face needs its info set up again.
struct Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
  float emScale = 0;  // stb units to one unit of font size
};

struct FontState {
  std::string regularPath = kRegularPath, boldPath = kBoldPath;
  Face regular, bold;
  // Set before loading, so a missing font is looked for and reported once, not on every query;
  // UsePaths clears it.
  bool tried = false;
  bool available = false;
  // These values stand in when the regular face cannot be loaded, giving a line height of 0.93 +
  // 0.24 = 1.17.
  float ascent = 0.93f, descent = -0.24f, lineGap = 0.0f;
  // Advances per unit size, by code point below 256 (the common case), per face.
  float asciiAdvance[2][256] = {};
  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs;
  // The glyph atlas until its texture exists; then the texture's own picture is the only copy.
  render::Image atlas;
  render::TextureId texture = 0;
  bool dirty = false;
  bool resetPending = false;
  // Next free spot and the tallest glyph of the current row. Starting at 1 leaves an empty pixel
  // along the atlas edge.
  int shelfX = 1, shelfY = 1, shelfH = 0;
};

FontState& S() {
  static FontState s;
  return s;
}

render::Image& Atlas(FontState& s) {
  // Once the texture exists the picture has been moved into it, so new glyphs have to be written
  // there.
  if (s.texture != 0) {
    if (render::Image* im = render::EditImage(s.texture)) return *im;
  }
  return s.atlas;
}

bool LoadFace(Face& f, const char* path) {
  FILE* fp = std::fopen(path, "rb");
  if (!fp) return false;
  std::fseek(fp, 0, SEEK_END);
  long n = std::ftell(fp);
  std::fseek(fp, 0, SEEK_SET);
  if (n <= 0) {
    std::fclose(fp);
    return false;
  }
  f.data.resize(static_cast<size_t>(n));
  size_t got = std::fread(f.data.data(), 1, f.data.size(), fp);
  std::fclose(fp);
  if (got != f.data.size()) return false;
  if (!stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0)))
    return false;
  // Scale for an em of one pixel: in a font with 2048 units to the em, an advance of 1024 becomes
  // 0.5. Multiplying by a font size then gives the final length.
  f.emScale = stbtt_ScaleForMappingEmToPixels(&f.info, 1.0f);
  f.ok = true;
  return true;
}

FontState& Loaded() {
  FontState& s = S();
  if (s.tried) return s;
  s.tried = true;
  bool reg = LoadFace(s.regular, s.regularPath.c_str());
  bool bold = LoadFace(s.bold, s.boldPath.c_str());
  if (!reg) {
    log::Error("UI font missing: ", s.regularPath,
               " could not be read; install the Debian package fonts-dejavu-core. Text will not "
               "be drawn.");
    return s;
  }
  if (!bold) {
    log::Warning("UI bold font missing: ", s.boldPath,
                 " (package fonts-dejavu-core); bold text uses the regular face.");
    s.bold = s.regular;
    // The copied info still points into the regular face's buffer; this ties it to the bold face's
    // own copy of the bytes.
    stbtt_InitFont(&s.bold.info, s.bold.data.data(), 0);
  }
  s.available = true;
  int a, d, g;
  stbtt_GetFontVMetrics(&s.regular.info, &a, &d, &g);
  s.ascent = a * s.regular.emScale;
  s.descent = d * s.regular.emScale;
  s.lineGap = g * s.regular.emScale;
  for (int b = 0; b < 2; ++b) {
    Face& f = b ? s.bold : s.regular;
    for (int c = 0; c < 256; ++c) {
      int adv, lsb;
      stbtt_GetCodepointHMetrics(&f.info, c, &adv, &lsb);
      s.asciiAdvance[b][c] = adv * f.emScale;
    }
  }
  return s;
}

// The atlas picture is made with the first glyph: measuring text (all a headless run does) needs
// only the metrics.
render::Image& AtlasPicture(FontState& s) {
  render::Image& atlas = Atlas(s);
  if (atlas.rgba.empty()) {
    atlas.width = atlas.height = kAtlasSize;
    atlas.channels = 1;  // coverage only: the renderer's alpha-texture mode reads red
    atlas.rgba.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  }
  return atlas;
}

Face& FaceOf(FontState& s, bool bold) {
  return bold ? s.bold : s.regular;
}

}  // namespace

void UsePaths(std::string regular, std::string bold) {
  FontState& s = S();
  // Only the texture id survives the reset. Faces, metrics and cached glyphs go, and the next
  // query loads from the new paths.
  render::TextureId tex = s.texture;
  s = FontState();
  s.regularPath = std::move(regular);
  s.boldPath = std::move(bold);
  // The atlas texture id stays registered; it is refilled on the next flush.
  s.texture = tex;
}

bool Available() {
  return Loaded().available;
}

float Advance(std::uint32_t cp, bool bold) {
  FontState& s = Loaded();
  // Rough widths keep layout working without a font, with spaces narrower than other characters.
  if (!s.available) return cp == ' ' ? 0.3f : 0.55f;
  if (cp < 256) return s.asciiAdvance[bold ? 1 : 0][cp];
  Face& f = FaceOf(s, bold);
  int adv, lsb;
  stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(cp), &adv, &lsb);
  return adv * f.emScale;
}

float Kern(std::uint32_t a, std::uint32_t b, bool bold) {
  FontState& s = Loaded();
  if (!s.available) return 0;
  Face& f = FaceOf(s, bold);
  return stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(a), static_cast<int>(b)) *
         f.emScale;
}

float Ascent() {
  return Loaded().ascent;
}
float Descent() {
  return Loaded().descent;
}
float LineHeight() {
  FontState& s = Loaded();
  // Descent is negative, so subtracting it adds the part below the baseline.
  return s.ascent - s.descent + s.lineGap;
}

AtlasGlyph Raster(std::uint32_t cp, int pixelSize, bool bold) {
  FontState& s = Loaded();
  if (!s.available || s.resetPending) return {};
  pixelSize = std::max(4, std::min(pixelSize, kMaxPixelSize));
  // Packs the three inputs without overlap: code points need 21 bits, the clamped size at most 8
  // bits from bit 21, and the face sits at bit 30. For 'A' (65) at 32 pixels, regular, the key is
  // 32 * 2^21 + 65 = 67108929.
  std::uint64_t key = static_cast<std::uint64_t>(cp) |
                      (static_cast<std::uint64_t>(pixelSize) << 21) |
                      (static_cast<std::uint64_t>(bold ? 1 : 0) << 30);
  auto it = s.glyphs.find(key);
  if (it != s.glyphs.end()) return it->second;
  Face& f = FaceOf(s, bold);
  float scale = stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(pixelSize));
  int x0, y0, x1, y1;
  stbtt_GetCodepointBitmapBox(&f.info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
  AtlasGlyph g;
  g.width = x1 - x0;
  g.height = y1 - y0;
  g.xoff = x0;
  g.yoff = y0;
  // Glyphs without ink, such as the space, are cached as invalid so they are not measured again.
  // Callers still move the pen by Advance.
  if (g.width <= 0 || g.height <= 0) {
    g.valid = false;
    s.glyphs[key] = g;
    return g;
  }
  // Rows fill from left to right with one empty pixel between glyphs, which keeps neighbours from
  // bleeding in when sampled. At shelfX 1000 a glyph 30 wide would need 1031 pixels, so it opens a
  // new row below the tallest glyph of this one.
  if (s.shelfX + g.width + 1 > kAtlasSize) {
    s.shelfX = 1;
    s.shelfY += s.shelfH + 1;
    s.shelfH = 0;
  }
  // The refused glyph is not cached, so a later call rasterizes it afresh once the atlas has been
  // emptied.
  if (s.shelfY + g.height + 1 > kAtlasSize) {
    // Full: start over next frame; this frame draws without the new glyphs.
    s.resetPending = true;
    return {};
  }
  std::vector<unsigned char> bmp(static_cast<size_t>(g.width) * g.height);
  stbtt_MakeCodepointBitmap(&f.info, bmp.data(), g.width, g.height, g.width, scale, scale,
                            static_cast<int>(cp));
  std::vector<std::uint8_t>& px = AtlasPicture(s).rgba;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      unsigned char v = bmp[static_cast<size_t>(y) * g.width + x];
      px[static_cast<size_t>(s.shelfY + y) * kAtlasSize + (s.shelfX + x)] = v;
    }
  }
  float inv = 1.0f / kAtlasSize;
  // Left, top, right and bottom as fractions of the atlas: a glyph 20 wide at shelfX 1 spans
  // 1/1024 to 21/1024.
  g.uv =
      Vec4(s.shelfX * inv, s.shelfY * inv, (s.shelfX + g.width) * inv, (s.shelfY + g.height) * inv);
  g.valid = true;
  s.shelfX += g.width + 1;
  s.shelfH = std::max(s.shelfH, g.height);
  s.glyphs[key] = g;
  s.dirty = true;
  return g;
}

render::TextureId AtlasTexture() {
  FontState& s = Loaded();
  if (!s.available) return 0;
  if (s.texture == 0) {
    // AtlasPicture makes a blank picture if no glyph has been drawn yet, so the texture gets its
    // full size from the start. The picture is moved out, and later glyphs reach it through Atlas.
    s.texture = render::CreateTexture(std::move(AtlasPicture(s)), true, false);
    s.atlas = render::Image();
    s.dirty = false;
  }
  return s.texture;
}

}  // namespace font

void FlushFontAtlas() {
  // Uses S rather than Loaded, so a flush never causes the fonts to be read.
  font::FontState& s = font::S();
  if (!s.available) return;
  // Comes before the dirty check, so the emptied picture is sent in this same flush. Cached glyphs
  // must go together with the pixels, since their uv would point at blank or reused space.
  if (s.resetPending) {
    s.glyphs.clear();
    std::vector<std::uint8_t>& px = Atlas(s).rgba;
    std::fill(px.begin(), px.end(), 0);
    s.shelfX = s.shelfY = 1;
    s.shelfH = 0;
    s.resetPending = false;
    s.dirty = true;
  }
  if (s.dirty && s.texture != 0) {
    render::TextureChanged(s.texture);
    s.dirty = false;
  }
}

void InstallTextLayoutForLabels() {
  render::SetTextLayout([](const std::string& text, float pixelSize, render::DrawList2D& list) {
    // Here pixelSize is the distance between lines, so the em is smaller: at a line height of
    // 1.17, a pixelSize of 117 gives an em of 100.
    float em = pixelSize / std::max(font::LineHeight(), 0.01f);
    int px = static_cast<int>(std::lround(em));
    render::TextureId tex = font::AtlasTexture();
    // Repeats the size clamp in Raster and must stay in step with it. An em of 200 is rasterized
    // at 128, so bitmap sizes and offsets are stretched by 200 / 128 = 1.5625.
    float k = em / static_cast<float>(std::max(4, std::min(px, 128)));
    // y is the baseline and grows downwards, so the first line starts one ascent below the top.
    float x = 0, y = font::Ascent() * em, width = 0;
    int lines = 1;
    std::uint32_t prev = 0;
    for (std::uint32_t cp : DecodeUtf8(text)) {
      if (cp == '\n') {
        width = std::max(width, x);
        x = 0;
        y += pixelSize;
        ++lines;
        // Zero means no previous character, so no kerning is applied across a line break.
        prev = 0;
        continue;
      }
      if (prev) x += font::Kern(prev, cp, false) * em;
      font::AtlasGlyph g = font::Raster(cp, px, false);
      if (g.valid) {
        float gx = x + g.xoff * k, gy = y + g.yoff * k;
        float gw = g.width * k, gh = g.height * k;
        Vec2 p[4] = {{gx, gy}, {gx + gw, gy}, {gx + gw, gy + gh}, {gx, gy + gh}};
        Vec2 uv[4] = {{g.uv.x, g.uv.y}, {g.uv.z, g.uv.y}, {g.uv.z, g.uv.w}, {g.uv.x, g.uv.w}};
        list.AddQuad(p, uv, 0xffffffffu, tex, Vec4(0, 0, 1e9f, 1e9f), true);
      }
      x += font::Advance(cp, false) * em;
      prev = cp;
    }
    width = std::max(width, x);
    // Sends glyphs first used by this label now, without waiting for the UI's own flush.
    FlushFontAtlas();
    return Vec2(width, lines * pixelSize);
  });
}

}  // namespace eng::ui
