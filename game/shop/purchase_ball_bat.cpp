/*
 * Runs a three-tab shop for bats, balls and skins whose state lives in saved keys. Start hooks up
 * the video rewards, seeds the keys on a first run and opens the skin tab. A paid press and a free
 * reward both lead to StartSweep, whose coroutine blinks through the locked items, draws one and
 * passes it to Unlock, which saves the result as one batch. The sweeping_ flag keeps a second
 * sweep from starting meanwhile. Check_Buy_Or_Not redraws the tab from the saved keys, so it has
 * to follow changes to them.
 */
#include "game/shop/purchase_ball_bat.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/particles.h"
#include "engine/storage/store.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager.h"
#include "game/context.h"
#include "game/flow/diamond_ledger.h"
#include "game/flow/saved_store.h"
#include "game/frontend/diamond_popup.h"
#include "game/frontend/haptics.h"
#include "game/frontend/sound_manager.h"

// [SECTION] tabs and first run
// [SECTION] refresh
// [SECTION] buy, free unlock and the sweep
// [SECTION] videos and cues

namespace game {

// [SECTION] tabs and first run -----------------------------------------------------------------

namespace {

void Show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

template <class T>
T* At(const std::vector<eng::Ref<T>>& list, int i) {
  // Callers pass values such as selected - 1, which is -1 for a selection of 0, and lists may be
  // shorter than the item count. Both give null rather than a bad read.
  if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(i)].get();
}

// Builds the first-run values as an ordered list. The order matters, because SeedFirstRun applies
// it front to back and relies on the mark coming last.
std::vector<Purchase_Ball_Bat::SeedWrite> MakeWrites() {
  std::vector<Purchase_Ball_Bat::SeedWrite> w;
  auto i = [&w](const keys::IntKey& key, int v) { w.push_back(Change(key, v)); };
  auto f = [&w](const keys::FloatKey& key, float v) { w.push_back(Change(key, v)); };
  // Item 1 of each category is owned from the start.
  for (const char* prefix : {keys::BALL_PREFIX, keys::BAT_PREFIX, keys::SKIN_PREFIX}) {
    for (int n = 1; n <= Purchase_Ball_Bat::kItemsPerTab; ++n) {
      i(keys::ItemBought(prefix, n), n == 1 ? 1 : 0);
    }
  }
  i(keys::PLAYER_SELECTED_BAT, 1);
  i(keys::PLAYER_SELECTED_BALL, 1);
  i(keys::PLAYER_SELECTED_SKIN, 1);
  i(keys::BAT_BUY_SLOT, 0);
  i(keys::BALL_BUY_SLOT, 0);
  i(keys::SKIN_BUY_SLOT, 0);
  i(keys::NEXT_TARGET_DISTANCE, Purchase_Ball_Bat::kFirstTarget);
  // Upgrades: level, then value, minimum, maximum.
  i(keys::UPG_POWER_LVL, 1);
  f(keys::UPG_POWER, 100);
  f(keys::UPG_POWER_MIN, 100);
  f(keys::UPG_POWER_MAX, 300);
  i(keys::UPG_SPEED_LVL, 1);
  f(keys::UPG_SPEED, 100);
  f(keys::UPG_SPEED_MIN, 100);
  f(keys::UPG_SPEED_MAX, 200);
  i(keys::UPG_BOUNCE_LVL, 1);
  f(keys::UPG_BOUNCE, 20);
  f(keys::UPG_BOUNCE_MIN, 20);
  f(keys::UPG_BOUNCE_MAX, 50);
  i(keys::UPG_BALLOON_LVL, 1);
  f(keys::UPG_BALLOON, 1);
  f(keys::UPG_BALLOON_MIN, 1);
  f(keys::UPG_BALLOON_MAX, 1.5f);
  // Unlike the other upgrades, which start at their minimum, this value starts at its maximum of
  // 2.1, and no level is written for it.
  f(keys::UPG_BALLOON_POWER, 2.1f);
  f(keys::UPG_BALLOON_POWER_MIN, 1);
  f(keys::UPG_BALLOON_POWER_MAX, 2.1f);
  i(keys::UPG_COINCOUNT_LVL, 1);
  f(keys::UPG_COINCOUNT, 1);
  f(keys::UPG_COINCOUNT_MIN, 1);
  f(keys::UPG_COINCOUNT_MAX, 3);
  i(keys::TOTAL_DIAMOND, Purchase_Ball_Bat::kStartDiamonds);
  // Last, so a run cut short before it seeds again from the start.
  i(keys::FirstTime_SHOP_DEFAULT_Value_NEW, Purchase_Ball_Bat::kSeededMark);
  return w;
}

}  // namespace

