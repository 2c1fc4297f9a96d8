// Every key the game keeps in the settings store, in one place: each key once, with the kind it is
// always read and written with, the value it reads as when absent, and the values a sound store
// holds there. Read and write them through game/flow/saved_store.h. Settings flags use 0 for on
// and 1 for off.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace game::keys {

inline constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
inline constexpr float kFloatMax = std::numeric_limits<float>::max();

// A key of the store. T is its kind (std::int32_t, float or std::string). [min, max] is the range
// a sound value lies in: data for checks of a hand-edited or imported store; reads do not clamp.
// A key reads as its name where text is wanted (log lines, tests that edit the store by hand).
template <class T>
struct Key;

template <>
struct Key<std::int32_t> {
  const char* name;
  std::int32_t def = 0;
  std::int32_t min = kIntMin;
  std::int32_t max = kIntMax;
  constexpr operator std::string_view() const { return name; }
  constexpr operator const char*() const { return name; }
};

template <>
struct Key<float> {
  const char* name;
  float def = 0.0f;
  float min = -kFloatMax;
  float max = kFloatMax;
  constexpr operator std::string_view() const { return name; }
  constexpr operator const char*() const { return name; }
};

template <>
struct Key<std::string> {
  const char* name;
  const char* def = "";
  constexpr operator std::string_view() const { return name; }
  constexpr operator const char*() const { return name; }
};

using IntKey = Key<std::int32_t>;
using FloatKey = Key<float>;
using StringKey = Key<std::string>;

// --- Race progress ------------------------------------------------------------------------------
inline constexpr IntKey GAME_LEVEL{"GAME_LEVEL", 0, 0, 21};  // level played (0: not yet set)
inline constexpr IntKey DISPLAY_LVL_NUMBER{"DISPLAY_LVL_NUMBER", 0, 0};  // level shown, no cap
inline constexpr IntKey SELECTED_ENVIRONMENT{"SELECTED_ENVIRONMENT", 0, 0, 3};  // 1..3 cycle
inline constexpr IntKey LVL_UP_TIPS_ID{"LVL_UP_TIPS_ID", 0, 0};                 // tip index
inline constexpr IntKey SWIPE_TUTORIAL_INFO{"SWIPE_TUTORIAL_INFO", 0, 0};       // hint count
inline constexpr StringKey Player_NAME{"Player_NAME"};

// float: the time trial's best time, seconds of game time from "GO !" to the finish (0: none).
inline constexpr FloatKey TIME_TRIAL_BEST{"TIME_TRIAL_BEST", 0.0f, 0.0f};

// --- Currency -----------------------------------------------------------------------------------
inline constexpr IntKey TOTAL_DIAMOND{"TOTAL_DIAMOND", 0, 0};

// --- Ball-and-bat mode (metres) -----------------------------------------------------------------
inline constexpr IntKey NEXT_TARGET_DISTANCE{"NEXT_TARGET_DISTANCE"};  // <= 0 reset at start
inline constexpr IntKey BEST_DISTANCE{"BEST_DISTANCE", 0, 0};

// --- Settings flags (0 on, 1 off) ---------------------------------------------------------------
inline constexpr IntKey SoundOnOff{"SoundOnOff", 0, 0, 1};
inline constexpr IntKey MusicOnOff{"MusicOnOff", 0, 0, 1};
inline constexpr IntKey VibrateOnOff{"VibrateOnOff", 0, 0, 1};

// --- Prompts and ads ----------------------------------------------------------------------------
inline constexpr IntKey RATE_Dialog_Open{"RATE_Dialog_Open", 0, 0};
inline constexpr IntKey RATE_CLICK{"RATE_CLICK", 0, 0, 1};
inline constexpr IntKey RATE_CLICK_YES{"RATE_CLICK_YES", 0, 0, 1};
inline constexpr IntKey RATE_CLICK_NO{"RATE_CLICK_NO", 0, 0, 4};
inline constexpr IntKey REWARD_ADS_CALL{"REWARD_ADS_CALL", 0, 0, 6};  // request code

// --- Shop and item ownership --------------------------------------------------------------------
inline constexpr IntKey FirstTime_SHOP_DEFAULT_Value_NEW{"FirstTime_SHOP_DEFAULT_Value_NEW"};
// Item keys are "<prefix><n>_BUY", n = 1..10 (ItemBought below).
inline constexpr const char* BALL_PREFIX = "BALL_";
inline constexpr const char* BAT_PREFIX = "BAT_";
inline constexpr const char* SKIN_PREFIX = "SKIN_";
inline constexpr const char* BUY_SUFFIX = "_BUY";
inline constexpr int kItemsPerCategory = 10;
inline constexpr IntKey PLAYER_SELECTED_BAT{"PLAYER_SELECTED_BAT", 0, 0, 10};  // 1-based
inline constexpr IntKey PLAYER_SELECTED_BALL{"PLAYER_SELECTED_BALL", 0, 0, 10};
inline constexpr IntKey PLAYER_SELECTED_SKIN{"PLAYER_SELECTED_SKIN", 0, 0, 10};
inline constexpr IntKey BAT_BUY_SLOT{"BAT_BUY_SLOT", 0, 0};  // random unlocks bought
inline constexpr IntKey BALL_BUY_SLOT{"BALL_BUY_SLOT", 0, 0};
inline constexpr IntKey SKIN_BUY_SLOT{"SKIN_BUY_SLOT", 0, 0};

