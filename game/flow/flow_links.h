// The few calls the race actors, the character controller's links, the shop and the ball mode make
// into the race controller, so that none of them needs the controller's header. Each call skips (a
// read gives the value it has with no race: not started, not won, no reward) when there is no race
// controller, so those parts also run in scenes without one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/race_phase.h"

namespace eng {
class GameObject;
}

namespace game {
class ScoreBoard;
enum class GameMode : std::uint8_t;
}  // namespace game

namespace game::flow {

// --- Modes (game/modes/game_mode.h) --------------------------------------------------------------
// The mode that runs, or whose home screen shows; the race without a race controller.
GameMode CurrentMode();
// Makes `mode` the current one; the opponents go off for a mode without them and come back
// (from scratch) for one with them.
void SetMode(GameMode mode);
// The race's start from the home screen: the race screen instead of the home screen, the
// countdown, and the steering hint for the first few races when `hint`.
void StartRace(bool hint);

// --- Race actors and the character controller ---------------------------------------------------
// The race phase; Home without a race controller.
RacePhase Phase();
bool RaceStarted();    // IS_gameStart
bool GameWon();        // IS_gameWin
bool ResultDecided();  // IS_WIN_Dialog
// A race controller is present.
bool Present();
// The player reached a win marker or the end of the path.
void ReachedWin();
// The player entered the auto-restart volume after a win (the reset follows).
void LeftWin();
// The finish runs (a win marker without gas or not in first place, or the final line).
void DecideResult();
// The win marker's reward multiplier (Cur_Reward_Multiply).
void SetRewardMultiply(int multiply);
// Shows the level's bonus objects after the win marker.
void ShowExtraRewards();
void LevelComplete();
void LevelFailed();
void ResetPlayer();
// The opponent name pool (empty without a race controller).
const std::vector<std::string>& OpponentNamePool();
// Rows of the results table's name column; -1 without a race controller.
int FinisherRows();
// Writes an opponent's name into its finishing place's row (skipped outside the table).
void SetFinisherName(std::size_t row, const std::string& name);

// --- Ball mode's score board ----------------------------------------------------------------
// The score board beside the race controller; nullptr without one.
ScoreBoard* BallScoreBoard();
// The layer that swallows taps once the ball mode's aim is frozen (Touch_Stop_BG).
void ShowTouchStop(bool on);
// The in-play "+val" pop-up; the diamonds are credited at once.
void InPlayDiamonds(int val);
// Hides the in-play "+N" pop-up.
void HideInPlayDiamonds();
// Shows the results screen.
void ShowResultsScreen();
// Hides the results and in-race screens, shows the home screen.
void ShowHomeScreen();
// Hides the home and the in-race screens (a mode with screens of its own starts).
void HideHomeAndRaceScreens();
// Makes `popup` the in-play "+N" pop-up; returns the one it replaces.
eng::GameObject* UseInPlayPopup(eng::GameObject* popup);
// Whether the slot machine's dialog shows.
bool BonusSpinShown();
// A "+val" pop-up on the home screen; the diamonds are credited 1.2 s later.
void CollectOnHomeScreen(float val);
// Whether the next collect pays double; reading it clears it.
bool TakeDoubleReward();
// The slot machine's last bonus.
float SlotReward();
// An interstitial, when the ad manager is present.
void ShowInterstitial();
// The rate-prompt rule.
void RatePrompt();
// The level-up effect.
void PlayCelebration();

// --- Shop's slot machine ----------------------------------------------------------------------
void SetSlotReward(float bonus);
// The bonus request is stored for the video about to be shown; false with no race controller.
bool RequestBonusSpin();
// Opens the slot machine after its video.
void OpenBonusSpin();

}  // namespace game::flow
