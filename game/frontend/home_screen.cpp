/*
 * Handles the home screen's buttons and keeps its pictures and the audio in step with three stored
 * flags. Each flag button writes the store first and then calls Check_Sound_Music, which rereads
 * all the flags and applies them; Start calls it too, so saved settings take effect when the
 * screen opens.
 */
#include "game/frontend/home_screen.h"

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/storage/store.h"
#include "engine/ui/image.h"
#include "game/context.h"
#include "game/flow/saved_store.h"
#include "game/frontend/haptics.h"
#include "game/frontend/sound_manager.h"

namespace game {

namespace {
void SetPicture(const eng::Ref<eng::ui::RawImage>& img, eng::render::TextureId tex) {
  if (img) img->texture = tex;
}
// 0 becomes 1, anything else 0.
void Toggle(const keys::IntKey& key) {
  // Any nonzero value counts as off, so a stray 7 turns to 0, which is on.
  Set(key, Get(key) == 0 ? 1 : 0);
}
}  // namespace

void HomeScreen::Start() {
  Check_Sound_Music();
}

void HomeScreen::BT_Button_Click_Sound() {
  if (game::Ctx().sound.get()) game::Ctx().sound.get()->BT_CLICK_Sound();
}

void HomeScreen::BT_Setting() {
  BT_Button_Click_Sound();
  if (Setting_Dialog) Setting_Dialog->SetActive(!Setting_Dialog->activeSelf());
}

void HomeScreen::BT_Music_ON_OFF() {
  BT_Button_Click_Sound();
  Toggle(keys::MusicOnOff);
  Check_Sound_Music();
}

void HomeScreen::BT_Sound_ON_OFF() {
  // The click comes first: switching sound off still clicks, switching it on is silent.
  BT_Button_Click_Sound();
  Toggle(keys::SoundOnOff);
  Check_Sound_Music();
}

void HomeScreen::BT_Vibrate_ON_OFF() {
  BT_Button_Click_Sound();
  if (Get(keys::VibrateOnOff) != 0) {
    Set(keys::VibrateOnOff, 0);
    // Must follow the Set above: haptics::Vibrate rereads the flag and would stay silent while it
    // still said off.
    Vibrate_Call();
  } else {
    Set(keys::VibrateOnOff, 1);
  }
  Check_Sound_Music();
}

void HomeScreen::Vibrate_Call() {
  haptics::Vibrate();
}

// Applies everything, whichever flag changed, so with music on Game_PlaySound_Start is called
// again even after a vibration toggle. Without a sound manager the pictures and master volume are
// still updated.
void HomeScreen::Check_Sound_Music() {
  Sound_Manager* audio = game::Ctx().sound.get();
  if (Get(keys::MusicOnOff) != 0) {
    SetPicture(Music_BT, Music_OFF_IMG);
    if (audio) audio->Game_PlaySound_Stop();
  } else {
    SetPicture(Music_BT, Music_ON_IMG);
    if (audio) audio->Game_PlaySound_Start();
  }
  if (Get(keys::SoundOnOff) != 0) {
    SetPicture(Sound_BT, Sound_OFF_IMG);
    SetPicture(Sound_BT2, OFF_IMG_2);
    // Sound off is done through the master volume, separately from the music flag, which starts or
    // stops its own playback above.
    eng::audio::SetMasterVolume(0);
  } else {
    SetPicture(Sound_BT, Sound_ON_IMG);
    SetPicture(Sound_BT2, ON_IMG_2);
    eng::audio::SetMasterVolume(1);
  }
  if (Get(keys::VibrateOnOff) != 0) {
    SetPicture(Vibrate_BT, Vibrate_OFF_IMG);
    SetPicture(Vibrate_BT2, OFF_IMG_2);
  } else {
    SetPicture(Vibrate_BT, Vibrate_ON_IMG);
    SetPicture(Vibrate_BT2, ON_IMG_2);
  }
}

}  // namespace game