const std::vector<Purchase_Ball_Bat::SeedWrite>& Purchase_Ball_Bat::FirstRunWrites() {
  // Built on the first call and kept, so the returned reference stays valid for later callers.
  static const std::vector<SeedWrite> writes = MakeWrites();
  return writes;
}

// Returns true only when it wrote the values. A nonzero mark means an earlier run finished, and
// nothing is touched.
bool Purchase_Ball_Bat::SeedFirstRun() {
  if (Get(keys::FirstTime_SHOP_DEFAULT_Value_NEW) != 0) return false;
  // Taken before the writes so the ledger gets the change in balance, not the new total; a balance
  // left by an interrupted seeding is not counted twice.
  const std::int32_t before = Get(keys::TOTAL_DIAMOND);
  for (const SeedWrite& w : FirstRunWrites()) Apply(w);
  diamond_ledger::Record(diamond_ledger::Cause::FirstRun,
                         static_cast<std::int64_t>(Get(keys::TOTAL_DIAMOND)) - before);
  eng::log::Info("Shop: first-run values written");
  return true;
}

// Tab numbers are 1 for bats, 2 for balls and 3 for skins. PriceList, ItemCount and the list
// choices in Check_Buy_Or_Not use the same numbering, so a change has to be made in all of them.
std::optional<ShopTab> ShopTab::Of(int index) {
  switch (index) {
    case 1:
      return ShopTab{1, keys::BAT_PREFIX, keys::PLAYER_SELECTED_BAT, keys::BAT_BUY_SLOT};
    case 2:
      return ShopTab{2, keys::BALL_PREFIX, keys::PLAYER_SELECTED_BALL, keys::BALL_BUY_SLOT};
    case 3:
      return ShopTab{3, keys::SKIN_PREFIX, keys::PLAYER_SELECTED_SKIN, keys::SKIN_BUY_SLOT};
    default:
      return std::nullopt;
  }
}

const keys::IntKey& ShopTab::ItemKey(int n) const {
  return keys::ItemBought(prefix, n);
}

void Purchase_Ball_Bat::Start() {
  Ctx().shop = this;
  // Both callbacks capture this, so their handles are kept as members and released in OnDestroy.
  freeItemRoute_ = FBAds::OnCompleted(RewardRoute::FreeItem, [this] { FREE_Unlock_Item(); });
  freeDiamondsRoute_ =
      FBAds::OnCompleted(RewardRoute::FreeDiamonds, [this] { Free_Diamonds_Earned(); });
  // Comes before the tab selection, which reads the selection, ownership and slot keys written
  // here.
  SeedFirstRun();
  Show(_BTN_Disable_Obj, false);
  Main_Button_Select(3);
  Require_Calculation();
}

void Purchase_Ball_Bat::OnDestroy() {
  freeItemRoute_.reset();
  freeDiamondsRoute_.reset();
  // Cleared only while it still points here, so a shop that has registered since is left in place.
  if (Ctx().shop == this) Ctx().shop.reset();
}

