// Stored counters that only count up (levels shown, hints shown, reward moments). A hand-edited
// store can hold the largest value already; the counter then stays there instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>

namespace game {

inline std::int32_t CountUp(std::int32_t v) {
  return v < std::numeric_limits<std::int32_t>::max() ? v + 1 : v;
}

}  // namespace game
