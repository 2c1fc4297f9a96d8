// The race controller of the play scene and the hub the other parts of the game read and call:
// restores the saved level at start, lays out the level's objects, puts the character back on the
// start line, runs the 3-2-1-GO countdown, the pause, home and quit dialogs, the results (win
// table, rewards, collect, double by video), the fail dialog with its one revive and the diamond
// pop-ups. The ball mode's score board and level-up panel live in game/ballmode/; the calls of
// that half are kept here by name and forwarded.
//
// Sections of play_area.cpp:
//   [start]     first run, frame update, back key
//   [reset]     RESET_Player, Level_Data_Reset, Wait_Reset_DATA
//   [countdown] Play_BTN, Wait_GameStart, pause, resume, home, restart, quit
//   [results]   win table and reward, collect, rate prompt, diamond pop-ups
//   [fail]      fail dialog, revive
//   [ballmode]  the ball mode's score board (forwarded), slot-machine bonus
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "game/ads/ad_manager.h"
#include "game/flow/race_phase.h"
#include "game/modes/game_mode.h"

namespace eng {
class Material;
class ParticleSystem;
class TextMesh;
namespace ui {
class Text;
class InputField;
}  // namespace ui
}  // namespace eng

namespace game {

class PlayerController;
class NewPlayerController;
class TEST_Dist;
class CameraController;
class ScoreBoard;

class playArea : public eng::Behaviour {
 public:
  // Registered in the game context (game/context.h, Ctx().area) when it first runs.

  // --- Scene references ---------------------------------------------------------------------
  std::vector<eng::Material*> All_SkyBox;  // sky looks; one picked at each level reset
  eng::GameObject* Touch_Stop_BG = nullptr;
  eng::GameObject* PlayArea_Can = nullptr;  // in-race screen
  eng::GameObject* HomeScren_Can = nullptr;
  eng::GameObject* ScoreBord_Can = nullptr;  // results screen
  eng::GameObject* LevelFail_Dialog = nullptr;
  eng::GameObject* Quit_Dialog = nullptr;
  eng::GameObject* Pause_Dialog = nullptr;
  eng::GameObject* RateUS_Dialog = nullptr;
  // "+N" pop-ups: a Text somewhere under the object; an eng::Animation on it is played if present.
  eng::GameObject* Diamond_Anim_Obj = nullptr;
  eng::GameObject* Diamond_Anim_Obj_Home_SC = nullptr;
  eng::GameObject* Bonanza_Reward_Slot_Dialog = nullptr;
  eng::GameObject* Swipe_Tutorial_Obj = nullptr;
  eng::GameObject* Joystic_Can_Obj = nullptr;  // optional

  // --- Shared by both halves of the results screen ------------------------------------------
  // The ball mode's half (score board, level-up panel and their fields) is the ScoreBoard
  // component (game/ballmode/score_board.h); the methods below of that half forward to it.
  eng::ParticleSystem* LevelUP_Effect = nullptr;
  bool double_reward = false;    // the next collect pays double (set by the video's route)
  float Slot_Reward_Val = 0.0f;  // the slot machine's last bonus

  eng::ui::InputField* Player_Name_Input = nullptr;
  eng::TextMesh* Player_Name_3D = nullptr;
  eng::ui::Text* Current_LEVEL_TXT_Home_SC = nullptr;
  eng::ui::Text* TEST_LVL_No_TXT = nullptr;

  // --- Results table ----------------------------------------------------------------------------
  std::vector<float> Win_Reward_Value_Default;  // base reward per place
  std::vector<float> Win_Reward_Value;          // after the coin upgrade
  int Cur_Reward_Multiply = 1;                  // multiplier of the last win marker passed
  float TEMP_REWARD_Multiply = 1.0f;
  int Cur_PlayerRank = 1;
  std::vector<std::string> AI_PlayerName;  // names by finishing place
  std::vector<eng::ui::Text*> Win_PlayerName_TXT;
  std::vector<eng::ui::Text*> Win_Reward_TXT;
  eng::ui::Text* Collect_Reward_TXT = nullptr;
  eng::ui::Text* CollectBonus_2x_TXT = nullptr;
  int Ballon_Collect_RWD_Value = 1;

