/*
 * Places two rows of two buttons on the shop body and routes their clicks into the shop object.
 * The unlock button and its price label go to both the shop and ShopStates, so the two work on the
 * same widgets. The upgrades button gets no listener here and leaves through the returned struct.
 */
#include "content/screens/shop/item_buttons.h"

#include "content/screens/button_names.h"
#include "content/screens/screen_kit.h"
#include "content/screens/shop/shop_states.h"
#include "engine/ui/ui.h"
#include "game/shop/purchase_ball_bat.h"

namespace content::shop_ui {

ItemButtons BuildItemButtons(game::Purchase_Ball_Bat& shop, eng::Transform* body,
                             ShopStates& states) {
  using namespace kit;
  using eng::Vec2;
  // The click listeners run long after this function has returned, so they copy this pointer; the
  // shop has to outlive the buttons.
  game::Purchase_Ball_Bat* p = &shop;
  ItemButtons out;
  auto* buyObj =
      eng::ui::CreateUIObject("Buy_BTN_Obj", body, kTop, Vec2(-170, -440), Vec2(300, 120));
  shop.Buy_BTN_Obj = buyObj;
  // Centred in a holder of the same 300 by 120 size, so hiding or moving the holder takes the
  // button, title, icon and price with it.
  auto* buy = Button(buttons::kUnlockRandom, buyObj->transform(), kCenter, Vec2(0, 0),
                     Vec2(300, 120), "", color::kGreen, color::kGreenBottom);
  Label("Buy_Title", buy->transform(), kTop, Vec2(0, -12), Vec2(280, 44), "UNLOCK RANDOM", 28);
  Icon("Buy_Diamond", buy->transform(), kBottom, Vec2(-62, 12), Vec2(48, 48), "diamond");
  auto* price = Label("BuyPrice_TXT", buy->transform(), kBottom, Vec2(26, 8), Vec2(150, 56), "0",
                      44, color::kYellow);
  shop.BuyPrice_TXT = price;
  shop._BTN_BUY_Button = buy;
  states.buy = buy;
  states.price = price;
  buy->onClick.AddListener([p] { p->BT_Unlock_Random(); });

  auto* free = Button(buttons::kFreeUnlock, body, kTop, Vec2(170, -440), Vec2(300, 120),
                      "FREE UNLOCK", color::kPink, color::kPinkBottom, "video", 34);
  shop._BTN_Free_Unlock_Button = free;
  free->onClick.AddListener([p] {
    p->BT_Button_Click_Sound();
    p->WatchVideo_To_Free_Item();
  });

  auto* freeDiamonds = Button(buttons::kFreeDiamond, body, kTop, Vec2(-170, -570), Vec2(300, 110),
                              "+500", color::kYellow, color::kYellowBottom, "video", 44);
  freeDiamonds->onClick.AddListener([p] {
    p->BT_Button_Click_Sound();
    p->WatchVideo_To_Free_Diamond();
  });
  out.toUpgrades = Button(buttons::kUpgradesFromShop, body, kTop, Vec2(170, -570), Vec2(300, 110),
                          "UPGRADES", color::kHeader, color::kHeaderBottom, "arrow_up", 30);
  return out;
}

}  // namespace content::shop_ui
