// The item screen's three tabs (bats, balls, skins), each with the picture of its first item, and
// the badge over the preview's corner showing the open tab's picture.
#pragma once

namespace eng {
class Transform;
}

namespace game {
class Purchase_Ball_Bat;
}

namespace content::shop_ui {

class ShopStates;

// The tab buttons go on body, the badge on root; each tab opens its tab in the shop and is given
// to states, which shows the open one.
void BuildTabs(game::Purchase_Ball_Bat& shop, eng::Transform* root, eng::Transform* body,
               ShopStates& states);

}  // namespace content::shop_ui