  eng::ui::Text* PlayerRANK_TXT = nullptr;      // optional
  eng::ui::Text* PlayerRANK_STR_TXT = nullptr;  // optional
  std::vector<std::string> Rank_STR;            // suffix per place

  // The character: carries PlayerController, NewPlayerController and TEST_Dist.
  eng::GameObject* Main_Player = nullptr;
  eng::Vec3 P_START_POS{0.0f};
  eng::GameObject* Revive_Option_Obj = nullptr;
  eng::GameObject* Retry_Button = nullptr;
  eng::ui::Text* Start_Counting_TXT = nullptr;  // an eng::Animation on its object is played

  // --- Race phase and the flags that mirror it --------------------------------------------------
  // Read-only views; only SetPhase changes them.
  const bool& IS_gameStart = isGameStart_;   // the race runs (from "GO !" until the reset)
  const bool& IS_gameWin = isGameWin_;       // the end of the path or a win marker was reached
  const bool& IS_WIN_Dialog = isWinDialog_;  // the result is decided
  const bool& Home_Click = homeClick_;       // on the home screen: a countdown must not start

  std::vector<std::string> ALL_AI_PlayerName;  // opponent name pool
  eng::GameObject* ALL_GAS_POINT_OBJ = nullptr;
  eng::GameObject* ALL_AI_Player_Obj = nullptr;  // optional
  std::vector<eng::GameObject*> All_Environment_Obj;
  std::vector<eng::GameObject*> LEVEL_GAS_PATH_OBJ;
  std::vector<eng::GameObject*> LEVEL_AI_PATH_OBJ;
  std::vector<eng::GameObject*> LVL_Extra_Reward_Obj;

  // --- Lifecycle --------------------------------------------------------------------------------
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // The screens, the character and its name label, the level lists and the results table.
  void DeclareWiring(eng::Wiring& w) const override;

  // --- Race start, reset and pause ----------------------------------------------------------
  // Play button: tightens the camera and starts the countdown.
  void Play_BTN();
  // Full reset to the home screen: character on the start line, level objects, camera, screens.
  void RESET_Player();
  // Level labels, the stored level's objects shown, a sky look picked.
  void Level_Data_Reset();
  // Pause overlay: time scale 0, master volume 0.
  void BT_Pause_Game();
  // Time scale 1; master volume back to the sound setting.
  void BT_Resume_Game();
  // Leaves the race for the home screen (a running countdown will not start the race).
  void BT_Balloon_HomeScreen();
  // Reloads the play scene.
  void BT_Restart_Game();
  void BT_Quit_YES();
  // Stores the name typed into Player_Name_Input and shows it over the character.
  void Save_Player_Detail();
  // Shows the swipe hint for 4 s and counts the showing.
  void Check_Swipe_Tutorial();
  // An interstitial, when the ad manager is present.
  void FB_INS_ADS_Show();
  eng::Routine Wait_Reset_DATA();
  // "3", "2", "1", "GO !", 0.5 s each (scaled time).
  eng::Routine Wait_GameStart();
  eng::Routine Wait_Swipe_Info_End();

