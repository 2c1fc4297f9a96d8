#include "content/screens/results_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/play_scene.h"
#include "content/scenes.h"
#include "content/screens/button_names.h"
#include "content/screens/layout_facts.h"
#include "engine/core/engine.h"
#include "engine/platform/test_host.h"
#include "engine/services/ads.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "game/modes/game_mode.h"
#include "game/race/ai_path_follower.h"
#include "support/race_parts.h"

namespace {

namespace keys = game::keys;
namespace buttons = content::buttons;

// The whole play scene, on the results screen of a won race.
class ResultsScreenTest : public ::testing::Test {
 protected:
  ResultsScreenTest() : host([](eng::Engine& e) { content::RegisterScenes(e); }) {
    eng::ads::ResetSettings();
    eng::ads::settings().rewardedDuration = 1.0f;
    host.LoadScene(content::kPlaySceneIndex);
    host.Step(2);
  }
  ~ResultsScreenTest() override { eng::ads::ResetSettings(); }

  game::playArea* area() { return game::Ctx().area.get(); }
  int Diamonds() { return host.store().GetInt(keys::TOTAL_DIAMOND); }
  eng::GameObject* Slot() { return area()->screens().Bonanza_Reward_Slot_Dialog.get(); }
  eng::ui::Button* Bonus() {
    eng::GameObject* o = eng::Find(buttons::kBonusSpin);
    return o ? o->GetComponent<eng::ui::Button>() : nullptr;
  }
  std::string BonusText() {
    eng::GameObject* o = eng::Find(buttons::kBonusSpin);
    auto* t = o ? o->GetComponentInChildren<eng::ui::Text>() : nullptr;
    return t ? t->text : "";
  }
  void WinAndOpenResults() {
    host.AdvanceSeconds(0.5);  // the ads have loaded
    area()->LevelComplete_Dialog();
    host.AdvanceSeconds(3.2);
    ASSERT_TRUE(area()->screens().ScoreBord_Can->activeSelf());
  }
  // Watches the bonus video to its end and closes it.
  void WatchBonusVideo() {
    ASSERT_TRUE(host.ClickByName(buttons::kBonusSpin));
    ASSERT_EQ(eng::ads::CurrentScreen(), eng::ads::Screen::Rewarded);
    host.AdvanceSeconds(1.2);
    ASSERT_TRUE(eng::ads::PressClose());
    host.Step(2);
  }

  eng::platform::TestHost host;
};

TEST_F(ResultsScreenTest, BonusSpinPlaysAVideoThenTheSlotPaysAndReturnsToTheResults) {
  WinAndOpenResults();
  ASSERT_NE(Bonus(), nullptr);
  EXPECT_TRUE(Bonus()->interactable);
  EXPECT_EQ(BonusText(), "BONUS SPIN");

  ASSERT_TRUE(host.ClickByName(buttons::kBonusSpin));
  EXPECT_EQ(host.store().GetInt(keys::REWARD_ADS_CALL), 4);
  host.AdvanceSeconds(0.5);
  EXPECT_FALSE(Slot()->activeSelf());  // not before the video's end
  host.AdvanceSeconds(0.7);
  ASSERT_TRUE(eng::ads::PressClose());
  host.Step(2);
  ASSERT_TRUE(Slot()->activeSelf());
  EXPECT_FALSE(host.ClickByName(buttons::kSlotCollect));  // the reels are spinning

  host.AdvanceSeconds(6.1);
  const int bonus = static_cast<int>(area()->slotReward());
  EXPECT_GE(bonus, 500);
  EXPECT_LE(bonus, 999);
  const int before = Diamonds();
  ASSERT_TRUE(host.ClickByName(buttons::kSlotCollect));
  EXPECT_EQ(Diamonds(), before + 50);  // at once; the slot's bonus follows
  EXPECT_FALSE(Slot()->activeSelf());
  EXPECT_TRUE(area()->screens().ScoreBord_Can->activeSelf());
  EXPECT_FALSE(area()->screens().HomeScren_Can->activeSelf());
  host.AdvanceSeconds(1.3);
  EXPECT_EQ(Diamonds(), before + 50 + bonus);

  // One spin per results screen; it now shows what it paid.
  EXPECT_FALSE(Bonus()->interactable);
  EXPECT_EQ(BonusText(), "+" + std::to_string(50 + bonus));
  auto* mark = Bonus()->gameObject()->GetComponentInChildren<eng::ui::RawImage>();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->texture, eng::ui::Icons::Get("diamond"));
  EXPECT_FALSE(host.ClickByName(buttons::kBonusSpin));

  // The race reward is still there to collect.
  const int reward = area()->collectReward();
  ASSERT_TRUE(host.ClickByName(buttons::kCollect));
  host.AdvanceSeconds(1.3);
  EXPECT_EQ(Diamonds(), before + 50 + bonus + reward);
  EXPECT_TRUE(area()->screens().HomeScren_Can->activeSelf());

  // The next won race offers a spin again.
  eng::ads::PressClose();  // the interstitial after a plain collect
  WinAndOpenResults();
  EXPECT_TRUE(Bonus()->interactable);
  EXPECT_EQ(BonusText(), "BONUS SPIN");
}

