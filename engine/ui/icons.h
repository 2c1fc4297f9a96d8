// Pictures drawn by our code: icons and simple shapes as textures, made on first use.
//
// Names: "diamond", "gas_bottle", "lock", "settings", "sound_on", "sound_off", "music_on",
// "music_off", "vibration_on", "vibration_off", "play", "pause", "home", "shop", "video", "star",
// and helpers "circle", "ring", "close", "check", "back", "share", "more", "coin", "trophy",
// "heart", "arrow_up", "balloon", "bat", "ball", "slot".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw2d.h"

namespace eng::ui {

class Icons {
 public:
  // The texture of a named icon; the white texture (0) and a log line for an unknown name.
  static render::TextureId Get(std::string_view name);
  static bool Has(std::string_view name);
  static const std::vector<std::string>& Names();
  // The picture itself (size x size RGBA), drawn without registering a texture.
  static render::Image Draw(std::string_view name, int size = 128);
};

}  // namespace eng::ui
