/*
 * Calls the sound manager's cues on a silent audio system and checks which audio sources start,
 * stop or go quiet. The manager enters itself in the game context when built, and its cues follow
 * the saved on/off settings at the time of the call, so a test can flip a setting between two
 * calls. Music is silenced by volume, while the walking and floating loops are really stopped and
 * exclude each other. The manager outlives scene loads, so the fixture has to destroy it by hand.
 */
#include "game/frontend/sound_manager.h"

#include <gtest/gtest.h>

#include <functional>

#include "content/loading_scene.h"
#include "engine/audio/audio.h"
#include "engine/core/harness.h"
#include "engine/storage/store.h"
#include "game/context.h"
#include "game/flow/saved_keys.h"

namespace {

using game::Sound_Manager;

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::audio::InstallAudio(h.engine(), {.silent = true});
    h.Build([&] { sm = content::BuildSoundManager(); });
    // A fatal failure here keeps the test body from running with a manager the context does not
    // know.
    ASSERT_EQ(game::Ctx().sound.get(), sm);
  }
  void TearDown() override {
    // The component survives scene loads; end it with the test.
    h.engine().DestroyImmediate(sm->gameObject());
    // DestroyImmediate was used because no further frame runs before this check.
    EXPECT_EQ(game::Ctx().sound.get(), nullptr);
  }
  // The saved value is inverted: 0 is on and 1 is off.
  void SetSound(bool on) { store.get().SetInt(game::keys::SoundOnOff, on ? 0 : 1); }
  void SetMusic(bool on) { store.get().SetInt(game::keys::MusicOnOff, on ? 0 : 1); }

  eng::ScopedStore store;
  eng::Harness h;
  Sound_Manager* sm = nullptr;
};

// Ties a cue method to the source it should start, both as member pointers, so that one loop can
// test them on whatever manager the fixture built.
struct EffectCue {
  const char* name;
  void (Sound_Manager::*cue)();
  eng::Ref<eng::AudioSource> Sound_Manager::*source;
};

// Cue and source names do not always match: ScoreBoard_Sound, for one, starts Win_Dialog. A new
// one-shot cue needs a row here to be covered.
const EffectCue kEffects[] = {
    {"BT_CLICK_Sound", &Sound_Manager::BT_CLICK_Sound, &Sound_Manager::BT_Sound},
    {"BT_BUY_CLICK_Sound", &Sound_Manager::BT_BUY_CLICK_Sound, &Sound_Manager::BT_Buy_Sound},
    {"BT_upgrade_Sound", &Sound_Manager::BT_upgrade_Sound, &Sound_Manager::upgrade_Sound},
    {"ScoreBoard_Sound", &Sound_Manager::ScoreBoard_Sound, &Sound_Manager::Win_Dialog},
    {"Fail_Dialog_Sound", &Sound_Manager::Fail_Dialog_Sound, &Sound_Manager::Fail_dialog},
    {"Coin_Collect_Button_Sound", &Sound_Manager::Coin_Collect_Button_Sound,
     &Sound_Manager::Coin_Collect_Button},
    {"Crowd_New_Record_Sound", &Sound_Manager::Crowd_New_Record_Sound,
     &Sound_Manager::Crowd_New_Record},
    {"PlayerInWater_Sound", &Sound_Manager::PlayerInWater_Sound, &Sound_Manager::Water_Splash},
    {"CollectGas_Sound", &Sound_Manager::CollectGas_Sound, &Sound_Manager::Collect_Gas},
    {"PlayerJUMP_Sound", &Sound_Manager::PlayerJUMP_Sound, &Sound_Manager::Player_Jump},
    {"Count_Down_321_Sound", &Sound_Manager::Count_Down_321_Sound, &Sound_Manager::Count_Down_321},
    {"Count_Down_GO_Sound", &Sound_Manager::Count_Down_GO_Sound, &Sound_Manager::Count_Down_go},
};