TEST_F(ResultsScreenTest, BonusSpinWithoutAFinishedVideoOpensNothing) {
  WinAndOpenResults();
  const int before = Diamonds();

  // Left before its end.
  ASSERT_TRUE(host.ClickByName(buttons::kBonusSpin));
  host.AdvanceSeconds(0.3);
  eng::ads::DestroyActivity();
  host.AdvanceSeconds(1.5);
  EXPECT_FALSE(Slot()->activeSelf());

  // No video to show at all.
  eng::ads::settings().networkReachable = false;
  host.AdvanceSeconds(0.5);
  host.ClickByName(buttons::kBonusSpin);
  host.AdvanceSeconds(2.0);
  eng::ads::PressClose();
  host.AdvanceSeconds(0.5);
  EXPECT_FALSE(Slot()->activeSelf());

  EXPECT_TRUE(area()->screens().ScoreBord_Can->activeSelf());
  EXPECT_TRUE(Bonus()->interactable);
  EXPECT_EQ(Diamonds(), before);
}

// The object of that name under root, shown or not.
eng::GameObject* FindUnder(eng::GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name == name) return root;
  for (eng::Transform* child : root->transform()->children()) {
    if (eng::GameObject* found = FindUnder(child->gameObject(), name)) return found;
  }
  return nullptr;
}

// Opponents taking part in the shown level, and their current names.
std::vector<std::string> OpponentNames() {
  std::vector<std::string> names;
  for (game::AIPathFollower* f : eng::FindObjectsOfType<game::AIPathFollower>()) {
    if (f->gameObject()->activeInHierarchy()) names.push_back(f->AI_PlayerName);
  }
  return names;
}

TEST_F(ResultsScreenTest, TableHasOneRowPerRacerOfTheLevelAndNoNamesOfEarlierRaces) {
  eng::GameObject* screen = area()->screens().ScoreBord_Can.get();
  std::vector<eng::GameObject*> rows;
  for (int i = 1; i <= 6; ++i) rows.push_back(FindUnder(screen, "Result_Row_" + std::to_string(i)));
  for (eng::GameObject* r : rows) ASSERT_NE(r, nullptr);
  eng::GameObject* block = FindUnder(screen, "Reward_Block");
  ASSERT_NE(block, nullptr);
  auto blockY = [&] { return block->GetComponent<eng::ui::RectTransform>()->anchoredPosition.y; };

  struct Case {
    int level;
    size_t racers;  // the player and the level's opponents
  };
  // A full field first, so a smaller one after it would show its leftovers.
  const Case cases[] = {{14, 6}, {1, 4}, {7, 5}};
  std::map<size_t, float> blockYByRacers;
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    host.store().SetInt(keys::GAME_LEVEL, c.level);
    area()->RESET_Player();
    host.AdvanceSeconds(1.6);  // the opponents restart and write their names by rank
    const std::vector<std::string> opponents = OpponentNames();
    ASSERT_EQ(opponents.size() + 1, c.racers);

    area()->LevelComplete_Dialog();
    host.AdvanceSeconds(3.2);
    ASSERT_EQ(area()->screens().Win_PlayerName_TXT.size(), c.racers);
    std::vector<std::string> shown, expected = opponents;
    expected.push_back("YOU");
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i]->activeInHierarchy(), i < c.racers) << "row " << i + 1;
      if (i < c.racers) shown.push_back(area()->screens().Win_PlayerName_TXT[i]->text);
    }
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
    blockYByRacers[c.racers] = blockY();

    ASSERT_TRUE(host.ClickByName(buttons::kCollect));
    eng::ads::PressClose();
  }
  // The reward closes up under a shorter table.
  EXPECT_GT(blockYByRacers[4], blockYByRacers[5]);
  EXPECT_GT(blockYByRacers[5], blockYByRacers[6]);
}

// Canvas-space centre of a laid-out UI object, after every scale and rotation above it.
eng::Vec2 CanvasCentre(eng::GameObject* o) {
  auto* rt = o->GetComponent<eng::ui::RectTransform>();
  const eng::Vec3 c = rt->toCanvas() * eng::Vec3(rt->layoutRect().center(), 1.0f);
  return {c.x, c.y};
}

// The ink boxes of every shown text under root, canvas space.
std::vector<eng::ui::Rect> TextInk(eng::GameObject* root) {
  std::vector<eng::ui::Rect> boxes;
  content::layout::ForEachShown(root, [&](eng::GameObject* o) {
    auto* t = o->GetComponent<eng::ui::Text>();
    if (!t || !t->enabled() || t->text.empty()) return;
    const eng::Mat3& m = t->rectTransform()->toCanvas();
    for (const eng::ui::LaidGlyph& g : t->Layout().glyphs) {
      const eng::Vec3 lo = m * eng::Vec3(g.box.min(), 1.0f), hi = m * eng::Vec3(g.box.max(), 1.0f);
      boxes.push_back({std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x),
                       std::abs(hi.y - lo.y)});
    }
  });
  return boxes;
}

