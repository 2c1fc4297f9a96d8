// The play scene's start sequence, the level reset, the countdown, pause and the back key.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/storage/store.h"
#include "game/context.h"
#include "game/controller/player_controller.h"
#include "game/race/balloon_gas.h"
#include "tests/game/flow/flow_scene.h"

namespace {

using flowtest::FlowOptions;
using flowtest::FlowScene;
namespace keys = game::keys;

// One row of the start table: what the store holds before the scene loads, and what the store and
// the screens must hold one frame later.
struct StartCase {
  const char* name;
  int levels;
  // Stored before the scene starts (-999: left absent).
  int gameLevel, displayLevel, nextTarget, environment;
  // Expected after the first run.
  int wantLevel, wantDisplay, wantTarget, wantEnvironment;
};

class StartSequence : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartSequence, SeedsLevelKeysAndShowsTheLevel) {
  const StartCase& c = GetParam();
  // The build is put off because the start sequence reads the store. Values written after Build
  // and the first step would come too late to be corrected.
  FlowScene f(FlowOptions{.levels = c.levels, .places = 4, .build = false, .storePath = ""});
  auto put = [&](const char* key, int v) {
    // Skipping the write leaves the key missing, which is a different case from a stored 0 or -3.
    // Both of those also appear in the table.
    if (v != -999) f.st().SetInt(key, v);
  };
  put(keys::GAME_LEVEL, c.gameLevel);
  put(keys::DISPLAY_LVL_NUMBER, c.displayLevel);
  put(keys::NEXT_TARGET_DISTANCE, c.nextTarget);
  put(keys::SELECTED_ENVIRONMENT, c.environment);
  f.Build();
  f.Step(1);

  EXPECT_EQ(game::Ctx().area.get(), f.area);
  EXPECT_EQ(f.st().GetInt(keys::GAME_LEVEL), c.wantLevel);
  EXPECT_EQ(f.st().GetInt(keys::DISPLAY_LVL_NUMBER), c.wantDisplay);
  EXPECT_EQ(f.st().GetInt(keys::NEXT_TARGET_DISTANCE), c.wantTarget);
  // The board keeps its own copy of the target, so the corrected value has to reach both the store
  // and the copy.
  EXPECT_EQ(f.board->Next_Target, c.wantTarget);
  EXPECT_EQ(f.st().GetInt(keys::SELECTED_ENVIRONMENT), c.wantEnvironment);
  const std::string label = "LEVEL " + std::to_string(c.wantDisplay);
  EXPECT_EQ(f.Text(f.area->screens().Current_LEVEL_TXT_Home_SC.get()), label);
  EXPECT_EQ(f.Text(f.area->screens().TEST_LVL_No_TXT.get()), label);
  // Exactly the stored level's entry of each level array is shown.
  EXPECT_EQ(f.ActiveIndex(f.area->scene().All_Environment_Obj), c.wantLevel - 1);
  // Levels count from 1 and the arrays from 0, so level 7 shows entry 6.
  EXPECT_EQ(f.ActiveIndex(f.area->scene().LEVEL_GAS_PATH_OBJ), c.wantLevel - 1);
  EXPECT_EQ(f.ActiveIndex(f.area->scene().LEVEL_AI_PATH_OBJ), c.wantLevel - 1);
  // Home screen up, everything else down, the controller off.
  EXPECT_TRUE(f.area->screens().HomeScren_Can->activeSelf());
  EXPECT_FALSE(f.area->screens().PlayArea_Can->activeSelf());
  EXPECT_FALSE(f.area->screens().ScoreBord_Can->activeSelf());
  EXPECT_FALSE(f.area->screens().LevelFail_Dialog->activeSelf());
  EXPECT_TRUE(f.area->screens().Revive_Option_Obj->activeSelf());
  EXPECT_FALSE(f.area->screens().Retry_Button->activeSelf());
  // The character must not react to input behind the home screen; the countdown switches the
  // controller on at its last step.
  EXPECT_FALSE(f.cs->pc->enabled());
  EXPECT_FALSE(f.area->IS_gameStart);
}

