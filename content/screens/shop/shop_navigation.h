// Leaving the shop and the upgrades panel, by their back buttons and by the back key: the
// not-enough panel closes first, the upgrades panel opened from the shop goes back to the shop,
// everything else to the home screen; nothing leaves while the unlock sweep runs.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
namespace ui {
class Button;
}
}  // namespace eng

namespace game {
class Purchase_Ball_Bat;
}

namespace content {
struct ShopScreens;
}

namespace content::shop_ui {

class ShopNavigation : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> shopCan, upgradeCan, notEnough, home;
  // The upgrades panel on screen was opened from the shop.
  bool upgradesFromShop = false;
  void Close();
  // After the updates, so the home screen's own back-key handling does not see the same press.
  void LateUpdate() override;
};

// The buttons that move between the screens.
struct NavigationButtons {
  eng::ui::Button* shopBack = nullptr;
  eng::ui::Button* upgradesBack = nullptr;
  eng::ui::Button* toUpgrades = nullptr;  // the shop's way to the upgrades panel
};

// Makes the navigation object for the screens and wires the buttons to it; home is the home
// screen's canvas.
ShopNavigation* WireShopNavigation(game::Purchase_Ball_Bat& shop, const ShopScreens& screens,
                                   eng::GameObject* home, const NavigationButtons& buttons);

}  // namespace content::shop_ui
