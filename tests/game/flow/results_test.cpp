// Results of a race: the win table and reward, collecting (plain and doubled), the rate prompt,
// the diamond pop-ups, the fail dialog with its one revive, and the ball mode's score board.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "game/controller/player_controller.h"
#include "game/race/balloon_gas.h"
#include "support/race_parts.h"
#include "tests/game/flow/flow_scene.h"

namespace {

using flowtest::FlowOptions;
using flowtest::FlowScene;
namespace keys = game::keys;

TEST(RewardFactorTest, MarkerMultipliersGiveTheirFactors) {
  // From 1 upwards the factors fit 0.8 + 0.2 x multiplier, so 4 gives 1.6. At 0 that would be 0.8,
  // but the factor does not drop below 1.
  const std::vector<std::pair<int, float>> table{{-3, 1.0f}, {0, 1.0f}, {1, 1.0f}, {2, 1.2f},
                                                 {4, 1.6f},  {6, 2.0f}, {8, 2.4f}, {10, 2.8f}};
  for (const auto& [m, want] : table) {
    EXPECT_NEAR(game::playArea::RewardFactor(m), want, 1e-6) << "multiplier " << m;
  }
}

TEST(LevelAdvanceTest, AdvancesThenLoopsFromTwentyOne) {
  struct Case {
    int level, levels, want;
  };
  // Below the last level the next is one higher. From the last level, or from beyond it, play
  // returns to 21: with 25 levels both 25 and 30 give 21, and with exactly 21 levels the last one
  // repeats.
  for (const Case& c : {Case{1, 21, 2}, Case{20, 21, 21}, Case{21, 21, 21}, Case{21, 25, 22},
                        Case{25, 25, 21}, Case{30, 25, 21}}) {
    EXPECT_EQ(game::playArea::NextLevel(c.level, c.levels), c.want)
        << c.level << " of " << c.levels;
  }
}

// A won race in the stand-in scene, ready for the results.
struct WonRace : FlowScene {
  explicit WonRace(int level = 3, int place = 1, int multiply = 4) {
    // The level is stored before the first step because the start sequence reads it there. A coin
    // upgrade of 1 leaves the base rewards unchanged.
    st().SetInt(keys::GAME_LEVEL, level);
    st().SetFloat(keys::UPG_COINCOUNT, 1.0f);
    Step(1);
    // Names, place and multiplier are set after the start has run, in place of a race that would
    // have supplied them.
    Names({"Ann", "Bob", "Cy", "Dee"});
    tracker->RANK_NUMBER = place;
    area->SetRewardMultiply(multiply);
  }
  void Names(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) area->SetFinisherName(i, names[i]);
  }
};

TEST(WinTableTest, WorkedExampleOfTheResultsTable) {
  // The base rewards by place are 100, 60, 40 and 20, and level 3 adds 3 x 50 = 150. The player's
  // base alone takes the marker's factor: 100 x 1.6 + 150 = 310. Bob gets 60 + 150 = 210.
  WonRace f(3, 1, 4);
  // The player's own row has no finisher name here, and with no stored name either it reads "YOU".
  f.Names({"", "Bob", "Cy", "Dee"});
  f.area->LevelComplete_Dialog();
  EXPECT_EQ(f.Text(f.area->screens().Win_PlayerName_TXT[0]), "YOU");
  EXPECT_EQ(f.Text(f.area->screens().Win_Reward_TXT[0]), "310");
  const std::vector<std::pair<std::string, std::string>> rows{
      {"Bob", "210"}, {"Cy", "190"}, {"Dee", "170"}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(f.Text(f.area->screens().Win_PlayerName_TXT[i + 1]), rows[i].first);
    EXPECT_EQ(f.Text(f.area->screens().Win_Reward_TXT[i + 1]), rows[i].second);
  }
  EXPECT_NEAR(f.area->rewardFactorShown(), 1.6f, 1e-6);
  EXPECT_EQ(f.area->collectReward(), 310);
  EXPECT_EQ(f.Text(f.area->screens().Collect_Reward_TXT.get()), "310");
  EXPECT_EQ(f.Text(f.area->screens().CollectBonus_2x_TXT.get()), "620");
  // The level moves on within the same call, but the 310 was worked out with level 3. Advancing
  // first would have added 200 instead of 150.
  EXPECT_EQ(f.st().GetInt(keys::GAME_LEVEL), 4);
  EXPECT_EQ(f.st().GetInt(keys::DISPLAY_LVL_NUMBER), 4);
  // Nothing is paid by the table; the results screen opens 3 s later.
  EXPECT_EQ(f.Diamonds(), 0);
  // The two waits bracket the 3 s delay: still closed at 2.9 s, open at 3.1 s.
  f.Seconds(2.9);
  EXPECT_FALSE(f.area->screens().ScoreBord_Can->activeSelf());
  f.Seconds(0.2);
  EXPECT_TRUE(f.area->screens().ScoreBord_Can->activeSelf());
}

