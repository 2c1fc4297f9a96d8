/*
 * Clicks through the play screens by button name and checks what the player would notice: which
 * panels are active, what the labels say, and what ends up in the store, the audio volume and the
 * platform services. One fixture builds just the screens and the sound manager, so its tests cover
 * the wiring the screens carry themselves. The other loads the whole play scene and follows the
 * race controller through pause, home, quit and the results payout. In both, time moves only when
 * a test steps the host, so a label or panel driven by a frame or timer is read after a step.
 */
#include "content/screens/play_screens.h"

#include <gtest/gtest.h>

#include "content/loading_scene.h"
#include "content/play_scene.h"
#include "content/scenes.h"
#include "content/screens/button_names.h"
#include "engine/audio/audio.h"
#include "engine/core/time.h"
#include "engine/platform/test_host.h"
#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "game/frontend/fill_circle.h"
#include "game/frontend/rate_us_share.h"
#include "game/frontend/sound_manager.h"

namespace {

namespace keys = game::keys;
namespace buttons = content::buttons;

// The screens alone (and the audio component), without a race controller.
class ScreensTest : public ::testing::Test {
 protected:
  // The scene builder writes the built screens into s. Because s is declared before host, it is
  // already constructed whenever the host runs the builder, and it is destroyed only after the
  // host.
  ScreensTest()
      : host([this](eng::Engine& e) {
          e.RegisterScene(0, "Screens", [this] {
            content::BuildSoundManager();
            s = content::BuildPlayScreens(kPlaces);
          });
        }) {
    host.Step();
  }
  bool Click(const char* name) { return host.ClickByName(name); }
  // Passed to the builder and also the expected length of the results screen's name and reward
  // lists, so the two cannot drift apart.
  static constexpr int kPlaces = 6;
  content::PlayScreens s;
  eng::platform::TestHost host;
};

TEST_F(ScreensTest, ObjectsCarryTheirNamesAndStartStates) {
  struct Case {
    eng::GameObject* obj;
    const char* name;
    bool active;
  };
  // The third column is the object's own active flag, not whether it can be seen.
  // Start_Counting_TXT is listed as true although its screen, PlayArea_Can, starts inactive: it
  // shows as soon as that screen is switched on.
  const Case cases[] = {
      {s.home.HomeScren_Can, "HomeScren_Can", true},
      {s.home.Total_Coin_TXT->gameObject(), "Total_Coin_TXT", true},
      {s.home.Setting_Dialog, "Setting_Dialog", false},
      {s.home.Current_LEVEL_TXT_Home_SC->gameObject(), "Current_LEVEL_TXT_Home_SC", true},
      {s.home.Player_Name_Input->gameObject(), "Player_Name_Input", true},
      {s.race.PlayArea_Can, "PlayArea_Can", false},
      {s.race.Start_Counting_TXT->gameObject(), "Start_Counting_TXT", true},
      {s.race.PlayerRANK_TXT->gameObject(), "PlayerRANK_TXT", false},
      {s.race.PlayerRANK_STR_TXT->gameObject(), "PlayerRANK_STR_TXT", true},
      {s.race.TEST_LVL_No_TXT->gameObject(), "TEST_LVL_No_TXT", true},
      {s.race.Joystic_Can_Obj, "Joystic_Can_Obj", true},
      {s.race.Swipe_Tutorial_Obj, "Swipe_Tutorial_Obj", false},
      {s.race.Diamond_Anim_Obj, "Diamond_Anim_Obj", true},
      {s.dialogs.Pause_Dialog, "Pause_Dialog", false},
      {s.dialogs.Quit_Dialog, "Quit_Dialog", false},
      {s.dialogs.RateUS_Dialog, "RateUS_Dialog", false},
      {s.ends.results.ScoreBord_Can, "ScoreBord_Can", false},
      {s.ends.fail.LevelFail_Dialog, "LevelFail_Dialog", false},
      {s.ends.fail.Revive_Option_Obj, "Revive_Option_Obj", true},
      {s.ends.fail.Retry_Button, "BT_Retry", false},
      {s.ends.levelUp.Level_UP_Dialog, "Level_UP_Dialog", false},
      {s.ends.levelUp.LVLUP_TXT->gameObject(), "LVLUP_TXT", true},
      {s.ends.slot.Bonanza_Reward_Slot_Dialog, "Bonanza_Reward_Slot_Dialog", false},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.obj, nullptr) << c.name;
    EXPECT_EQ(c.obj->name, c.name);
    EXPECT_EQ(c.obj->activeSelf(), c.active) << c.name;
  }
  ASSERT_EQ(s.ends.results.Win_PlayerName_TXT.size(), static_cast<size_t>(kPlaces));
  ASSERT_EQ(s.ends.results.Win_Reward_TXT.size(), static_cast<size_t>(kPlaces));
  EXPECT_EQ(s.ends.slot.reels.size(), 3u);
  EXPECT_NE(s.race.gastext, nullptr);
  EXPECT_NE(s.race.joystick, nullptr);
}

