// The shop component: the item shop (three tabs of ten items unlocked at random for diamonds or a
// video, selections applied through Selected_Apply) and the five upgrades, plus the one-time
// first-run seeding of the settings store.
//
// Sections of the sources:
//   purchase_ball_bat.cpp  first run, tabs, refresh, buy, free unlock, the sweep, videos
//   upgrades.cpp           prices and labels, the five upgrade purchases
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/draw2d.h"
#include "engine/storage/store.h"
#include "game/ads/ad_manager.h"
#include "game/flow/saved_store.h"

namespace eng {
class GameObject;
class ParticleSystem;
namespace ui {
class Button;
class RawImage;
class Text;
}  // namespace ui
}  // namespace eng

namespace game {

// What one tab of the shop sells and where its progress is kept.
struct ShopTab {
  int index = 0;                 // 1 bats, 2 balls, 3 skins
  const char* prefix = "";       // item key prefix ("BAT_", ...)
  keys::IntKey selectedKey{""};  // "PLAYER_SELECTED_BAT", ...
  keys::IntKey slotKey{""};      // "BAT_BUY_SLOT", ...
  // The tab of index 1..3; nullopt for any other number.
  static std::optional<ShopTab> Of(int index);
  // "<prefix><n>_BUY".
  const keys::IntKey& ItemKey(int n) const;
};

class Purchase_Ball_Bat : public eng::Behaviour {
 public:
  // Registered in the game context (game/context.h, Ctx().shop) when it first runs.

  // --- Item shop: scene references (lists are by slot, item n in slot n - 1) ------------------
  eng::Ref<eng::ui::RawImage> Selected_BT_;              // tab header
  std::vector<eng::render::TextureId> Selected_Texture;  // header picture per tab
  std::vector<eng::Ref<eng::GameObject>> AllBAT_Model, AllBall_Model, AllCharacter_Model;
  std::vector<eng::Ref<eng::GameObject>> Model_Main_Obj;  // preview group per tab
  std::vector<eng::Ref<eng::ui::RawImage>> Item_RawImg;   // the item slots
  // Item pictures; each list's length is the number of items of its tab.
  std::vector<eng::render::TextureId> All_Bat_Img, All_Ball_Img, All_Skin_Img;
  std::vector<eng::Ref<eng::GameObject>> BuyObj;             // lock overlay per slot
  std::vector<eng::Ref<eng::GameObject>> Selected_Glow_Obj;  // selection glow per slot
  eng::Ref<eng::GameObject> Not_Enough_Can;                  // "not enough diamonds" panel
  eng::Ref<eng::GameObject> Buy_BTN_Obj;
  eng::Ref<eng::ui::Text> BuyPrice_TXT;
  // Price lists: entry k is the price of the tab's unlock number k + 1 (diamonds).
  std::vector<int> BuyPrice_Value_BAT, BuyPrice_Value_BALL, BuyPrice_Value_SKIN;
  std::vector<eng::Ref<eng::GameObject>> ComingSoon_TXT;    // shown in the skins tab only
  std::vector<eng::Ref<eng::GameObject>> Random_Light_Obj;  // sweep highlight per slot
  eng::Ref<eng::ui::Button> _BTN_BUY_Button;
  eng::Ref<eng::ui::Button> _BTN_Free_Unlock_Button;
  eng::Ref<eng::GameObject> _BTN_Disable_Obj;   // optional overlay that blocks the shop
  eng::Ref<eng::ParticleSystem> Particle_Obj;   // optional, played on an unlock
  eng::Ref<eng::GameObject> Main_Player;        // optional character preview
  eng::Ref<eng::GameObject> Diamond_Anim_Shop;  // optional "+N" pop-up over the shop's balance

  // --- Upgrades: scene references -------------------------------------------------------------
  eng::Ref<eng::ui::Text> UPG_Power_LVL_TXT, UPG_Speed_LVL_TXT, UPG_Bounce_LVL_TXT;
  eng::Ref<eng::ui::Text> UPG_Power_Price_TXT, UPG_Speed_Price_TXT, UPG_Bounce_Price_TXT;
  eng::Ref<eng::ui::Text> UPG_balloon_LVL_TXT, UPG_CoinCount_LVL_TXT;
  eng::Ref<eng::ui::Text> UPG_Ballons_Price_TXT, UPG_CoinCount_Price_TXT;
  eng::Ref<eng::ParticleSystem> Particle_Obj_1, Particle_Obj_2, Particle_Obj_3;  // optional
  eng::Ref<eng::ui::Button> _UPG_Ballon_OBJ, _UPG_Coincount_OBJ;
  eng::Ref<eng::GameObject> _UPG_Ballon_PRICE_OBJ, _UPG_Coincount_PRICE_OBJ;
  eng::Ref<eng::GameObject> _UPG_Ballon_MAX_TXT_OBJ, _UPG_Coincount_MAX_TXT_OBJ;

