/*
 * Decides where a back press leads, one step per press. The back buttons and the back key both end
 * in Close, which works from which canvases are active and from one flag, upgradesFromShop. The
 * shop's upgrades button raises that flag and Close lowers it, so two presses from there lead
 * first to the shop, then home.
 */
#include "content/screens/shop/shop_navigation.h"

#include "content/screens/shop_screen.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/context.h"
#include "game/shop/purchase_ball_bat.h"

namespace content::shop_ui {

void ShopNavigation::Close() {
  game::Purchase_Ball_Bat* shop = game::Ctx().shop.get();
  if (shop && shop->sweeping()) return;  // the sweep keeps the shop until it unlocks
  if (notEnough && notEnough->activeSelf()) {
    notEnough->SetActive(false);
    return;
  }
  const bool backToShop = upgradesFromShop && upgradeCan && upgradeCan->activeSelf();
  // Lowered on both routes, or a later visit to the upgrades from the home screen would end in the
  // shop.
  upgradesFromShop = false;
  if (backToShop) {
    upgradeCan->SetActive(false);
    if (shopCan) shopCan->SetActive(true);
    if (shop) shop->Main_Button_Select(shop->openTab());
    return;
  }
  if (shopCan) shopCan->SetActive(false);
  if (upgradeCan) upgradeCan->SetActive(false);
  if (home) home->SetActive(true);
}

void ShopNavigation::LateUpdate() {
  const bool open = (shopCan && shopCan->activeSelf()) || (upgradeCan && upgradeCan->activeSelf());
  if (!open) return;
  eng::Input* in = eng::engine().GetSubsystem<eng::Input>();
  if (in && in->BackKeyUp()) {
    if (game::Purchase_Ball_Bat* shop = game::Ctx().shop.get()) shop->BT_Button_Click_Sound();
    Close();
  }
}

ShopNavigation* WireShopNavigation(game::Purchase_Ball_Bat& shop, const ShopScreens& screens,
                                   eng::GameObject* home, const NavigationButtons& buttons) {
  game::Purchase_Ball_Bat* p = &shop;
  // An object of its own, apart from the canvases, so hiding a canvas does not stop the back key
  // handling.
  eng::GameObject* navObj = eng::CreateGameObject("Shop_Navigation");
  auto* navigation = navObj->AddComponent<ShopNavigation>();
  navigation->shopCan = screens.Shop_Can;
  navigation->upgradeCan = screens.Upgrade_Can;
  navigation->notEnough = screens.Not_Enough_Can;
  navigation->home = home;
  for (eng::ui::Button* back : {buttons.shopBack, buttons.upgradesBack}) {
    back->onClick.AddListener([navigation, p] {
      p->BT_Button_Click_Sound();
      navigation->Close();
    });
  }
  // The listener runs long after this call, so it holds its own copy of the screens, which must
  // already be filled in here.
  ShopScreens copy = screens;
  buttons.toUpgrades->onClick.AddListener([p, copy, home, navigation] {
    p->BT_Button_Click_Sound();
    OpenUpgrades(copy, home);
    navigation->upgradesFromShop = true;
  });
  return navigation;
}

}  // namespace content::shop_ui
