// What the shop's parts share: the tab and slot counts, where the item screen leaves its preview
// window, the diamond balance label, and the look of a price the balance can or cannot pay.
#pragma once

#include "content/items/item_models.h"

namespace eng {
class Transform;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace eng

namespace content::shop_ui {

inline constexpr int kTabs = 3;
inline constexpr int kSlots = items::kItemsPerTab;

// The preview window lies between the top bar and the body below it (canvas units). The body
// keeps its height at the window's foot, so a taller window gives the preview the extra height.
inline constexpr float kPreviewTop = 140, kBodyHeight = 800, kPreviewInset = 40;
// Reaches from a letterboxed canvas's edge to the window's.
inline constexpr float kBleed = 4000;

// The diamond balance in the top right corner of root, kept up to date; returns its number.
eng::ui::Text* Balance(eng::Transform* root);

// The look of a button the balance can or cannot pay: a price out of reach is greyed, still
// pressable (it opens the not-enough panel).
void ShowAffordable(eng::ui::Button* b, eng::ui::Text* price, bool affordable);

// The stored diamond balance.
int Diamonds();

}  // namespace content::shop_ui