TEST(WinTableTest, StoredNameAndLaterPlace) {
  WonRace f(1, 3, 1);
  // The name is stored after the start has run, so the table must read it when it is filled.
  f.st().SetString(keys::Player_NAME, "Zed");
  f.area->WIN_Dialog_Calculation_Display();
  EXPECT_EQ(f.Text(f.area->screens().Win_PlayerName_TXT[0]), "Ann");
  // The stored name replaces the finisher "Cy" in the third row, while the other rows keep theirs.
  EXPECT_EQ(f.Text(f.area->screens().Win_PlayerName_TXT[2]), "Zed");
  EXPECT_EQ(f.Text(f.area->screens().Win_Reward_TXT[0]), "150");
  // Third place at level 1 with factor 1: 40 + 50.
  EXPECT_EQ(f.area->collectReward(), 90);
  EXPECT_EQ(f.Text(f.area->screens().Win_Reward_TXT[2]), "90");
  EXPECT_EQ(f.st().GetInt(keys::GAME_LEVEL), 2);
  EXPECT_EQ(f.st().GetInt(keys::DISPLAY_LVL_NUMBER), 2);
}

TEST(WinTableTest, PlayerRewardTruncatesWhileOtherRowsRound) {
  WonRace f(1, 1, 2);
  test::Rewire(*f.area, [](game::RaceScene& r, auto&) {
    // Fractional bases make the two ways of dropping the fraction visible; the scene's usual whole
    // numbers would hide the difference.
    r.Win_Reward_Value_Default = {35.5f, 20.5f, 10.4f, 0.0f};
  });
  f.Names({"Ann", "Bob", "Cy", "Dee"});
  f.area->WIN_Dialog_Calculation_Display();
  // 35.5 x 1.2 = 42.6 pays 42, plus 50 for the level.
  EXPECT_EQ(f.area->collectReward(), 92);
  EXPECT_EQ(f.Text(f.area->screens().Win_Reward_TXT[0]), "92");
  EXPECT_EQ(f.Text(f.area->screens().Win_Reward_TXT[1]), "71");  // 70.5 rounds up
  EXPECT_EQ(f.Text(f.area->screens().Win_Reward_TXT[2]), "60");
  // The double is taken from the truncated 92. Doubling 92.6 before cutting would have given 185.
  EXPECT_EQ(f.Text(f.area->screens().CollectBonus_2x_TXT.get()), "184");
}

TEST(WinTableTest, CoinUpgradeMultipliesTheBaseRewards) {
  WonRace f(2, 2, 1);
  // The upgrade scales the base and not the level's share: 100 x 1.5 + 100 = 250. Scaling the
  // whole sum would give 300.
  f.st().SetFloat(keys::UPG_COINCOUNT, 1.5f);
  f.area->WIN_Dialog_Calculation_Display();
  EXPECT_EQ(f.Text(f.area->screens().Win_Reward_TXT[0]), "250");  // 150 + 100
  EXPECT_EQ(f.area->collectReward(), 190);                        // 90 + 100
}

TEST(WinTableTest, LastLevelWrapsToTwentyOneAndTheShownNumberKeepsCounting) {
  WonRace f(21, 1, 1);
  // The level played and the number shown part ways here: the level stays in its loop at 21 while
  // the number goes from 30 to 31.
  f.st().SetInt(keys::DISPLAY_LVL_NUMBER, 30);
  f.area->WIN_Dialog_Calculation_Display();
  EXPECT_EQ(f.st().GetInt(keys::GAME_LEVEL), 21);
  EXPECT_EQ(f.st().GetInt(keys::DISPLAY_LVL_NUMBER), 31);
}