TEST_F(ScreensTest, StoreLabelsFollowTheirValues) {
  host.store().SetInt(keys::TOTAL_DIAMOND, 812);
  host.store().SetInt(keys::NEXT_TARGET_DISTANCE, 4000);
  // The dialog starts inactive, so it is switched on and given a frame before its labels are read.
  // A stored target distance of 4000 must read as level 3 both in the bare number and in the
  // sentence.
  s.ends.levelUp.Level_UP_Dialog->SetActive(true);
  host.Step();
  EXPECT_EQ(s.home.Total_Coin_TXT->text, "812");
  EXPECT_EQ(s.ends.levelUp.LVLUP_TXT->text, "3");
  EXPECT_EQ(eng::Find("You_Reached_LVL_x")->GetComponent<eng::ui::Text>()->text,
            "You've reached lvl 3");
  ASSERT_TRUE(Click(buttons::kLevelUpOk));
  EXPECT_FALSE(s.ends.levelUp.Level_UP_Dialog->activeSelf());
}

TEST_F(ScreensTest, SettingsPanelSwitchesTheThreeSettings) {
  auto* haptics = eng::services::haptics();
  ASSERT_NE(haptics, nullptr);
  // The buzz count is compared with an exact number further down, so the service is reset before
  // the first click.
  haptics->Reset();
  ASSERT_TRUE(Click(buttons::kSetting));
  EXPECT_TRUE(s.home.Setting_Dialog->activeSelf());

  ASSERT_TRUE(Click(buttons::kMusic));
  // The stored flags are inverted: 1 means switched off and 0 means on. One press from the fresh
  // state stores 1 and silences the music; the sound switch does the same to the master volume.
  EXPECT_EQ(host.store().GetInt(keys::MusicOnOff), 1);
  EXPECT_FLOAT_EQ(game::Ctx().sound.get()->Playarea_BG->volume, 0.0f);
  ASSERT_TRUE(Click(buttons::kSound));
  EXPECT_EQ(host.store().GetInt(keys::SoundOnOff), 1);
  EXPECT_FLOAT_EQ(eng::audio::GetMasterVolume(), 0.0f);
  // The first press switches vibration off and the second brings the flag back to 0. Only the
  // second may buzz, which is why two presses give a count of one.
  ASSERT_TRUE(Click(buttons::kVibrate));
  ASSERT_TRUE(Click(buttons::kVibrate));
  EXPECT_EQ(host.store().GetInt(keys::VibrateOnOff), 0);
  EXPECT_EQ(haptics->vibrateCount(), 1) << "one buzz, on switching it back on";
  ASSERT_TRUE(Click(buttons::kSound));
  EXPECT_FLOAT_EQ(eng::audio::GetMasterVolume(), 1.0f);

  ASSERT_TRUE(Click(buttons::kSettingClose));
  EXPECT_FALSE(s.home.Setting_Dialog->activeSelf());
}

