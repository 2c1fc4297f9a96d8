// Every screen of the game laid out at the three window shapes, as a player reaches it: texts fit
// their boxes, pressable buttons stay inside the window and above the ad banner and do not
// overlap, and the diamond balance stays clear of its icon from 0 to 9,999,999. The race HUD, the
// results screen, the fail dialog and the slot machine have their own cases in layout_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/ballmode/ball_mode.h"
#include "content/ballmode/ball_screens.h"
#include "content/explore_checks.h"
#include "content/play_scene.h"
#include "content/scenes.h"
#include "content/screens/button_names.h"
#include "content/screens/home_screen.h"
#include "content/screens/layout_facts.h"
#include "engine/core/engine.h"
#include "engine/platform/test_host.h"
#include "engine/render/screen.h"
#include "engine/services/ads.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/ballmode/score_board.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"

namespace {

namespace layout = content::layout;
namespace keys = game::keys;
using eng::ui::Rect;

struct Window {
  int width, height;
  const char* name;
};
const Window kWindows[] = {
    {540, 960, "Phone540x960"},
    {1080, 2400, "TallPhone1080x2400"},
    {1280, 720, "Desktop1280x720"},
};
void PrintTo(const Window& w, std::ostream* os) {
  *os << w.name;
}

bool Shown(const eng::GameObject* o) {
  return o && o->activeInHierarchy();
}

class ScreensLayout : public ::testing::TestWithParam<Window> {
 protected:
  ScreensLayout() : host([](eng::Engine& e) { content::RegisterScenes(e); }) {
    eng::ads::ResetSettings();
    eng::Screen::SetSize(GetParam().width, GetParam().height);
    eng::ui::System()->SetScreenSize(GetParam().width, GetParam().height);
  }
  ~ScreensLayout() override { eng::ads::ResetSettings(); }

  // The play scene on a store edited first (as a hand edit would), up to its home screen.
  void Play(const std::function<void(eng::Store&)>& edit = {}) {
    if (edit) {
      // Seeded first, then edited: the edit is not overwritten by the first run.
      host.LoadScene(content::kPlaySceneIndex);
      host.Step(2);
      edit(host.store());
    }
    host.LoadScene(content::kPlaySceneIndex);
    host.Step(3);
    ASSERT_NE(area(), nullptr);
  }
  game::playArea* area() { return game::Ctx().area.get(); }
  void Click(const char* name) {
    ASSERT_TRUE(host.ClickByName(name)) << name;
    host.Step(2);
  }

