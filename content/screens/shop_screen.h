// The shop screen (three tabs of ten slots, lock overlays, glow, sweep highlights, buy and free
// unlock, the diamond balance and a rotating preview of the selected model seen through its own
// camera), the upgrades panel (five rows) and the not-enough-diamonds panel, all wired to the
// shop component. Button objects are named after the operation they call. Each part is built in
// its own file under content/screens/shop/; this is their assembly.
#pragma once

#include "engine/core/game_object.h"

namespace game {
class Purchase_Ball_Bat;
}

namespace content {

struct ShopScreens {
  eng::GameObject* Shop_Can = nullptr;     // the shop screen, hidden at start
  eng::GameObject* Upgrade_Can = nullptr;  // the upgrades panel, hidden at start
  eng::GameObject* Not_Enough_Can = nullptr;
  eng::GameObject* previewRoot = nullptr;  // the 3D preview models and their camera
};

// Builds the screens and the preview and points shop's fields at them. home is the home screen's
// canvas, shown again when the player leaves; character is the racer's skin set, refreshed when a
// skin is chosen (may be null).
ShopScreens BuildShopScreens(game::Purchase_Ball_Bat& shop, eng::GameObject* home,
                             eng::GameObject* character);

// Opens the shop or the upgrades panel over the home screen.
void OpenShop(const ShopScreens& s, eng::GameObject* home);
void OpenUpgrades(const ShopScreens& s, eng::GameObject* home);

// Renders the slot pictures from the models now, unless done before (opening the shop does).
void RenderShopPictures();

}  // namespace content
