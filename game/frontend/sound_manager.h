// The one component that plays music and sound effects. Every cue checks the saved sound or
// music setting at the moment it is asked, so switching a setting takes effect on the next cue.
// It lives for the whole app: the first copy wins and survives scene loads, later copies remove
// themselves.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class AudioSource;
}

namespace game {

class Sound_Manager : public eng::Behaviour {
 public:
  // Registered in the game context (game/context.h, Ctx().sound) when it first runs.

  // One player per sound, wired by the scene (any of them may be missing: its cue is skipped).
  // The manager outlives scene loads, its players may not: a player destroyed reads as missing.
  eng::Ref<eng::AudioSource> Playarea_BG;          // background music
  eng::Ref<eng::AudioSource> BT_Sound;             // button click
  eng::Ref<eng::AudioSource> BT_Buy_Sound;         // purchase done
  eng::Ref<eng::AudioSource> upgrade_Sound;        // upgrade bought
  eng::Ref<eng::AudioSource> Win_Dialog;           // results screen opens
  eng::Ref<eng::AudioSource> Fail_dialog;          // fail dialog opens
  eng::Ref<eng::AudioSource> Coin_Collect_Button;  // diamonds credited
  eng::Ref<eng::AudioSource> Crowd_New_Record;     // crowd cheer
  eng::Ref<eng::AudioSource> Water_Splash;         // splash into water
  eng::Ref<eng::AudioSource> Collect_Gas;          // gas bottle picked up
  eng::Ref<eng::AudioSource> Player_Jump;          // jump
  eng::Ref<eng::AudioSource> Player_Walk;          // running on the ground (looping)
  eng::Ref<eng::AudioSource> Player_Fly;           // floating under the balloon (looping)
  eng::Ref<eng::AudioSource> Count_Down_321;       // countdown digit
  eng::Ref<eng::AudioSource> Count_Down_go;        // countdown "GO !"

  // Volume of the background music while it is on (0 ... 1).
  static constexpr float kMusicVolume = 0.03f;

  void Awake() override;
  void OnDestroy() override;

  // Music (gated by "MusicOnOff"): restarts the track from its beginning at kMusicVolume.
  void Game_PlaySound_Start();
  // Silences the music; the track keeps running at volume 0. Not gated.
  void Game_PlaySound_Stop();

  // Effects, each gated by "SoundOnOff".
  void BT_CLICK_Sound();
  void BT_BUY_CLICK_Sound();
  void BT_upgrade_Sound();
  void ScoreBoard_Sound();
  void Fail_Dialog_Sound();
  void Coin_Collect_Button_Sound();
  void Crowd_New_Record_Sound();
  void PlayerInWater_Sound();
  void CollectGas_Sound();
  void PlayerJUMP_Sound();
  void Count_Down_321_Sound();
  void Count_Down_GO_Sound();

  // The running loops: at most one of walking and floating loops at a time. Calling the running
  // one again does nothing, so the controller may call these every frame.
  void PlayerWALK_Sound();
  void PlayerFly_Sound();
  // Stops both loops whatever the setting.
  void STOP_Player_FLY_WALK_Sound();

  // Ball-mode and slot-machine moments. They play nothing.
  void Distance_Tag_Sound() {}
  void Tap_Bounce_Sound() {}
  void Ball_Throwing_Sound() {}
  void Ball_Bounce_Sound() {}
  void Bat_Hit_Sound() {}
  void Perfect_Shot_Load_Sound() {}
  void Perfect_Shot_Hit_Sound() {}
  void coin_Collect_On_Fly_Sound() {}
  void GoalSuccess_Sound() {}
  void Fly_To_Ahh_hoo_Sound() {}
  void SlotMachineStart_Sound() {}
  void SlotMachineStop_Sound() {}

 private:
  // Plays src from the start when "SoundOnOff" is 0 and src is set.
  static void PlayEffect(eng::AudioSource* src);
  // Starts `start` looping and stops `other`, unless sound is off or `start` already loops.
  static void StartLoop(eng::AudioSource* start, eng::AudioSource* other);
};

}  // namespace game
