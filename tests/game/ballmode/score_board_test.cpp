// The ball mode's score board on its own and with the race controller that forwards to it.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/harness.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include "game/ballmode/score_board.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"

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
    area->ScoreBord_Can = eng::CreateGameObject("ScoreBord_Can");
    area->ScoreBord_Can->SetActive(false);
  });
  h.Step(1);
  area->Show_ScoreBoard();
  area->BT_Collect_Reward();
  area->BT_Bonanza_Reward_Collect();
  area->BT_Retry_game();
  h.AdvanceSeconds(1.5);
  EXPECT_FALSE(area->ScoreBord_Can->activeSelf());
  EXPECT_EQ(store.get().GetInt(TOTAL_DIAMOND), 0);
  EXPECT_EQ(store.get().GetInt(BEST_DISTANCE), 0);
}

}  // namespace