  // --- Results, rewards and level-up --------------------------------------------------------
  // The race is won: results table, celebration, results screen after 3 s.
  void LevelComplete_Dialog();
  // Fills the results table and computes Ballon_Collect_RWD_Value; advances the stored level.
  void WIN_Dialog_Calculation_Display();
  // The player fell short: controller off, fail dialog after 0.7 s.
  void LevelFailed_Dialog();
  // Pays the race reward (doubled once after the video), goes home, may open the rate prompt.
  void BT_Balloon_Collect_Reward();
  void WatchVideo_To_2X_Reward();
  void BT_Collect_Reward_2X_Double();
  void WatchVideo_To_REVIVE_CALL();
  // After the revive video: back in the air with 7 gas, the race goes on.
  void Bt_Revive_TO_ContinueGame();
  // "+val" pop-up in play; diamonds credited at once.
  void Diamond_Anim(int val);
  // "+val" pop-up on the home screen; diamonds credited 1.2 s later (journaled meanwhile).
  void Collect_Diamond_Anim_HomeScreen(float val);
  // Ball mode (forwarded to the ScoreBoard): score board with the fixed distance 100.
  void Show_ScoreBoard();
  // Ball mode (forwarded): pays the score board (plain, doubled or slot bonus), may open the
  // level-up panel.
  void BT_Collect_Reward();
  void BT_Retry_game();
  void BT_Level_UPDialog__OK_Button();
  void WatchVideo_To_BONANZA_Reward();
  void WatchVideo_To_NormalCollect();
  void Bonanza_Video_Success();
  void BT_Bonanza_Reward_Collect();
  // The plain vibration, when the setting allows it.
  void Vibrate_Call();
  eng::Routine Wait_Comp_Dialog();
  eng::Routine Wait_Fail_Dialog();
  eng::Routine Wait_Collect_Diamond(float val, int journalId);

  // --- Modes ----------------------------------------------------------------------------------
  // The mode that runs, or whose home screen shows (the race); changed by StartMode and EndMode.
  GameMode mode() const { return mode_; }
  // Makes `next` current: the opponents go off for a mode without them and come back, from
  // scratch, for one with them.
  void SetMode(GameMode next);
  // The race's start from the home screen: the countdown, and the steering hint for the first
  // kSwipeHintRaces races when `hint`.
  void StartRace(bool hint);
  static constexpr int kSwipeHintRaces = 3;
  // Seconds of game time since "GO !"; 0 before the first race's start.
  float raceSeconds() const;

  // --- Race phase ------------------------------------------------------------------------------
  RacePhase phase() const { return phase_; }
  // The one place the phase changes (and the flags with it); each change is a developer log line.
  void SetPhase(RacePhase next);
  // The race-actor events that move the phase, each only from the phases where it means something
  // (a win marker passed while the race runs, the final line, the fall into the water, ...).
  void ReachedWin();    // a win marker or the end of the path: Racing -> Won
  void LeftWin();       // the auto-restart volume, just before the reset: Won -> Racing
  void DecideResult();  // the finish runs: Racing or Won -> Finished

  // --- Helpers for callers and tests ----------------------------------------------------------
  // The reward factor of a win-marker multiplier: 1 below 2, else 1 + (m - 1) / 5.
  static float RewardFactor(int multiply);
  // The level stored after a win at level `level` with `levelCount` environments.
  static int NextLevel(int level, int levelCount);
  // A stored level brought into 1..levelCount: below 1 gives 1, above the last repeats the
  // levels from 21 on (or all levels when there are fewer than 21).
  static int WrapLevel(int level, int levelCount);
  // Diamond credits shown but not yet paid (pending 1.2 s waits).
  int pendingCredits() const { return pendingCredits_; }
  // Whether the countdown sequence is running.
  bool countdownRunning() const;

  PlayerController* playerController() const;
  NewPlayerController* balloon() const;
  TEST_Dist* tracker() const;
  CameraController* cameraController() const;
  // The ball mode's score board: on this object, else the scene's only one.
  ScoreBoard* scoreBoard() const;
  // The rate-prompt rule, run after a race collect and by the level-up panel's OK.
  void RateRule();

 private:
  void SetMasterVolumeFromSettings();
  void PlayObjectAnimation(eng::GameObject* obj);
  void ResetCharacterPose();  // steps shared by RESET_Player and Wait_Reset_DATA
  void ApplyFollowDefaults();
  void RegisterRewardRoutes();
  std::vector<RewardRegistration> rewardRoutes_;
  RacePhase phase_ = RacePhase::Home;
  GameMode mode_ = GameMode::Race;
  double raceStart_ = -1.0;
  bool isGameStart_ = false;
  bool isGameWin_ = false;
  bool isWinDialog_ = false;
  bool homeClick_ = true;
  eng::Material* currentSky_ = nullptr;
  eng::SequenceHandle countdown_;
  int pendingCredits_ = 0;
};

}  // namespace game
