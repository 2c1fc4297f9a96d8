/*
 * Turns the compile-time key constants into one list that can be walked and searched at run time.
 * The Of overloads flatten each typed key into an Entry, while the item keys, whose names are
 * composed in code, come from a single static object that ItemBought and Table share. Table is
 * built on its first call and Find searches it by name. The list inside Table is kept by hand: a
 * key constant left out of it still works with Get and Set, but Find returns nullptr for it.
 */
#include "game/flow/saved_keys.h"

#include <array>
#include <cassert>
#include <cstring>

namespace game::keys {

namespace {

// Fills only the int fields; the float and string ones keep Entry's defaults, so a reader must
// look at kind first.
Entry Of(const IntKey& k) {
  Entry e;
  e.name = k.name;
  e.kind = Entry::Kind::Int;
  e.intDef = k.def;
  e.intMin = k.min;
  e.intMax = k.max;
  return e;
}

Entry Of(const FloatKey& k) {
  Entry e;
  e.name = k.name;
  e.kind = Entry::Kind::Float;
  e.floatDef = k.def;
  e.floatMin = k.min;
  e.floatMax = k.max;
  return e;
}

Entry Of(const StringKey& k) {
  Entry e;
  e.name = k.name;
  e.kind = Entry::Kind::String;
  e.stringDef = k.def;
  return e;
}

constexpr const char* kPrefixes[] = {BALL_PREFIX, BAT_PREFIX, SKIN_PREFIX};

// The item keys' names and keys, made once: names live as long as the program.
struct Items {
  // Each key holds a c_str() pointer into this array, so a string must not change once its key is
  // made, and a copied Items would still point into the original.
  std::array<std::string, 3 * kItemsPerCategory> names;
  std::array<IntKey, 3 * kItemsPerCategory> keys;
  Items() {
    for (int p = 0; p < 3; ++p) {
      for (int n = 1; n <= kItemsPerCategory; ++n) {
        // Zero-based slot, grouped by prefix: "BAT_3_BUY" has p = 1 and n = 3, so it lands at 1 *
        // 10 + 3 - 1 = 12.
        const size_t i = static_cast<size_t>(p * kItemsPerCategory + n - 1);
        names[i] = std::string(kPrefixes[p]) + std::to_string(n) + BUY_SUFFIX;
        keys[i] = IntKey{names[i].c_str(), 0, 0, 1};
      }
    }
  }
};

const Items& TheItems() {
  static const Items items;
  return items;
}

}  // namespace

const IntKey& ItemBought(const char* prefix, int n) {
  int p = 0;
  while (p < 3 && std::strcmp(kPrefixes[p], prefix) != 0) ++p;
  // Where asserts are compiled out, the two lines below keep the index inside the array: an
  // unknown prefix falls back to the first one, and n = 12 becomes 10.
  assert(p < 3 && n >= 1 && n <= kItemsPerCategory && "no such item key");
  if (p == 3) p = 0;
  n = n < 1 ? 1 : (n > kItemsPerCategory ? kItemsPerCategory : n);
  return TheItems().keys[static_cast<size_t>(p * kItemsPerCategory + n - 1)];
}

const std::vector<Entry>& Table() {
  static const std::vector<Entry> table = [] {
    std::vector<Entry> t = {
        Of(GAME_LEVEL),
        Of(DISPLAY_LVL_NUMBER),
        Of(SELECTED_ENVIRONMENT),
        Of(LVL_UP_TIPS_ID),
        Of(SWIPE_TUTORIAL_INFO),
        Of(Player_NAME),
        Of(TIME_TRIAL_BEST),
        Of(TOTAL_DIAMOND),
        Of(NEXT_TARGET_DISTANCE),
        Of(BEST_DISTANCE),
        Of(SoundOnOff),
        Of(MusicOnOff),
        Of(VibrateOnOff),
        Of(RATE_Dialog_Open),
        Of(RATE_CLICK),
        Of(RATE_CLICK_YES),
        Of(RATE_CLICK_NO),
        Of(REWARD_ADS_CALL),
        Of(FirstTime_SHOP_DEFAULT_Value_NEW),
        Of(PLAYER_SELECTED_BAT),
        Of(PLAYER_SELECTED_BALL),
        Of(PLAYER_SELECTED_SKIN),
        Of(BAT_BUY_SLOT),
        Of(BALL_BUY_SLOT),
        Of(SKIN_BUY_SLOT),
        Of(UPG_POWER_LVL),
        Of(UPG_POWER),
        Of(UPG_POWER_MIN),
        Of(UPG_POWER_MAX),
        Of(UPG_SPEED_LVL),
        Of(UPG_SPEED),
        Of(UPG_SPEED_MIN),
        Of(UPG_SPEED_MAX),
        Of(UPG_BOUNCE_LVL),
        Of(UPG_BOUNCE),
        Of(UPG_BOUNCE_MIN),
        Of(UPG_BOUNCE_MAX),
        Of(UPG_BALLOON_LVL),
        Of(UPG_BALLOON),
        Of(UPG_BALLOON_MIN),
        Of(UPG_BALLOON_MAX),
        Of(UPG_BALLOON_POWER),
        Of(UPG_BALLOON_POWER_MIN),
        Of(UPG_BALLOON_POWER_MAX),
        Of(UPG_COINCOUNT_LVL),
        Of(UPG_COINCOUNT),
        Of(UPG_COINCOUNT_MIN),
        Of(UPG_COINCOUNT_MAX),
        Of(PENDING_DIAMOND_CREDITS),
        Of(FRAME_RATE_LIMIT),
        Of(FLOATING_STICK),
    };
    for (const IntKey& k : TheItems().keys) t.push_back(Of(k));
    return t;
  }();
  return table;
}

const Entry* Find(std::string_view name) {
  // A linear scan; the pointer it yields stays valid because the table is never changed after it
  // is built.
  for (const Entry& e : Table()) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

}  // namespace game::keys
