// The race progress bar at the top of the race screen: one dot per racer in the race, placed by
// how far along the level each is, so the dots read in the order of the places.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/play_scene.h"
#include "content/scenes.h"
#include "content/screens/button_names.h"
#include "content/screens/race_progress.h"
#include "engine/core/engine.h"
#include "engine/platform/test_host.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "game/race/distance_tracker.h"

namespace {

class RaceProgressTest : public ::testing::Test {
 protected:
  RaceProgressTest() : host([](eng::Engine& e) { content::RegisterScenes(e); }) {}
  // Both level keys are written before the scene loads, so the scene is built with that level
  // already in the store. It then presses play and waits, for at most 600 frames, until the place
  // badge shows that the countdown is over.
  void Start(int level) {
    host.store().SetInt(game::keys::GAME_LEVEL, level);
    host.store().SetInt(game::keys::DISPLAY_LVL_NUMBER, level);
    host.LoadScene(content::kPlaySceneIndex);
    host.Step(2);
    ASSERT_TRUE(host.ClickByName(content::buttons::kPlay));
    ASSERT_TRUE(host.StepUntil(
        [] { return game::Ctx().area->screens().PlayerRANK_TXT->gameObject()->activeSelf(); },
        600));
  }
  eng::platform::TestHost host;
};

TEST(RaceProgressDone, IsTheShareOfThePathBehind) {
  eng::platform::TestHost host;
  game::TEST_Dist* t = nullptr;
  std::vector<eng::GameObject*> points;
  host.Build([&] {
    t = eng::CreateGameObject("Racer")->AddComponent<game::TEST_Dist>();
    for (float z : {0.0f, 60.0f, 100.0f}) {
      eng::GameObject* p = eng::CreateGameObject("Point");
      p->transform()->SetPosition({0, 0, z});
      t->path.emplace_back(p->transform());
      points.push_back(p);
    }
  });
  struct Case {
    float remain, done;
  };
  // The points lie at 0, 60 and 100, so the path is 100 long and the share done is (100 - remain)
  // / 100: 25 left gives 0.75. The result stays within 0 to 1, so 130 left gives 0 rather than
  // -0.3, and -3 left gives 1 rather than 1.03.
  for (const Case& c : {Case{100, 0}, Case{130, 0}, Case{25, 0.75f}, Case{0, 1}, Case{-3, 1}}) {
    t->Remain_Distance = c.remain;
    EXPECT_FLOAT_EQ(content::RaceProgress::Done(*t), c.done) << c.remain;
  }
  // An empty path has no length to divide by, so the answer must be 0 whatever distance remains.
  t->path.clear();
  t->Remain_Distance = 10;
  EXPECT_FLOAT_EQ(content::RaceProgress::Done(*t), 0) << "no path: nothing done";
}

TEST_F(RaceProgressTest, ADotPerRacerInTheOrderOfThePlaces) {
  Start(10);
  // Twelve seconds of racing let the racers spread out before places and dots are compared.
  host.AdvanceSeconds(12);
  eng::ui::ForceLayout();
  auto* bar = eng::FindObjectOfType<content::RaceProgress>();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->gameObject()->activeInHierarchy());
  struct Shown {
    int rank;
    float x;
    bool player;
  };
  std::vector<Shown> shown;
  int racers = 0;
  for (const auto& r : bar->racers) {
    game::TEST_Dist* t = r.tracker.get();
    ASSERT_NE(t, nullptr);
    // The bar may list racers that are not active in this level; they are neither counted nor
    // required to have a visible dot.
    if (!t->gameObject()->activeInHierarchy()) continue;
    ++racers;
    eng::GameObject* dot = r.dot.get();
    ASSERT_NE(dot, nullptr);
    ASSERT_TRUE(dot->activeInHierarchy()) << t->gameObject()->name << " has no dot";
    const eng::ui::Rect b = dot->GetComponent<eng::ui::RectTransform>()->canvasBounds();
    // The dot's centre is compared, not its left edge, so dots of different widths still line up
    // fairly.
    shown.push_back({t->RANK_NUMBER, b.x + b.width * 0.5f, r.player});
  }
  EXPECT_GE(racers, 4) << "the player and at least three opponents race level 10";
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const Shown& s) { return s.player; }), 1);
  // The leader furthest right: a better place is never left of a worse one.
  std::sort(shown.begin(), shown.end(),
            [](const Shown& a, const Shown& b) { return a.rank < b.rank; });
  // Sorted by place, each dot is compared with the one before it, with half a canvas unit of
  // slack. A leader at 300.0 passes against a second place at 300.4 but fails against one at
  // 300.6.
  for (size_t i = 1; i < shown.size(); ++i) {
    EXPECT_GE(shown[i - 1].x + 0.5f, shown[i].x)
        << "place " << shown[i - 1].rank << " vs " << shown[i].rank;
  }
}

}  // namespace
