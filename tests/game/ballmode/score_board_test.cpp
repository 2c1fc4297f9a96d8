// The ball mode's score board on its own and with the race controller that forwards to it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/harness.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include "game/ballmode/ball_collide_check.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/ballmode/score_board.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "support/race_parts.h"

namespace {

using game::keys::BEST_DISTANCE;
using game::keys::NEXT_TARGET_DISTANCE;
using game::keys::TOTAL_DIAMOND;

TEST(ScoreBoardAlone, ShowsAndStoresButPaysNothingWithoutARaceController) {
  eng::ScopedStore store;
  eng::Harness h;
  game::ScoreBoard* board = nullptr;
  h.Build([&] {
    board = eng::CreateGameObject("ScoreBoard")->AddComponent<game::ScoreBoard>();
    board->Distance_TXT = eng::CreateGameObject("Distance_TXT")->AddComponent<eng::ui::Text>();
    board->Target_UP_TXT = eng::CreateGameObject("Target_UP")->AddComponent<eng::ui::Text>();
  });
  store.get().SetInt(NEXT_TARGET_DISTANCE, 100);
  board->StartWithRace();
  EXPECT_EQ(board->Next_Target, 100);
  board->Show_ScoreBoard();
  EXPECT_EQ(board->Distance_TXT->text, "100 <size=35>Mtr</size>");
  EXPECT_EQ(store.get().GetInt(BEST_DISTANCE), 100);
  EXPECT_EQ(store.get().GetInt(NEXT_TARGET_DISTANCE), 1000);
  board->BT_Collect_Reward();  // no screens, no pop-up to pay through: nothing credited
  h.AdvanceSeconds(1.5);
  EXPECT_EQ(store.get().GetInt(TOTAL_DIAMOND), 0);
  EXPECT_EQ(board->Next_Target, 1000);
  EXPECT_EQ(board->Target_UP_TXT->text, "Reach  <color=green>1000</color>  meters to level up");
}

// Its screen and read-outs may go before it shows (a screen rebuilt): each gone is skipped, and
// the best distance and the next target are still kept.
TEST(ScoreBoardAlone, ItsScreenAndReadOutsMayBeDestroyedBeforeItShows) {
  eng::ScopedStore store;
  eng::Harness h;
  game::ScoreBoard* board = nullptr;
  std::vector<eng::GameObject*> parts;
  h.Build([&] {
    board = eng::CreateGameObject("ScoreBoard")->AddComponent<game::ScoreBoard>();
    auto part = [&](const char* name) {
      parts.push_back(eng::CreateGameObject(name));
      return parts.back();
    };
    board->ScoreBord_Can = part("ScoreBord_Can");
    board->Distance_TXT = part("Distance_TXT")->AddComponent<eng::ui::Text>();
    board->Reward_TXT = part("Reward_TXT")->AddComponent<eng::ui::Text>();
    board->Target_UP_TXT = part("Target_UP")->AddComponent<eng::ui::Text>();
    board->Best_Score_TXT = part("Best_Score_TXT")->AddComponent<eng::ui::Text>();
    board->Capture_cam_Obj = part("Capture_cam_Obj");
    board->Normal_Score_BTN_Obj = part("Normal_Score_BTN_Obj");
    board->Best_Score_BTN_Obj = part("Best_Score_BTN_Obj");
    board->Stamp_Anim_Obj = part("Stamp_Anim_Obj");
    board->Level_UP_Dialog = part("Level_UP_Dialog");
  });
  store.get().SetInt(NEXT_TARGET_DISTANCE, 100);
  board->StartWithRace();
  for (eng::GameObject* o : parts) eng::Destroy(o);
  h.Step();
  EXPECT_FALSE(board->ScoreBord_Can);
  EXPECT_FALSE(board->Distance_TXT);
  EXPECT_FALSE(board->Level_UP_Dialog);
  board->Show_ScoreBoard();
  board->BT_Collect_Reward();
  h.AdvanceSeconds(1.5);
  EXPECT_EQ(store.get().GetInt(BEST_DISTANCE), 100);
  EXPECT_EQ(store.get().GetInt(NEXT_TARGET_DISTANCE), 1000);
}

TEST(ScoreBoardAlone, StartSeedsTheFirstTargetOnlyWhenUnset) {
  const struct { int stored, want; } cases[] = {{0, 2000}, {-5, 2000}, {3000, 3000}};
  for (const auto& c : cases) {
    eng::ScopedStore store;
    eng::Harness h;
    game::ScoreBoard* board = nullptr;
    h.Build([&] { board = eng::CreateGameObject("B")->AddComponent<game::ScoreBoard>(); });
    store.get().SetInt(NEXT_TARGET_DISTANCE, c.stored);
    board->StartWithRace();
    EXPECT_EQ(store.get().GetInt(NEXT_TARGET_DISTANCE), c.want) << c.stored;
    EXPECT_EQ(board->Next_Target, c.want);
  }
}

TEST(ScoreBoardForwarding, TheRaceControllerWithoutABoardSkipsTheBallModeCalls) {
  eng::ScopedStore store;
  eng::Harness h;
  game::playArea* area = nullptr;
  h.Build([&] {
    area = eng::CreateGameObject("playArea")->AddComponent<game::playArea>();
    eng::GameObject* results = eng::CreateGameObject("ScoreBord_Can");
    results->SetActive(false);
    test::Rewire(*area, [&](auto&, game::RaceScreens::Parts& s) { s.ScoreBord_Can = results; });
  });
  h.Step(1);
  area->Show_ScoreBoard();
  area->BT_Collect_Reward();
  area->BT_Bonanza_Reward_Collect();
  area->BT_Retry_game();
  h.AdvanceSeconds(1.5);
  EXPECT_FALSE(area->screens().ScoreBord_Can->activeSelf());
  EXPECT_EQ(store.get().GetInt(TOTAL_DIAMOND), 0);
  EXPECT_EQ(store.get().GetInt(BEST_DISTANCE), 0);
}

// A batting station's measured distance on the board: whole metres, a distance equal to the best
// is not a new best (neither for the banner nor for the store), and a target passed moves on.
TEST(ScoreBoardWithStation, MeasuredDistanceAgainstTheBestAndTheTarget) {
  struct Case {
    float distance;
    bool banner;     // the new-best banner at the end of the flight
    int best;        // stored after the board
    int nextTarget;  // stored after the board
  };
  const Case cases[] = {{300.0f, false, 300, 2000},
                        {300.7f, true, 300, 2000},
                        {299.0f, false, 300, 2000},
                        {2150.4f, true, 2150, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    eng::ScopedStore store;
    eng::Harness h;
    game::ScoreBoard* board = nullptr;
    game::Ball_Generate_Manager* station = nullptr;
    game::Ball_Collide_Check* ball = nullptr;
    eng::GameObject* banner = nullptr;
    h.Build([&] {
      eng::GameObject* hub = eng::CreateGameObject("playArea");
      hub->AddComponent<game::playArea>();
      board = hub->AddComponent<game::ScoreBoard>();
      board->ScoreBord_Can = eng::CreateGameObject("Ball_ScoreBord_Can");
      board->ScoreBord_Can->SetActive(false);
      board->Distance_TXT = eng::CreateGameObject("Distance_TXT")->AddComponent<eng::ui::Text>();
      banner = eng::CreateGameObject("Best_Dist_Obj");
      board->Best_Dist_Obj = banner;
      station = eng::CreateGameObject("Station")->AddComponent<game::Ball_Generate_Manager>();
      ball = eng::CreateGameObject("Ball")->AddComponent<game::Ball_Collide_Check>();
    });
    store.get().SetInt(BEST_DISTANCE, 300);
    h.AdvanceSeconds(0.3);  // past the station's first reset, which clears the distance at 0.2 s
    station->_Distance = c.distance;
    ball->StartSequence(ball->Wait_Show_ScoreBoard());
    EXPECT_EQ(banner->activeSelf(), c.banner);
    h.AdvanceSeconds(2.1);  // the board opens 2 s later, on its own screen
    ASSERT_TRUE(board->ScoreBord_Can->activeSelf());
    EXPECT_EQ(board->Distance_TXT->text,
              std::to_string(static_cast<int>(c.distance)) + " <size=35>Mtr</size>");
    EXPECT_EQ(store.get().GetInt(BEST_DISTANCE), c.best);
    EXPECT_EQ(store.get().GetInt(NEXT_TARGET_DISTANCE), c.nextTarget);
    EXPECT_EQ(board->ShowLevelUP, c.nextTarget != 2000);
  }
}

}  // namespace
