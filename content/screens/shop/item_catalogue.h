// What the item shop sells: each tab's preview models and slot pictures, and the prices of its
// unlocks.
#pragma once

namespace eng {
class GameObject;
}

namespace game {
class Purchase_Ball_Bat;
}

namespace content::shop_ui {

struct ShopPreview;

// Hands the shop the preview's groups and models, the slot pictures and the price lists, and the
// racer's skin set (refreshed when a skin is chosen; may be null).
void StockShop(game::Purchase_Ball_Bat& shop, const ShopPreview& preview,
               eng::GameObject* character);

}  // namespace content::shop_ui
