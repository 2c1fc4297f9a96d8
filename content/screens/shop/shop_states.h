// What the item screen's buttons show each frame: the open tab stands out (gold, raised) and the
// unlock button greys when the next price is out of reach.
#pragma once

#include <array>

#include "content/screens/shop/shop_kit.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng::ui {
class Button;
class Text;
}  // namespace eng::ui

namespace content::shop_ui {

class ShopStates : public eng::Behaviour {
 public:
  std::array<eng::Ref<eng::ui::Button>, kTabs> tabs;
  eng::Ref<eng::ui::Button> buy;
  eng::Ref<eng::ui::Text> price;
  void Update() override;
};

}  // namespace content::shop_ui
