// The shop and upgrade screens in the play scene: every part built and handed to the shop, each
// button reaching its own operation, opening and leaving them by button and by the back key (not
// while a sweep runs), slot pictures rendered from the item models, and a chosen skin reaching
// the racer.
#include "content/screens/shop_screen.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "content/screens/screen_kit.h"
#include "content/screens/shop/upgrades_panel.h"
#include "engine/platform/test_host.h"
#include "engine/render/draw2d.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "game/shop/purchase_ball_bat.h"
#include "game/shop/selected_apply.h"

namespace {

namespace keys = game::keys;
using game::Purchase_Ball_Bat;

// Drives the whole play scene by object names, the way a player would press it. Google Test builds
// a new fixture for each test, so every test loads its own scene. The tests then read results back
// from the screens, the store and the shop found through the game context.
class ShopScreens : public ::testing::Test {
 protected:
  ShopScreens() : host([](eng::Engine& e) { content::RegisterScenes(e); }) {
    // The scenes are registered by the host's callback in the initialiser above, so the index can
    // be loaded here. The steps after it let the scene run before a test looks anything up.
    host.LoadScene(content::kPlaySceneIndex);
    host.Step(3);
  }
  // Looks the object up afresh on each call. A name that isn't found counts as not shown, and so
  // does an object that is active itself but sits under a hidden parent.
  static bool Shown(const char* name) {
    eng::GameObject* o = eng::Find(name);
    return o && o->activeInHierarchy();
  }
  bool Click(const char* name) { return host.ClickByName(name); }
  eng::GameObject* Home() { return game::Ctx().area.get()->screens().HomeScren_Can.get(); }
  eng::GameObject* Quit() { return game::Ctx().area.get()->screens().Quit_Dialog.get(); }

