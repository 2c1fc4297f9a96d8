// Every key the game keeps in the settings store, in one place. Kinds are fixed per key: a key is
// always read and written with the kind noted here. Settings flags use 0 for on and 1 for off.
#pragma once

namespace game::keys {

// --- Race progress ------------------------------------------------------------------------------
inline constexpr const char* GAME_LEVEL = "GAME_LEVEL";                      // int, level played
inline constexpr const char* DISPLAY_LVL_NUMBER = "DISPLAY_LVL_NUMBER";      // int, level shown
inline constexpr const char* SELECTED_ENVIRONMENT = "SELECTED_ENVIRONMENT";  // int, 1..3 cycle
inline constexpr const char* LVL_UP_TIPS_ID = "LVL_UP_TIPS_ID";              // int, tip index
inline constexpr const char* SWIPE_TUTORIAL_INFO = "SWIPE_TUTORIAL_INFO";    // int, hint count
inline constexpr const char* Player_NAME = "Player_NAME";                    // string

// --- Currency -----------------------------------------------------------------------------------
inline constexpr const char* TOTAL_DIAMOND = "TOTAL_DIAMOND";  // int

// --- Ball-and-bat mode --------------------------------------------------------------------------
inline constexpr const char* NEXT_TARGET_DISTANCE = "NEXT_TARGET_DISTANCE";  // int, metres
inline constexpr const char* BEST_DISTANCE = "BEST_DISTANCE";                // int, metres

// --- Settings flags (0 on, 1 off) ---------------------------------------------------------------
inline constexpr const char* SoundOnOff = "SoundOnOff";      // int
inline constexpr const char* MusicOnOff = "MusicOnOff";      // int
inline constexpr const char* VibrateOnOff = "VibrateOnOff";  // int

// --- Prompts and ads ----------------------------------------------------------------------------
inline constexpr const char* RATE_Dialog_Open = "RATE_Dialog_Open";  // int
inline constexpr const char* RATE_CLICK = "RATE_CLICK";              // int
inline constexpr const char* RATE_CLICK_YES = "RATE_CLICK_YES";      // int
inline constexpr const char* RATE_CLICK_NO = "RATE_CLICK_NO";        // int
inline constexpr const char* REWARD_ADS_CALL = "REWARD_ADS_CALL";    // int, request code 0..6

// --- Shop and item ownership --------------------------------------------------------------------
inline constexpr const char* FirstTime_SHOP_DEFAULT_Value_NEW =
    "FirstTime_SHOP_DEFAULT_Value_NEW";  // int, 100 once seeded
// Item keys are "<prefix><n>_BUY", n = 1..10.
inline constexpr const char* BALL_PREFIX = "BALL_";
inline constexpr const char* BAT_PREFIX = "BAT_";
inline constexpr const char* SKIN_PREFIX = "SKIN_";
inline constexpr const char* BUY_SUFFIX = "_BUY";
inline constexpr const char* PLAYER_SELECTED_BAT = "PLAYER_SELECTED_BAT";    // int, 1-based
inline constexpr const char* PLAYER_SELECTED_BALL = "PLAYER_SELECTED_BALL";  // int, 1-based
inline constexpr const char* PLAYER_SELECTED_SKIN = "PLAYER_SELECTED_SKIN";  // int, 1-based
inline constexpr const char* BAT_BUY_SLOT = "BAT_BUY_SLOT";                  // int
inline constexpr const char* BALL_BUY_SLOT = "BALL_BUY_SLOT";                // int
inline constexpr const char* SKIN_BUY_SLOT = "SKIN_BUY_SLOT";                // int

// --- Upgrades (levels are int, values float) ----------------------------------------------------
inline constexpr const char* UPG_POWER_LVL = "UPG_POWER_LVL";
inline constexpr const char* UPG_POWER = "UPG_POWER";
inline constexpr const char* UPG_POWER_MIN = "UPG_POWER_MIN";
inline constexpr const char* UPG_POWER_MAX = "UPG_POWER_MAX";
inline constexpr const char* UPG_SPEED_LVL = "UPG_SPEED_LVL";
inline constexpr const char* UPG_SPEED = "UPG_SPEED";
inline constexpr const char* UPG_SPEED_MIN = "UPG_SPEED_MIN";
inline constexpr const char* UPG_SPEED_MAX = "UPG_SPEED_MAX";
inline constexpr const char* UPG_BOUNCE_LVL = "UPG_BOUNCE_LVL";
inline constexpr const char* UPG_BOUNCE = "UPG_BOUNCE";
inline constexpr const char* UPG_BOUNCE_MIN = "UPG_BOUNCE_MIN";
inline constexpr const char* UPG_BOUNCE_MAX = "UPG_BOUNCE_MAX";
inline constexpr const char* UPG_BALLOON_LVL = "UPG_BALLOON_LVL";
inline constexpr const char* UPG_BALLOON = "UPG_BALLOON";
inline constexpr const char* UPG_BALLOON_MIN = "UPG_BALLOON_MIN";
inline constexpr const char* UPG_BALLOON_MAX = "UPG_BALLOON_MAX";
inline constexpr const char* UPG_BALLOON_POWER = "UPG_BALLOON_POWER";
inline constexpr const char* UPG_BALLOON_POWER_MIN = "UPG_BALLOON_POWER_MIN";
inline constexpr const char* UPG_BALLOON_POWER_MAX = "UPG_BALLOON_POWER_MAX";
inline constexpr const char* UPG_COINCOUNT_LVL = "UPG_COINCOUNT_LVL";
inline constexpr const char* UPG_COINCOUNT = "UPG_COINCOUNT";
inline constexpr const char* UPG_COINCOUNT_MIN = "UPG_COINCOUNT_MIN";
inline constexpr const char* UPG_COINCOUNT_MAX = "UPG_COINCOUNT_MAX";

// The ladders of the upgrade values and levels: a stored value outside them (a hand edit of the
// store) is read as the nearest end, with one line (game/flow/stored_values.h). Levels have no top
// where the ladder has none (0 below).
struct StoredRange {
  const char* key;
  float lo, hi;
};
inline constexpr StoredRange kUpgradeValueRanges[] = {
    {UPG_POWER, 100.0f, 300.0f},     {UPG_BOUNCE, 20.0f, 50.0f},  {UPG_BALLOON, 1.0f, 1.5f},
    {UPG_BALLOON_POWER, 1.0f, 2.1f}, {UPG_COINCOUNT, 1.0f, 3.0f},
};
inline constexpr StoredRange kUpgradeLevelRanges[] = {
    {UPG_POWER_LVL, 1, 0},    {UPG_SPEED_LVL, 1, 0},      {UPG_BOUNCE_LVL, 1, 0},
    {UPG_BALLOON_LVL, 1, 25}, {UPG_COINCOUNT_LVL, 1, 25},
};

// --- Our own bookkeeping ------------------------------------------------------------------------
// string: diamond credits shown to the player but not yet added to "TOTAL_DIAMOND" (see
// game/flow/diamond_journal.h). Settled at the next start if the game stopped before paying.
inline constexpr const char* PENDING_DIAMOND_CREDITS = "PENDING_DIAMOND_CREDITS";
// int: frames a second the player chose for the desktop window: 30 (saves battery) or 0 (the
// display's rate, 60 where it does not say).
inline constexpr const char* FRAME_RATE_LIMIT = "FRAME_RATE_LIMIT";
// int: 1 when the race's steering stick appears under the thumb wherever it touches the lower
// screen, 0 (the default) for the fixed stick below the runner.
inline constexpr const char* FLOATING_STICK = "FLOATING_STICK";

}  // namespace game::keys
