// The typed calls through which the game reads and writes the settings store: each takes a key of
// game/flow/saved_keys.h, so a key is always used with its own kind and its own default.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/storage/store.h"
#include "game/flow/saved_keys.h"

namespace game {

inline std::int32_t Get(const keys::IntKey& k) {
  return eng::store().GetInt(k.name, k.def);
}
inline float Get(const keys::FloatKey& k) {
  return eng::store().GetFloat(k.name, k.def);
}
inline std::string Get(const keys::StringKey& k) {
  return eng::store().GetString(k.name, k.def);
}

inline void Set(const keys::IntKey& k, std::int32_t v) {
  eng::store().SetInt(k.name, v);
}
inline void Set(const keys::FloatKey& k, float v) {
  eng::store().SetFloat(k.name, v);
}
inline void Set(const keys::StringKey& k, std::string_view v) {
  eng::store().SetString(k.name, v);
}

// A batch of writes committed together (SetAll): after a kill the store holds all or none.
using Changes = std::vector<eng::Store::Change>;

inline eng::Store::Change Change(const keys::IntKey& k, std::int32_t v) {
  return {k.name, v};
}
inline eng::Store::Change Change(const keys::FloatKey& k, float v) {
  return {k.name, v};
}
inline eng::Store::Change Change(const keys::StringKey& k, std::string v) {
  return {k.name, std::move(v)};
}

// Writes one change made by Change() on its own, as the matching Set would.
inline void Apply(const eng::Store::Change& c) {
  eng::Store& s = eng::store();
  if (const std::int32_t* i = std::get_if<std::int32_t>(&c.value)) {
    s.SetInt(c.key, *i);
  } else if (const float* f = std::get_if<float>(&c.value)) {
    s.SetFloat(c.key, *f);
  } else {
    s.SetString(c.key, std::get<std::string>(c.value));
  }
}

// Commits every change at once; false (logged by the store) when the batch was refused.
inline bool SetAll(const Changes& changes) {
  return eng::store().SetAll(changes);
}

}  // namespace game