const std::vector<int>& Purchase_Ball_Bat::PriceList(int tab) const {
  // A static empty list lets an unknown tab return a valid reference.
  static const std::vector<int> none;
  switch (tab) {
    case 1:
      return BuyPrice_Value_BAT;
    case 2:
      return BuyPrice_Value_BALL;
    case 3:
      return BuyPrice_Value_SKIN;
    default:
      return none;
  }
}

// The number of pictures defines how many items a tab has; selection, the sweep and the locked
// check use this count.
int Purchase_Ball_Bat::ItemCount(int tab) const {
  switch (tab) {
    case 1:
      return static_cast<int>(All_Bat_Img.size());
    case 2:
      return static_cast<int>(All_Ball_Img.size());
    case 3:
      return static_cast<int>(All_Skin_Img.size());
    default:
      return 0;
  }
}

// The price depends on how many unlocks the tab has had, not on the item. With prices 100, 200,
// 300 and a slot count of 1, the next costs 200. Free unlocks raise the count too, so they also
// move the price on.
std::optional<int> Purchase_Ball_Bat::NextPrice() const {
  std::optional<ShopTab> tab = ShopTab::Of(BT_INDEX);
  if (!tab) return std::nullopt;
  const std::vector<int>& list = PriceList(BT_INDEX);
  const int slot = Get(tab->slotKey);
  // A count past the end of the list means no price, which the callers treat as nothing to buy.
  if (slot < 0 || slot >= static_cast<int>(list.size())) return std::nullopt;
  return list[static_cast<size_t>(slot)];
}

bool Purchase_Ball_Bat::ForSale(int tab, int n) {
  return tab != 3 || n <= kSkinsForSale;
}

// Decides whether the buy and free-unlock buttons show and whether a video is worth offering.
// Skins not yet for sale are left out, otherwise the tab would never count as complete.
bool Purchase_Ball_Bat::HasLockedItem() const {
  std::optional<ShopTab> tab = ShopTab::Of(BT_INDEX);
  if (!tab) return false;
  for (int n = 1; n <= ItemCount(BT_INDEX); ++n) {
    if (ForSale(BT_INDEX, n) && Get(tab->ItemKey(n)) == 0) return true;
  }
  return false;
}

void Purchase_Ball_Bat::Main_Button_Select(int tab) {
  BT_INDEX = tab;
  // Tabs count from 1 and textures from 0. A tab without a texture keeps the old picture but is
  // still selected.
  if (Selected_BT_ && tab >= 1 && tab <= static_cast<int>(Selected_Texture.size())) {
    Selected_BT_->texture = Selected_Texture[static_cast<size_t>(tab - 1)];
  }
  Check_Buy_Or_Not();
}

void Purchase_Ball_Bat::BT_Item_Select(int n) {
  BT_Button_Click_Sound();
  if (std::optional<ShopTab> tab = ShopTab::Of(BT_INDEX)) {
    // Pressing a locked or out-of-range item leaves the saved selection alone; the tab is merely
    // redrawn.
    if (n >= 1 && n <= ItemCount(BT_INDEX) && Get(tab->ItemKey(n)) == 1) {
      Set(tab->selectedKey, n);
    }
  }
  Check_Buy_Or_Not();
}

// [SECTION] refresh ------------------------------------------------------------------------------

