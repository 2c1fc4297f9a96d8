// The item shop: tabs, refresh (pictures, locks, glow, price and buy button), selection, the buy
// with its random sweep, the free unlock and its video, and a kill in the middle of a purchase.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/harness.h"
#include "engine/core/random.h"
#include "engine/services/ads.h"
#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager.h"
#include "game/context.h"
#include "game/flow/saved_keys.h"
#include "game/shop/purchase_ball_bat.h"
#include "game/shop/selected_apply.h"

namespace {

using game::Purchase_Ball_Bat;
namespace keys = game::keys;

// A seed whose first draw in [0, n) is r.
std::uint64_t SeedDrawing(int r, int n) {
  // Tries seeds from 1 upwards and returns the first that fits, so r must lie in [0, n) or the
  // search does not end. A test must seed the engine just before the sweep and pass the same n the
  // sweep draws from.
  for (std::uint64_t seed = 1;; ++seed) {
    eng::Random rnd(seed);
    if (rnd.Range(0, n) == r) return seed;
  }
}

// A shop with ten slots per tab and every widget the refresh touches.
struct ShopScene {
  // Builds the whole shop in one go and wires its widgets to the component. The three tabs share
  // one price list, eleven entries unless a test passes a shorter one to reach its end.
  explicit ShopScene(eng::Harness& h, std::vector<int> prices = {100, 200, 300, 400, 500, 600, 700,
                                                                 800, 900, 1000, 1100}) {
    h.Build([&] {
      eng::GameObject* root = eng::CreateGameObject("Shop");
      auto* T = root->transform();
      auto make = [T](const std::string& name) { return eng::CreateGameObject(name, T); };
      shop = root->AddComponent<Purchase_Ball_Bat>();
      shop->Selected_BT_ = make("Header")->AddComponent<eng::ui::RawImage>();
      shop->Selected_Texture = {101, 102, 103};
      for (int tab = 0; tab < 3; ++tab) {
        eng::GameObject* group = make("Group_" + std::to_string(tab + 1));
        group->SetActive(false);  // the refresh shows the open tab's
        shop->Model_Main_Obj.push_back(group);
        for (int i = 0; i < 10; ++i) {
          eng::GameObject* m = eng::CreateGameObject("Model", group->transform());
          (tab == 0   ? shop->AllBAT_Model
           : tab == 1 ? shop->AllBall_Model
                      : shop->AllCharacter_Model)
              .push_back(m);
        }
      }
      for (int i = 0; i < 10; ++i) {
        // The hundreds tell the tab and the rest the slot, so a texture of 309 can only be the
        // tenth ball's picture.
        shop->All_Bat_Img.push_back(static_cast<eng::render::TextureId>(200 + i));
        shop->All_Ball_Img.push_back(static_cast<eng::render::TextureId>(300 + i));
        shop->All_Skin_Img.push_back(static_cast<eng::render::TextureId>(400 + i));
        slots.push_back(make("Slot")->AddComponent<eng::ui::RawImage>());
        shop->Item_RawImg.push_back(slots.back());
        locks.push_back(make("Lock"));
        shop->BuyObj.push_back(locks.back());
        glows.push_back(make("Glow"));
        shop->Selected_Glow_Obj.push_back(glows.back());
        lights.push_back(make("Light"));
        lights.back()->SetActive(false);
        shop->Random_Light_Obj.push_back(lights.back());
      }
      for (int i = 0; i < 2; ++i) {
        comingSoon.push_back(make("ComingSoon"));
        shop->ComingSoon_TXT.push_back(comingSoon.back());
      }
      notEnough = make("Not_Enough_Can");
      notEnough->SetActive(false);
      shop->Not_Enough_Can = notEnough;
      buyObj = make("Buy_BTN_Obj");
      shop->Buy_BTN_Obj = buyObj;
      // The button is a child of the object the shop hides, so hiding that object takes the button
      // with it.
      buy = eng::CreateGameObject("BT_Unlock_Random", buyObj->transform())
                ->AddComponent<eng::ui::Button>();
      shop->_BTN_BUY_Button = buy;
      free = make("FREE_Unlock_Item")->AddComponent<eng::ui::Button>();
      shop->_BTN_Free_Unlock_Button = free;
      // The listeners capture the component pointer by value and so do not depend on this scene
      // object.
      Purchase_Ball_Bat* p = shop;
      buy->onClick.AddListener([p] { p->BT_Unlock_Random(); });
      free->onClick.AddListener([p] { p->FREE_Unlock_Item(); });
      price = make("BuyPrice_TXT")->AddComponent<eng::ui::Text>();
      shop->BuyPrice_TXT = price;
      blocker = make("_BTN_Disable_Obj");
      shop->_BTN_Disable_Obj = blocker;
      player = make("Main_Player");
      skin = player->AddComponent<game::Selected_Apply>();
      skin->Character = true;
      for (int i = 0; i < 10; ++i) {
        eng::GameObject* m = eng::CreateGameObject("Skin", player->transform());
        // Starts with the first skin worn, matching the item selected on a first run.
        m->SetActive(i == 0);
        skin->All_Object.push_back(m);
      }
      shop->Main_Player = player;
      shop->BuyPrice_Value_BAT = prices;
      shop->BuyPrice_Value_BALL = prices;
      shop->BuyPrice_Value_SKIN = prices;
    });
    h.Step();  // first run: seeded store, skins tab open
  }