// "<prefix><n>_BUY" (1 when item n is owned), for n in 1..kItemsPerCategory and a prefix above;
// any other pair is a programming error.
const IntKey& ItemBought(const char* prefix, int n);

// --- Upgrades (levels are int, values float) ----------------------------------------------------
inline constexpr IntKey UPG_POWER_LVL{"UPG_POWER_LVL", 0, 0};
inline constexpr FloatKey UPG_POWER{"UPG_POWER"};
inline constexpr FloatKey UPG_POWER_MIN{"UPG_POWER_MIN"};
inline constexpr FloatKey UPG_POWER_MAX{"UPG_POWER_MAX"};
inline constexpr IntKey UPG_SPEED_LVL{"UPG_SPEED_LVL", 0, 0};
inline constexpr FloatKey UPG_SPEED{"UPG_SPEED"};
inline constexpr FloatKey UPG_SPEED_MIN{"UPG_SPEED_MIN"};
inline constexpr FloatKey UPG_SPEED_MAX{"UPG_SPEED_MAX"};
inline constexpr IntKey UPG_BOUNCE_LVL{"UPG_BOUNCE_LVL", 0, 0};
inline constexpr FloatKey UPG_BOUNCE{"UPG_BOUNCE"};
inline constexpr FloatKey UPG_BOUNCE_MIN{"UPG_BOUNCE_MIN"};
inline constexpr FloatKey UPG_BOUNCE_MAX{"UPG_BOUNCE_MAX"};
inline constexpr IntKey UPG_BALLOON_LVL{"UPG_BALLOON_LVL", 0, 0};
inline constexpr FloatKey UPG_BALLOON{"UPG_BALLOON"};
inline constexpr FloatKey UPG_BALLOON_MIN{"UPG_BALLOON_MIN"};
inline constexpr FloatKey UPG_BALLOON_MAX{"UPG_BALLOON_MAX"};
inline constexpr FloatKey UPG_BALLOON_POWER{"UPG_BALLOON_POWER"};
inline constexpr FloatKey UPG_BALLOON_POWER_MIN{"UPG_BALLOON_POWER_MIN"};
inline constexpr FloatKey UPG_BALLOON_POWER_MAX{"UPG_BALLOON_POWER_MAX"};
inline constexpr IntKey UPG_COINCOUNT_LVL{"UPG_COINCOUNT_LVL", 0, 0};
inline constexpr FloatKey UPG_COINCOUNT{"UPG_COINCOUNT"};
inline constexpr FloatKey UPG_COINCOUNT_MIN{"UPG_COINCOUNT_MIN"};
inline constexpr FloatKey UPG_COINCOUNT_MAX{"UPG_COINCOUNT_MAX"};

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
// Diamond credits shown to the player but not yet added to "TOTAL_DIAMOND" (see
// game/flow/diamond_journal.h). Settled at the next start if the game stopped before paying.
inline constexpr StringKey PENDING_DIAMOND_CREDITS{"PENDING_DIAMOND_CREDITS"};
// Frames a second the player chose for the desktop window: 30 (saves battery) or 0 (the
// display's rate, 60 where it does not say).
inline constexpr IntKey FRAME_RATE_LIMIT{"FRAME_RATE_LIMIT", 0, 0, 30};
// 1 when the race's steering stick appears under the thumb wherever it touches the lower
// screen, 0 (the default) for the fixed stick below the runner.
inline constexpr IntKey FLOATING_STICK{"FLOATING_STICK", 0, 0, 1};

// --- The whole table ----------------------------------------------------------------------------
// One entry of the table, whatever its kind.
struct Entry {
  enum class Kind : std::uint8_t { Int = 0, Float = 1, String = 2 };  // as eng::Store::Kind
  std::string name;
  Kind kind = Kind::Int;
  std::int32_t intDef = 0, intMin = kIntMin, intMax = kIntMax;
  float floatDef = 0.0f, floatMin = -kFloatMax, floatMax = kFloatMax;
  std::string stringDef;
};

// Every key above, the 30 item keys included, in the order of this file.
const std::vector<Entry>& Table();
// The entry of a key's name; nullptr for a name the game does not keep.
const Entry* Find(std::string_view name);

}  // namespace game::keys