TEST_F(SoundManagerTest, EveryPlayerIsWiredToAClip) {
  for (const eng::Ref<eng::AudioSource>& s :
       {sm->Playarea_BG, sm->BT_Sound, sm->BT_Buy_Sound, sm->upgrade_Sound, sm->Win_Dialog,
        sm->Fail_dialog, sm->Coin_Collect_Button, sm->Crowd_New_Record, sm->Water_Splash,
        sm->Collect_Gas, sm->Player_Jump, sm->Player_Walk, sm->Player_Fly, sm->Count_Down_321,
        sm->Count_Down_go}) {
    // A fatal check, since the next lines read through the reference. Being silent after the build
    // shows that no source starts by itself.
    ASSERT_TRUE(s);
    EXPECT_NE(s->clip, nullptr);
    EXPECT_FALSE(s->isPlaying());
  }
}

TEST_F(SoundManagerTest, EffectsPlayOnlyWithSoundOn) {
  Sound_Manager& m = *sm;
  for (bool on : {false, true}) {
    SetSound(on);
    for (const EffectCue& c : kEffects) {
      eng::AudioSource* src = (m.*c.source).get();
      // Stopping first makes the result depend on this call alone, not on a sound left from an
      // earlier one.
      src->Stop();
      std::invoke(c.cue, m);
      EXPECT_EQ(src->isPlaying(), on) << c.name << " sound " << (on ? "on" : "off");
    }
  }
}

TEST_F(SoundManagerTest, APlayerDestroyedWithItsSceneIsSkipped) {
  // The manager survives scene loads; players wired from a scene object may not.
  SetSound(true);
  eng::GameObject* holder = nullptr;
  h.Build([&] {
    holder = eng::CreateGameObject("ScenePlayers");
    auto* click = holder->AddComponent<eng::AudioSource>();
    // The new source borrows the clip of the one it replaces, so the first click can be seen to
    // play. The walking source gets no clip because it is used only after its destruction.
    click->clip = sm->BT_Sound->clip;
    sm->BT_Sound = click;
    sm->Player_Walk = holder->AddComponent<eng::AudioSource>();
  });
  sm->BT_CLICK_Sound();
  EXPECT_TRUE(sm->BT_Sound->isPlaying());
  eng::Destroy(holder);
  h.Step(1);
  EXPECT_FALSE(sm->BT_Sound);
  // With their sources gone these calls must do nothing; reading through an empty reference would
  // end the test here.
  sm->BT_CLICK_Sound();
  sm->PlayerWALK_Sound();
  sm->STOP_Player_FLY_WALK_Sound();
  EXPECT_FALSE(sm->Player_Walk);
}

TEST_F(SoundManagerTest, MusicStartRestartsTrackAndStopOnlySilences) {
  sm->Game_PlaySound_Start();
  ASSERT_TRUE(sm->Playarea_BG->isPlaying());
  EXPECT_FLOAT_EQ(sm->Playarea_BG->volume, Sound_Manager::kMusicVolume);
  // Letting the track run past 0.5 s makes the restart visible, as its time must fall back to near
  // zero.
  h.AdvanceSeconds(1.0);
  EXPECT_GT(sm->Playarea_BG->time(), 0.5f);

  sm->Game_PlaySound_Start();
  EXPECT_LT(sm->Playarea_BG->time(), 0.1f) << "starting again begins the track anew";

  sm->Game_PlaySound_Stop();
  EXPECT_FLOAT_EQ(sm->Playarea_BG->volume, 0.0f);
  // Whoever asks whether music can be heard must therefore look at the volume as well as
  // isPlaying.
  EXPECT_TRUE(sm->Playarea_BG->isPlaying()) << "stopping only silences the music";
}