// Counters at the largest value a hand edit can store stay there instead of wrapping.
TEST(WinTableTest, ShownLevelNumberStopsAtTheLargestStoredValue) {
  struct Case {
    std::int32_t before, after;
  };
  // One below the largest value still counts up, and the largest stays put, since adding 1 to it
  // would overflow a signed integer. A negative number is counted up like any other, not reset.
  const Case cases[] = {{2147483646, 2147483647}, {2147483647, 2147483647}, {-5, -4}};
  for (const Case& c : cases) {
    WonRace f(3, 1, 1);
    // The number is written after the fixture's start has run. Written earlier, the -5 would have
    // been raised to the level and the case lost.
    f.st().SetInt(keys::DISPLAY_LVL_NUMBER, c.before);
    f.area->WIN_Dialog_Calculation_Display();
    EXPECT_EQ(f.st().GetInt(keys::DISPLAY_LVL_NUMBER), c.after) << c.before;
    // The level still advances when the shown number can go no further.
    EXPECT_EQ(f.st().GetInt(keys::GAME_LEVEL), 4);
  }
}

// The name is the player's text: tags typed in it show as typed, in the table and its highlight.
TEST(WinTableTest, TagsInThePlayersNameShowAsTyped) {
  // The samples cover a closed pair, a tag with a value, text that looks like an escape for "<",
  // and a tag left open.
  const std::string names[] = {"<b>Bob</b>", "<color=red>R</color>", "a<lt>b", "<size=90>"};
  for (const std::string& name : names) {
    WonRace f(1, 2, 1);
    f.st().SetString(keys::Player_NAME, name);
    f.area->WIN_Dialog_Calculation_Display();
    const std::string shown = f.Text(f.area->screens().Win_PlayerName_TXT[1]);
    // Removing the markup must give back the typed name, so whatever the table adds to protect the
    // tags has to disappear again here.
    EXPECT_EQ(eng::ui::StripRichText(shown), name) << shown;
    const auto runs = eng::ui::ParseRichText(shown, eng::ui::TextRun{});
    // One run means the parser found no style change; a tag that took effect would also show in
    // the run's style, such as bold.
    ASSERT_EQ(runs.size(), 1u) << name;
    EXPECT_FALSE(runs[0].bold);
  }
}

TEST(WinTableTest, PlaceOutsideTheTableIsClampedNotACrash) {
  for (int place : {0, 9}) {
    WonRace f(1, place, 1);
    f.area->WIN_Dialog_Calculation_Display();
    // Place 0 lands in the first row and place 9 in the last of the four, index 3.
    const size_t row = place == 0 ? 0 : 3;
    EXPECT_EQ(f.Text(f.area->screens().Win_PlayerName_TXT[row]), "YOU") << "place " << place;
  }
}

// --- Collecting ----------------------------------------------------------------------------------

TEST(CollectTest, PlainCollectPaysAfterTheDelayAndGoesHome) {
  WonRace f;
  f.area->LevelComplete_Dialog();
  // The wait passes the 3 s delay, so the collect starts from an open results screen as it would
  // in play.
  f.Seconds(3.1);
  f.area->BT_Balloon_Collect_Reward();
  EXPECT_TRUE(f.area->screens().HomeScren_Can->activeSelf());
  EXPECT_FALSE(f.area->screens().ScoreBord_Can->activeSelf());
  EXPECT_FALSE(f.area->screens().PlayArea_Can->activeSelf());
  EXPECT_TRUE(f.area->screens().Diamond_Anim_Obj_Home_SC->activeSelf());
  auto* pop =
      f.area->screens().Diamond_Anim_Obj_Home_SC->GetComponentInChildren<eng::ui::Text>(true);
  EXPECT_EQ(f.Text(pop), "+310");
  // The money follows the pop-up: nothing yet at 1.1 s, paid by 1.22 s.
  f.Seconds(1.1);
  EXPECT_EQ(f.Diamonds(), 0);
  f.Seconds(0.12);
  EXPECT_EQ(f.Diamonds(), 310);
  // The longer wait shows that the credit is paid once and does not repeat.
  f.Seconds(3.0);
  EXPECT_EQ(f.Diamonds(), 310);
}

TEST(CollectTest, DoubledCollectPaysTwice) {
  WonRace f;
  f.area->LevelComplete_Dialog();
  f.Seconds(3.1);
  f.area->BT_Collect_Reward_2X_Double();
  // The flag is cleared before the money arrives, so the doubled amount has to be fixed at the
  // call and not read when the delay ends.
  EXPECT_FALSE(f.area->doubleReward());
  f.Seconds(1.3);
  EXPECT_EQ(f.Diamonds(), 620);
}

