// The icon library: pictures the game registers by name with the painter that draws them at a
// given size. A texture is handed out at once and drawn when the renderer first needs it, so
// building a screen full of icons costs nothing until they show (and headless runs draw none).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw2d.h"

namespace eng::ui {

// Draws the picture as size x size RGBA.
using IconPainter = std::function<render::Image(int size)>;

class Icons {
 public:
  // A name is registered once: a second registration is refused with an error line and false.
  static bool Register(std::string name, IconPainter paint);
  // The texture of a named icon (drawn at 128 x 128 when first used); the white texture (0) and
  // a log line for an unknown name.
  static render::TextureId Get(std::string_view name);
  static bool Has(std::string_view name);
  // Registered names, sorted.
  static std::vector<std::string> Names();
  // The picture itself (size x size RGBA, size clamped to 8 ... 1024), drawn now without a
  // texture; fully transparent for an unknown name.
  static render::Image Draw(std::string_view name, int size = 128);
};

// Registers an icon with the library (Icons::Register).
bool RegisterIcon(std::string name, IconPainter paint);

}  // namespace eng::ui
