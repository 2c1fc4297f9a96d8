// The buttons under the item grid: UNLOCK RANDOM with the next price, FREE UNLOCK by video, +500
// diamonds by video, and the way to the upgrades panel.
#pragma once

namespace eng {
class Transform;
namespace ui {
class Button;
}
}  // namespace eng

namespace game {
class Purchase_Ball_Bat;
}

namespace content::shop_ui {

class ShopStates;

struct ItemButtons {
  eng::ui::Button* toUpgrades = nullptr;  // wired by the navigation
};

// Builds them on body, wires the unlocks and videos to the shop and gives the unlock button and
// its price to states, which greys them when the price is out of reach.
ItemButtons BuildItemButtons(game::Purchase_Ball_Bat& shop, eng::Transform* body,
                             ShopStates& states);

}  // namespace content::shop_ui