TEST(CollectTest, VideoRequestsStoreTheirCodes) {
  FlowScene f;
  f.Step(1);
  const std::vector<std::pair<void (game::playArea::*)(), int>> table{
      {&game::playArea::WatchVideo_To_2X_Reward, 3},
      {&game::playArea::WatchVideo_To_REVIVE_CALL, 6},
      {&game::playArea::WatchVideo_To_BONANZA_Reward, 4},
      {&game::playArea::WatchVideo_To_NormalCollect, 5}};
  // The requests only have to leave their code in the store here, so the test needs no video to be
  // played.
  for (const auto& [fn, code] : table) {
    (f.area->*fn)();
    EXPECT_EQ(f.st().GetInt(keys::REWARD_ADS_CALL), code);
  }
}

TEST(CollectTest, SeveralPendingCreditsEachPay) {
  FlowScene f;
  f.Step(1);
  // Credits wait side by side, and a later one neither replaces nor delays an earlier one. The
  // first was asked for at 0 s, the other two at 0.5 s.
  f.area->Collect_Diamond_Anim_HomeScreen(100.0f);
  f.Seconds(0.5);
  f.area->Collect_Diamond_Anim_HomeScreen(20.7f);  // shown as 21, paid as 20
  auto* pop =
      f.area->screens().Diamond_Anim_Obj_Home_SC->GetComponentInChildren<eng::ui::Text>(true);
  EXPECT_EQ(f.Text(pop), "+21");
  f.area->Collect_Diamond_Anim_HomeScreen(5.0f);
  EXPECT_EQ(f.area->pendingCredits(), 3);
  // At 1.25 s the first credit is due and the later two have waited just 0.75 s, so 100 is paid.
  f.Seconds(0.75);
  EXPECT_EQ(f.Diamonds(), 100);
  f.Seconds(0.6);
  // The pop-up rounds but the payment cuts the fraction: 100 + 20 + 5 = 125.
  EXPECT_EQ(f.Diamonds(), 125);
  EXPECT_EQ(f.area->pendingCredits(), 0);
}

TEST(CollectTest, InPlayPopUpPaysAtOnce) {
  FlowScene f;
  f.Step(1);
  f.st().SetInt(keys::TOTAL_DIAMOND, 7);
  f.area->Diamond_Anim(25);
  // No time passes between the call and this check, unlike the home screen's credit: 7 + 25 = 32.
  EXPECT_EQ(f.Diamonds(), 32);
  EXPECT_TRUE(f.area->screens().Diamond_Anim_Obj->activeSelf());
  EXPECT_EQ(f.Text(f.area->screens().Diamond_Anim_Obj->GetComponentInChildren<eng::ui::Text>(true)),
            "+25");
}

TEST(RatePromptTest, OpensOnTheThirdCollectionUntilRated) {
  FlowScene f;
  f.Step(1);
  std::vector<bool> opened;
  for (int i = 0; i < 6; ++i) {
    // The prompt is closed by hand before each collection, so finding it open afterwards means
    // this very call opened it.
    f.area->screens().RateUS_Dialog->SetActive(false);
    f.area->BT_Balloon_Collect_Reward();
    opened.push_back(f.area->screens().RateUS_Dialog->activeSelf());
  }
  EXPECT_EQ(opened, (std::vector<bool>{false, false, true, false, false, true}));
  // Once the player has rated, six more closings, enough for two further prompts, must leave it
  // shut. They go through the level-up dialog's button, which obeys the same rule.
  f.st().SetInt(keys::RATE_CLICK, 1);
  for (int i = 0; i < 6; ++i) {
    f.area->screens().RateUS_Dialog->SetActive(false);
    f.area->BT_Level_UPDialog__OK_Button();
    EXPECT_FALSE(f.area->screens().RateUS_Dialog->activeSelf());
  }
}

// --- Fail and revive
// ------------------------------------------------------------------------------