// The setting is checked before anything is touched. A track never started stays stopped, and one
// that was silenced stays at volume 0 while still playing.
TEST_F(SoundManagerTest, MusicOffLeavesTheMusicAsItWas) {
  SetMusic(false);
  sm->Game_PlaySound_Start();
  EXPECT_FALSE(sm->Playarea_BG->isPlaying());

  SetMusic(true);
  sm->Game_PlaySound_Start();
  sm->Game_PlaySound_Stop();
  SetMusic(false);
  sm->Game_PlaySound_Start();
  EXPECT_FLOAT_EQ(sm->Playarea_BG->volume, 0.0f);
  EXPECT_TRUE(sm->Playarea_BG->isPlaying());
}

TEST_F(SoundManagerTest, WalkingLoopStartsOnceAndGivesWayToFloating) {
  // One call per frame, as from a walking player. If each call restarted the loop, its time could
  // never get beyond about one frame.
  for (int i = 0; i < 30; ++i) {
    sm->PlayerWALK_Sound();
    h.Step();
  }
  EXPECT_TRUE(sm->Player_Walk->loop);
  EXPECT_TRUE(sm->Player_Walk->isPlaying());
  EXPECT_GT(sm->Player_Walk->time(), 0.4f) << "calls after the first must not restart the loop";

  sm->PlayerFly_Sound();
  EXPECT_TRUE(sm->Player_Fly->loop);
  EXPECT_TRUE(sm->Player_Fly->isPlaying());
  // The loop flag is cleared along with the stop, and the switch back to walking does the same for
  // floating.
  EXPECT_FALSE(sm->Player_Walk->loop);
  EXPECT_FALSE(sm->Player_Walk->isPlaying());

  sm->PlayerWALK_Sound();
  EXPECT_TRUE(sm->Player_Walk->loop);
  EXPECT_FALSE(sm->Player_Fly->loop);
  EXPECT_FALSE(sm->Player_Fly->isPlaying());
}

TEST_F(SoundManagerTest, SoundOffStartsNoLoopButStopStillWorks) {
  sm->PlayerFly_Sound();
  ASSERT_TRUE(sm->Player_Fly->isPlaying());
  SetSound(false);
  // With sound off the call leaves early, before it would end the floating loop.
  sm->PlayerWALK_Sound();
  EXPECT_FALSE(sm->Player_Walk->isPlaying());
  EXPECT_TRUE(sm->Player_Fly->loop) << "a gated call changes nothing";

  // Stopping ignores the setting; otherwise a loop begun before sound was turned off could not be
  // ended.
  sm->STOP_Player_FLY_WALK_Sound();
  EXPECT_FALSE(sm->Player_Fly->loop);
  EXPECT_FALSE(sm->Player_Fly->isPlaying());
  EXPECT_FALSE(sm->Player_Walk->loop);
}

TEST_F(SoundManagerTest, SilentCuesAreHarmless) {
  sm->Distance_Tag_Sound();
  sm->Ball_Bounce_Sound();
  sm->SlotMachineStart_Sound();
  sm->SlotMachineStop_Sound();
  // These four cues start no source at all, so nothing may be playing afterwards.
  EXPECT_EQ(eng::audio::System()->playingCount(), 0);
}

TEST_F(SoundManagerTest, ASecondCopyRemovesItselfAndTheFirstSurvivesALoad) {
  int built = 0;
  h.engine().RegisterScene(1, "PlayArea", [&] {
    ++built;
    content::BuildSoundManager();
  });
  h.engine().LoadSceneNow(1);
  h.Step();
  // Proves that the second manager was really built, without which the checks below would pass for
  // nothing. The frame before it gives the copy time to be removed.
  EXPECT_EQ(built, 1);
  EXPECT_EQ(game::Ctx().sound.get(), sm);
  EXPECT_EQ(h.engine().FindObjectsOfType<Sound_Manager>().size(), 1u);

  // A second load repeats the contest with a manager that has already survived one.
  h.engine().LoadSceneNow(1);
  h.Step();
  EXPECT_EQ(game::Ctx().sound.get(), sm);
  EXPECT_EQ(h.engine().FindObjectsOfType<Sound_Manager>().size(), 1u);
}

}  // namespace
