#include "content/screens/shop/item_catalogue.h"

#include <vector>

#include "content/screens/shop/preview.h"
#include "content/screens/shop/slot_pictures.h"
#include "game/shop/purchase_ball_bat.h"

namespace content::shop_ui {

namespace {

// Prices of the tabs' unlocks: the last entry of each list is shown but never charged.
// The first unlock of each tab is within the starting diamonds.
const std::vector<int> kBatPrices = {300, 500, 750, 1000, 1400, 1800, 2300, 2900, 3600, 4500};
const std::vector<int> kBallPrices = {250, 450, 700, 950, 1300, 1700, 2200, 2800, 3500, 4400};
const std::vector<int> kSkinPrices = {400, 650, 900, 1250, 1700, 2200, 2800, 3500, 4400};

}  // namespace

void StockShop(game::Purchase_Ball_Bat& shop, const ShopPreview& preview,
               eng::GameObject* character) {
  const TabPictures& pictures = SlotPictures();
  for (int t = 0; t < kTabs; ++t) {
    shop.Model_Main_Obj.push_back(preview.groups[static_cast<size_t>(t)]);
  }
  shop.AllBAT_Model = preview.models[0];
  shop.AllBall_Model = preview.models[1];
  shop.AllCharacter_Model = preview.models[2];
  shop.All_Bat_Img = pictures[0];
  shop.All_Ball_Img = pictures[1];
  shop.All_Skin_Img = pictures[2];
  shop.BuyPrice_Value_BAT = kBatPrices;
  shop.BuyPrice_Value_BALL = kBallPrices;
  shop.BuyPrice_Value_SKIN = kSkinPrices;
  if (character) shop.Main_Player = character;
}

}  // namespace content::shop_ui