  // Slots whose lock overlay shows, from 1.
  std::vector<int> Locked() const {
    std::vector<int> out;
    for (int i = 0; i < 10; ++i) {
      if (locks[static_cast<size_t>(i)]->activeSelf()) out.push_back(i + 1);
    }
    return out;
  }
  // Gives the first lit glow, counted from 1, or 0 if none is lit.
  int Glowing() const {
    for (int i = 0; i < 10; ++i) {
      if (glows[static_cast<size_t>(i)]->activeSelf()) return i + 1;
    }
    return 0;
  }

  // Plain pointers to objects that live in the harness; the scene owns none of them, so the
  // harness has to outlive it.
  Purchase_Ball_Bat* shop = nullptr;
  std::vector<eng::ui::RawImage*> slots;
  std::vector<eng::GameObject*> locks, glows, lights, comingSoon;
  eng::GameObject *notEnough = nullptr, *buyObj = nullptr, *blocker = nullptr, *player = nullptr;
  eng::ui::Button *buy = nullptr, *free = nullptr;
  eng::ui::Text* price = nullptr;
  game::Selected_Apply* skin = nullptr;
};

class ItemShop : public ::testing::Test {
 protected:
  eng::Store& S() { return store.get(); }
  int Diamonds() { return S().GetInt(keys::TOTAL_DIAMOND); }

