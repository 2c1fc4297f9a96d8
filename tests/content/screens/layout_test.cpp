// Layout facts of the race HUD and of the dialogs that close a race, computed from the laid-out
// rectangles and the UI's own text layout, at three window shapes: the default phone window, a
// tall phone and a landscape desktop window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "content/play_scene.h"
#include "content/scenes.h"
#include "content/screens/button_names.h"
#include "content/screens/layout_facts.h"
#include "engine/core/engine.h"
#include "engine/platform/test_host.h"
#include "engine/render/screen.h"
#include "engine/services/ads.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/race_phase.h"
#include "game/flow/saved_keys.h"

namespace {

using eng::Vec2;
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

// The race HUD: the read-outs that stay on the race canvas through a race. Each counts with
// everything drawn as part of it (the place badge with its "st" suffix and PLACE caption, the gas
// pill with its icon). Pop-ups that come and go (the "+N" rising texts, the countdown, the swipe
// hint) are not HUD.
const char* const kHud[] = {"Level_Pill", "PlayerRANK_TXT", "BT_Pause",
                            "Gas_Pill",   "Fixed_Joystick", "Race_Progress"};

// The most empty panel a dialog may show under its lowest element (canvas units): a margin, not
// the empty band of a panel built for a taller state.
constexpr float kMaxBlank = 120.0f;

using content::layout::BannerHeight;
using content::layout::ForEachShown;
using content::layout::Inside;
using content::layout::kTouch;
using content::layout::Overlap;
using content::layout::ShownBounds;
using content::layout::Str;
using content::layout::TextsThatDoNotFit;
using content::layout::Union;
using content::layout::WindowInCanvas;

void PrintTo(const Window& w, std::ostream* os) {
  *os << w.name;
}

class LayoutTest : public ::testing::TestWithParam<Window> {
 protected:
  LayoutTest() : host([](eng::Engine& e) { content::RegisterScenes(e); }) {
    eng::ads::ResetSettings();
    eng::Screen::SetSize(GetParam().width, GetParam().height);
    eng::ui::System()->SetScreenSize(GetParam().width, GetParam().height);
    host.LoadScene(content::kPlaySceneIndex);
    host.Step(2);
  }
  ~LayoutTest() override { eng::ads::ResetSettings(); }

  game::playArea* area() { return game::Ctx().area.get(); }

  // Presses PLAY and runs until the place badge shows (the countdown is over).
  void StartRace() {
    ASSERT_TRUE(host.ClickByName(content::buttons::kPlay));
    ASSERT_TRUE(host.StepUntil(
        [&] { return area()->screens().PlayerRANK_TXT->gameObject()->activeSelf(); }, 600))
        << "the place badge never showed";
    host.Step(30);  // the badge's pop has settled
    eng::ui::ForceLayout();
  }

  // Checks a dialog's panel once its pop-in has settled: texts fit, it lies in the window, it is
  // sized to its content, no two buttons overlap.
  void CheckDialog(const char* panelName) {
    SCOPED_TRACE(panelName);
    host.AdvanceSeconds(0.6);
    eng::ui::ForceLayout();
    eng::GameObject* panel = eng::Find(panelName);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->activeInHierarchy());
    for (const std::string& f : TextsThatDoNotFit(panel)) ADD_FAILURE() << f;
    const Rect window = WindowInCanvas();
    const Rect bounds = ShownBounds(panel);
    // Sized to its content: no tall empty band at the panel's foot.
    const Rect own = panel->GetComponent<eng::ui::RectTransform>()->canvasBounds();
    Rect content;
    bool any = false;
    for (eng::Transform* c : panel->transform()->children()) {
      if (!c->gameObject()->activeInHierarchy()) continue;
      const Rect b = ShownBounds(c->gameObject());
      content = any ? Union(content, b) : b;
      any = true;
    }
    ASSERT_TRUE(any) << "an empty panel";
    EXPECT_LE(content.y - own.y, kMaxBlank)
        << "empty panel under the content: panel " << Str(own) << ", content " << Str(content);
    EXPECT_TRUE(Inside(bounds, window)) << Str(bounds) << " outside the window " << Str(window);

