// The race controller of the play scene: the face the buttons, the race's actors and the rest of
// the game call. It restores the saved level at start, lays out the level's objects, puts the
// character back on the start line, runs the 3-2-1-GO countdown, the pause, home and quit
// dialogs, the results (win table, rewards, collect, double by video), the fail dialog with its
// one revive and the diamond pop-ups. Its jobs live apart: the phase in RaceFlow
// (race_phase.h), the character's part of it in RaceCharacter (race_character.h), what a race
// pays in RacePayout (payout.h) and the paying of it in RaceCredits (race_credits.h), the screens
// and dialogs in RaceScreens (race_screens.h); the scene's objects come once from the builder
// (race_scene.h).
// The ball mode's score board and level-up panel live in game/ballmode/; the calls of that half
// are kept here by name and forwarded.
//
// Sections of play_area.cpp:
//   [start]     first run, frame update, back key
//   [reset]     RESET_Player, Level_Data_Reset, Wait_Reset_DATA
//   [countdown] Play_BTN, Wait_GameStart, pause, resume, home, restart, quit
//   [results]   win table and reward, collect, rate prompt, diamond pop-ups
//   [fail]      fail dialog, revive
//   [ballmode]  the ball mode's score board (forwarded), slot-machine bonus
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "game/ads/ad_manager.h"
#include "game/flow/diamond_ledger.h"
#include "game/flow/race_character.h"
#include "game/flow/race_credits.h"
#include "game/flow/race_phase.h"
#include "game/flow/race_scene.h"
#include "game/flow/race_screens.h"
#include "game/modes/game_mode.h"

namespace eng {
class Material;
namespace ui {
class Text;
}  // namespace ui
}  // namespace eng

namespace game {

struct Payout;
class PlayerController;
class NewPlayerController;
class TEST_Dist;
class CameraController;
class ScoreBoard;

class playArea : public eng::Behaviour {
 private:
  RaceFlow flow_;  // first: the flag views below refer to it

 public:
  // Registered in the game context (game/context.h, Ctx().area) when it first runs.

  // The scene's builder hands over the race's objects and its screens once, before the first run.
  void Wire(RaceScene scene, RaceScreens::Parts screens);
  const RaceScene& scene() const { return scene_; }
  const RaceScreens::Parts& screens() const { return screens_.parts(); }

  // --- Race phase flags: read-only views that follow the phase -----------------------------------
  const bool& IS_gameStart = flow_.started();   // the race runs (from "GO !" until the reset)
  const bool& IS_gameWin = flow_.won();         // the end of the path or a win marker was reached
  const bool& IS_WIN_Dialog = flow_.decided();  // the result is decided
  const bool& Home_Click = flow_.onHome();      // on the home screen: a countdown must not start

  // --- What the level and the screens change while the scene runs --------------------------------
  // The sky looks of the shown level; one is picked at each level reset.
  void SetSkies(std::vector<eng::Material*> skies) { All_SkyBox = std::move(skies); }
  const std::vector<eng::Material*>& skies() const { return All_SkyBox; }
  // The shown level's bonus objects (a level is built when first shown).
  void SetExtraRewards(const std::vector<eng::GameObject*>& bonus);
  // The ball mode's tap guard.
  void SetTouchStop(eng::GameObject* guard) { screens_.SetTouchStop(guard); }
  // Swaps the in-play "+N" pop-up (the ball mode has its own); returns the one it replaces.
  eng::GameObject* UseInPlayPopup(eng::GameObject* popup) { return screens_.UseInPlayPopup(popup); }
  // The results rows a level's racers fill; names are written by place during the race.
  void UseResultRows(std::vector<eng::Ref<eng::ui::Text>> names);
  // The name of the racer that finished in `row` (0-based), for the results table.
  void SetFinisherName(std::size_t row, const std::string& name);
  const std::vector<std::string>& finisherNames() const { return AI_PlayerName; }
  // The multiplier of the last win marker passed.
  void SetRewardMultiply(int multiply) { Cur_Reward_Multiply = multiply; }
  int rewardMultiply() const { return Cur_Reward_Multiply; }
  // The next collect pays double (set by the video's route).
  void SetDoubleReward(bool on) { double_reward = on; }
  bool doubleReward() const { return double_reward; }
  // The slot machine's last bonus.
  void SetSlotReward(float bonus) { Slot_Reward_Val = bonus; }
  float slotReward() const { return Slot_Reward_Val; }

  // --- The last results ------------------------------------------------------------------------
  int playerRank() const { return Cur_PlayerRank; }
  // What the results' collect pays (before a doubling).
  int collectReward() const { return Ballon_Collect_RWD_Value; }
  float rewardFactorShown() const { return TEMP_REWARD_Multiply; }
  const std::vector<float>& placeRewards() const { return Win_Reward_Value; }
  // Where the character stood when the scene started: the start line it is put back on.
  eng::Vec3 startPosition() const { return character_.startLine(); }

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
  // Shows a payout on the results screen; the collect pays it.
  void ShowPayout(const Payout& pay);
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
  eng::Routine Wait_Collect_Diamond(std::int32_t unsaved, int journalId);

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
  RacePhase phase() const { return flow_.phase(); }
  // The one place the phase changes (and the flags with it); each change is a developer log line.
  void SetPhase(RacePhase next) { flow_.Set(next); }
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
  int pendingCredits() const { return credits_.pending(); }
  // Credits the store could not take (a failed write): diamonds kept in this session, and
  // whether the store's journal holds entries whose payment failed. Both are tried again every
  // kRetryFrames frames and paid once the store takes them.
  std::int64_t owedDiamonds() const { return credits_.owed(); }
  bool journalOwed() const { return credits_.journalOwed(); }
  static constexpr int kRetryFrames = RaceCredits::kRetryFrames;
  // Credits amount now, or keeps it owed when the store cannot take it yet.
  void CreditOrOwe(std::int64_t amount, diamond_ledger::Cause cause);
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
  void RegisterRewardRoutes();
  std::vector<RewardRegistration> rewardRoutes_;
  RaceScene scene_;
  RaceScreens screens_;
  GameMode mode_ = GameMode::Race;
  std::vector<eng::Material*> All_SkyBox;  // sky looks of the shown level
  bool double_reward = false;
  float Slot_Reward_Val = 0.0f;
  std::vector<float> Win_Reward_Value;  // per place after the coin upgrade
  int Cur_Reward_Multiply = 1;
  float TEMP_REWARD_Multiply = 1.0f;
  int Cur_PlayerRank = 1;
  std::vector<std::string> AI_PlayerName;  // names by finishing place
  int Ballon_Collect_RWD_Value = 1;
  RaceCharacter character_;
  eng::SequenceHandle countdown_;
  RaceCredits credits_;
};

}  // namespace game
