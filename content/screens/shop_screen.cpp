/*
 * Assembles the item screen, the upgrades panel and the not-enough panel, and switches between
 * them and the home screen. BuildShopScreens runs first and leaves the shop and upgrades canvases
 * hidden; OpenShop and OpenUpgrades then take the ShopScreens it returned and show one canvas
 * while hiding the others.
 */
#include "content/screens/shop_screen.h"

#include "content/screens/shop/item_buttons.h"
#include "content/screens/shop/item_catalogue.h"
#include "content/screens/shop/item_grid.h"
#include "content/screens/shop/item_screen_frame.h"
#include "content/screens/shop/not_enough_panel.h"
#include "content/screens/shop/preview.h"
#include "content/screens/shop/shop_navigation.h"
#include "content/screens/shop/shop_states.h"
#include "content/screens/shop/slot_pictures.h"
#include "content/screens/shop/tabs.h"
#include "content/screens/shop/unlock_sweep.h"
#include "content/screens/shop/upgrades_panel.h"
#include "engine/ui/ui.h"
#include "game/context.h"
#include "game/shop/purchase_ball_bat.h"

namespace content {

// The parts are built in a fixed order: it is the order they draw in and are updated in.
ShopScreens BuildShopScreens(game::Purchase_Ball_Bat& shop, eng::GameObject* home,
                             eng::GameObject* character) {
  using namespace shop_ui;
  ShopScreens out;
  SlotPictures();  // the slot textures exist before anything shows them (blank until rendered)
  const ShopPreview preview = BuildShopPreview();
  out.previewRoot = preview.root;

  const ItemScreenFrame frame = BuildItemScreenFrame(shop);
  out.Shop_Can = frame.canvas;
  eng::ui::Text* name = ShowPreviewOn(frame.canvas, preview, frame.window, frame.body);
  // Created before the tabs and item buttons, which both fill in its fields.
  auto* states = frame.canvas->AddComponent<ShopStates>();
  BuildTabs(shop, frame.canvas->transform(), frame.body, *states);
  BuildItemGrid(shop, frame.body);
  const ItemButtons itemButtons = BuildItemButtons(shop, frame.body, *states);
  BuildUnlockSweepParts(shop, preview, frame.canvas->transform());
  StockShop(shop, preview, character);
  frame.canvas->AddComponent<PreviewName>()->text = name;
  frame.canvas->SetActive(false);

  const UpgradesPanel upgrades = BuildUpgradesPanel(shop);
  out.Upgrade_Can = upgrades.canvas;
  out.Not_Enough_Can = BuildNotEnoughPanel(shop);
  // Comes last because it copies the canvases out of out and needs the buttons of both screens.
  WireShopNavigation(shop, out, home, {frame.back, upgrades.back, itemButtons.toUpgrades});
  return out;
}

void OpenShop(const ShopScreens& s, eng::GameObject* home) {
  // The first opening pays for rendering every picture; later ones return at once.
  shop_ui::RenderSlotPictures();
  if (s.Upgrade_Can) s.Upgrade_Can->SetActive(false);
  if (s.Shop_Can) s.Shop_Can->SetActive(true);
  if (home) home->SetActive(false);
  if (game::Purchase_Ball_Bat* shop = game::Ctx().shop.get()) {
    // Selects the open tab again once the canvas is active, just as the way back from the upgrades
    // does.
    shop->Main_Button_Select(shop->openTab());
  }
}

// Lets a caller do the picture rendering ahead of time, so that the first OpenShop does not have
// to.
void RenderShopPictures() {
  shop_ui::RenderSlotPictures();
}

// Does not record where it was opened from: the shop's own button raises upgradesFromShop after
// this call, and without that Close leads home.
void OpenUpgrades(const ShopScreens& s, eng::GameObject* home) {
  if (s.Shop_Can) s.Shop_Can->SetActive(false);
  if (s.Upgrade_Can) s.Upgrade_Can->SetActive(true);
  if (home) home->SetActive(false);
}

}  // namespace content