TEST(FailTest, OneRevivePerRace) {
  FlowScene f;
  f.Seconds(0.5);
  f.area->Play_BTN();
  // Control is handed over at 1.5 s, so by now the race is running and the failure below has
  // something to switch off.
  f.Seconds(2.1);
  ASSERT_TRUE(f.cs->pc->enabled());

  f.area->LevelFailed_Dialog();
  EXPECT_FALSE(f.cs->pc->enabled());
  // The controller stops at once but the dialog waits: closed at 0.6 s, open by 0.72 s.
  f.Seconds(0.6);
  EXPECT_FALSE(f.area->screens().LevelFail_Dialog->activeSelf());
  f.Seconds(0.12);
  EXPECT_TRUE(f.area->screens().LevelFail_Dialog->activeSelf());
  EXPECT_TRUE(f.area->screens().Revive_Option_Obj->activeSelf());

  // The character is put at a known spot along the track. The revive must keep z at 20 and lift y
  // from 1.2 to 3, so the race goes on from there and not from the start.
  f.cs->player->transform()->SetPosition(eng::Vec3(1.0f, 1.2f, 20.0f));
  f.area->Bt_Revive_TO_ContinueGame();
  EXPECT_FALSE(f.area->screens().LevelFail_Dialog->activeSelf());
  EXPECT_FALSE(f.area->screens().Revive_Option_Obj->activeSelf());
  EXPECT_TRUE(f.area->screens().Retry_Button->activeSelf());
  EXPECT_TRUE(f.cs->pc->enabled());
  EXPECT_FLOAT_EQ(f.cs->balloon->gas, 7.0f);
  EXPECT_TRUE(game::NewPlayerController::OnAir);
  EXPECT_NEAR(f.cs->position().y, 3.0f, 1e-3);
  EXPECT_NEAR(f.cs->position().z, 20.0f, 1e-3);

  // At the second failure the dialog opens again, but the revive stays hidden and the retry takes
  // its place.
  f.area->LevelFailed_Dialog();
  f.Seconds(0.72);
  EXPECT_TRUE(f.area->screens().LevelFail_Dialog->activeSelf());
  EXPECT_FALSE(f.area->screens().Revive_Option_Obj->activeSelf());
  EXPECT_TRUE(f.area->screens().Retry_Button->activeSelf());

  // The next race offers it again.
  f.area->BT_Balloon_HomeScreen();
  // Going home restores the offer and also closes the fail dialog left open from the second
  // failure.
  EXPECT_TRUE(f.area->screens().Revive_Option_Obj->activeSelf());
  EXPECT_FALSE(f.area->screens().Retry_Button->activeSelf());
  EXPECT_FALSE(f.area->screens().LevelFail_Dialog->activeSelf());
}

// --- Ball-mode score board
// -------------------------------------------------------------------------

TEST(ScoreBoardTest, FirstScoreBoardSetsTheBestButNotTheTarget) {
  FlowScene f;
  f.Step(1);
  f.area->Show_ScoreBoard();
  EXPECT_TRUE(f.area->screens().ScoreBord_Can->activeSelf());
  EXPECT_EQ(f.Text(f.board->Distance_TXT), "100 <size=35>Mtr</size>");
  EXPECT_EQ(f.Text(f.board->Reward_TXT), "50");
  EXPECT_EQ(f.st().GetInt(keys::BEST_DISTANCE), 100);
  EXPECT_EQ(f.board->Best_Distance, 100);
  EXPECT_EQ(f.st().GetInt(keys::NEXT_TARGET_DISTANCE), 2000);
  EXPECT_FALSE(f.board->ShowLevelUP);
  f.area->BT_Collect_Reward();
  EXPECT_TRUE(f.area->screens().HomeScren_Can->activeSelf());
  // The 50 is paid through the delayed credit, and by now a level-up dialog would also have had
  // time to open.
  f.Seconds(1.3);
  EXPECT_EQ(f.Diamonds(), 50);
  EXPECT_FALSE(f.board->Level_UP_Dialog->activeSelf());
}