void Purchase_Ball_Bat::Check_Buy_Or_Not() {
  std::optional<ShopTab> tab = ShopTab::Of(BT_INDEX);
  // Without a valid tab, the selection falls back to item 1, which only the glow below uses.
  const int selected = tab ? Get(tab->selectedKey) : 1;

  eng::GameObject* group = At(Model_Main_Obj, BT_INDEX - 1);
  // Skipped when the right group is already showing, so a refresh does not switch its models off
  // and on.
  if (group && !group->activeSelf()) {
    for (const auto& g : Model_Main_Obj) Show(g, false);
    group->SetActive(true);
  }

  if (tab) {
    const std::vector<eng::Ref<eng::GameObject>>& models = BT_INDEX == 1   ? AllBAT_Model
                                                           : BT_INDEX == 2 ? AllBall_Model
                                                                           : AllCharacter_Model;
    for (int i = 0; i < static_cast<int>(models.size()); ++i) {
      // Selections count from 1 and models from 0, so selection 3 shows index 2 and hides the
      // others.
      Show(models[static_cast<size_t>(i)], i == selected - 1);
    }
    const std::vector<eng::render::TextureId>& pictures = BT_INDEX == 1   ? All_Bat_Img
                                                          : BT_INDEX == 2 ? All_Ball_Img
                                                                          : All_Skin_Img;
    for (int i = 0; i < static_cast<int>(pictures.size()); ++i) {
      eng::ui::RawImage* slot = At(Item_RawImg, i);
      if (slot) slot->texture = pictures[static_cast<size_t>(i)];
      // The lock and the picture are opposites: an owned item shows its picture, a locked one its
      // lock.
      const bool owned = Get(tab->ItemKey(i + 1)) != 0;
      if (eng::GameObject* lock = At(BuyObj, i)) lock->SetActive(!owned);
      if (slot) slot->gameObject()->SetActive(owned);
    }
    const bool skins = BT_INDEX == 3;
    for (const auto& label : ComingSoon_TXT) Show(label, skins);
    // The tenth skin and beyond are not for sale yet, whatever their keys say.
    if (skins) {
      // Has to follow the loop above, which hides the lock of any skin whose key says it is owned.
      for (size_t i = kSkinsForSale; i < BuyObj.size(); ++i) Show(BuyObj[i], true);
    }

    const std::vector<int>& list = PriceList(BT_INDEX);
    const int slotCount = Get(tab->slotKey);
    if (BuyPrice_TXT) {
      // A dash stands for a slot count beyond the price list.
      std::optional<int> price = NextPrice();
      BuyPrice_TXT->SetText(price ? std::to_string(*price) : std::string("-"));
    }
    // A list of P prices allows P - 1 paid unlocks: its last entry is never charged.
    // And only while something the tab sells is still locked.
    Show(Buy_BTN_Obj, slotCount < static_cast<int>(list.size()) - 1 && HasLockedItem());
    // A free unlock is offered only while it can find something.
    if (_BTN_Free_Unlock_Button) {
      _BTN_Free_Unlock_Button->gameObject()->SetActive(HasLockedItem());
    }
  }

  // The glows are shared by the tabs, so the previous tab's highlight is cleared before the new
  // one is lit.
  for (const auto& glow : Selected_Glow_Obj) Show(glow, false);
  if (eng::GameObject* glow = At(Selected_Glow_Obj, selected - 1)) glow->SetActive(true);

  // Off and on again, so its Selected_Apply components show the new selection.
  if (Main_Player) {
    Main_Player->SetActive(false);
    Main_Player->SetActive(true);
  }
}

// [SECTION] buy, free unlock and the sweep -------------------------------------------------------

void Purchase_Ball_Bat::BT_Unlock_Random() {
  BT_Button_Click_Sound();
  std::optional<ShopTab> tab = ShopTab::Of(BT_INDEX);
  // A press during a sweep is ignored, so one sweep cannot lead to two purchases.
  if (!tab || sweeping_) return;
  std::optional<int> price = NextPrice();
  if (!price) {
    eng::log::Warning("Shop: tab ", BT_INDEX, " has no price for unlock number ",
                      Get(tab->slotKey) + 1, "; nothing bought");
    return;
  }
  // This only checks the balance. Diamonds are taken in Unlock, after the sweep, where price and
  // balance are read again.
  if (Get(keys::TOTAL_DIAMOND) < *price) {
    Show(Not_Enough_Can, true);
    return;
  }
  StartSweep();
}

void Purchase_Ball_Bat::FREE_Unlock_Item() {
  if (sweeping_) {
    eng::log::Warning("Shop: a free unlock came while a sweep runs; it is not started twice");
    return;
  }
  // Tells Unlock to skip the price. It is set after the sweep check above, so a reward arriving
  // mid-sweep cannot turn a paid unlock into a free one.
  Free_Unlock = true;
  StartSweep();
}