TEST_F(ScreensTest, RatePromptCountsAndCloses) {
  s.dialogs.RateUS_Dialog->SetActive(true);
  ASSERT_TRUE(Click(buttons::kRateNo));
  EXPECT_EQ(host.store().GetInt(keys::RATE_CLICK_NO), 1);
  EXPECT_FALSE(s.dialogs.RateUS_Dialog->activeSelf());

  // The first answer closed the dialog, so it is shown again for the second. Each answer has its
  // own counter in the store.
  s.dialogs.RateUS_Dialog->SetActive(true);
  ASSERT_TRUE(Click(buttons::kRateYes));
  EXPECT_EQ(host.store().GetInt(keys::RATE_CLICK_YES), 1);
  EXPECT_EQ(eng::services::OpenedURLs().back(), game::RateUS_Share::AppPageAddress());
  EXPECT_FALSE(s.dialogs.RateUS_Dialog->activeSelf());
}

TEST_F(ScreensTest, HomeShareAndMoreGamesUseThePlatform) {
  ASSERT_TRUE(Click(buttons::kShare));
  EXPECT_EQ(eng::services::LastShared(), game::RateUS_Share::ShareText());
  ASSERT_TRUE(Click(buttons::kMoreGames));
  // Only the latest opened address is compared, so pages opened earlier do not affect the check.
  EXPECT_EQ(eng::services::OpenedURLs().back(), game::RateUS_Share::DeveloperPageAddress());
}

TEST_F(ScreensTest, QuitCancelClosesTheQuitDialog) {
  s.dialogs.Quit_Dialog->SetActive(true);
  ASSERT_TRUE(Click(buttons::kQuitNo));
  EXPECT_FALSE(s.dialogs.Quit_Dialog->activeSelf());
}

TEST_F(ScreensTest, FailDialogRingGivesWayToRetry) {
  // Activating the dialog is enough to start the ring; no race controller takes part. The offer is
  // still up after one frame, and by 5.3 s it must have run out and handed its place to the retry
  // button.
  s.ends.fail.LevelFail_Dialog->SetActive(true);
  host.Step();
  EXPECT_TRUE(s.ends.fail.Revive_Option_Obj->activeSelf());
  EXPECT_FALSE(s.ends.fail.Retry_Button->activeSelf());
  host.AdvanceSeconds(5.3);
  EXPECT_FALSE(s.ends.fail.Revive_Option_Obj->activeSelf());
  EXPECT_TRUE(s.ends.fail.Retry_Button->activeSelf());
}

TEST_F(ScreensTest, ButtonsWithoutARaceControllerAreHarmless) {
  // The play button's own wiring swaps the screens even before a controller runs.
  EXPECT_TRUE(Click(content::buttons::kPlay));
  EXPECT_TRUE(s.race.PlayArea_Can->activeSelf());
  EXPECT_FALSE(s.home.HomeScren_Can->activeSelf());
  // With no controller to receive the pause, the click only has to go through; no pause dialog or
  // time scale is expected here.
  EXPECT_TRUE(Click(content::buttons::kPause));
}

// The whole play scene: the buttons reach the race controller.
class PlaySceneScreensTest : public ::testing::Test {
 protected:
  // Loads the play scene as registered for the game and runs two frames, so the controller is in
  // the context before a test asks for it.
  PlaySceneScreensTest() : host([](eng::Engine& e) { content::RegisterScenes(e); }) {
    host.LoadScene(content::kPlaySceneIndex);
    host.Step(2);
  }
  // Looked up in the context on each call, so no pointer is kept from one scene load to the next.
  game::playArea* area() { return game::Ctx().area.get(); }
  eng::platform::TestHost host;
};

