// The whole game in-process on the test host: the loading scene hands over to the play scene,
// the app-wide components survive the load once, the home screen is set up from the store, the
// play button starts a race, and the autopilot finishes one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "content/autopilot_buttons.h"
#include "content/play_scene.h"
#include "content/scenes.h"
#include "engine/platform/host.h"
#include "engine/platform/test_host.h"
#include "engine/services/ads.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager.h"
#include "game/context.h"
#include "game/controller/player_controller.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "game/frontend/sound_manager.h"

namespace {

namespace keys = game::keys;

// Owns one running game for a test: the constructor builds the host with the scenes registered,
// and the helpers reach the store, the engine and the play scene's controller. Destroying it
// destroys the host, which is how a test ends one run before starting another.
struct Game {
  std::unique_ptr<eng::platform::TestHost> host;

  // An empty edit leaves the store as the game sets it up. The same seed is passed for each test
  // unless it chooses another.
  explicit Game(const std::function<void(eng::Store&)>& edit = {}, std::uint64_t seed = 1,
                const std::string& storePath = "") {
    eng::ads::ResetSettings();
    // The callback holds edit by reference, and the default argument is a temporary, so it is
    // valid only while this constructor runs.
    host = std::make_unique<eng::platform::TestHost>(
        [&](eng::Engine& e) {
          content::RegisterScenes(e);
          if (edit) edit(eng::store());
        },
        seed, storePath);
  }
  eng::Store& st() { return host->store(); }
  eng::Engine& engine() { return host->engine(); }
  // Looked up on each call, so it gives the new object after a reload and null while there is
  // none. Keep no result across a scene change.
  game::playArea* area() const { return game::Ctx().area.get(); }

