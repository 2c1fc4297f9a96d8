/*
 * Recolours the tabs and the unlock button from the shop's current state every frame. Nothing is
 * remembered between frames, so a changed tab, price or balance shows at the next update.
 */
#include "content/screens/shop/shop_states.h"

#include <optional>

#include "content/screens/screen_kit.h"
#include "engine/ui/ui.h"
#include "game/context.h"
#include "game/shop/purchase_ball_bat.h"

namespace content::shop_ui {

void ShopStates::Update() {
  using namespace kit;
  using eng::Vec3;
  using eng::Vec4;
  game::Purchase_Ball_Bat* shop = game::Ctx().shop.get();
  if (!shop) return;
  for (int t = 0; t < kTabs; ++t) {
    eng::ui::Button* b = tabs[static_cast<size_t>(t)].get();
    auto* img = b ? dynamic_cast<eng::ui::Image*>(b->targetGraphic) : nullptr;
    if (!img) continue;
    // The shop counts tabs from 1, the array from 0.
    const bool open = shop->openTab() == t + 1;
    img->color = open ? color::kYellow : Vec4(0.52f, 0.40f, 0.86f, 1);
    img->gradientBottom = open ? color::kYellowBottom : Vec4(0.34f, 0.22f, 0.68f, 1);
    img->borderColor = open ? color::kWhite : Vec4(1, 1, 1, 0.45f);
    b->transform()->SetLocalScale(Vec3(open ? 1.06f : 0.96f));
  }
  // No next price counts as affordable, so the button keeps its green look then.
  const std::optional<int> next = shop->NextPrice();
  ShowAffordable(buy.get(), price.get(), !next || Diamonds() >= *next);
}

}  // namespace content::shop_ui