  // What a player sees once the screen has settled: every shown text under each root fits,
  // every pressable button lies inside the window (above the banner when it shows), no two
  // overlap, and the roots' shown boxes stay in the window.
  void CheckScreen(const std::string& what, const std::vector<const char*>& roots) {
    SCOPED_TRACE(what);
    host.AdvanceSeconds(0.7);
    eng::ui::ForceLayout();
    Rect window = layout::WindowInCanvas();
    Rect usable = window;
    if (eng::ads::BannerShowing()) {
      usable.y += layout::BannerHeight();
      usable.height -= layout::BannerHeight();
    }
    for (const char* name : roots) {
      eng::GameObject* root = eng::Find(name);
      ASSERT_TRUE(Shown(root)) << name << " is not shown";
      for (const std::string& f : layout::TextsThatDoNotFit(root)) ADD_FAILURE() << f;
    }
    const std::vector<content::PressableButton> buttons = content::PressableButtons();
    std::vector<Rect> boxes;
    for (const content::PressableButton& b : buttons) {
      boxes.push_back(b.object->GetComponent<eng::ui::RectTransform>()->canvasBounds());
      EXPECT_TRUE(layout::Inside(boxes.back(), usable))
          << b.object->name << " " << layout::Str(boxes.back())
          << " leaves the window or goes under the banner " << layout::Str(usable);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(layout::Overlap(boxes[i], boxes[j]))
            << buttons[i].object->name << " " << layout::Str(boxes[i]) << " overlaps "
            << buttons[j].object->name << " " << layout::Str(boxes[j]);
    checked_ += 1;
  }

  // The balance's digits clear of its diamond icon and inside its panel.
  void CheckBalance(const char* text, const char* icon, const char* panel) {
    SCOPED_TRACE(text);
    eng::ui::ForceLayout();
    eng::GameObject* t = eng::Find(text);
    eng::GameObject* i = eng::Find(icon);
    eng::GameObject* p = eng::Find(panel);
    ASSERT_TRUE(Shown(t) && Shown(i) && Shown(p));
    auto* label = t->GetComponent<eng::ui::Text>();
    for (const std::string& f : layout::TextsThatDoNotFit(t)) ADD_FAILURE() << f;
    const Rect box = t->GetComponent<eng::ui::RectTransform>()->canvasBounds();
    const eng::ui::TextLayout l = label->Layout();
    float widest = 0;
    for (const eng::ui::TextLine& line : l.lines) widest = std::max(widest, line.width);
    // Centred in its box: the ink spans the middle `widest` units of it.
    const Rect ink{box.center().x - widest / 2, box.y, widest, box.height};
    const Rect iconBox = i->GetComponent<eng::ui::RectTransform>()->canvasBounds();
    EXPECT_FALSE(layout::Overlap(ink, iconBox)) << "\"" << label->text << "\" " << layout::Str(ink)
                                                << " over the icon " << layout::Str(iconBox);
    EXPECT_TRUE(layout::Inside(ink, p->GetComponent<eng::ui::RectTransform>()->canvasBounds()))
        << "\"" << label->text << "\" runs off its panel";
  }

  eng::platform::TestHost host;
  int checked_ = 0;
};

TEST_P(ScreensLayout, HomeWithItsRealRowAndTheDialogsOverIt) {
  Play();
  CheckScreen("home", {"HomeScren_Can"});
  // The whole round row is on screen, whatever its count.
  for (const char* name :
       {content::buttons::kShop, content::buttons::kUpgrades, content::buttons::kBallMode,
        content::buttons::kShare, content::buttons::kMoreGames, content::buttons::kRateUs,
        content::buttons::kSetting, content::buttons::kPlay}) {
    eng::GameObject* o = eng::Find(name);
    ASSERT_TRUE(Shown(o)) << name;
    EXPECT_TRUE(layout::Inside(o->GetComponent<eng::ui::RectTransform>()->canvasBounds(),
                               layout::WindowInCanvas()))
        << name << " is off the screen";
  }
  Click(content::buttons::kSetting);
  CheckScreen("settings", {"Setting_Dialog"});
  Click(content::buttons::kControls);
  CheckScreen("controls", {"Controls_Dialog"});
  Play();
  host.PressBack();
  host.Step(2);
  CheckScreen("quit", {"Quit_Dialog"});
  Play();
  area()->screens().RateUS_Dialog->SetActive(true);
  CheckScreen("rate", {"RateUS_Dialog"});
}

TEST_P(ScreensLayout, TheHomeRowSpacingFollowsItsCount) {
  // However many round buttons the row gets, they stay on the 720-unit canvas and apart.
  for (int count = 1; count <= 10; ++count) {
    SCOPED_TRACE(count);
    const content::RowLayout l = content::HomeRowLayout(count);
    const float left = l.first - l.button / 2;
    const float right = l.first + l.pitch * static_cast<float>(count - 1) + l.button / 2;
    EXPECT_GE(left, -360.0f);
    EXPECT_LE(right, 360.0f);
    EXPECT_GT(l.pitch - l.button, 10.0f) << "buttons apart";
    EXPECT_NEAR(left, -right, 0.01f) << "centred";
  }
  // The row of six keeps its full size.
  EXPECT_FLOAT_EQ(content::HomeRowLayout(6).pitch, 116.0f);
  EXPECT_FLOAT_EQ(content::HomeRowLayout(6).button, 100.0f);
}

TEST_P(ScreensLayout, ShopTabsSweepAndNotEnough) {
  Play();
  Click(content::buttons::kShop);
  for (int tab = 1; tab <= 3; ++tab) {
    Click(("Main_Button_Select_" + std::to_string(tab)).c_str());
    CheckScreen("shop tab " + std::to_string(tab), {"Shop_Can"});
  }
  Click("Main_Button_Select_1");
  Click("BT_Unlock_Random");
  CheckScreen("sweep", {"Shop_Can"});
  Play([](eng::Store& s) { s.SetInt(keys::TOTAL_DIAMOND, 0); });
  Click(content::buttons::kShop);
  Click("Main_Button_Select_1");
  Click("BT_Unlock_Random");
  CheckScreen("not enough", {"Not_Enough_Can"});
}

TEST_P(ScreensLayout, UpgradesAtTheFirstAndLastLevelsAndBalancesOfEveryWidth) {
  struct Levels {
    const char* what;
    int power, speed, bounce, balloons, coins;
  };
  for (const Levels& lv :
       {Levels{"level 1", 1, 1, 1, 1, 1}, Levels{"last levels", 26, 26, 29, 25, 25},
        Levels{"far past the values' ends", 999, 999, 999, 25, 25}}) {
    for (int diamonds : {0, 9, 99999, 9999999}) {
      const std::string what = std::string(lv.what) + ", " + std::to_string(diamonds) + " diamonds";
      Play([&](eng::Store& s) {
        s.SetInt(keys::UPG_POWER_LVL, lv.power);
        s.SetInt(keys::UPG_SPEED_LVL, lv.speed);
        s.SetInt(keys::UPG_BOUNCE_LVL, lv.bounce);
        s.SetInt(keys::UPG_BALLOON_LVL, lv.balloons);
        s.SetInt(keys::UPG_COINCOUNT_LVL, lv.coins);
        s.SetInt(keys::TOTAL_DIAMOND, diamonds);
      });
      SCOPED_TRACE(what);
      CheckBalance("Total_Coin_TXT", "Diamond_Icon", "Diamond_Counter");
      Click(content::buttons::kUpgrades);
      CheckScreen("upgrades, " + what, {"Upgrade_Can"});
      CheckBalance("Shop_Diamond_TXT", "Shop_Diamond_Icon", "Shop_Diamonds");
      host.PressBack();
      host.Step(2);
      Click(content::buttons::kShop);
      host.AdvanceSeconds(0.5);
      CheckBalance("Shop_Diamond_TXT", "Shop_Diamond_Icon", "Shop_Diamonds");
    }
  }
}

TEST_P(ScreensLayout, RaceDialogsAndTheLoadingScreen) {
  Play();
  Click(content::buttons::kPlay);
  ASSERT_TRUE(host.StepUntil([&] { return area()->IS_gameStart; }, 600));
  Click(content::buttons::kPause);
  CheckScreen("pause", {"Pause_Dialog"});
  host.LoadScene(content::kLoadingSceneIndex);
  host.Step(20);
  CheckScreen("loading", {"Loading_Can"});
}

TEST_P(ScreensLayout, BallHudScoreBoardAndLevelUp) {
  // The first target at 1 m: the throw levels up, and its distance is a new best.
  Play([](eng::Store& s) { s.SetInt(keys::NEXT_TARGET_DISTANCE, 1); });
  Click(content::buttons::kBallMode);
  content::BallModeDirector* mode = content::FindBallMode();
  ASSERT_TRUE(mode && mode->active());
  CheckScreen("ball HUD, aiming", {"Canvas"});
  Click(content::ball_buttons::kTapToHit);
  ASSERT_TRUE(host.StepUntil(
      [] {
        auto* st = game::Ctx().station.get();
        return st && st->phase() == game::Ball_Generate_Manager::Phase::Flying;
      },
      600));
  host.Step(60);
  CheckScreen("ball HUD, in flight", {"Canvas"});
  ASSERT_TRUE(host.StepUntil([&] { return Shown(mode->boardCanvas.get()); }, 60 * 120));
  CheckScreen("score board, best and level-up", {"Ball_ScoreBord_Can"});
  // The board's other states: a plain throw, the goal banner, the water line.
  game::ScoreBoard* scores = area()->scoreBoard();
  ASSERT_NE(scores, nullptr);
  scores->Best_Score_BTN_Obj->SetActive(false);
  scores->Normal_Score_BTN_Obj->SetActive(true);
  CheckScreen("score board, plain", {"Ball_ScoreBord_Can"});
  mode->waterNote->SetActive(true);
  CheckScreen("score board, water", {"Ball_ScoreBord_Can"});
  mode->waterNote->SetActive(false);
  if (eng::GameObject* goal = eng::Find("Goal_Success_Anim")) {
    goal->SetActive(true);
    CheckScreen("score board, goal", {"Ball_ScoreBord_Can"});
  }
  Click(content::ball_buttons::kCollect);
  game::ScoreBoard* board = area()->scoreBoard();
  ASSERT_TRUE(host.StepUntil([&] { return Shown(board->Level_UP_Dialog.get()); }, 600));
  CheckScreen("level-up panel", {"Level_UP_Dialog"});
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreensLayout, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& i) { return i.param.name; });

}  // namespace
