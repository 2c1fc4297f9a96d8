// Upgrade values and levels read from the store within their ladders (the ranges in
// game/flow/saved_keys.h). A hand-edited store may hold a power of 5000 or -100, which would send
// the ball out of its field; such a value is read as the nearest end of its ladder and said once
// in one line. A key never written reads as before (its default), so an unseeded store behaves
// as it always did.
#pragma once

#include <cstdint>

#include "game/flow/saved_keys.h"

namespace game::stored {

// The float upgrade value of key (UPG_POWER, ...), clamped into its ladder. Keys without a
// ladder read as stored.
float UpgradeValue(const keys::FloatKey& key);
// The upgrade level of key (UPG_POWER_LVL, ...), at least 1 and at most its last level.
std::int32_t UpgradeLevel(const keys::IntKey& key);

}  // namespace game::stored
