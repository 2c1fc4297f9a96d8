// What the player reads never sits on something else: on the home screen, the shop's tabs, the
// upgrades, the ball mode's HUD in flight, its score board in each of its states and its level-up
// panel, at the three window shapes, no shown text's ink overlaps another text's ink or runs into
// an icon beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/ballmode/ball_mode.h"
#include "content/ballmode/ball_show.h"
#include "content/scenes.h"
#include "content/screens/button_names.h"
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

// The box of a text's glyphs in canvas units, after every scale above it.
bool InkOf(eng::ui::Text& t, Rect& out) {
  const eng::ui::TextLayout l = t.Layout();
  if (l.glyphs.empty()) return false;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  const eng::Mat3& m = t.rectTransform()->toCanvas();
  for (const eng::ui::LaidGlyph& g : l.glyphs) {
    for (eng::Vec2 p : {g.box.min(), g.box.max()}) {
      const eng::Vec3 c = m * eng::Vec3(p, 1.0f);
      x0 = std::min(x0, c.x);
      x1 = std::max(x1, c.x);
      y0 = std::min(y0, c.y);
      y1 = std::max(y1, c.y);
    }
  }
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

bool Related(eng::GameObject* a, eng::GameObject* b) {
  return a->transform()->IsChildOf(b->transform()) || b->transform()->IsChildOf(a->transform());
}

// Ink of texts and icons that overlap by more than a touch, shrunk by 2 units each way so that
// glyph boxes that only kiss are not counted.
bool Clash(const Rect& a, const Rect& b) {
  const Rect s{a.x + 2, a.y + 2, a.width - 4, a.height - 4};
  return layout::Overlap(s, b);
}

class InkOverlap : public ::testing::TestWithParam<Window> {
 protected:
  InkOverlap() : host([](eng::Engine& e) { content::RegisterScenes(e); }) {
    eng::ads::ResetSettings();
    eng::Screen::SetSize(GetParam().width, GetParam().height);
    eng::ui::System()->SetScreenSize(GetParam().width, GetParam().height);
  }
  ~InkOverlap() override { eng::ads::ResetSettings(); }

  void Play(int nextTarget) {
    host.LoadScene(content::kPlaySceneIndex);
    host.Step(2);
    host.store().SetInt(game::keys::NEXT_TARGET_DISTANCE, nextTarget);
    host.LoadScene(content::kPlaySceneIndex);
    host.Step(3);
  }
  void Click(const char* name) {
    ASSERT_TRUE(host.ClickByName(name)) << name;
    host.Step(2);
  }

  // Every pair of shown texts under root, and each text with each shown icon, kept apart.
  void Check(const std::string& what, const char* rootName) {
    SCOPED_TRACE(what);
    host.AdvanceSeconds(1.5);
    eng::ui::ForceLayout();
    eng::GameObject* root = eng::Find(rootName);
    ASSERT_TRUE(root && root->activeInHierarchy()) << rootName;
    struct Ink {
      eng::GameObject* obj;
      Rect box;
      std::string text;
    };
    std::vector<Ink> texts, icons;
    layout::ForEachShown(root, [&](eng::GameObject* o) {
      if (auto* t = o->GetComponent<eng::ui::Text>(); t && t->enabled() && !t->text.empty()) {
        Rect r;
        if (InkOf(*t, r)) texts.push_back({o, r, t->text});
      }
      if (auto* i = o->GetComponent<eng::ui::RawImage>(); i && i->enabled() && i->color.a > 0.05f)
        icons.push_back({o, i->rectTransform()->canvasBounds(), ""});
    });
    for (size_t i = 0; i < texts.size(); ++i) {
      for (size_t j = i + 1; j < texts.size(); ++j) {
        if (Related(texts[i].obj, texts[j].obj)) continue;
        EXPECT_FALSE(Clash(texts[i].box, texts[j].box))
            << "\"" << texts[i].text << "\" " << layout::Str(texts[i].box) << " on \""
            << texts[j].text << "\" " << layout::Str(texts[j].box);
      }
      for (const Ink& icon : icons) {
        // A text wholly on an icon is its label (the lock's "?", the star's level); one reaching
        // past its edge runs into it.
        if (Related(texts[i].obj, icon.obj) || layout::Inside(texts[i].box, icon.box)) continue;
        EXPECT_FALSE(Clash(texts[i].box, icon.box))
            << "\"" << texts[i].text << "\" " << layout::Str(texts[i].box) << " on the icon "
            << icon.obj->name << " " << layout::Str(icon.box);
      }
    }
  }

  eng::platform::TestHost host;
};

TEST_P(InkOverlap, HomeShopAndUpgrades) {
  Play(2000);
  Check("home", "HomeScren_Can");
  Click(content::buttons::kShop);
  for (int tab = 1; tab <= 3; ++tab) {
    Click(("Main_Button_Select_" + std::to_string(tab)).c_str());
    Check("shop tab " + std::to_string(tab), "Shop_Can");
  }
  Play(2000);
  Click(content::buttons::kUpgrades);
  Check("upgrades", "Upgrade_Can");
}

TEST_P(InkOverlap, BallScoreBoardInEachStateAndTheLevelUpPanel) {
  // A 1 m target: the throw is a new best and levels up.
  Play(1);
  Click(content::buttons::kBallMode);
  content::BallModeDirector* mode = content::FindBallMode();
  ASSERT_TRUE(mode && mode->active());
  Click(content::ball_buttons::kTapToHit);
  ASSERT_TRUE(host.StepUntil(
      [] {
        auto* st = game::Ctx().station.get();
        return st && st->phase() == game::Ball_Generate_Manager::Phase::Flying;
      },
      600));
  Check("in flight: distance, target, coins", "Canvas");
  ASSERT_TRUE(host.StepUntil(
      [&] { return mode->boardCanvas && mode->boardCanvas->activeInHierarchy(); }, 60 * 120));
  Check("board, best and level-up", "Ball_ScoreBord_Can");
  game::ScoreBoard* scores = game::Ctx().area.get()->scoreBoard();
  ASSERT_NE(scores, nullptr);
  scores->Best_Score_BTN_Obj->SetActive(false);
  scores->Normal_Score_BTN_Obj->SetActive(true);
  Check("board, plain", "Ball_ScoreBord_Can");
  mode->waterNote->SetActive(true);
  Check("board, water", "Ball_ScoreBord_Can");
  mode->waterNote->SetActive(false);
  {
    // The goal line as a goal throw shows it, with the widest bonus a throw can pay (half of
    // the field's 4000 m); the board's presenter is held so it does not put its own line back.
    auto* show = eng::FindObjectOfType<content::BallShow>();
    eng::Transform* goal = mode->boardCanvas->transform()->FindDeep("Ball_Goal_Note");
    eng::Transform* goalText = mode->boardCanvas->transform()->FindDeep("Ball_Goal_Note_TXT");
    ASSERT_TRUE(show && goal && goalText);
    show->set_enabled(false);
    goal->gameObject()->SetActive(true);
    goalText->gameObject()->GetComponent<eng::ui::Text>()->SetText("GOAL BONUS +2000");
    Check("board, goal bonus", "Ball_ScoreBord_Can");
    goal->gameObject()->SetActive(false);
    show->set_enabled(true);
  }
  Click(content::ball_buttons::kCollect);
  ASSERT_TRUE(host.StepUntil(
      [&] { return scores->Level_UP_Dialog && scores->Level_UP_Dialog->activeInHierarchy(); },
      600));
  Check("level-up panel", "Level_UP_Dialog");
}

INSTANTIATE_TEST_SUITE_P(Windows, InkOverlap, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& i) { return i.param.name; });

}  // namespace