TEST(ScoreBoardTest, ReachedTargetLevelsUpWithTheNextTip) {
  FlowScene f;
  // The target is set to exactly the distance of the run, which shows that reaching it is enough.
  // It is stored before the first step so that the start copies it to the board.
  f.st().SetInt(keys::NEXT_TARGET_DISTANCE, 100);
  f.st().SetInt(keys::LVL_UP_TIPS_ID, 1);
  f.Step(1);
  f.area->Show_ScoreBoard();
  // The store gets the new target as soon as the board is shown, while the board's own copy is
  // checked after the collect.
  EXPECT_EQ(f.st().GetInt(keys::NEXT_TARGET_DISTANCE), 1000);
  EXPECT_TRUE(f.board->ShowLevelUP);
  f.area->BT_Collect_Reward();
  EXPECT_EQ(f.board->Next_Target, 1000);
  EXPECT_FALSE(f.board->ShowLevelUP);
  // The stages are bracketed in turn: no dialog at 0.1 s, dialog open at 0.22 s, tip moved on by
  // 0.54 s.
  f.Seconds(0.1);
  EXPECT_FALSE(f.board->Level_UP_Dialog->activeSelf());
  f.Seconds(0.12);
  EXPECT_TRUE(f.board->Level_UP_Dialog->activeSelf());
  f.Seconds(0.32);
  EXPECT_EQ(f.st().GetInt(keys::LVL_UP_TIPS_ID), 2);
  EXPECT_EQ(f.Text(f.board->LVL_UPG_Tips_TXT), "tip C");

  // From the last tip it wraps to the first.
  f.st().SetInt(keys::NEXT_TARGET_DISTANCE, 100);
  // The target was put back to 100 so that the same run reaches it again. The stored tip is now 2,
  // the last of three.
  f.area->Show_ScoreBoard();
  f.area->BT_Collect_Reward();
  f.Seconds(0.6);
  EXPECT_EQ(f.st().GetInt(keys::LVL_UP_TIPS_ID), 0);
  EXPECT_EQ(f.Text(f.board->LVL_UPG_Tips_TXT), "tip A");
}

// A hand-edited tip index outside the lists starts the tips again; it never indexes outside.
TEST(ScoreBoardTest, ATipIndexOutsideTheListsShowsTheFirstTip) {
  // The valid indexes are 0 to 2, so 3 is the first one past the end. Adding 1 to the largest
  // integer would overflow, so the stored value has to be checked before it is stepped.
  for (int stored : {-1, -40, -100000, 3, 2147483647}) {
    SCOPED_TRACE(stored);
    FlowScene f;
    f.st().SetInt(keys::NEXT_TARGET_DISTANCE, 100);
    f.st().SetInt(keys::LVL_UP_TIPS_ID, stored);
    f.Step(1);
    f.area->Show_ScoreBoard();
    f.area->BT_Collect_Reward();
    // The wait covers both the dialog's delay and the later tip change.
    f.Seconds(0.6);
    EXPECT_TRUE(f.board->Level_UP_Dialog->activeSelf());
    EXPECT_EQ(f.st().GetInt(keys::LVL_UP_TIPS_ID), 0);
    EXPECT_EQ(f.Text(f.board->LVL_UPG_Tips_TXT), "tip A");
  }
}

TEST(ScoreBoardTest, CollectPathsPayTheirAmounts) {
  struct Case {
    const char* name;
    bool doubled, bonanza;
    float slot;
    int atOnce, later;
  };
  // The bonanza pays in two parts: the run's 50 at once and the slot's 777 after the delay, 827
  // together. The plain and doubled collects pay nothing until the delay ends.
  for (const Case& c :
       {Case{"plain", false, false, 0, 0, 50}, Case{"doubled", true, false, 0, 0, 100},
        Case{"bonanza", false, true, 777, 50, 827}}) {
    FlowScene f;
    f.Step(1);
    f.area->Show_ScoreBoard();
    // The choices are set after the board is shown, as a player would make them with the results
    // in view.
    f.area->SetDoubleReward(c.doubled);
    f.area->SetSlotReward(c.slot);
    if (c.bonanza) {
      f.area->BT_Bonanza_Reward_Collect();
    } else {
      f.area->BT_Collect_Reward();
    }
    EXPECT_EQ(f.Diamonds(), c.atOnce) << c.name;
    f.Seconds(1.3);
    EXPECT_EQ(f.Diamonds(), c.later) << c.name;
    // Both flags must be down again after collecting, or the next race would be paid double or
    // treated as a bonanza.
    EXPECT_FALSE(f.area->doubleReward());
    EXPECT_FALSE(f.board->Bonanza_reward);
  }
}

TEST(ScoreBoardTest, BonusVideoOpensTheSlotMachine) {
  FlowScene f;
  f.Step(1);
  // The success call is made directly, standing in for a finished video, and has to open the
  // dialog within the same call.
  f.area->Bonanza_Video_Success();
  EXPECT_TRUE(f.area->screens().Bonanza_Reward_Slot_Dialog->activeSelf());
}

}  // namespace