// The environment steps 1, 2, 3 and back to 1, and a missing or out-of-range value (0, 7) gives 1.
// A target of zero or less becomes 2000. The shown number is raised to at least the level: 3
// becomes 7, while 40 stays. A level past the last falls into a loop starting at 21: with 24
// levels the loop has 4 entries, and 30 gives 21 + (30 - 21) mod 4 = 22. With 10 levels there is
// no level 21 to loop to, and 25 gives 5.
INSTANTIATE_TEST_SUITE_P(
    Stores, StartSequence,
    ::testing::Values(StartCase{"FreshInstall", 21, -999, -999, -999, -999, 1, 1, 2000, 1},
                      StartCase{"DisplayRaisedToLevel", 21, 7, 3, 2000, 1, 7, 7, 2000, 2},
                      StartCase{"DisplayAheadKept", 21, 21, 40, 2000, 2, 21, 40, 2000, 3},
                      StartCase{"TargetZeroReplaced", 21, 2, 2, 0, 3, 2, 2, 2000, 1},
                      StartCase{"TargetNegativeReplaced", 21, 2, 2, -50, 0, 2, 2, 2000, 1},
                      StartCase{"TargetKept", 21, 2, 2, 5000, 7, 2, 2, 5000, 1},
                      StartCase{"LevelBeyondLastWrapsToLoop", 21, 40, 40, 2000, 1, 21, 40, 2000, 2},
                      StartCase{"LevelBeyondLoopOfMoreLevels", 24, 30, 30, 2000, 1, 22, 30, 2000,
                                2},
                      StartCase{"FewerLevelsThanTheWrapNeeds", 10, 25, 25, 2000, 1, 5, 25, 2000, 2},
                      StartCase{"NegativeLevel", 21, -3, 0, 2000, 1, 1, 1, 2000, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartSequenceTest, EnvironmentAdvancesOncePerLoadNotPerRace) {
  FlowScene f;
  f.Step(1);
  EXPECT_EQ(f.st().GetInt(keys::SELECTED_ENVIRONMENT), 1);
  // A reset and a return home are what happens between two races of one load. Neither may run the
  // start sequence's environment step again.
  f.area->RESET_Player();
  f.area->BT_Balloon_HomeScreen();
  f.Step(5);
  EXPECT_EQ(f.st().GetInt(keys::SELECTED_ENVIRONMENT), 1);
  f.Reload();
  f.Step(1);
  EXPECT_EQ(f.st().GetInt(keys::SELECTED_ENVIRONMENT), 2);
  // Two more loads go from 2 to 3 and then wrap to 1; the 3 in between is passed without a check.
  f.Reload();
  f.Step(1);
  f.Reload();
  f.Step(1);
  EXPECT_EQ(f.st().GetInt(keys::SELECTED_ENVIRONMENT), 1);
}

TEST(StartSequenceTest, OptionalReferencesMayAllBeMissing) {
  FlowScene f(FlowOptions{.levels = 0, .places = 0, .build = false, .storePath = ""});
  f.cs->harness.Build([&] {
    // The component is added with nothing wired, so the calls below meet empty references and
    // empty lists. The test passes mainly by getting through them.
    auto* a = eng::CreateGameObject("bare")->AddComponent<game::playArea>();
    f.area = a;
  });
  f.Step(1);
  f.area->Play_BTN();
  // The countdown takes four steps of half a second, so 2.2 s carries it past its end.
  f.Seconds(2.2);
  f.area->LevelComplete_Dialog();
  f.area->LevelFailed_Dialog();
  f.area->Bt_Revive_TO_ContinueGame();
  f.area->Show_ScoreBoard();
  f.area->BT_Collect_Reward();
  // The results screen opens 3 s after a win. Waiting longer makes that delayed step run here too,
  // with no screen to open.
  f.Seconds(3.5);
  f.area->BT_Balloon_Collect_Reward();
  // This outlasts the delay before a credit is paid, so none may still be pending at the end.
  f.Seconds(1.5);
  EXPECT_TRUE(f.area->IS_gameStart == false);
  EXPECT_EQ(f.area->pendingCredits(), 0);
}

// Screens and dialogs destroyed while the race runs (a screen torn down before the controller):
// the controller reads them as absent instead of touching what was freed.
TEST(StartSequenceTest, ScreensDestroyedMidRaceAreSkipped) {
  FlowScene f;
  f.Step(1);
  f.area->Play_BTN();
  f.Seconds(2.2);
  ASSERT_TRUE(f.area->IS_gameStart);
  // This is a reference to the live parts, not a copy, so the checks after the destruction see the
  // controller's own references go empty.
  const game::RaceScreens::Parts& s = f.area->screens();
  // The raw pointers are gathered before anything is destroyed, because a reference can no longer
  // supply its object afterwards.
  std::vector<eng::GameObject*> doomed;
  for (const eng::Ref<eng::GameObject>& o :
       {s.HomeScren_Can, s.PlayArea_Can, s.ScoreBord_Can, s.LevelFail_Dialog, s.Pause_Dialog,
        s.RateUS_Dialog, s.Revive_Option_Obj, s.Retry_Button, s.Diamond_Anim_Obj,
        s.Diamond_Anim_Obj_Home_SC, s.Bonanza_Reward_Slot_Dialog}) {
    if (o) doomed.push_back(o.get());
  }
  for (const eng::Ref<eng::ui::Text>& t :
       {s.Start_Counting_TXT, s.PlayerRANK_TXT, s.PlayerRANK_STR_TXT, s.Collect_Reward_TXT,
        s.CollectBonus_2x_TXT, s.Current_LEVEL_TXT_Home_SC, s.TEST_LVL_No_TXT}) {
    if (t) doomed.push_back(t->gameObject());
  }
  for (const auto& rows : {s.Win_PlayerName_TXT, s.Win_Reward_TXT}) {
    for (const eng::Ref<eng::ui::Text>& t : rows) doomed.push_back(t->gameObject());
  }
  // There are 11 objects and 7 single texts, plus two columns of four rows. The count shows that
  // the null checks above skipped nothing, so each listed part really was there to be destroyed.
  ASSERT_EQ(doomed.size(), 18u + 2u * 4u);
  for (eng::GameObject* o : doomed) f.engine().DestroyImmediate(o);
  EXPECT_FALSE(s.HomeScren_Can);
  EXPECT_FALSE(s.Start_Counting_TXT);
  f.area->BT_Pause_Game();
  f.area->BT_Resume_Game();
  f.area->Diamond_Anim(5);
  f.area->LevelFailed_Dialog();
  f.Seconds(1.0);
  f.area->Bt_Revive_TO_ContinueGame();
  f.area->LevelComplete_Dialog();
  f.Seconds(3.5);
  f.area->BT_Balloon_Collect_Reward();
  f.Seconds(1.5);
  EXPECT_EQ(f.area->phase(), game::RacePhase::Home);
  // The pop-up paid its 5 at once and the collect paid the race's reward after its delay. Losing
  // the screens must not lose the money.
  EXPECT_EQ(f.Diamonds(), 5 + f.area->collectReward());
}

// The reset works in two parts: the position and jump flags change within the call, while the gas
// and OnAir follow about a quarter of a second later.
TEST(ResetTest, ResetPutsTheCharacterBackAndRestoresGasAfterTheDelay) {
  FlowScene f;
  f.Step(1);
  const eng::Vec3 start = f.area->startPosition();
  // Position, gas and OnAir are all moved off their start values first, so the checks cannot pass
  // on a reset that did nothing.
  f.cs->player->transform()->SetPosition(start + eng::Vec3(4, 0, 30));
  f.cs->balloon->gas = 9.0f;
  game::NewPlayerController::OnAir = true;
  f.area->RESET_Player();
  EXPECT_NEAR(f.cs->position().z, start.z, 1e-4);
  EXPECT_TRUE(f.cs->pc->IS_JUMP);
  EXPECT_FALSE(f.cs->pc->IS_HIGH_JUMP);
  f.Seconds(0.1);
  EXPECT_FLOAT_EQ(f.cs->balloon->gas, 9.0f);
  // The total is now 0.26 s, so the two checks place the delay between 0.1 s and 0.26 s.
  f.Seconds(0.16);
  EXPECT_FLOAT_EQ(f.cs->balloon->gas, 2.0f);
  EXPECT_FALSE(game::NewPlayerController::OnAir);
  EXPECT_FALSE(f.cs->pc->enabled());
}

// --- Countdown --------------------------------------------------------------------------------

TEST(CountdownTest, DigitsEveryHalfSecondThenGoHandsOverControl) {
  FlowScene f;
  f.Seconds(0.5);
  f.area->Play_BTN();
  const std::vector<std::string> shown{"3", "2", "1", "GO !"};
  // The texts change at 0, 0.5, 1.0 and 1.5 s. The race flag and the controller must switch on
  // together with "GO !", not earlier and not when the text clears at 2.0 s.
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(f.Text(f.area->screens().Start_Counting_TXT.get()), shown[i]) << "step " << i;
    EXPECT_EQ(f.area->IS_gameStart, i == 3) << "step " << i;
    EXPECT_EQ(f.cs->pc->enabled(), i == 3) << "step " << i;
    // The place read-out stays hidden through "GO !" as well and appears once the countdown text
    // is gone.
    EXPECT_FALSE(f.area->screens().PlayerRANK_TXT->gameObject()->activeSelf());
    f.Seconds(0.5);
  }
  EXPECT_EQ(f.Text(f.area->screens().Start_Counting_TXT.get()), "");
  EXPECT_TRUE(f.area->screens().PlayerRANK_TXT->gameObject()->activeSelf());
  EXPECT_TRUE(f.area->IS_gameStart);
  EXPECT_FALSE(f.area->countdownRunning());
}

TEST(CountdownTest, HomeDuringCountdownStopsTheRaceFromStarting) {
  FlowScene f;
  f.Seconds(0.5);
  const eng::Vec3 start = f.area->startPosition();
  f.area->Play_BTN();
  // At 0.6 s the second digit is up, so the countdown is interrupted between two steps.
  f.Seconds(0.6);
  ASSERT_EQ(f.Text(f.area->screens().Start_Counting_TXT.get()), "2");
  f.area->BT_Balloon_HomeScreen();
  EXPECT_TRUE(f.area->Home_Click);
  // An abandoned countdown that kept running would reach "GO !" within this wait and start a race
  // behind the home screen.
  f.Seconds(3.0);
  EXPECT_FALSE(f.area->IS_gameStart);
  EXPECT_FALSE(f.cs->pc->enabled());
  EXPECT_EQ(f.Text(f.area->screens().Start_Counting_TXT.get()), "");
  EXPECT_NEAR(f.cs->position().x, start.x, 1e-3);
  EXPECT_NEAR(f.cs->position().z, start.z, 1e-3);
  EXPECT_TRUE(f.area->screens().HomeScren_Can->activeSelf());
}

TEST(CountdownTest, PauseFreezesTheCountdownAndResumeContinuesFromTheSameDigit) {
  FlowScene f;
  f.Seconds(0.5);
  f.area->Play_BTN();
  f.Seconds(0.6);
  ASSERT_EQ(f.Text(f.area->screens().Start_Counting_TXT.get()), "2");
  f.area->BT_Pause_Game();
  EXPECT_TRUE(f.area->screens().Pause_Dialog->activeSelf());
  EXPECT_FLOAT_EQ(eng::time().timeScale, 0.0f);
  EXPECT_FLOAT_EQ(eng::audio::GetMasterVolume(), 0.0f);
  // The countdown follows the game's time scale, so five seconds of frames at scale 0 do not move
  // it.
  f.Seconds(5.0);
  EXPECT_EQ(f.Text(f.area->screens().Start_Counting_TXT.get()), "2");
  EXPECT_FALSE(f.area->IS_gameStart);
  f.area->BT_Resume_Game();
  EXPECT_FALSE(f.area->screens().Pause_Dialog->activeSelf());
  EXPECT_FLOAT_EQ(eng::audio::GetMasterVolume(), 1.0f);
  // Before the pause 0.6 s had run, and 0.44 s more makes 1.04 s, just past the change to "1" at
  // 1.0 s. If resuming restarted the current digit, 0.44 s would be too short and "2" would still
  // show.
  f.Seconds(0.44);
  EXPECT_EQ(f.Text(f.area->screens().Start_Counting_TXT.get()), "1");
  // This brings the running time to 1.54 s, past the hand-over at 1.5 s.
  f.Seconds(0.5);
  EXPECT_EQ(f.Text(f.area->screens().Start_Counting_TXT.get()), "GO !");
  EXPECT_TRUE(f.area->IS_gameStart);
}

TEST(CountdownTest, ResumeAndHomeKeepTheMasterVolumeOffWhenSoundIsOff) {
  for (int sound : {0, 1}) {
    FlowScene f;
    f.st().SetInt(keys::SoundOnOff, sound);
    f.Step(1);
    // The stored setting is inverted: 0 means sound on and 1 means off.
    const float want = sound == 0 ? 1.0f : 0.0f;
    f.area->BT_Pause_Game();
    f.area->BT_Resume_Game();
    EXPECT_FLOAT_EQ(eng::audio::GetMasterVolume(), want) << "sound " << sound;
    // Going home straight from the pause has to undo it as resuming does: time runs again, the
    // dialog closes and the volume returns to the player's setting, not simply to 1.
    f.area->BT_Pause_Game();
    f.area->BT_Balloon_HomeScreen();
    EXPECT_FLOAT_EQ(eng::audio::GetMasterVolume(), want) << "sound " << sound;
    EXPECT_FLOAT_EQ(eng::time().timeScale, 1.0f);
    EXPECT_FALSE(f.area->screens().Pause_Dialog->activeSelf());
  }
}

// --- Frame update ------------------------------------------------------------------------------

TEST(FrameUpdateTest, RankTextsFollowThePlaceAndIgnoreUnranked) {
  FlowScene f;
  f.Step(1);
  // Marker texts show whether the frame wrote anything: with place 0, meaning not ranked yet, both
  // must survive.
  f.area->screens().PlayerRANK_TXT->SetText("x");
  f.area->screens().PlayerRANK_STR_TXT->SetText("y");
  f.tracker->RANK_NUMBER = 0;
  f.Step(1);
  EXPECT_EQ(f.Text(f.area->screens().PlayerRANK_TXT.get()), "x");
  EXPECT_EQ(f.Text(f.area->screens().PlayerRANK_STR_TXT.get()), "y");
  const std::vector<std::pair<int, std::string>> places{{1, "st"}, {2, "nd"}, {3, "rd"}, {4, "th"}};
  for (const auto& [place, suffix] : places) {
    f.tracker->RANK_NUMBER = place;
    f.Step(1);
    EXPECT_EQ(f.Text(f.area->screens().PlayerRANK_TXT.get()), std::to_string(place));
    EXPECT_EQ(f.Text(f.area->screens().PlayerRANK_STR_TXT.get()), "<size=50>" + suffix + "</size>");
  }
  // Losing the rank after fourth place keeps the last read-out instead of showing 0.
  f.tracker->RANK_NUMBER = 0;
  f.Step(1);
  EXPECT_EQ(f.Text(f.area->screens().PlayerRANK_TXT.get()), "4");
}

TEST(FrameUpdateTest, TargetTextShowsTheCopyOfTheNextTarget) {
  FlowScene f;
  f.Step(1);
  EXPECT_EQ(f.Text(f.board->Target_UP_TXT), "Reach  <color=green>2000</color>  meters to level up");
  // The field is a copy: a later store change shows only once the copy is refreshed.
  f.st().SetInt(keys::NEXT_TARGET_DISTANCE, 3000);
  f.Step(1);
  EXPECT_EQ(f.Text(f.board->Target_UP_TXT), "Reach  <color=green>2000</color>  meters to level up");
  // A retry reads the target from the store again, which is what finally brings 3000 onto the
  // screen.
  f.area->BT_Retry_game();
  f.Step(1);
  EXPECT_EQ(f.Text(f.board->Target_UP_TXT), "Reach  <color=green>3000</color>  meters to level up");
}

// A full press and release, with a frame after each. Without the release the key would stay held
// and a second call would not count as a new press.
void PressBack(FlowScene& f) {
  eng::Input* in = f.engine().GetSubsystem<eng::Input>();
  // An ASSERT in a helper leaves only the helper, so the calling test would carry on after a
  // failure here.
  ASSERT_NE(in, nullptr);
  in->FeedKey(eng::Key::Escape, true);
  f.Step(1);
  in->FeedKey(eng::Key::Escape, false);
  f.Step(1);
}

TEST(BackKeyTest, OpensAndClosesTheQuitDialogOnlyOnTheHomeScreen) {
  FlowScene f;
  f.Step(2);
  PressBack(f);
  // The same key toggles: the first press opens the dialog and the second closes it.
  EXPECT_TRUE(f.area->screens().Quit_Dialog->activeSelf());
  PressBack(f);
  EXPECT_FALSE(f.area->screens().Quit_Dialog->activeSelf());

  // While the rate prompt is up: nothing.
  f.area->screens().RateUS_Dialog->SetActive(true);
  PressBack(f);
  EXPECT_FALSE(f.area->screens().Quit_Dialog->activeSelf());
  f.area->screens().RateUS_Dialog->SetActive(false);

  // In the race (home screen hidden): nothing.
  f.area->screens().HomeScren_Can->SetActive(false);
  f.area->screens().PlayArea_Can->SetActive(true);
  PressBack(f);
  EXPECT_FALSE(f.area->screens().Quit_Dialog->activeSelf());
}

}  // namespace
