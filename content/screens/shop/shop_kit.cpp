/*
 * Shows the diamond balance and colours priced buttons by whether it covers them. The label polls
 * the stored number through Diamonds() every frame, so code that changes the balance has no label
 * to notify. ShowAffordable does no comparing itself: the caller weighs price against balance and
 * passes the answer.
 */
#include "content/screens/shop/shop_kit.h"

#include <string>

#include "content/screens/screen_kit.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "game/flow/saved_store.h"

namespace content::shop_ui {

namespace {

using namespace kit;
using eng::Vec2;
using eng::Vec4;

// Keeps a label on the diamond balance.
class BalanceLabel : public eng::Behaviour {
 public:
  eng::Ref<eng::ui::Text> text;
  void Update() override {
    if (text) text->SetText(std::to_string(Diamonds()));
  }
};

}  // namespace

eng::ui::Text* Balance(eng::Transform* root) {
  auto* coins = Panel("Shop_Diamonds", root, kTopRight, Vec2(-16, -28), Vec2(240, 80),
                      Vec4(0.08f, 0.12f, 0.32f, 0.85f), 42, Vec4(1, 1, 1, 0.9f));
  Icon("Shop_Diamond_Icon", coins->transform(), Vec2(0, 0.5f), Vec2(10, 0), Vec2(66, 66),
       "diamond");
  // Right of the icon, never over it; seven digits shrink to fit (0 to 9,999,999).
  auto* t = Label("Shop_Diamond_TXT", coins->transform(), Vec2(0, 0.5f), Vec2(80, 2), Vec2(148, 66),
                  "0", 40);
  t->style.bestFit = true;
  t->style.minSize = 22;
  // The label starts at "0" and takes the stored balance at the component's first update.
  coins->gameObject()->AddComponent<BalanceLabel>()->text = t;
  return t;
}

// Without a button nothing is recoloured, the price included; a button whose graphic is not an
// Image still gets its price text coloured.
void ShowAffordable(eng::ui::Button* b, eng::ui::Text* price, bool affordable) {
  if (!b) return;
  if (auto* img = dynamic_cast<eng::ui::Image*>(b->targetGraphic)) {
    img->color = affordable ? color::kGreen : Vec4(0.66f, 0.70f, 0.78f, 1);
    img->gradientBottom = affordable ? color::kGreenBottom : Vec4(0.46f, 0.50f, 0.60f, 1);
  }
  if (price) price->style.color = affordable ? color::kYellow : Vec4(1.0f, 0.62f, 0.62f, 1);
}

int Diamonds() {
  return game::Get(game::keys::TOTAL_DIAMOND);
}

}  // namespace content::shop_ui