TEST_F(PlaySceneScreensTest, PlayPauseResumeAndHome) {
  ASSERT_NE(area(), nullptr);
  EXPECT_EQ(area()->screens().Current_LEVEL_TXT_Home_SC->text, "LEVEL 1");
  EXPECT_EQ(eng::Find("Total_Coin_TXT")->GetComponent<eng::ui::Text>()->text, "500");

  ASSERT_TRUE(host.ClickByName(content::buttons::kPlay));
  EXPECT_TRUE(area()->screens().PlayArea_Can->activeSelf());
  EXPECT_FALSE(area()->screens().HomeScren_Can->activeSelf());
  // The countdown text is read after one frame, once the countdown has had a chance to write its
  // first step.
  host.Step();
  EXPECT_EQ(area()->screens().Start_Counting_TXT->text, "3");

  ASSERT_TRUE(host.ClickByName(content::buttons::kPause));
  EXPECT_TRUE(area()->screens().Pause_Dialog->activeSelf());
  EXPECT_FLOAT_EQ(eng::time().timeScale, 0.0f);
  ASSERT_TRUE(host.ClickByName(content::buttons::kResume));
  EXPECT_FALSE(area()->screens().Pause_Dialog->activeSelf());
  EXPECT_FLOAT_EQ(eng::time().timeScale, 1.0f);

  // The pause came one frame into the countdown, so this also shows that resuming lets it carry
  // on: 2.2 s later the race has started and the place badge is up.
  host.AdvanceSeconds(2.2);
  EXPECT_TRUE(area()->IS_gameStart);
  EXPECT_TRUE(area()->screens().PlayerRANK_TXT->gameObject()->activeSelf());

  ASSERT_TRUE(host.ClickByName(content::buttons::kPause));
  // Home is pressed while the time scale is still 0. Leaving the race has to put it back to 1, or
  // everything that runs on scaled time would stand still on the home screen.
  ASSERT_TRUE(host.ClickByName(content::buttons::kHome));
  EXPECT_TRUE(area()->screens().HomeScren_Can->activeSelf());
  EXPECT_FALSE(area()->screens().PlayArea_Can->activeSelf());
  EXPECT_FALSE(area()->screens().Pause_Dialog->activeSelf());
  EXPECT_FLOAT_EQ(eng::time().timeScale, 1.0f);
}

TEST_F(PlaySceneScreensTest, NameTypedOnTheHomeScreenIsSaved) {
  eng::ui::InputField* field = area()->screens().Player_Name_Input.get();
  field->ActivateInputField();
  field->InsertText("Ada");
  // Ending the edit is the last step before the store is read, so the name must be saved by then
  // without any further frame.
  field->DeactivateInputField();
  EXPECT_EQ(host.store().GetString(keys::Player_NAME), "Ada");
}

TEST_F(PlaySceneScreensTest, BackKeyOpensTheQuitDialogAndYesQuits) {
  host.PressBack();
  host.Step();
  ASSERT_TRUE(area()->screens().Quit_Dialog->activeSelf());
  ASSERT_TRUE(host.ClickByName(content::buttons::kQuitYes));
  host.Step();
  // The quit is read as a request held by the engine, so the test goes on running after it.
  EXPECT_TRUE(host.engine().quitRequested());
}

TEST_F(PlaySceneScreensTest, ResultsCollectPaysAndReturnsHome) {
  // The finish is triggered directly, without driving a race; the wait covers the delay before the
  // results screen appears.
  area()->LevelComplete_Dialog();
  host.AdvanceSeconds(3.2);
  ASSERT_TRUE(area()->screens().ScoreBord_Can->activeSelf());
  const int reward = area()->collectReward();
  EXPECT_EQ(area()->screens().Collect_Reward_TXT->text, std::to_string(reward));
  EXPECT_EQ(area()->screens().CollectBonus_2x_TXT->text, std::to_string(2 * reward));
  // Read before the click, because the payout is checked as a difference: 500 before and a reward
  // of 40 would have to give 540.
  const int before = host.store().GetInt(keys::TOTAL_DIAMOND);
  ASSERT_TRUE(host.ClickByName(content::buttons::kCollect));
  EXPECT_TRUE(area()->screens().HomeScren_Can->activeSelf());
  EXPECT_FALSE(area()->screens().ScoreBord_Can->activeSelf());
  // The screens swap at the click itself, while the total is checked 1.3 s later, which leaves
  // time for a payout that does not land at once.
  host.AdvanceSeconds(1.3);
  EXPECT_EQ(host.store().GetInt(keys::TOTAL_DIAMOND), before + reward);
}

}  // namespace