// The buttons and the flag are set before the coroutine starts, so no press can slip in ahead of
// its first blink. Release undoes these steps.
void Purchase_Ball_Bat::StartSweep() {
  if (_BTN_BUY_Button) _BTN_BUY_Button->interactable = false;
  if (_BTN_Free_Unlock_Button) _BTN_Free_Unlock_Button->interactable = false;
  Show(_BTN_Disable_Obj, true);
  sweeping_ = true;
  blinks_ = 0;
  StartSequence(Wait_Blink_Light());
}

void Purchase_Ball_Bat::Release() {
  if (_BTN_BUY_Button) _BTN_BUY_Button->interactable = true;
  if (_BTN_Free_Unlock_Button) _BTN_Free_Unlock_Button->interactable = true;
  Show(_BTN_Disable_Obj, false);
  sweeping_ = false;
}

// Makes two passes over the locked items. The first blinks and counts them, then a number is drawn
// from that count, and the second blinks up to the drawn item and unlocks it. With slots 2, 4 and
// 5 locked the count is 3; a draw of 1 blinks slot 2 again, then unlocks slot 4, which is item 5.
eng::Routine Purchase_Ball_Bat::Wait_Blink_Light() {
  TEMP_Total_Count = 0;
  bool bought = false;
  std::optional<ShopTab> tab = ShopTab::Of(BT_INDEX);
  if (!tab) {
    Release();
    Check_Buy_Or_Not();
    co_return;
  }
  const int items = ItemCount(BT_INDEX);
  // Only what the shop sells is drawn: a skin still shown as coming soon stays locked.
  auto locked = [&](int slot) {
    // Reads the saved key at each call, so an item that becomes owned during the sweep is no
    // longer drawn.
    return ForSale(BT_INDEX, slot + 1) && Get(tab->ItemKey(slot + 1)) == 0;
  };
  // A blink: highlight on, scroll to it, click, 0.3 s, highlight off, counted.
  auto blinkOn = [this](int slot) {
    if (eng::GameObject* light = At(Random_Light_Obj, slot)) light->SetActive(true);
    Auto_Scrolling(slot + 1);
    BT_Button_Click_Sound();
    ++blinks_;
  };
  auto blinkOff = [this](int slot) {
    if (eng::GameObject* light = At(Random_Light_Obj, slot)) light->SetActive(false);
    ++TEMP_Total_Count;
  };

  for (int i = 0; i < items; ++i) {
    if (!locked(i)) continue;
    blinkOn(i);
    co_await eng::Seconds(kBlinkSeconds);
    blinkOff(i);
  }
  TEMP_Random = eng::random().Range(0, TEMP_Total_Count);
  eng::log::Dev("Random NO. : ", TEMP_Random);
  // The second pass counts from zero again, so that the count can be compared with the drawn
  // number.
  TEMP_Total_Count = 0;

  for (int i = 0; i < items && !bought; ++i) {
    if (!locked(i)) continue;
    if (TEMP_Total_Count == TEMP_Random) {
      // A refused purchase ends the loop with bought still false, which leads to the release
      // below.
      if (!Unlock(*tab, i + 1)) break;
      bought = true;
      ++TEMP_Total_Count;
    } else {
      blinkOn(i);
      co_await eng::Seconds(kBlinkSeconds);
      blinkOff(i);
    }
  }
  // Reached when no item was locked or Unlock refused. A successful Unlock has already released
  // the shop, so this must not run then.
  if (!bought && sweeping_) {
    eng::log::Info("Shop: nothing was unlocked in tab ", BT_INDEX, "; the shop is released");
    Free_Unlock = false;
    Release();
  }
  Check_Buy_Or_Not();
}