  eng::platform::TestHost host;
};

// Checks the wiring alone and presses nothing: single handles first, then lists, then where the
// slot objects sit in the scene.
TEST_F(ShopScreens, EveryPartIsHandedToTheShop) {
  Purchase_Ball_Bat* shop = game::Ctx().shop.get();
  ASSERT_NE(shop, nullptr);
  struct One {
    // The field's name travels with its flag, so a failure says which handle is empty.
    const char* field;
    bool set;
  };
  const One ones[] = {
      {"Selected_BT_", bool(shop->Selected_BT_)},
      {"Not_Enough_Can", bool(shop->Not_Enough_Can)},
      {"Buy_BTN_Obj", bool(shop->Buy_BTN_Obj)},
      {"BuyPrice_TXT", bool(shop->BuyPrice_TXT)},
      {"_BTN_BUY_Button", bool(shop->_BTN_BUY_Button)},
      {"_BTN_Free_Unlock_Button", bool(shop->_BTN_Free_Unlock_Button)},
      {"_BTN_Disable_Obj", bool(shop->_BTN_Disable_Obj)},
      {"Particle_Obj", bool(shop->Particle_Obj)},
      {"Main_Player", bool(shop->Main_Player)},
      {"Diamond_Anim_Shop", bool(shop->Diamond_Anim_Shop)},
      {"UPG_Power_LVL_TXT", bool(shop->UPG_Power_LVL_TXT)},
      {"UPG_Speed_LVL_TXT", bool(shop->UPG_Speed_LVL_TXT)},
      {"UPG_Bounce_LVL_TXT", bool(shop->UPG_Bounce_LVL_TXT)},
      {"UPG_balloon_LVL_TXT", bool(shop->UPG_balloon_LVL_TXT)},
      {"UPG_CoinCount_LVL_TXT", bool(shop->UPG_CoinCount_LVL_TXT)},
      {"UPG_Power_Price_TXT", bool(shop->UPG_Power_Price_TXT)},
      {"UPG_Speed_Price_TXT", bool(shop->UPG_Speed_Price_TXT)},
      {"UPG_Bounce_Price_TXT", bool(shop->UPG_Bounce_Price_TXT)},
      {"UPG_Ballons_Price_TXT", bool(shop->UPG_Ballons_Price_TXT)},
      {"UPG_CoinCount_Price_TXT", bool(shop->UPG_CoinCount_Price_TXT)},
      {"Particle_Obj_1", bool(shop->Particle_Obj_1)},
      {"Particle_Obj_2", bool(shop->Particle_Obj_2)},
      {"Particle_Obj_3", bool(shop->Particle_Obj_3)},
      {"_UPG_Ballon_OBJ", bool(shop->_UPG_Ballon_OBJ)},
      {"_UPG_Coincount_OBJ", bool(shop->_UPG_Coincount_OBJ)},
      {"_UPG_Ballon_PRICE_OBJ", bool(shop->_UPG_Ballon_PRICE_OBJ)},
      {"_UPG_Coincount_PRICE_OBJ", bool(shop->_UPG_Coincount_PRICE_OBJ)},
      {"_UPG_Ballon_MAX_TXT_OBJ", bool(shop->_UPG_Ballon_MAX_TXT_OBJ)},
      {"_UPG_Coincount_MAX_TXT_OBJ", bool(shop->_UPG_Coincount_MAX_TXT_OBJ)},
  };
  // EXPECT rather than ASSERT, so one run reports every empty handle and not just the first.
  for (const One& o : ones) EXPECT_TRUE(o.set) << o.field;

  // Lists by slot or by tab: their length, and every entry there.
  auto allSet = [](const auto& list) {
    // An empty list passes this loop, which is why each list's length is compared separately
    // below.
    for (const auto& r : list) {
      if (!r) return false;
    }
    return true;
  };
  struct List {
    const char* field;
    size_t size, expected;
    bool allSet;
  };
  // Rows with a plain true are checked for length only, since their entries are pictures and
  // numbers rather than object handles. Skin prices number 9 against 10 for bats and balls.
  const List lists[] = {
      {"Item_RawImg", shop->Item_RawImg.size(), 10, allSet(shop->Item_RawImg)},
      {"BuyObj", shop->BuyObj.size(), 10, allSet(shop->BuyObj)},
      {"Selected_Glow_Obj", shop->Selected_Glow_Obj.size(), 10, allSet(shop->Selected_Glow_Obj)},
      {"Random_Light_Obj", shop->Random_Light_Obj.size(), 10, allSet(shop->Random_Light_Obj)},
      {"ComingSoon_TXT", shop->ComingSoon_TXT.size(), 1, allSet(shop->ComingSoon_TXT)},
      {"Model_Main_Obj", shop->Model_Main_Obj.size(), 3, allSet(shop->Model_Main_Obj)},
      {"AllBAT_Model", shop->AllBAT_Model.size(), 10, allSet(shop->AllBAT_Model)},
      {"AllBall_Model", shop->AllBall_Model.size(), 10, allSet(shop->AllBall_Model)},
      {"AllCharacter_Model", shop->AllCharacter_Model.size(), 10, allSet(shop->AllCharacter_Model)},
      {"All_Bat_Img", shop->All_Bat_Img.size(), 10, true},
      {"All_Ball_Img", shop->All_Ball_Img.size(), 10, true},
      {"All_Skin_Img", shop->All_Skin_Img.size(), 10, true},
      {"Selected_Texture", shop->Selected_Texture.size(), 3, true},
      {"BuyPrice_Value_BAT", shop->BuyPrice_Value_BAT.size(), 10, true},
      {"BuyPrice_Value_BALL", shop->BuyPrice_Value_BALL.size(), 10, true},
      {"BuyPrice_Value_SKIN", shop->BuyPrice_Value_SKIN.size(), 9, true},
  };
  for (const List& l : lists) {
    EXPECT_EQ(l.size, l.expected) << l.field;
    EXPECT_TRUE(l.allSet) << l.field;
  }
  // The slots' objects are the grid's own, in slot order.
  for (size_t i = 0; i < shop->BuyObj.size(); ++i) {
    ASSERT_TRUE(shop->BuyObj[i]);
    // Slots count from 0 in the list and from 1 in the names: entry 0 must hang under
    // BT_Item_Select_1 and entry 9 under BT_Item_Select_10. A list filled in another order would
    // pass the length check and fail here.
    EXPECT_EQ(shop->BuyObj[i]->transform()->parent()->gameObject()->name,
              "BT_Item_Select_" + std::to_string(i + 1));
  }
}

TEST_F(ShopScreens, EachButtonReachesItsOwnOperation) {
  Purchase_Ball_Bat* shop = game::Ctx().shop.get();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(Click("BT_Shop"));
  host.Step(2);
  // Tabs: each opens its own and stands out; the others do not.
  const char* tabs[] = {"Main_Button_Select_1", "Main_Button_Select_2", "Main_Button_Select_3"};
  // Tabs count from 1 in openTab() and in the button names, and from 0 in the array, hence the t -
  // 1.
  for (int t = 1; t <= 3; ++t) {
    SCOPED_TRACE(tabs[t - 1]);
    ASSERT_TRUE(Click(tabs[t - 1]));
    host.Step(2);
    EXPECT_EQ(shop->openTab(), t);
    for (int o = 1; o <= 3; ++o) {
      const float scale = eng::Find(tabs[o - 1])->transform()->localScale().x;
      // Exactly the open tab may be scaled above 1. With tab 2 open the three comparisons must
      // give false, true, false, so a tab that stays enlarged after another is pressed fails too.
      EXPECT_EQ(scale > 1.0f, o == t) << tabs[o - 1];
    }
  }
  // The unlock button greys when the balance cannot pay the next unlock, and is green again when
  // it can.
  auto* buy = shop->_BTN_BUY_Button.get();
  ASSERT_NE(buy, nullptr);
  // The button holds its graphic by a base type. The cast gives null for any other kind of
  // graphic, and the assertion below stops the test before the colour is read.
  auto* buyLook = dynamic_cast<eng::ui::Image*>(buy->targetGraphic);
  ASSERT_NE(buyLook, nullptr);
  // The order matters beyond this loop: the last pass leaves 1000000 diamonds in the store, and
  // the five upgrades bought below are paid from them.
  for (int diamonds : {0, 1000000}) {
    host.store().SetInt(keys::TOTAL_DIAMOND, diamonds);
    host.Step(2);
    EXPECT_EQ(buyLook->color == content::kit::color::kGreen, diamonds > 0) << diamonds;
  }
  ASSERT_TRUE(Click("BT_Upgrades_From_Shop"));
  host.Step(2);
  ASSERT_TRUE(Shown("Upgrade_Can"));

  // Upgrades: each button raises its own level by one, and only that one.
  struct Upgrade {
    const char* button;
    const keys::IntKey& level;
  };
  const Upgrade upgrades[] = {{"BT_UPG_Power", keys::UPG_POWER_LVL},
                              {"BT_UPG_Speed", keys::UPG_SPEED_LVL},
                              {"BT_UPG_Bounce", keys::UPG_BOUNCE_LVL},
                              {"BT_UPG_Ballons", keys::UPG_BALLOON_LVL},
                              {"BT_UPG_Coin_Counting", keys::UPG_COINCOUNT_LVL}};
  for (const Upgrade& u : upgrades) {
    SCOPED_TRACE(u.button);
    // All five levels are read before the click, because the ones that must stay put are compared
    // as well as the one that rises.
    std::vector<int> before;
    for (const Upgrade& o : upgrades) before.push_back(host.store().GetInt(o.level));
    ASSERT_TRUE(Click(u.button));
    host.Step(2);
    for (size_t i = 0; i < std::size(upgrades); ++i) {
      // Comparing addresses works because u is a reference into the same array. For BT_UPG_Speed
      // the expected rises are 0, 1, 0, 0, 0.
      const int raised = &upgrades[i] == &u ? 1 : 0;
      EXPECT_EQ(host.store().GetInt(upgrades[i].level), before[i] + raised) << upgrades[i].button;
    }
  }

  // The not-enough panel: its close and its video button both close it.
  for (const char* button : {"BT_Not_Enough_Close", "BT_Not_Enough_Video"}) {
    SCOPED_TRACE(button);
    // Emptied on each pass, so the power upgrade cannot be paid for and opens the panel again,
    // whatever the button of the pass before did.
    host.store().SetInt(keys::TOTAL_DIAMOND, 0);
    ASSERT_TRUE(Click("BT_UPG_Power"));
    host.Step(2);
    ASSERT_TRUE(Shown("Not_Enough_Can"));
    ASSERT_TRUE(Click(button));
    host.Step(2);
    EXPECT_FALSE(Shown("Not_Enough_Can"));
  }
}

// A plain function of two numbers, so it needs neither the fixture nor a scene.
TEST(UpgradePips, ShowHowFarTheValueHasComeOfTheLevelsThatRaiseIt) {
  struct Case {
    int level, lastRaisingLevel, lit;
  };
  // The expected counts are ten times (level - 1) / (last - 1), rounded down and held within 0 to
  // 10. Level 13 of 25 gives 120 / 24 = 5, and level 4 gives 30 / 24, so 1. A last level of 1 or 0
  // leaves no range to divide by and lights all ten. The largest int checks that the arithmetic
  // does not overflow.
  const Case cases[] = {
      {1, 25, 0},  {0, 25, 0},   {-5, 25, 0},          {2, 25, 0},   {4, 25, 1},
      {13, 25, 5}, {25, 25, 10}, {40, 25, 10},         {26, 26, 10}, {14, 27, 5},
      {1, 1, 10},  {1, 0, 10},   {2147483647, 25, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(content::shop_ui::UpgradePipsFor(c.level, c.lastRaisingLevel), c.lit)
        << "level " << c.level << " of " << c.lastRaisingLevel;
  }
}

// Each case starts from the home screen, so it relies on the one before having returned there.
TEST_F(ShopScreens, OpenAndLeaveByButtonAndByTheBackKey) {
  ASSERT_NE(game::Ctx().area.get(), nullptr);
  ASSERT_TRUE(Home()->activeSelf());
  struct Case {
    const char* open;
    const char* screen;
    const char* back;  // nullptr: the back key
  };
  for (const Case& c : {Case{"BT_Shop", "Shop_Can", "BT_Shop_Back"},
                        {"BT_Shop", "Shop_Can", nullptr},
                        {"BT_Upgrades", "Upgrade_Can", "BT_Upgrades_Back"},
                        {"BT_Upgrades", "Upgrade_Can", nullptr}}) {
    SCOPED_TRACE(std::string(c.open) + (c.back ? " and its button" : " and the back key"));
    ASSERT_TRUE(Click(c.open));
    host.Step(2);
    EXPECT_TRUE(Shown(c.screen));
    EXPECT_FALSE(Home()->activeSelf());
    if (c.back) {
      ASSERT_TRUE(Click(c.back));
    } else {
      host.PressBack();
    }
    // These frames also give the home screen a chance to see the same back press, which the quit
    // dialog check below depends on.
    host.Step(2);
    EXPECT_FALSE(Shown(c.screen));
    EXPECT_TRUE(Home()->activeSelf());
    // The press that left the shop is not also the home screen's back key.
    EXPECT_FALSE(Quit()->activeSelf());
  }
  // The upgrades opened from the shop go back to the shop, by button and by the back key; the
  // shop then goes home. Opened from home again, they go home.
  for (const char* back : {"BT_Upgrades_Back", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(back ? back : "the back key");
    ASSERT_TRUE(Click("BT_Shop"));
    ASSERT_TRUE(Click("BT_Upgrades_From_Shop"));
    host.Step(2);
    EXPECT_TRUE(Shown("Upgrade_Can"));
    EXPECT_FALSE(Shown("Shop_Can"));
    if (back) {
      ASSERT_TRUE(Click(back));
    } else {
      host.PressBack();
    }
    host.Step(2);
    EXPECT_FALSE(Shown("Upgrade_Can"));
    EXPECT_TRUE(Shown("Shop_Can")) << "back to the shop it was opened from";
    EXPECT_FALSE(Home()->activeSelf());
    host.PressBack();
    host.Step(2);
    EXPECT_FALSE(Shown("Shop_Can"));
    EXPECT_TRUE(Home()->activeSelf());
    // Opened from home right after a trip through the shop, so a remembered way back to the shop
    // would show up here.
    ASSERT_TRUE(Click("BT_Upgrades"));
    host.Step(2);
    host.PressBack();
    host.Step(2);
    EXPECT_TRUE(Home()->activeSelf()) << "opened from home, the upgrades go home";
    EXPECT_FALSE(Shown("Shop_Can"));
  }
}

TEST_F(ShopScreens, TheBackKeyWaitsForTheSweepAndClosesTheNotEnoughPanelFirst) {
  ASSERT_TRUE(Click("BT_Shop"));
  ASSERT_TRUE(Click("BT_Unlock_Random"));  // skins tab, 400 of the 500 diamonds
  host.Step(2);
  ASSERT_TRUE(game::Ctx().shop.get()->sweeping());
  host.PressBack();
  host.Step(2);
  EXPECT_TRUE(Shown("Shop_Can"));
  // The click's result is ignored on purpose: whether or not the press lands, the shop must still
  // be open afterwards.
  Click("BT_Shop_Back");  // a finger meets the blocker; a press that gets there changes nothing
  host.Step(2);
  EXPECT_TRUE(Shown("Shop_Can"));
  // Bounded at 600 steps, so a sweep that never ends fails the test instead of hanging it.
  ASSERT_TRUE(host.StepUntil([] { return !game::Ctx().shop.get()->sweeping(); }, 60 * 10));
  EXPECT_EQ(host.store().GetInt(keys::SKIN_BUY_SLOT), 1);

  ASSERT_TRUE(Click("BT_Unlock_Random"));  // 100 left: not enough
  host.Step(2);
  EXPECT_TRUE(Shown("Not_Enough_Can"));
  // With the panel over the shop, one back press may close only the panel. It takes the second
  // press to reach home.
  host.PressBack();
  host.Step(2);
  EXPECT_FALSE(Shown("Not_Enough_Can"));
  EXPECT_TRUE(Shown("Shop_Can"));
  host.PressBack();
  host.Step(2);
  EXPECT_TRUE(Home()->activeSelf());
}

TEST_F(ShopScreens, SlotPicturesAreRenderedFromTheModelsAndTellThemApart) {
  ASSERT_TRUE(Click("BT_Shop"));
  host.Step(2);
  Purchase_Ball_Bat* shop = game::Ctx().shop.get();
  for (const std::vector<eng::render::TextureId>* tab :
       {&shop->All_Bat_Img, &shop->All_Ball_Img, &shop->All_Skin_Img}) {
    ASSERT_EQ(tab->size(), 10u);
    // Holds whole pixel buffers, so two identical pictures collapse into one entry and the count
    // falls below 10.
    std::set<std::vector<std::uint8_t>> distinct;
    for (eng::render::TextureId id : *tab) {
      const eng::render::Image* img = eng::render::GetImage(id);
      ASSERT_NE(img, nullptr);
      ASSERT_GE(img->width, 96);
      int covered = 0;
      // Pixels are four bytes with alpha last, so the walk starts at 3 and steps by 4. Each
      // comparison adds 1 for a pixel more than half opaque.
      for (size_t i = 3; i < img->rgba.size(); i += 4) covered += img->rgba[i] > 128;
      // Something is drawn, and the background stays clear.
      EXPECT_GT(covered, img->width * img->height / 20) << id;
      // For a 96 by 96 picture of 9216 pixels the two bounds are 460 and 8294. An empty picture
      // fails the lower one and a filled square the upper.
      EXPECT_LT(covered, img->width * img->height * 9 / 10) << id;
      // Byte 3 is the first pixel's alpha: that corner must be fully transparent.
      EXPECT_EQ(img->rgba[3], 0) << id;
      distinct.insert(img->rgba);
    }
    EXPECT_EQ(distinct.size(), 10u);
  }
}

TEST_F(ShopScreens, AChosenSkinIsWhatTheRacerAndEveryOpponentWear) {
  // Marks slot 4 as bought before the shop opens, so choosing it needs no unlock.
  host.store().SetInt("SKIN_4_BUY", 1);
  ASSERT_TRUE(Click("BT_Shop"));
  ASSERT_TRUE(Click("Main_Button_Select_3"));
  ASSERT_TRUE(Click("BT_Item_Select_4"));
  host.Step(2);
  EXPECT_EQ(host.store().GetInt(keys::PLAYER_SELECTED_SKIN), 4);
  std::vector<game::Selected_Apply*> sets = eng::FindObjectsOfType<game::Selected_Apply>();
  int racers = 0;
  for (game::Selected_Apply* set : sets) {
    int shown = 0;
    // Empty entries are skipped by the null test. The sum must come to exactly 1, so neither a
    // bare racer nor two models worn at once passes.
    for (const auto& m : set->All_Object) shown += m && m->activeSelf();
    EXPECT_EQ(shown, 1) << set->gameObject()->transform()->parent()->gameObject()->name;
    // Character marks the player's own set, which must follow the choice. The other sets are
    // checked for the random flag and for showing a single model.
    if (set->Character) {
      ++racers;
      EXPECT_EQ(set->index(), 4);
      // Slot 4 is entry 3, as the list counts from 0.
      EXPECT_TRUE(set->All_Object[3]->activeSelf());
    } else {
      EXPECT_TRUE(set->Random_Character);
    }
  }
  EXPECT_EQ(racers, 1);
  // With exactly one player set, two or more in total means at least one opponent went through the
  // other branch.
  EXPECT_GE(sets.size(), 2u);
}

}  // namespace
