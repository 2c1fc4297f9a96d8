// The slot pictures of the shop's items, one texture per item of each tab. The textures exist
// from the first call on; they are rendered from models built for the purpose the first time the
// shop opens (pictures outlive scenes, so only once).
#pragma once

#include <array>
#include <vector>

#include "content/screens/shop/shop_kit.h"
#include "engine/render/draw2d.h"

namespace content::shop_ui {

using TabPictures = std::array<std::vector<eng::render::TextureId>, kTabs>;

// Each tab's pictures, by slot (blank until rendered).
const TabPictures& SlotPictures();
// Renders every picture from its model, unless done before.
void RenderSlotPictures();

}  // namespace content::shop_ui
