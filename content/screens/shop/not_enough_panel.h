// The "not enough diamonds" panel over the shop and the upgrades: how to earn more, a +500 video
// and a close button; both close it.
#pragma once

namespace eng {
class GameObject;
}

namespace game {
class Purchase_Ball_Bat;
}

namespace content::shop_ui {

// Builds the panel (hidden) and hands it to the shop, which opens it on a price out of reach.
eng::GameObject* BuildNotEnoughPanel(game::Purchase_Ball_Bat& shop);

}  // namespace content::shop_ui
