// What the unlock sweep adds around the item screen: the burst on the preview's stage when an item
// is unlocked, and the invisible cover that blocks every press while the sweep runs.
#pragma once

namespace eng {
class Transform;
}

namespace game {
class Purchase_Ball_Bat;
}

namespace content::shop_ui {

struct ShopPreview;

// The burst goes on the preview's stage, the cover over everything on root; both to the shop.
void BuildUnlockSweepParts(game::Purchase_Ball_Bat& shop, const ShopPreview& preview,
                           eng::Transform* root);

}  // namespace content::shop_ui
