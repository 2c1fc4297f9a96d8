// What a finished race pays, as a pure function of the race's outcome: the results table's rows,
// the player's diamonds and the level that comes next. The results screen shows it and the
// collect pays it; tests call it with a table of cases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct PayoutInput {
  int place = 1;                          // the player's finishing place, 1-based
  int level = 1;                          // "GAME_LEVEL" before the win
  int levelCount = 21;                    // level environments of the scene
  int multiply = 1;                       // the last win marker's multiplier (Cur_Reward_Multiply)
  float coinUpgrade = 1.0f;               // "UPG_COINCOUNT"
  std::vector<float> baseByPlace;         // base reward per place (Win_Reward_Value_Default)
  int rows = -1;                          // rows of the results table; -1: one per base reward
  std::vector<std::string> namesByPlace;  // opponents' names by finishing place
  std::string playerName;                 // "Player_NAME"; "" shows "YOU"
  float seconds = 0.0f;                   // the race's time from "GO !" to the finish
  float bestSeconds = 0.0f;               // the best time kept before this race (0: none)
};

struct Payout {
  std::vector<float> placeRewards;  // per place after the coin upgrade (Win_Reward_Value)
  std::vector<std::string> names;   // results table: one per row
  std::vector<std::string> values;  // results table: one per row
  int playerRow = 0;                // the row that shows the player, 0-based
  float factor = 1.0f;              // the win marker's factor (TEMP_REWARD_Multiply)
  std::int32_t diamonds = 0;        // what the collect pays (Ballon_Collect_RWD_Value)
  bool advancesLevel = false;       // whether "GAME_LEVEL" moves to nextLevel
  int nextLevel = 1;
  // What the collect pays, doubled after the video or not.
  std::int64_t Paid(bool doubled) const { return doubled ? 2 * std::int64_t{diamonds} : diamonds; }
};

// The race's payout: each place's base times the coin upgrade plus 50 a level in the table; the
// player's row pays that times the win marker's factor (truncated), and the level advances. A row
// without a base reward shows 50 a level; a place outside the table is shown in the nearest row.
Payout RacePayout(const PayoutInput& in);

// The reward factor of a win-marker multiplier: 1 below 2, else 1 + (m - 1) / 5.
float WinMarkerFactor(int multiply);
// The level stored after a win at `level` with `levelCount` environments.
int LevelAfterWin(int level, int levelCount);
// The nearest whole number of diamonds, as the results table shows it ("0" for a non-finite one).
std::string Rounded(float v);
// Diamonds truncated towards zero into an int, saturating; NaN gives 0.
std::int32_t Truncated(double v);

}  // namespace game
