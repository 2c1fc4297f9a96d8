/*
 * Keeps one audio component registered in the game context and plays its sources on request.
 * One-shot effects pass through PlayEffect and the two movement loops through StartLoop, both of
 * which read the sound setting on each call, while the music follows its own setting. The stop
 * methods read no setting, so they also work after a switch has been turned off.
 */
#include "game/frontend/sound_manager.h"

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/storage/store.h"
#include "game/context.h"
#include "game/flow/saved_store.h"

namespace game {

namespace {
bool SoundOn() {
  return Get(keys::SoundOnOff) == 0;
}
bool MusicOn() {
  return Get(keys::MusicOnOff) == 0;
}
}  // namespace

void Sound_Manager::Awake() {
  if (!Ctx().sound) {
    Ctx().sound = this;
    eng::engine().DontDestroyOnLoad(gameObject());
  } else if (Ctx().sound != this) {
    // The first audio component wins; a copy in a reloaded scene removes itself.
    eng::Destroy(gameObject());
  }
}

void Sound_Manager::OnDestroy() {
  // A duplicate removing itself also ends up here, so only the registered component may clear the
  // entry; otherwise the surviving one would be lost to its callers.
  if (Ctx().sound == this) Ctx().sound.reset();
}

void Sound_Manager::Game_PlaySound_Start() {
  if (!MusicOn() || !Playarea_BG) return;
  Playarea_BG->Play();
  // Game_PlaySound_Stop leaves the volume at 0, so without this line a restarted track would stay
  // silent.
  Playarea_BG->volume = kMusicVolume;
}

void Sound_Manager::Game_PlaySound_Stop() {
  if (Playarea_BG) Playarea_BG->volume = 0;
}

void Sound_Manager::PlayEffect(eng::AudioSource* src) {
  if (src && SoundOn()) src->Play();
}

void Sound_Manager::BT_CLICK_Sound() {
  PlayEffect(BT_Sound.get());
}
void Sound_Manager::BT_BUY_CLICK_Sound() {
  PlayEffect(BT_Buy_Sound.get());
}
void Sound_Manager::BT_upgrade_Sound() {
  PlayEffect(upgrade_Sound.get());
}
void Sound_Manager::ScoreBoard_Sound() {
  PlayEffect(Win_Dialog.get());
}
void Sound_Manager::Fail_Dialog_Sound() {
  PlayEffect(Fail_dialog.get());
}
void Sound_Manager::Coin_Collect_Button_Sound() {
  PlayEffect(Coin_Collect_Button.get());
}
void Sound_Manager::Crowd_New_Record_Sound() {
  PlayEffect(Crowd_New_Record.get());
}
void Sound_Manager::PlayerInWater_Sound() {
  PlayEffect(Water_Splash.get());
}
void Sound_Manager::CollectGas_Sound() {
  PlayEffect(Collect_Gas.get());
}
void Sound_Manager::PlayerJUMP_Sound() {
  PlayEffect(Player_Jump.get());
}
void Sound_Manager::Count_Down_321_Sound() {
  PlayEffect(Count_Down_321.get());
}
void Sound_Manager::Count_Down_GO_Sound() {
  PlayEffect(Count_Down_go.get());
}

void Sound_Manager::StartLoop(eng::AudioSource* start, eng::AudioSource* other) {
  // The looping flag is the record of which loop runs: a second call must not restart it.
  if (!SoundOn() || !start || start->loop) return;
  start->Play();
  start->loop = true;
  if (other) {
    // Clearing the flag lets the other loop start again later; left true, it would make StartLoop
    // return early for it.
    other->loop = false;
    other->Stop();
  }
}

void Sound_Manager::PlayerWALK_Sound() {
  StartLoop(Player_Walk.get(), Player_Fly.get());
}

void Sound_Manager::PlayerFly_Sound() {
  StartLoop(Player_Fly.get(), Player_Walk.get());
}

void Sound_Manager::STOP_Player_FLY_WALK_Sound() {
  // The flags must be cleared along with the stop, because StartLoop takes a set flag as a running
  // loop and would ignore the next request.
  if (Player_Walk) Player_Walk->loop = false;
  if (Player_Fly) Player_Fly->loop = false;
  if (Player_Fly) Player_Fly->Stop();
  if (Player_Walk) Player_Walk->Stop();
}

}  // namespace game
