/*
 * Drives the home screen's music, sound and vibration switches against a real store, sound manager
 * and haptics service, and checks the stored value, the picture shown, the audio state and the
 * buzz counts. The fixture builds the scene and runs one step, so each test starts with the
 * settings already applied. A press then goes through the screen into the store, and its effects
 * are read back from the services. In the store 0 means on and 1 means off, so an empty store has
 * everything on.
 */
#include "game/frontend/home_screen.h"

#include <gtest/gtest.h>

#include <functional>

#include "content/loading_scene.h"
#include "engine/audio/audio.h"
#include "engine/core/harness.h"
#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "engine/ui/image.h"
#include "game/flow/saved_keys.h"
#include "game/frontend/haptics.h"
#include "game/frontend/sound_manager.h"

namespace {

using game::HomeScreen;
using game::Sound_Manager;
namespace keys = game::keys;

// Distinct picture ids, so a test can tell which one a switch shows.
enum Tex : eng::render::TextureId {
  // The other ids count up from here to kOff2 = 18, so no two pictures compare equal.
  kSoundOn = 11,
  kSoundOff,
  kMusicOn,
  kMusicOff,
  kVibOn,
  kVibOff,
  kOn2,
  kOff2
};

class HomeScreenTest : public ::testing::Test {
 protected:
  // Audio and services go in before the scene is built, since the objects use them once they run.
  // The haptics counters are reset because the tests compare absolute counts.
  void SetUp() override {
    eng::audio::InstallAudio(h.engine(), {.silent = true});
    eng::services::InstallServices(h.engine());
    eng::services::haptics()->Reset();
    h.Build([&] { Build(); });
    h.Step();  // HomeScreen's first run applies the settings
  }
  // The sound manager is destroyed at once, while the engine still exists, as no later step
  // follows to carry out a deferred destroy. A test must therefore leave sm alive.
  void TearDown() override { h.engine().DestroyImmediate(sm->gameObject()); }

  // Runs inside h.Build, before the first step, so the pictures and ids are in place when the
  // screen first applies its settings.
  void Build() {
    sm = content::BuildSoundManager();
    auto* obj = eng::CreateGameObject("HomeScreen");
    hs = obj->AddComponent<HomeScreen>();
    dialog = eng::CreateGameObject("Setting_Dialog");
    dialog->SetActive(false);
    hs->Setting_Dialog = dialog;
    auto pic = [](const char* name) {
      return eng::CreateGameObject(name)->AddComponent<eng::ui::RawImage>();
    };
    hs->Music_BT = pic("Music_BT");
    hs->Sound_BT = pic("Sound_BT");
    hs->Vibrate_BT = pic("Vibrate_BT");
    hs->Sound_BT2 = pic("Sound_BT2");
    hs->Vibrate_BT2 = pic("Vibrate_BT2");
    hs->Sound_ON_IMG = kSoundOn;
    hs->Sound_OFF_IMG = kSoundOff;
    hs->Music_ON_IMG = kMusicOn;
    hs->Music_OFF_IMG = kMusicOff;
    hs->Vibrate_ON_IMG = kVibOn;
    hs->Vibrate_OFF_IMG = kVibOff;
    hs->ON_IMG_2 = kOn2;
    hs->OFF_IMG_2 = kOff2;
  }
  int Get(const char* key) { return store.get().GetInt(key); }
  eng::services::Haptics& haptics() { return *eng::services::haptics(); }