// Saves the unlock of item n, counted from 1, and selects it at once. Returns false with nothing
// written when a paid unlock is no longer covered.
bool Purchase_Ball_Bat::Unlock(const ShopTab& tab, int n) {
  const int slotCount = Get(tab.slotKey);
  // The slot count stays at INT32_MAX instead of overflowing.
  Changes changes = {
      Change(tab.ItemKey(n), 1),
      Change(tab.selectedKey, n),
      Change(tab.slotKey, slotCount == INT32_MAX ? slotCount : slotCount + 1),
  };
  if (!Free_Unlock) {
    std::optional<int> price = NextPrice();
    const int balance = Get(keys::TOTAL_DIAMOND);
    if (!price || balance < *price) {
      // The balance was checked at the press; only a change behind the shop's back gets here.
      eng::log::Warning("Shop: the unlock's price is no longer covered; nothing bought");
      Show(Not_Enough_Can, true);
      return false;
    }
    // Joins the same batch as the item: a balance of 500 and a price of 200 write 300, and the
    // ledger below records -200.
    changes.push_back(Change(keys::TOTAL_DIAMOND, balance - *price));
  }
  // Item, selection, slot count and diamonds land together or not at all.
  const std::int32_t before = Get(keys::TOTAL_DIAMOND);
  SetAll(changes);
  // A free unlock leaves the balance unchanged, so it is recorded as 0.
  diamond_ledger::Record(diamond_ledger::Cause::Purchase,
                         static_cast<std::int64_t>(Get(keys::TOTAL_DIAMOND)) - before);
  // Cleared after use, so the next paid unlock is charged again.
  Free_Unlock = false;
  if (Particle_Obj) Particle_Obj->Play();
  BT_BUY_Done_Sound();
  eng::log::Dev("Unlock Item : ", tab.ItemKey(n).name);
  Release();
  return true;
}

// [SECTION] videos and cues ----------------------------------------------------------------------

void Purchase_Ball_Bat::WatchVideo_To_Free_Item() {
  // Checked before the video, so the player does not watch one that could unlock nothing.
  if (!HasLockedItem()) {
    eng::log::Info("Shop: every item of tab ", BT_INDEX, " is owned; no free unlock to watch for");
    return;
  }
  // The route is stored before the video is shown, so that its completion can be matched to the
  // free item rather than to diamonds.
  StoreRewardRoute(RewardRoute::FreeItem);
  if (game::Ctx().ads.get()) game::Ctx().ads.get()->ShowRewardedVideo();
}

void Purchase_Ball_Bat::WatchVideo_To_Free_Diamond() {
  StoreRewardRoute(RewardRoute::FreeDiamonds);
  if (game::Ctx().ads.get()) game::Ctx().ads.get()->ShowRewardedVideo();
}

void Purchase_Ball_Bat::Free_Diamonds_Earned() {
  // Paid at once, where the player watched for them: a purchase tapped right after the video
  // finds them there.
  diamonds::Credit(kVideoDiamonds, diamond_ledger::Cause::Video);
  // The popup uses the same constant as the credit, so the amount shown matches the amount paid.
  diamonds::ShowPopup(Diamond_Anim_Shop.get(), diamonds::PopupText(kVideoDiamonds));
  if (Ctx().sound.get()) Ctx().sound.get()->Coin_Collect_Button_Sound();
  Check_Buy_Or_Not();
}

void Purchase_Ball_Bat::BT_Button_Click_Sound() {
  if (game::Ctx().sound.get()) game::Ctx().sound.get()->BT_CLICK_Sound();
}

void Purchase_Ball_Bat::BT_BUY_Done_Sound() {
  if (game::Ctx().sound.get()) game::Ctx().sound.get()->BT_BUY_CLICK_Sound();
  // Outside the sound check, so the haptic cue comes even when there is no sound manager.
  haptics::Success();
}

void Purchase_Ball_Bat::BT_Upgrade_Sound() {
  if (game::Ctx().sound.get()) game::Ctx().sound.get()->BT_upgrade_Sound();
  haptics::Success();
}

}  // namespace game