  // Items per tab, and the value that marks the seeding as done.
  static constexpr int kItemsPerTab = 10;
  // Skins the shop sells; the rest of the tab is coming soon.
  static constexpr int kSkinsForSale = 9;
  static constexpr int kSeededMark = 100;
  static constexpr int kStartDiamonds = 500;
  static constexpr int kFirstTarget = 2000;
  // Scaled seconds a sweep highlight stays on one slot.
  static constexpr float kBlinkSeconds = 0.3f;
  // Diamonds a completed free-diamond video pays.
  static constexpr int kVideoDiamonds = 500;
  // Levels of the balloons and coin-counting upgrades.
  static constexpr float UPG_TOTAL_SLOT = 25.0f;

  void Start() override;
  void OnDestroy() override;

  // One first-run write: a key and its int or float value.
  using SeedWrite = eng::Store::Change;
  // Every first-run write, in the order it is made (the completion mark last).
  static const std::vector<SeedWrite>& FirstRunWrites();
  // Writes the first-run values, in their fixed order, when "FirstTime_SHOP_DEFAULT_Value_NEW"
  // reads 0; otherwise writes nothing. Returns whether it wrote.
  static bool SeedFirstRun();

  // --- Item shop --------------------------------------------------------------------------------
  // Opens tab 1 (bats), 2 (balls) or 3 (skins) and refreshes.
  void Main_Button_Select(int tab);
  // Selects item n (from 1) of the open tab when it is owned; refreshes either way.
  void BT_Item_Select(int n);
  // Buy: price check, then the sweep that unlocks one locked item at random.
  void BT_Unlock_Random();
  // The sweep without a price check or a charge.
  void FREE_Unlock_Item();
  // Asks for a rewarded video whose completion runs FREE_Unlock_Item.
  void WatchVideo_To_Free_Item();
  // Asks for a rewarded video whose completion pays kVideoDiamonds.
  void WatchVideo_To_Free_Diamond();
  // A completed free-diamond video: kVideoDiamonds credited at once, with the shop's pop-up.
  void Free_Diamonds_Earned();
  void BT_Button_Click_Sound();

  // --- Upgrades ---------------------------------------------------------------------------------
  void BT_UPG_Power();
  void BT_UPG_Speed();
  void BT_UPG_Bounce();
  void BT_UPG_Ballons();
  void BT_UPG_Coin_Counting();

  // --- For callers and tests --------------------------------------------------------------------
  // The open tab.
  int openTab() const { return BT_INDEX; }
  // Whether a sweep runs (the shop is blocked meanwhile).
  bool sweeping() const { return sweeping_; }
  // Blinks of the sweep so far (both passes).
  int blinks() const { return blinks_; }
  // Whether the open tab has an item for sale whose key reads 0.
  bool HasLockedItem() const;
  // Whether item n (from 1) of tab is for sale: the skins from the tenth on are shown as coming
  // soon, locked whatever their keys say, and no unlock draws them.
  static bool ForSale(int tab, int n);
  // The price of the open tab's next unlock; nullopt when its price list has no entry there.
  std::optional<int> NextPrice() const;

  // Current upgrade prices, in diamonds.
  struct UpgradePrices {
    int power = 0, speed = 0, bounce = 0, balloons = 0, coinCount = 0;
  };
  // Prices for the levels of power, speed, bounce, balloons and coin counting.
  static UpgradePrices PricesFor(int power, int speed, int bounce, int balloons, int coinCount);
  const UpgradePrices& prices() const { return prices_; }

 private:
  void Check_Buy_Or_Not();
  eng::Routine Wait_Blink_Light();
  void BT_BUY_Done_Sound();
  void BT_Upgrade_Sound();
  void Auto_Scrolling(int /*slot*/) {}
  void Require_Calculation();
  void StartSweep();
  // The unlock step of the sweep for item n of tab; false when a paid unlock can no longer pay.
  bool Unlock(const ShopTab& tab, int n);
  void Release();
  const std::vector<int>& PriceList(int tab) const;
  int ItemCount(int tab) const;
  // Charges price when the balance allows: the charge and changes in one commit. False (panel
  // shown, click cue) when it does not.
  bool Charge(int price, Changes changes);

  int BT_INDEX = 1;
  int TEMP_Total_Count = 0;
  int TEMP_Random = 0;
  bool Free_Unlock = false;
  bool sweeping_ = false;
  int blinks_ = 0;

  static constexpr int S_Power_Price = 520, S_Speed_Price = 750, S_Bounce_Price = 810,
                       S_balloon_Price = 520, S_coincount_Price = 750;
  static constexpr int Multiply_Val_With_LVL = 15;
  int Multiply_Val = 95;
  UpgradePrices prices_;
  // A completed free-item video runs the free unlock while this shop lives.
  RewardRegistration freeItemRoute_;
  RewardRegistration freeDiamondsRoute_;
};

}  // namespace game
