// The shop and upgrade screens in the play scene: opening and leaving them by button and by the
// back key (not while a sweep runs), slot pictures rendered from the item models, and a chosen
// skin reaching the racer.
#include "content/screens/shop_screen.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "content/scenes.h"
#include "engine/platform/test_host.h"
#include "engine/render/draw2d.h"
#include "engine/storage/store.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "game/shop/purchase_ball_bat.h"
#include "game/shop/selected_apply.h"

namespace {

namespace keys = game::keys;
using game::Purchase_Ball_Bat;

class ShopScreens : public ::testing::Test {
 protected:
  ShopScreens() : host([](eng::Engine& e) { content::RegisterScenes(e); }) {
    host.LoadScene(content::kPlaySceneIndex);
    host.Step(3);
  }
  static bool Shown(const char* name) {
    eng::GameObject* o = eng::Find(name);
    return o && o->activeInHierarchy();
  }
  bool Click(const char* name) { return host.ClickByName(name); }
  eng::GameObject* Home() { return game::Ctx().area.get()->screens().HomeScren_Can.get(); }
  eng::GameObject* Quit() { return game::Ctx().area.get()->screens().Quit_Dialog.get(); }

  eng::platform::TestHost host;
};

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
  Click("BT_Shop_Back");  // a finger meets the blocker; a press that gets there changes nothing
  host.Step(2);
  EXPECT_TRUE(Shown("Shop_Can"));
  ASSERT_TRUE(host.StepUntil([] { return !game::Ctx().shop.get()->sweeping(); }, 60 * 10));
  EXPECT_EQ(host.store().GetInt(keys::SKIN_BUY_SLOT), 1);

  ASSERT_TRUE(Click("BT_Unlock_Random"));  // 100 left: not enough
  host.Step(2);
  EXPECT_TRUE(Shown("Not_Enough_Can"));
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
    std::set<std::vector<std::uint8_t>> distinct;
    for (eng::render::TextureId id : *tab) {
      const eng::render::Image* img = eng::render::GetImage(id);
      ASSERT_NE(img, nullptr);
      ASSERT_GE(img->width, 96);
      int covered = 0;
      for (size_t i = 3; i < img->rgba.size(); i += 4) covered += img->rgba[i] > 128;
      // Something is drawn, and the background stays clear.
      EXPECT_GT(covered, img->width * img->height / 20) << id;
      EXPECT_LT(covered, img->width * img->height * 9 / 10) << id;
      EXPECT_EQ(img->rgba[3], 0) << id;
      distinct.insert(img->rgba);
    }
    EXPECT_EQ(distinct.size(), 10u);
  }
}

TEST_F(ShopScreens, AChosenSkinIsWhatTheRacerAndEveryOpponentWear) {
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
    for (const auto& m : set->All_Object) shown += m && m->activeSelf();
    EXPECT_EQ(shown, 1) << set->gameObject()->transform()->parent()->gameObject()->name;
    if (set->Character) {
      ++racers;
      EXPECT_EQ(set->index(), 4);
      EXPECT_TRUE(set->All_Object[3]->activeSelf());
    } else {
      EXPECT_TRUE(set->Random_Character);
    }
  }
  EXPECT_EQ(racers, 1);
  EXPECT_GE(sets.size(), 2u);
}

}  // namespace
