// The play scene's screens: the home, race and results screens and the dialogs, with their
// buttons wired, and the shop and upgrade screens the home screen opens.
#pragma once

#include "content/screens/play_screens.h"
#include "content/screens/shop_screen.h"

namespace game {
class Purchase_Ball_Bat;
}

namespace content {

struct PlayerRig;

struct SceneScreens {
  PlayScreens play;
  ShopScreens shop;
};

// `places` rows in the results table; the shop's skins dress `player`.
SceneScreens BuildSceneScreens(int places, game::Purchase_Ball_Bat& shop, const PlayerRig& player);

}  // namespace content