  // Runs until the play scene's home screen is up (the loading bar takes 98 steps).
  bool ReachHome() {
    // The condition is tested from the outside in, because area and its canvas are null until the
    // play scene is up. The 600 steps leave ample room beyond the loading bar's 98.
    return host->StepUntil(
        [&] {
          return area() && area()->screens().HomeScren_Can.get() &&
                 area()->screens().HomeScren_Can->activeInHierarchy();
        },
        600);
  }
};

TEST(ScenesTest, LoadingSceneHandsOverToThePlaySceneOnAFreshInstall) {
  Game g;
  EXPECT_EQ(g.engine().activeSceneName(), "Loading");
  ASSERT_NE(game::Ctx().sound.get(), nullptr);
  // Taken before the scene change and compared by address afterwards, to show that the same
  // objects survived.
  game::Sound_Manager* audio = game::Ctx().sound.get();
  game::FBAds* ads = game::Ctx().ads.get();
  ASSERT_TRUE(g.ReachHome());
  EXPECT_EQ(g.engine().activeSceneName(), "PlayArea");
  // The loading scene's copies live on; the play scene's own copies removed themselves.
  EXPECT_EQ(game::Ctx().sound.get(), audio);
  EXPECT_EQ(game::Ctx().ads.get(), ads);
  // Gives the play scene's removed copies time to leave the scene before the counts are taken.
  g.host->Step(2);
  EXPECT_EQ(eng::FindObjectsOfType<game::Sound_Manager>().size(), 1u);
  EXPECT_EQ(eng::FindObjectsOfType<game::FBAds>().size(), 1u);

  // The values a store with no edits holds once the home screen is up. Other tests build on the
  // 500 diamonds.
  EXPECT_EQ(g.st().GetInt(keys::GAME_LEVEL), 1);
  EXPECT_EQ(g.st().GetInt(keys::DISPLAY_LVL_NUMBER), 1);
  EXPECT_EQ(g.st().GetInt(keys::TOTAL_DIAMOND), 500);
  EXPECT_EQ(g.st().GetInt(keys::SELECTED_ENVIRONMENT), 1);
  EXPECT_EQ(g.st().GetInt(keys::NEXT_TARGET_DISTANCE), 2000);
  for (const char* flag : {keys::SoundOnOff.name, keys::MusicOnOff.name, keys::VibrateOnOff.name}) {
    EXPECT_EQ(g.st().GetInt(flag), 0) << flag;
  }
  ASSERT_NE(g.area()->screens().Current_LEVEL_TXT_Home_SC.get(), nullptr);
  EXPECT_EQ(g.area()->screens().Current_LEVEL_TXT_Home_SC->text, "LEVEL 1");
  EXPECT_GE(g.area()->scene().All_Environment_Obj.size(), 21u);
  // Stored levels and environments count from 1 but this list from 0, so the first entry is the
  // one shown.
  EXPECT_TRUE(g.area()->scene().All_Environment_Obj[0]->activeSelf());
  EXPECT_FALSE(g.area()->scene().All_Environment_Obj[1]->activeSelf());
}

TEST(ScenesTest, RestartReloadsThePlaySceneAndAdvancesTheEnvironmentOnce) {
  Game g;
  ASSERT_TRUE(g.ReachHome());
  game::playArea* first = g.area();
  // The new scene's object may reuse the old one's memory: tell them apart by id.
  const std::uint64_t firstId = first->instanceId();
  // The restart replaces the scene, so first must not be used after the steps below.
  first->BT_Restart_Game();
  g.host->Step(3);
  ASSERT_NE(g.area(), nullptr);
  EXPECT_NE(g.area()->instanceId(), firstId);
  // The home screen was reached with 1, and one restart makes it 2. Advancing twice would give 3.
  EXPECT_EQ(g.st().GetInt(keys::SELECTED_ENVIRONMENT), 2);
  EXPECT_EQ(eng::FindObjectsOfType<game::Sound_Manager>().size(), 1u);
  EXPECT_EQ(eng::FindObjectsOfType<game::playArea>().size(), 1u);
}

TEST(ScenesTest, HandEditedLevelBeyondTheLevelsIsWrapped) {
  Game g([](eng::Store& s) {
    s.SetInt(keys::GAME_LEVEL, 400);
    s.SetInt(keys::DISPLAY_LVL_NUMBER, 400);
  });
  ASSERT_TRUE(g.ReachHome());
  const int levels = static_cast<int>(g.area()->scene().All_Environment_Obj.size());
  const int level = g.st().GetInt(keys::GAME_LEVEL);
  // The playable level is brought into 1 to the number of environments, while the label keeps the
  // stored display number, 400.
  EXPECT_GE(level, 1);
  EXPECT_LE(level, levels);
  EXPECT_EQ(g.area()->screens().Current_LEVEL_TXT_Home_SC->text, "LEVEL 400");
}

TEST(ScenesTest, PlayButtonShowsTheRaceScreenAndStartsTheRace) {
  Game g;
  ASSERT_TRUE(g.ReachHome());
  g.host->AdvanceSeconds(0.5);
  ASSERT_TRUE(g.host->ClickByName(content::buttons::kPlay));
  EXPECT_TRUE(g.area()->screens().PlayArea_Can->activeInHierarchy());
  EXPECT_FALSE(g.area()->screens().HomeScren_Can->activeInHierarchy());
  // The screens swap at the press, but the race begins later: not yet here, and by 1.6 s
  // afterwards.
  EXPECT_FALSE(g.area()->IS_gameStart);
  ASSERT_NE(g.area()->screens().Swipe_Tutorial_Obj.get(), nullptr);
  EXPECT_TRUE(g.area()->screens().Swipe_Tutorial_Obj->activeSelf());
  EXPECT_EQ(g.st().GetInt(keys::SWIPE_TUTORIAL_INFO), 1);
  g.host->AdvanceSeconds(1.6);
  EXPECT_TRUE(g.area()->IS_gameStart);
  EXPECT_TRUE(g.area()->playerController()->enabled());
  // By now 4.2 s have passed since the press, and the tutorial is gone.
  g.host->AdvanceSeconds(2.6);
  EXPECT_FALSE(g.area()->screens().Swipe_Tutorial_Obj->activeSelf());
}

TEST(ScenesTest, CreditPendingWhenTheGameQuitsIsPaidAtTheNextStart) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("br_scenes_quit_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  const std::string path = eng::StoreFileIn(dir.string());
  {
    Game g({}, 1, path);
    ASSERT_TRUE(g.ReachHome());
    // Without a store kept on file, the second start would have nothing to read and the test would
    // prove nothing.
    ASSERT_TRUE(g.st().persistent());
    g.area()->Collect_Diamond_Anim_HomeScreen(310.0f);
    g.host->AdvanceSeconds(0.5);
    // After half a second the 310 diamonds are still pending, so the total has not moved when the
    // game goes away.
    EXPECT_EQ(g.st().GetInt(keys::TOTAL_DIAMOND), 500);
  }
  eng::SetStore(nullptr);  // closes the file, as the end of the process does
  {
    Game g({}, 1, path);
    ASSERT_TRUE(g.ReachHome());
    // 500 + 310 = 810, paid by the time the home screen is up.
    EXPECT_EQ(g.st().GetInt(keys::TOTAL_DIAMOND), 810);
    // Two more seconds would reveal a second payment, which would make 1120.
    g.host->AdvanceSeconds(2.0);
    EXPECT_EQ(g.st().GetInt(keys::TOTAL_DIAMOND), 810);
  }
  eng::SetStore(nullptr);
  std::filesystem::remove_all(dir);
}

// Plain copies of a run's outcome, usable after its game is destroyed. A field the summary lacks
// keeps its default.
struct AutoRun {
  std::string result;
  int place = 0, reward = 0, diamonds = 0, level = 0, revives = 0, fails = 0;
  bool done = false;
};

// Plays one game without a player and returns what it came to. Level 0 leaves the store unedited,
// which is a fresh install at level 1.
AutoRun Autoplay(game::AutopilotMode mode, int level, std::uint64_t seed = 1) {
  Game g(
      [level](eng::Store& s) {
        if (level > 0) {
          s.SetInt(keys::GAME_LEVEL, level);
          s.SetInt(keys::DISPLAY_LVL_NUMBER, level);
        }
      },
      seed);
  content::AutopilotButtons pilot(mode);
  // At most 14,400 frames, so a stuck run ends with done false instead of hanging. The pilot acts
  // after each step, on the state that step produced.
  for (int frame = 0; frame < 60 * 240 && !pilot.done(); ++frame) {
    g.host->Step(1);
    pilot.OnFrame(g.engine());
  }
  eng::platform::Summary s;
  pilot.AddSummary(s);
  AutoRun r;
  r.done = pilot.done();
  for (const auto& [k, v] : s.fields()) {
    // The text value carries a quote at each end: "win" with its quotes is 5 characters, and
    // taking 3 from index 1 leaves win. The other fields are bare numbers.
    if (k == "result") r.result = v.substr(1, v.size() - 2);
    if (k == "place") r.place = std::stoi(v);
    if (k == "reward") r.reward = std::stoi(v);
    if (k == "revives") r.revives = std::stoi(v);
    if (k == "fails") r.fails = std::stoi(v);
  }
  r.diamonds = g.st().GetInt(keys::TOTAL_DIAMOND);
  r.level = g.st().GetInt(keys::GAME_LEVEL);
  return r;
}

TEST(AutoplayTest, WinsTheFirstLevelAndIsPaid) {
  AutoRun r = Autoplay(game::AutopilotMode::Race, 0);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.result, "win");
  EXPECT_GE(r.place, 1);
  EXPECT_GT(r.reward, 50);
  // The total is the starting 500 plus exactly the reward reported, so the win is paid once.
  EXPECT_EQ(r.diamonds, 500 + r.reward);
  EXPECT_EQ(r.level, 2);
}

TEST(AutoplayTest, FailModeRevivesOnceThenFailsAgain) {
  AutoRun r = Autoplay(game::AutopilotMode::Fail, 0);
  ASSERT_TRUE(r.done);
  EXPECT_EQ(r.result, "fail");
  EXPECT_EQ(r.revives, 1);
  // The first fail is followed by the revive and the second ends the run, with no diamonds gained
  // and the level unchanged.
  EXPECT_EQ(r.fails, 2);
  EXPECT_EQ(r.diamonds, 500);
  EXPECT_EQ(r.level, 1);
}

}  // namespace
