// The UI's font: DejaVu Sans (and Bold) from the system, metrics for layout and a glyph atlas
// rasterized on demand at the pixel size each text is drawn at. Internal to the UI.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render/draw2d.h"
#include "engine/ui/canvas.h"

namespace eng::ui {

namespace font {

// Where the fonts are looked for.
inline constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Looks for the fonts at other paths from now on (tests); the atlas starts over.
void UsePaths(std::string regular, std::string bold);

// False when the font files are missing (one error line names the package); layout then uses
// fixed advances and nothing is drawn.
bool Available();
// Per unit of font size.
float Advance(std::uint32_t cp, bool bold);
float Kern(std::uint32_t a, std::uint32_t b, bool bold);
float Ascent();
float Descent();  // negative
float LineHeight();

struct AtlasGlyph {
  bool valid = false;
  int width = 0, height = 0;  // pixels
  int xoff = 0, yoff = 0;     // bitmap top-left from the pen position, pixels, y down
  Vec4 uv{0, 0, 0, 0};
};
// The glyph rendered at pixelSize (em size in pixels).
AtlasGlyph Raster(std::uint32_t cp, int pixelSize, bool bold);
render::TextureId AtlasTexture();

}  // namespace font

// Sends atlas changes to the texture registry (once a frame, after drawing).
void FlushFontAtlas();
// Lets the renderer's 3D labels use this font.
void InstallTextLayoutForLabels();
// The default input read (engine/input), in input_bridge.cpp.
void ReadPlatformInput(UIInputFrame& f);

}  // namespace eng::ui