float DistanceToBox(eng::Vec2 p, const eng::ui::Rect& r) {
  const eng::Vec2 q = glm::clamp(p, r.min(), r.max());
  return glm::length(p - q);
}

// The star behind the trophy turns about the trophy's centre: its points never sweep over the
// table or the reward's text, whatever the field's size.
TEST_F(ResultsScreenTest, TheTrophyGlowTurnsAboutTheTrophyClearOfEveryText) {
  eng::GameObject* panel = FindUnder(area()->screens().ScoreBord_Can.get(), "ScoreBord_Panel");
  eng::GameObject* glow = FindUnder(panel, "Stamp_Glow");
  eng::GameObject* trophy = FindUnder(panel, "Stamp_Anim_Obj");
  ASSERT_NE(glow, nullptr);
  ASSERT_NE(trophy, nullptr);
  for (const int level : {1, 14}) {  // four racers, six
    SCOPED_TRACE("level " + std::to_string(level));
    host.store().SetInt(keys::GAME_LEVEL, level);
    area()->RESET_Player();
    host.AdvanceSeconds(1.6);
    area()->LevelComplete_Dialog();
    host.AdvanceSeconds(3.2);  // the panel has popped in
    const float firstAngle = glow->transform()->localEulerAngles().z;
    float nearest = 1e9f, drift = 0;
    for (int frame = 0; frame < 300; ++frame) {
      host.Step(1);
      auto* rt = glow->GetComponent<eng::ui::RectTransform>();
      const eng::Vec2 centre = CanvasCentre(glow);
      drift = std::max(drift, glm::length(centre - CanvasCentre(trophy)));
      // The star's points reach the middle of its square's sides.
      const float reach = 0.5f * rt->layoutRect().width * glm::length(eng::Vec2(rt->toCanvas()[0]));
      for (const eng::ui::Rect& ink : TextInk(panel))
        nearest = std::min(nearest, DistanceToBox(centre, ink) - reach);
    }
    EXPECT_LT(drift, 1.0f) << "canvas units off the trophy's centre";
    EXPECT_GT(nearest, 0.0f) << "a point of the star reaches over a text";
    EXPECT_NE(glow->transform()->localEulerAngles().z, firstAngle) << "the glow turns";
    ASSERT_TRUE(host.ClickByName(buttons::kCollect));
    eng::ads::PressClose();
  }
}

// A time trial's results show the table and COLLECT only; the next race's show its reward again.
TEST_F(ResultsScreenTest, AModeThatPaysNothingShowsNoRewardDoublingOrBonus) {
  auto shown = [](const char* name) {
    eng::GameObject* o = eng::Find(name);
    return o && o->activeInHierarchy();
  };
  struct Case {
    game::GameMode mode;
    bool paid;
  };
  for (const Case& c : {Case{game::GameMode::TimeTrial, false}, Case{game::GameMode::Race, true}}) {
    game::StartMode(c.mode);
    WinAndOpenResults();
    host.Step(1);
    const char* mode = game::ModeOf(c.mode).name();
    EXPECT_EQ(shown(buttons::kCollect2x), c.paid) << mode;
    EXPECT_EQ(shown(buttons::kBonusSpin), c.paid) << mode;
    EXPECT_EQ(shown("Reward_Block"), c.paid) << mode;
    EXPECT_EQ(shown("Result_Diamond_1"), c.paid) << mode;
    EXPECT_TRUE(shown(buttons::kCollect)) << mode;
    ASSERT_TRUE(host.ClickByName(buttons::kCollect)) << mode;
    host.AdvanceSeconds(2.0);
    EXPECT_EQ(area()->mode(), game::GameMode::Race) << "the collect ends the mode";
  }
}

TEST(ResultsTable, FitKeepsTheTableWithinItsRows) {
  eng::platform::TestHost host;
  content::ResultScreens screens;
  game::playArea* area = nullptr;
  host.Build([&] {
    screens = content::BuildResultScreens(6);
    area = eng::CreateGameObject("playArea")->AddComponent<game::playArea>();
  });
  test::Rewire(*area, [](game::RaceScene& r, auto&) {
    r.Win_Reward_Value_Default.assign(6, 0.0f);  // six finishing places
  });
  for (size_t i = 0; i < 6; ++i) area->SetFinisherName(i, "Old");
  struct Case {
    int racers;
    size_t rows;
  };
  // Out of range counts show what fits.
  for (const Case& c : {Case{3, 3}, Case{0, 1}, Case{9, 6}, Case{6, 6}}) {
    content::FitResultsTable(*area, screens.results, c.racers);
    EXPECT_EQ(area->screens().Win_PlayerName_TXT.size(), c.rows) << c.racers;
    EXPECT_EQ(area->finisherNames(), std::vector<std::string>(6, "")) << c.racers;
    for (size_t i = 0; i < screens.results.rows.size(); ++i) {
      EXPECT_EQ(screens.results.rows[i]->activeSelf(), i < c.rows) << c.racers << " row " << i;
    }
  }
}

}  // namespace