    std::vector<eng::GameObject*> buttons;
    ForEachShown(panel, [&](eng::GameObject* o) {
      if (o->GetComponent<eng::ui::Button>()) buttons.push_back(o);
    });
    for (size_t i = 0; i < buttons.size(); ++i)
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const Rect a = buttons[i]->GetComponent<eng::ui::RectTransform>()->canvasBounds();
        const Rect b = buttons[j]->GetComponent<eng::ui::RectTransform>()->canvasBounds();
        EXPECT_FALSE(Overlap(a, b))
            << buttons[i]->name << " " << Str(a) << " and " << buttons[j]->name << " " << Str(b);
      }
  }

  eng::platform::TestHost host;
};

TEST_P(LayoutTest, RaceHudElementsStayApartInsideTheWindowAndTheirTextsFit) {
  StartRace();
  // The part of the window the HUD may use: all of it above the ad banner.
  ASSERT_TRUE(eng::ads::BannerShowing());
  Rect window = WindowInCanvas();
  window.y += BannerHeight();
  window.height -= BannerHeight();
  std::vector<Rect> boxes;
  for (const char* name : kHud) {
    SCOPED_TRACE(name);
    eng::GameObject* o = eng::Find(name);
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->activeInHierarchy());
    boxes.push_back(ShownBounds(o));
    EXPECT_TRUE(Inside(boxes.back(), window))
        << Str(boxes.back()) << " outside the window above the banner " << Str(window);
    for (const std::string& f : TextsThatDoNotFit(o)) ADD_FAILURE() << f;
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(Overlap(boxes[i], boxes[j]))
          << kHud[i] << " " << Str(boxes[i]) << " overlaps " << kHud[j] << " " << Str(boxes[j]);
}

TEST_P(LayoutTest, NameTagsStayApartClearOfTheHudAndInsideTheWindow) {
  // Levels where the pack stays close together for long stretches.
  for (int level : {1, 10, 15, 21}) {
    SCOPED_TRACE("level " + std::to_string(level));
    host.store().SetInt(game::keys::GAME_LEVEL, level);
    host.store().SetInt(game::keys::DISPLAY_LVL_NUMBER, level);
    host.LoadScene(content::kPlaySceneIndex);
    host.Step(2);
    StartRace();
    std::vector<Rect> hud;
    for (const char* name : kHud) hud.push_back(ShownBounds(eng::Find(name)));
    const Rect window = WindowInCanvas();
    std::string fault;
    int seen = 0;
    // Every quarter second of the first 40 s of the race; the first fault is enough.
    for (int quarter = 0; quarter < 160 && fault.empty(); ++quarter) {
      host.Step(15);
      if (area()->phase() != game::RacePhase::Racing) break;
      eng::ui::ForceLayout();
      std::vector<std::pair<std::string, Rect>> tags;
      ForEachShown(area()->screens().PlayArea_Can.get(), [&](eng::GameObject* o) {
        if (o->name != "Name_Tag") return;
        auto* t = o->GetComponentInChildren<eng::ui::Text>();
        tags.emplace_back(t ? t->text : "?",
                          o->GetComponent<eng::ui::RectTransform>()->canvasBounds());
      });
      seen += static_cast<int>(tags.size());
      char when[32];
      std::snprintf(when, sizeof when, " at %.2f s", quarter / 4.0 + 0.25);
      for (size_t i = 0; i < tags.size() && fault.empty(); ++i) {
        const auto& [name, box] = tags[i];
        if (!Inside(box, window)) fault = name + " " + Str(box) + " leaves the window" + when;
        for (size_t h = 0; h < hud.size() && fault.empty(); ++h)
          if (Overlap(box, hud[h]))
            fault = name + " " + Str(box) + " covers " + kHud[h] + " " + Str(hud[h]) + when;
        for (size_t j = i + 1; j < tags.size() && fault.empty(); ++j)
          if (Overlap(box, tags[j].second))
            fault = name + " " + Str(box) + " overlaps " + tags[j].first + " " +
                    Str(tags[j].second) + when;
      }
    }
    EXPECT_GT(seen, 0) << "no name tag showed";
    EXPECT_TRUE(fault.empty()) << fault;
  }
}

