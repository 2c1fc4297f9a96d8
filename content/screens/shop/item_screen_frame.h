// The item screen's frame: its canvas, the window left open for the 3D preview (the preview camera
// draws into it, so nothing covers it but a light rim), the top bar (back button, title, balance
// and the "+N" of a free-diamond video) and the body under the window, where the tabs, the slots
// and the buttons go.
#pragma once

namespace eng {
class GameObject;
class Transform;
namespace ui {
class Button;
class RectTransform;
}  // namespace ui
}  // namespace eng

namespace game {
class Purchase_Ball_Bat;
}

namespace content::shop_ui {

struct ItemScreenFrame {
  eng::GameObject* canvas = nullptr;  // "Shop_Can"
  eng::ui::RectTransform* window = nullptr;
  eng::Transform* body = nullptr;
  eng::ui::Button* back = nullptr;
};

// Builds the frame and hands the shop its "+N" pop-up.
ItemScreenFrame BuildItemScreenFrame(game::Purchase_Ball_Bat& shop);

}  // namespace content::shop_ui