  // Declared before the harness, so the store is in place before any component reads it and is
  // closed only after the harness is gone.
  eng::ScopedStore store;
  eng::Harness h;
};

// A fresh store owns only the first skin: slots 2 to 10 are locked, slot 1 glows and the first
// price is shown.
TEST_F(ItemShop, FirstRunOpensTheSkinsTabWithItsLocksAndComingSoonLabels) {
  ShopScene s(h);
  EXPECT_EQ(s.shop->openTab(), 3);
  EXPECT_EQ(s.shop->Selected_BT_->texture, 103u);
  EXPECT_FALSE(s.blocker->activeSelf());
  EXPECT_EQ(s.Locked(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(s.slots[0]->texture, 400u);
  EXPECT_TRUE(s.slots[0]->gameObject()->activeSelf());
  EXPECT_FALSE(s.slots[4]->gameObject()->activeSelf());  // a locked item's picture is hidden
  EXPECT_EQ(s.Glowing(), 1);
  EXPECT_EQ(s.price->text, "100");
  for (auto* label : s.comingSoon) EXPECT_TRUE(label->activeSelf());
  EXPECT_TRUE(s.shop->Model_Main_Obj[2]->activeSelf());
  EXPECT_FALSE(s.shop->Model_Main_Obj[0]->activeSelf());
}

TEST_F(ItemShop, TabsShowTheirOwnPicturesModelsAndLabels) {
  ShopScene s(h);
  // Written before the tab is opened, because opening it is what makes the widgets follow the
  // store.
  S().SetInt("BALL_3_BUY", 1);
  S().SetInt(keys::PLAYER_SELECTED_BALL, 3);
  s.shop->Main_Button_Select(2);
  EXPECT_EQ(s.shop->Selected_BT_->texture, 102u);
  EXPECT_EQ(s.slots[9]->texture, 309u);
  // Ball 1 is owned from the start and ball 3 was just granted, so the other eight stay locked.
  EXPECT_EQ(s.Locked(), (std::vector<int>{2, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(s.Glowing(), 3);
  for (auto* label : s.comingSoon) EXPECT_FALSE(label->activeSelf());
  EXPECT_TRUE(s.shop->Model_Main_Obj[1]->activeSelf());
  EXPECT_FALSE(s.shop->Model_Main_Obj[2]->activeSelf());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.shop->AllBall_Model[i]->activeSelf(), i == 2) << i;

  // Any other tab number touches only the groups, the glow (item 1) and the player.
  s.shop->Main_Button_Select(7);
  EXPECT_EQ(s.Glowing(), 1);
  EXPECT_TRUE(s.shop->Model_Main_Obj[1]->activeSelf());
}

TEST_F(ItemShop, SkinsTabLocksTheTenthSlotWhateverItsKeySays) {
  for (int owned : {0, 1}) {
    // Each pass gets its own store and harness, so nothing saved with one value of owned carries
    // over to the next.
    eng::ScopedStore fresh;
    eng::Harness hh;
    ShopScene s(hh);
    fresh.get().SetInt("SKIN_10_BUY", owned);
    // The control: an ordinary skin's lock does follow its key.
    fresh.get().SetInt("SKIN_5_BUY", 1);
    s.shop->Main_Button_Select(3);
    EXPECT_TRUE(s.locks[9]->activeSelf()) << owned;
    EXPECT_FALSE(s.locks[4]->activeSelf()) << owned;
    // Only the lock ignores the key. The picture still follows it, so an owned tenth skin shows
    // both its picture and its lock.
    EXPECT_EQ(s.slots[9]->gameObject()->activeSelf(), owned == 1);
    // The bats tab keeps its tenth slot to its key.
    fresh.get().SetInt("BAT_10_BUY", owned);
    s.shop->Main_Button_Select(1);
    EXPECT_EQ(s.locks[9]->activeSelf(), owned == 0) << owned;
  }
}

TEST_F(ItemShop, SelectingOwnedItemsMovesTheGlowAndTheCharacterLockedOnesDoNot) {
  ShopScene s(h);
  S().SetInt("SKIN_4_BUY", 1);
  struct Case {
    int item;
    int selected;
  };
  // The steps build on each other. Item 6 is locked, and 0 and 11 lie outside the ten slots, so
  // each of these leaves the previous choice standing: 4, then 1.
  for (const Case& c : {Case{4, 4}, {6, 4}, {1, 1}, {0, 1}, {11, 1}, {4, 4}}) {
    s.shop->BT_Item_Select(c.item);
    EXPECT_EQ(S().GetInt(keys::PLAYER_SELECTED_SKIN), c.selected) << c.item;
    EXPECT_EQ(s.Glowing(), c.selected) << c.item;
    EXPECT_EQ(s.skin->index(), c.selected) << c.item;
    for (int i = 0; i < 10; ++i) {
      // Items count from 1 and the object lists from 0, hence the minus one.
      EXPECT_EQ(s.skin->All_Object[i]->activeSelf(), i == c.selected - 1) << c.item;
      EXPECT_EQ(s.shop->AllCharacter_Model[i]->activeSelf(), i == c.selected - 1) << c.item;
    }
  }
}

// The locked bats are 2 to 10, so draw 4, counted from 0, lands on bat 6. The light makes one full
// round of nine and then four more steps, 9 + 4 = 13 blinks.
TEST_F(ItemShop, SweepOverNineLockedBatsWithTheDrawFourUnlocksTheFifthIn13Blinks) {
  ShopScene s(h);
  s.shop->Main_Button_Select(1);
  // Seeded after the tab is open and right before the press, so the first draw belongs to the
  // sweep.
  h.engine().random.Seed(SeedDrawing(4, 9));
  s.buy->Press();
  EXPECT_TRUE(s.shop->sweeping());
  EXPECT_TRUE(s.blocker->activeSelf());
  // Both buttons and the blocker hold for the whole sweep, so no second unlock can start on top of
  // it.
  EXPECT_FALSE(s.buy->interactable);
  EXPECT_FALSE(s.free->interactable);
  EXPECT_TRUE(s.lights[1]->activeSelf());  // the first locked bat lights first

  // 13 blinks of 0.3 s: still running a frame before 3.9 s.
  h.AdvanceSeconds(3.9 - 2.0 / 60.0);
  EXPECT_TRUE(s.shop->sweeping());
  // Neither the item nor the charge is written while the light still runs; both arrive together at
  // the end.
  EXPECT_EQ(S().GetInt("BAT_6_BUY"), 0);
  EXPECT_EQ(Diamonds(), 500);
  // One frame past 3.9 s, which is enough for the last blink to finish the purchase.
  h.AdvanceSeconds(3.0 / 60.0);
  EXPECT_FALSE(s.shop->sweeping());
  EXPECT_EQ(s.shop->blinks(), 13);
  EXPECT_EQ(S().GetInt("BAT_6_BUY"), 1);
  for (int n : {2, 3, 4, 5, 7, 8, 9, 10})
    EXPECT_EQ(S().GetInt("BAT_" + std::to_string(n) + "_BUY"), 0);
  EXPECT_EQ(S().GetInt(keys::PLAYER_SELECTED_BAT), 6);
  EXPECT_EQ(S().GetInt(keys::BAT_BUY_SLOT), 1);
  EXPECT_EQ(Diamonds(), 400);
  EXPECT_FALSE(s.blocker->activeSelf());
  EXPECT_TRUE(s.buy->interactable);
  EXPECT_TRUE(s.free->interactable);
  EXPECT_EQ(s.Glowing(), 6);
  // The slot count went from 0 to 1, so the second price in the list is now due.
  EXPECT_EQ(s.price->text, "200");
  for (auto* light : s.lights) EXPECT_FALSE(light->activeSelf());
}

TEST_F(ItemShop, EveryLockedItemIsEquallyLikely) {
  h.set_frameTime(0.1);
  ShopScene s(h);
  s.shop->Main_Button_Select(2);
  // Seeded once, outside the loop, so the runs draw from one continuing sequence; seeding inside
  // would repeat the same draw 400 times.
  h.engine().random.Seed(99);
  std::map<int, int> hits;
  const int kRuns = 400;
  for (int run = 0; run < kRuns; ++run) {
    // Puts back the same six locked balls, with 3, 6 and 9 owned, so every run draws from the same
    // set.
    for (int n = 2; n <= 10; ++n) S().SetInt("BALL_" + std::to_string(n) + "_BUY", n % 3 == 0);
    S().SetInt(keys::BALL_BUY_SLOT, 0);
    // Refilled on each run, as otherwise the diamonds would run out after a few purchases.
    S().SetInt(keys::TOTAL_DIAMOND, 500);
    s.shop->BT_Unlock_Random();
    ASSERT_TRUE(h.StepUntil([&] { return !s.shop->sweeping(); }, 200));
    for (int n = 2; n <= 10; ++n) {
      if (n % 3 != 0 && S().GetInt("BALL_" + std::to_string(n) + "_BUY") == 1) ++hits[n];
    }
  }
  // Six locked balls (2, 4, 5, 7, 8, 10): about 67 hits each.
  ASSERT_EQ(hits.size(), 6u);
  int total = 0;
  for (auto [n, count] : hits) {
    // The expected 400 / 6 is about 67 with a standard deviation of about 7.5, so these bounds lie
    // more than three deviations away on either side.
    EXPECT_GT(count, 40) << n;
    EXPECT_LT(count, 95) << n;
    total += count;
  }
  // No unlock is missing and none is counted twice over the 400 runs.
  EXPECT_EQ(total, kRuns);
}

TEST_F(ItemShop, UnlocksInTheSkinsTabNeverDrawTheComingSoonSkin) {
  // Every draw of the sweep, with the tenth skin one of the locked ones: it is shown locked as
  // coming soon, so an unlock landing there would take the diamonds for nothing to wear.
  h.set_frameTime(0.1);
  ShopScene s(h);
  s.shop->Main_Button_Select(3);
  struct Case {
    const char* what;
    std::vector<int> locked;  // skins locked before the unlock
    bool free;
  };
  const std::vector<Case> cases = {
      {"a paid unlock with all but the first locked", {2, 3, 4, 5, 6, 7, 8, 9, 10}, false},
      {"a free unlock with two left", {9, 10}, true},
      {"the last skin for sale", {9, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int draw = 0; draw < static_cast<int>(c.locked.size()); ++draw) {
      // Own everything first, then lock just the case's skins, so the outcome of the previous draw
      // does not matter.
      for (int n = 2; n <= 10; ++n) S().SetInt("SKIN_" + std::to_string(n) + "_BUY", 1);
      for (int n : c.locked) S().SetInt("SKIN_" + std::to_string(n) + "_BUY", 0);
      S().SetInt(keys::SKIN_BUY_SLOT, 0);
      S().SetInt(keys::TOTAL_DIAMOND, 500);
      // Opening the tab again refreshes the buttons from the keys just written.
      s.shop->Main_Button_Select(3);
      // The sweep draws among the skins for sale only: one fewer than the locked ones.
      h.engine().random.Seed(SeedDrawing(draw % (static_cast<int>(c.locked.size()) - 1),
                                         static_cast<int>(c.locked.size()) - 1));
      if (c.free) {
        s.shop->FREE_Unlock_Item();
      } else {
        s.buy->Press();
      }
      ASSERT_TRUE(h.StepUntil([&] { return !s.shop->sweeping(); }, 300));
      EXPECT_EQ(S().GetInt("SKIN_10_BUY"), 0) << "draw " << draw;
      // An unlock also selects the new item, so the selected number tells which skin was drawn.
      const int selected = S().GetInt(keys::PLAYER_SELECTED_SKIN);
      EXPECT_EQ(S().GetInt("SKIN_" + std::to_string(selected) + "_BUY"), 1) << "draw " << draw;
      EXPECT_LE(selected, Purchase_Ball_Bat::kSkinsForSale) << "draw " << draw;
      EXPECT_FALSE(s.locks[static_cast<size_t>(selected - 1)]->activeSelf()) << "draw " << draw;
    }
  }
  // With every skin for sale owned, neither a buy nor a free unlock is offered.
  for (int n = 2; n <= 9; ++n) S().SetInt("SKIN_" + std::to_string(n) + "_BUY", 1);
  // Skin 10 is left locked on purpose: it must not count as something that can still be unlocked.
  S().SetInt("SKIN_10_BUY", 0);
  S().SetInt(keys::SKIN_BUY_SLOT, 0);
  s.shop->Main_Button_Select(3);
  EXPECT_FALSE(s.shop->HasLockedItem());
  EXPECT_FALSE(s.free->gameObject()->activeSelf());
  EXPECT_FALSE(s.shop->Buy_BTN_Obj->activeSelf());
}

TEST_F(ItemShop, PriceListOfThreeAllowsTwoPaidUnlocksAndShowsTheThird) {
  h.set_frameTime(0.1);
  ShopScene s(h, {100, 200, 300});
  s.shop->Main_Button_Select(1);
  // Plenty for all three prices, so a hidden button at the end comes from the price list and not
  // from a lack of diamonds.
  S().SetInt(keys::TOTAL_DIAMOND, 1000);
  struct Step {
    const char* price;
    bool button;
    int diamonds;
  };
  // The diamonds go 1000 - 100 = 900 and 900 - 200 = 700. The last price is shown without a
  // button, so it is never charged.
  const Step steps[] = {{"100", true, 1000}, {"200", true, 900}, {"300", false, 700}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.price);
    EXPECT_EQ(s.price->text, st.price);
    EXPECT_EQ(s.buyObj->activeSelf(), st.button);
    EXPECT_EQ(Diamonds(), st.diamonds);
    if (st.button) {
      s.buy->Press();
      ASSERT_TRUE(h.StepUntil([&] { return !s.shop->sweeping(); }, 200));
    }
  }
  EXPECT_EQ(S().GetInt(keys::BAT_BUY_SLOT), 2);
}

TEST_F(ItemShop, FreeUnlockMovesTheSlotCountSoTheNextBuyCostsTheSecondPrice) {
  h.set_frameTime(0.1);
  ShopScene s(h);
  s.shop->FREE_Unlock_Item();  // skins tab
  ASSERT_TRUE(h.StepUntil([&] { return !s.shop->sweeping(); }, 200));
  EXPECT_EQ(Diamonds(), 500);
  // A free unlock takes no diamonds but uses up a place in the price list, so the paid one after
  // it costs 200 and leaves 300.
  EXPECT_EQ(S().GetInt(keys::SKIN_BUY_SLOT), 1);
  EXPECT_EQ(s.price->text, "200");
  s.buy->Press();
  ASSERT_TRUE(h.StepUntil([&] { return !s.shop->sweeping(); }, 200));
  EXPECT_EQ(Diamonds(), 300);
  EXPECT_EQ(S().GetInt(keys::SKIN_BUY_SLOT), 2);
  int owned = 0;
  for (int n = 1; n <= 10; ++n) owned += S().GetInt("SKIN_" + std::to_string(n) + "_BUY");
  // The skin owned from the start, the free one and the paid one.
  EXPECT_EQ(owned, 3);
}

TEST_F(ItemShop, NotEnoughDiamondsShowsThePanelAndChangesNothing) {
  ShopScene s(h);
  // One short of the first price of 100.
  S().SetInt(keys::TOTAL_DIAMOND, 99);
  // Comparing the whole store catches a write to any key, not only to the ones this test knows
  // about.
  const auto before = S().Entries();
  s.buy->Press();
  EXPECT_TRUE(s.notEnough->activeSelf());
  EXPECT_FALSE(s.shop->sweeping());
  EXPECT_TRUE(s.buy->interactable);
  EXPECT_FALSE(s.blocker->activeSelf());
  // Longer than a sweep over the eight skins for sale could take: at most 8 + 7 = 15 blinks, or
  // 4.5 s.
  h.AdvanceSeconds(5);
  EXPECT_EQ(S().Entries(), before);
}

TEST_F(ItemShop, FreeUnlockWithNothingLockedReleasesTheShop) {
  h.set_frameTime(0.1);
  ShopScene s(h);
  s.shop->Main_Button_Select(1);
  for (int n = 1; n <= 10; ++n) S().SetInt("BAT_" + std::to_string(n) + "_BUY", 1);
  // The tab was opened before the keys changed, so it is opened again to let the refresh see that
  // nothing is locked.
  s.shop->Main_Button_Select(1);
  // Not offered: the button is hidden and the video is not asked for.
  EXPECT_FALSE(s.free->gameObject()->activeSelf());
  s.shop->WatchVideo_To_Free_Item();
  EXPECT_EQ(S().GetInt(keys::REWARD_ADS_CALL), 0);
  // Called anyway (a video that completes late): the sweep finds nothing and lets go.
  const auto before = S().Entries();
  s.shop->FREE_Unlock_Item();
  ASSERT_TRUE(h.StepUntil([&] { return !s.shop->sweeping(); }, 10));
  EXPECT_FALSE(s.blocker->activeSelf());
  EXPECT_TRUE(s.buy->interactable);
  EXPECT_TRUE(s.free->interactable);
  // Even the slot count must stay put, since nothing was unlocked.
  EXPECT_EQ(S().Entries(), before);
  // The next paid unlock is still charged: the free flag did not linger.
  S().SetInt("BAT_7_BUY", 0);
  // With a single locked bat the sweep can only end on number 7, and the slot count is still 0, so
  // the price is 100.
  s.shop->BT_Unlock_Random();
  ASSERT_TRUE(h.StepUntil([&] { return !s.shop->sweeping(); }, 100));
  EXPECT_EQ(Diamonds(), 400);
}

TEST_F(ItemShop, SlotCountPastThePriceListBuysNothing) {
  // Two prices against a slot count of 5, so there is no price to look up.
  ShopScene s(h, {100, 200});
  S().SetInt(keys::SKIN_BUY_SLOT, 5);  // a hand edit
  s.shop->Main_Button_Select(3);
  EXPECT_EQ(s.price->text, "-");
  EXPECT_FALSE(s.buyObj->activeSelf());
  // Called past the hidden button, to show that the method itself refuses when the list has no
  // price.
  s.shop->BT_Unlock_Random();
  EXPECT_FALSE(s.shop->sweeping());
  EXPECT_EQ(Diamonds(), 500);
}

TEST_F(ItemShop, CompletedFreeItemVideoRunsTheFreeUnlock) {
  // Ad settings are shared by the whole process, so they are reset before and after the test.
  eng::ads::ResetSettings();
  eng::ads::settings().rewardedDuration = 1.0f;
  eng::services::InstallServices(h.engine());
  h.set_frameTime(0.05);
  game::FBAds* ads = nullptr;
  h.Build([&] {
    ads = eng::CreateGameObject("FBAds")->AddComponent<game::FBAds>();
    ads->Rewardvideoid = "rv";
  });
  ShopScene s(h);
  h.AdvanceSeconds(1.0);  // the video loads
  s.shop->WatchVideo_To_Free_Item();
  // The pending reward is kept in the store while the video plays; 2 stands for the free item
  // here, and the key is back at 0 once the unlock is done.
  EXPECT_EQ(S().GetInt(keys::REWARD_ADS_CALL), 2);
  ASSERT_EQ(eng::ads::CurrentScreen(), eng::ads::Screen::Rewarded);
  EXPECT_FALSE(s.shop->sweeping());
  // Past the 1 s length set above, so the video counts as watched when it is closed.
  h.AdvanceSeconds(1.3);
  eng::ads::PressClose();
  h.Step(2);
  EXPECT_TRUE(s.shop->sweeping());
  ASSERT_TRUE(h.StepUntil([&] { return !s.shop->sweeping(); }, 400));
  // The completed video takes the same path as a free unlock: the slot count moves on and the
  // diamonds stay at 500.
  EXPECT_EQ(S().GetInt(keys::SKIN_BUY_SLOT), 1);
  EXPECT_EQ(Diamonds(), 500);
  EXPECT_EQ(S().GetInt(keys::REWARD_ADS_CALL), 0);
  // The context outlives this test's harness, so it must not keep a pointer to an object that goes
  // with it.
  game::Ctx().ads = nullptr;
  eng::ads::ResetSettings();
}

TEST_F(ItemShop, CompletedFreeDiamondVideoPaysAtOnceWithThePopupSoABuyRightAfterGoesThrough) {
  eng::ads::ResetSettings();
  eng::ads::settings().rewardedDuration = 1.0f;
  eng::services::InstallServices(h.engine());
  h.set_frameTime(0.05);
  game::FBAds* ads = nullptr;
  h.Build([&] {
    ads = eng::CreateGameObject("FBAds")->AddComponent<game::FBAds>();
    ads->Rewardvideoid = "rv";
  });
  ShopScene s(h);
  eng::GameObject* popup = eng::CreateGameObject("Diamond_Anim_Shop");
  eng::CreateGameObject("Diamond_Pop_TXT", popup->transform())->AddComponent<eng::ui::Text>();
  // Hidden at first, so finding it active later shows that the payout opened it.
  popup->SetActive(false);
  s.shop->Diamond_Anim_Shop = popup;
  // Starting from nothing, the 500 found later can only come from the video.
  S().SetInt(keys::TOTAL_DIAMOND, 0);
  s.shop->Main_Button_Select(1);
  h.AdvanceSeconds(1.0);  // the video loads
  EXPECT_EQ(game::FBAds::Registered(game::RewardRoute::FreeDiamonds), 1);
  s.shop->WatchVideo_To_Free_Diamond();
  ASSERT_EQ(eng::ads::CurrentScreen(), eng::ads::Screen::Rewarded);
  h.AdvanceSeconds(1.3);
  eng::ads::PressClose();
  // A single frame after the close is all the payout gets, which is what makes an immediate
  // purchase possible.
  h.Step(1);
  EXPECT_EQ(Diamonds(), 500) << "paid at the close, not a moment later";
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(popup->GetComponentInChildren<eng::ui::Text>()->text, "+500");
  // The first bat costs 100: the buy tapped on the next frame goes through.
  s.buy->Press();
  EXPECT_FALSE(s.notEnough->activeSelf());
  EXPECT_TRUE(s.shop->sweeping());
  game::Ctx().ads = nullptr;
  eng::ads::ResetSettings();
}

// A real process killed during a purchase: the next session finds no change or the whole one.
TEST(ItemShopKill, AKillLeavesNoUnlockOrTheWholeOne) {
  struct Case {
    double killAt;  // seconds after the press
    bool unlocked;
  };
  // One kill on each side of the 2.7 s at which the sweep ends.
  for (const Case& c : {Case{1.0, false}, {3.5, true}}) {
    // The process id keeps test runs going on at the same time out of each other's directory, and
    // the removal below clears what an earlier run left.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("br_shop_kill_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    // Worked out before the fork, so parent and child use the same file.
    const std::string path = eng::StoreFileIn(dir.string());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      {
        eng::ScopedStore st(eng::Store::Open(path));
        eng::Harness h;
        ShopScene s(h);
        s.shop->Main_Button_Select(1);
        // 9 locked bats, draw 0: the unlock comes after 9 blinks, 2.7 s.
        h.engine().random.Seed(SeedDrawing(0, 9));
        s.buy->Press();
        h.AdvanceSeconds(c.killAt);
        // This signal cannot be caught: no destructor runs and nothing is flushed on the way out,
        // so the parent sees only what had already been written.
        raise(SIGKILL);
      }
      // Reached only if the signal did not end the process; the parent then fails its check, and
      // the child does not go on to run further tests.
      _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto st = eng::Store::Open(path);
    ASSERT_TRUE(st->persistent());
    SCOPED_TRACE(c.killAt);
    // Item, selection, slot count and diamonds must all be old or all be new. A mix, such as 400
    // diamonds with bat 2 still locked, would be half a purchase.
    EXPECT_EQ(st->GetInt("BAT_2_BUY"), c.unlocked ? 1 : 0);
    EXPECT_EQ(st->GetInt(keys::PLAYER_SELECTED_BAT), c.unlocked ? 2 : 1);
    EXPECT_EQ(st->GetInt(keys::BAT_BUY_SLOT), c.unlocked ? 1 : 0);
    EXPECT_EQ(st->GetInt(keys::TOTAL_DIAMOND), c.unlocked ? 400 : 500);
    // Closes the store before its directory is removed.
    st.reset();
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