TEST_P(LayoutTest, WidestReadoutsFitTheirBoxes) {
  StartRace();
  // The widest texts each read-out shows in play: the last place with its suffix, a level far
  // past the 21 level files (the count goes on), a large bottle count.
  eng::GameObject* gas = eng::Find("Gas_TXT");
  ASSERT_NE(gas, nullptr);
  struct Case {
    eng::ui::Text* text;
    const char* value;
  };
  const Case cases[] = {
      {area()->screens().PlayerRANK_TXT.get(), "6"},
      {area()->screens().PlayerRANK_TXT.get(), "10"},
      {area()->screens().PlayerRANK_STR_TXT.get(), "<size=50>nd</size>"},
      {area()->screens().PlayerRANK_STR_TXT.get(), "<size=50>th</size>"},
      {area()->screens().TEST_LVL_No_TXT.get(), "LEVEL 21"},
      {area()->screens().TEST_LVL_No_TXT.get(), "LEVEL 999"},
      {gas->GetComponent<eng::ui::Text>(), "999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string before = c.text->text;
    c.text->text = c.value;
    for (const std::string& f : TextsThatDoNotFit(c.text->gameObject())) ADD_FAILURE() << f;
    c.text->text = before;
  }
}

TEST_P(LayoutTest, CountdownAndSwipeHintFitTheirBoxes) {
  StartRace();
  // The widest countdown step and the swipe hint, shown as a race start shows them.
  area()->screens().Start_Counting_TXT->gameObject()->SetActive(true);
  for (const char* step : {"3", "2", "1", "GO !"}) {
    SCOPED_TRACE(step);
    area()->screens().Start_Counting_TXT->text = step;
    eng::ui::ForceLayout();
    for (const std::string& f :
         TextsThatDoNotFit(area()->screens().Start_Counting_TXT->gameObject()))
      ADD_FAILURE() << f;
  }
  area()->screens().Swipe_Tutorial_Obj->SetActive(true);
  eng::ui::ForceLayout();
  for (const std::string& f : TextsThatDoNotFit(area()->screens().Swipe_Tutorial_Obj.get()))
    ADD_FAILURE() << f;
}

TEST_P(LayoutTest, ResultsScreenFits) {
  host.AdvanceSeconds(0.5);  // the ads have loaded
  area()->LevelComplete_Dialog();
  host.AdvanceSeconds(3.2);
  ASSERT_TRUE(area()->screens().ScoreBord_Can->activeSelf());
  CheckDialog("ScoreBord_Panel");
}

TEST_P(LayoutTest, FailDialogFitsInBothStates) {
  StartRace();
  area()->LevelFailed_Dialog();
  ASSERT_TRUE(
      host.StepUntil([&] { return area()->screens().LevelFail_Dialog->activeInHierarchy(); }, 120));
  host.Step(2);
  ASSERT_TRUE(eng::Find("Revive_Option_Obj"));
  CheckDialog("LevelFail_Panel");
  // The revive offer runs out: the retry state.
  ASSERT_TRUE(host.StepUntil([] { return eng::Find("BT_Retry") != nullptr; }, 600));
  CheckDialog("LevelFail_Panel");
}

TEST_P(LayoutTest, SlotMachineFitsWhileSpinningAndStopped) {
  host.AdvanceSeconds(0.5);
  area()->LevelComplete_Dialog();
  host.AdvanceSeconds(3.2);
  area()->Bonanza_Video_Success();
  host.Step(2);
  ASSERT_TRUE(area()->screens().Bonanza_Reward_Slot_Dialog->activeInHierarchy());
  auto collect = [] {
    eng::GameObject* o = eng::Find(content::buttons::kSlotCollect);
    return o && o->GetComponent<eng::ui::Button>()->interactable;
  };
  CheckDialog("Slot_Panel");
  EXPECT_FALSE(collect()) << "the reels have stopped already";
  host.AdvanceSeconds(6.1);
  CheckDialog("Slot_Panel");
  EXPECT_TRUE(collect()) << "the reels are still spinning";
  // The last reel lands, then the caption says what is paid, in the form it is paid.
  host.AdvanceSeconds(1.5);
  CheckDialog("Slot_Panel");
  eng::GameObject* caption = eng::Find("Slot_Caption");
  ASSERT_NE(caption, nullptr);
  const std::string said = eng::ui::StripRichText(caption->GetComponent<eng::ui::Text>()->text);
  const std::string paid = std::to_string(static_cast<int>(area()->slotReward())) + " + 50";
  EXPECT_NE(said.find(paid), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& i) { return i.param.name; });

}  // namespace