  // Declared before the harness, so it is destroyed after it and the scene never outlives its
  // store.
  eng::ScopedStore store;
  eng::Harness h;
  Sound_Manager* sm = nullptr;
  HomeScreen* hs = nullptr;
  eng::GameObject* dialog = nullptr;
};

TEST_F(HomeScreenTest, FreshInstallShowsEverythingOnWithMusicAndFullVolume) {
  EXPECT_EQ(hs->Music_BT->texture, kMusicOn);
  EXPECT_EQ(hs->Sound_BT->texture, kSoundOn);
  EXPECT_EQ(hs->Sound_BT2->texture, kOn2);
  EXPECT_EQ(hs->Vibrate_BT->texture, kVibOn);
  EXPECT_EQ(hs->Vibrate_BT2->texture, kOn2);
  EXPECT_TRUE(sm->Playarea_BG->isPlaying());
  EXPECT_FLOAT_EQ(sm->Playarea_BG->volume, Sound_Manager::kMusicVolume);
  EXPECT_FLOAT_EQ(eng::audio::GetMasterVolume(), 1.0f);
}

TEST_F(HomeScreenTest, SwitchesToggleTheirKeyAndPicture) {
  struct Case {
    const char* key;
    std::function<void()> press;
    std::function<eng::render::TextureId()> picture;
    // The cases below fill these by position, off first.
    eng::render::TextureId off, on;
  };
  const Case cases[] = {
      {keys::MusicOnOff.name, [this] { hs->BT_Music_ON_OFF(); },
       [this] { return hs->Music_BT->texture; }, kMusicOff, kMusicOn},
      {keys::SoundOnOff.name, [this] { hs->BT_Sound_ON_OFF(); },
       [this] { return hs->Sound_BT->texture; }, kSoundOff, kSoundOn},
      {keys::VibrateOnOff.name, [this] { hs->BT_Vibrate_ON_OFF(); },
       [this] { return hs->Vibrate_BT->texture; }, kVibOff, kVibOn},
  };
  // Starting from on (0), the first press stores 1 and shows the off picture, and the second
  // stores 0 and shows the on picture.
  for (const Case& c : cases) {
    c.press();
    EXPECT_EQ(Get(c.key), 1) << c.key;
    EXPECT_EQ(c.picture(), c.off) << c.key;
    c.press();
    EXPECT_EQ(Get(c.key), 0) << c.key;
    EXPECT_EQ(c.picture(), c.on) << c.key;
  }
}

TEST_F(HomeScreenTest, ClickSoundsBeforeTheSoundSettingChanges) {
  // Stopped first, so that a click heard afterwards can only come from the press.
  sm->BT_Sound->Stop();
  hs->BT_Sound_ON_OFF();  // on -> off: still clicks
  EXPECT_TRUE(sm->BT_Sound->isPlaying());
  EXPECT_FLOAT_EQ(eng::audio::GetMasterVolume(), 0.0f);
  EXPECT_EQ(hs->Sound_BT2->texture, kOff2);

  sm->BT_Sound->Stop();
  // The click is decided while the stored setting is still off, so this press makes no sound even
  // though it ends with full volume.
  hs->BT_Sound_ON_OFF();  // off -> on: silent
  EXPECT_FALSE(sm->BT_Sound->isPlaying());
  EXPECT_FLOAT_EQ(eng::audio::GetMasterVolume(), 1.0f);
}

// After one second the track is past 0.5 s, so a position under 0.1 s right after a press proves a
// restart.
TEST_F(HomeScreenTest, AnySwitchRestartsTheMusicWhileItIsOn) {
  h.AdvanceSeconds(1.0);
  ASSERT_GT(sm->Playarea_BG->time(), 0.5f);
  hs->BT_Vibrate_ON_OFF();
  EXPECT_LT(sm->Playarea_BG->time(), 0.1f);

  hs->BT_Music_ON_OFF();  // off: silent, still running
  EXPECT_FLOAT_EQ(sm->Playarea_BG->volume, 0.0f);
  // The second of play puts the position past 0.5 s again. It is still there after the sound
  // switch is pressed, so muted music was not restarted.
  h.AdvanceSeconds(1.0);
  hs->BT_Sound_ON_OFF();
  EXPECT_FLOAT_EQ(sm->Playarea_BG->volume, 0.0f) << "music off stays silent";
  EXPECT_GT(sm->Playarea_BG->time(), 0.5f);
}

// Unlike the click, the buzz follows the new setting: switching off gives none, switching on gives
// one.
TEST_F(HomeScreenTest, VibrationBuzzesOnlyWhenSwitchedOn) {
  hs->BT_Vibrate_ON_OFF();  // off
  EXPECT_EQ(haptics().vibrateCount(), 0);
  hs->BT_Vibrate_ON_OFF();  // on
  EXPECT_EQ(haptics().vibrateCount(), 1);
  EXPECT_EQ(haptics().successCount(), 0);
}

TEST_F(HomeScreenTest, HapticHelperReadsTheSettingAtEveryCall) {
  game::haptics::Vibrate();
  game::haptics::Success();
  EXPECT_EQ(haptics().vibrateCount(), 1);
  EXPECT_EQ(haptics().successCount(), 1);
  // Written straight to the store, past the home screen, so a helper that kept an earlier value
  // would still buzz and fail here.
  store.get().SetInt(keys::VibrateOnOff, 1);
  game::haptics::Vibrate();
  game::haptics::Success();
  EXPECT_EQ(haptics().vibrateCount(), 1);
  EXPECT_EQ(haptics().successCount(), 1);
  store.get().SetInt(keys::VibrateOnOff, 0);
  game::haptics::Success();
  EXPECT_EQ(haptics().successCount(), 2);
}

TEST_F(HomeScreenTest, SettingsButtonTogglesThePanel) {
  hs->BT_Setting();
  EXPECT_TRUE(dialog->activeSelf());
  hs->BT_Setting();
  EXPECT_FALSE(dialog->activeSelf());
}

// The panel and the switch pictures may go before the home screen does: the switches still
// change their settings, and what is gone is skipped.
TEST_F(HomeScreenTest, ThePanelAndTheSwitchPicturesMayBeDestroyedFirst) {
  eng::Destroy(dialog);
  for (eng::ui::RawImage* pic : {hs->Music_BT.get(), hs->Sound_BT.get(), hs->Vibrate_BT.get(),
                                 hs->Sound_BT2.get(), hs->Vibrate_BT2.get()}) {
    eng::Destroy(pic->gameObject());
  }
  // Destroy is deferred. The step carries it out, and the screen's references then test as false.
  h.Step();
  EXPECT_FALSE(hs->Setting_Dialog);
  EXPECT_FALSE(hs->Music_BT);
  hs->BT_Setting();
  struct Case {
    const char* key;
    std::function<void()> press;
  };
  const Case cases[] = {
      {keys::MusicOnOff.name, [this] { hs->BT_Music_ON_OFF(); }},
      {keys::SoundOnOff.name, [this] { hs->BT_Sound_ON_OFF(); }},
      {keys::VibrateOnOff.name, [this] { hs->BT_Vibrate_ON_OFF(); }},
  };
  for (const Case& c : cases) {
    // Works from either state, as the stored value is 0 or 1: 1 - 0 = 1 and 1 - 1 = 0.
    const int before = Get(c.key);
    c.press();
    EXPECT_EQ(Get(c.key), 1 - before) << c.key;
  }
}

TEST_F(HomeScreenTest, StoredSettingsAreAppliedAtFirstRun) {
  // The fixture's screen has already applied the defaults, so it is replaced. The keys are set
  // before the new screen's first step, which is when they are read.
  h.engine().DestroyImmediate(hs->gameObject());
  store.get().SetInt(keys::MusicOnOff, 1);
  store.get().SetInt(keys::SoundOnOff, 1);
  store.get().SetInt(keys::VibrateOnOff, 1);
  h.Build([&] {
    auto* obj = eng::CreateGameObject("HomeScreen2");
    hs = obj->AddComponent<HomeScreen>();
    // Only this picture is set. The other picture fields and the dialog stay empty, so the first
    // run must also cope without them.
    hs->Vibrate_BT = obj->AddComponent<eng::ui::RawImage>();
    hs->Vibrate_OFF_IMG = kVibOff;
  });
  h.Step();
  EXPECT_EQ(hs->Vibrate_BT->texture, kVibOff);
  EXPECT_FLOAT_EQ(sm->Playarea_BG->volume, 0.0f);
  EXPECT_FLOAT_EQ(eng::audio::GetMasterVolume(), 0.0f);
}

}  // namespace
