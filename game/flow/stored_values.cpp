/*
 * Reads upgrade numbers through the typed Get, looks up the key's range and returns the value
 * moved to the nearest end when it lies outside. The correction is never written back, so the
 * store keeps the odd value and each read corrects it again.
 */
#include "game/flow/stored_values.h"

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "game/flow/saved_store.h"

namespace game::stored {

namespace {

template <typename Range, size_t N>
const keys::StoredRange* Find(const Range (&table)[N], const char* key) {
  for (const keys::StoredRange& r : table) {
    if (std::strcmp(r.key, key) == 0) return &r;
  }
  return nullptr;
}

// One line per key and stored value: a value read every frame is not said every frame.
void Say(const char* key, const std::string& stored, const std::string& used) {
  static std::set<std::string> said;
  if (!said.insert(std::string(key) + "=" + stored).second) return;
  eng::log::Warning("Store: ", key, " holds ", stored, ", outside its ladder; ", used,
                    " is used instead");
}

}  // namespace

float UpgradeValue(const keys::FloatKey& key) {
  const float v = Get(key);
  const keys::StoredRange* r = Find(keys::kUpgradeValueRanges, key.name);
  // An absent key must leave here: UPG_POWER's default 0 would otherwise be raised to 100.
  if (!r || !eng::store().HasKey(key.name)) return v;
  float used = v;
  // NaN fails both comparisons, so it needs its own test; either infinity also reads as the low
  // end.
  if (!std::isfinite(v) || v < r->lo) {
    used = r->lo;
  } else if (v > r->hi) {
    used = r->hi;
  }
  if (used != v) Say(key.name, std::to_string(v), std::to_string(used));
  return used;
}

std::int32_t UpgradeLevel(const keys::IntKey& key) {
  const std::int32_t v = Get(key);
  const keys::StoredRange* r = Find(keys::kUpgradeLevelRanges, key.name);
  if (!r || !eng::store().HasKey(key.name)) return v;
  std::int32_t used = v;
  if (v < static_cast<std::int32_t>(r->lo)) {
    // A hi of 0 means no top: a stored 40 stays 40 for UPG_POWER_LVL but reads as 25 for
    // UPG_BALLOON_LVL.
    used = static_cast<std::int32_t>(r->lo);
  } else if (r->hi > 0 && v > static_cast<std::int32_t>(r->hi)) {
    used = static_cast<std::int32_t>(r->hi);
  }
  if (used != v) Say(key.name, std::to_string(v), std::to_string(used));
  return used;
}

}  // namespace game::stored
