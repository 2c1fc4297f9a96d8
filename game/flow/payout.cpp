/*
 * Computes a finished race's results table, diamonds and next level from its inputs alone.
 * RacePayout combines the small helpers, which playArea also uses by themselves. Nothing is stored
 * or paid here; the only side effect is a log line.
 */
#include "game/flow/payout.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/ui/text.h"

namespace game {

std::string Rounded(float v) {
  // llround has no defined result for infinity or NaN, hence the early "0". Halves round away from
  // zero: 2.5 gives "3".
  if (!std::isfinite(v)) return "0";
  return std::to_string(static_cast<long long>(std::llround(v)));
}

std::int32_t Truncated(double v) {
  if (std::isnan(v)) return 0;
  // The limits are tested before the cast, because casting a double outside the int range is
  // undefined.
  if (v >= std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (v <= std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

float WinMarkerFactor(int multiply) {
  // A multiplier of 3 gives 1.4 and 6 gives 2.
  if (multiply < 2) return 1.0f;
  return 1.0f + static_cast<float>(multiply - 1) / 5.0f;
}

int LevelAfterWin(int level, int levelCount) {
  // After the last level play goes on at 21. With only ten levels, 21 is out of range and
  // playArea::WrapLevel brings it back to 1.
  return level < levelCount ? level + 1 : 21;
}

Payout RacePayout(const PayoutInput& in) {
  Payout out;
  const size_t slots = in.baseByPlace.size();
  const size_t P = in.rows < 0 ? slots : static_cast<size_t>(in.rows);
  out.placeRewards.resize(slots);
  for (size_t i = 0; i < slots; ++i) out.placeRewards[i] = in.baseByPlace[i] * in.coinUpgrade;
  out.advancesLevel = true;
  out.nextLevel = LevelAfterWin(in.level, in.levelCount);

  const float B = 50.0f * static_cast<float>(in.level);
  auto reward = [&](size_t i) { return i < slots ? out.placeRewards[i] : 0.0f; };
  out.names.resize(P);
  out.values.resize(P);
  for (size_t i = 0; i < P; ++i) {
    out.names[i] = i < in.namesByPlace.size() ? in.namesByPlace[i] : "";
    out.values[i] = Rounded(reward(i) + B);
  }

  int r = in.place - 1;
  // A place of 0 goes to the first row; place 9 in a table of 4 goes to the last.
  if (P > 0 && (r < 0 || r >= static_cast<int>(P))) {
    const int fixed = r < 0 ? 0 : static_cast<int>(P) - 1;
    eng::log::Warning("Player place ", in.place, " is outside the results table of ", P,
                      " rows; shown as place ", fixed + 1);
    r = fixed;
  } else if (P == 0) {
    r = 0;
  }
  out.playerRow = r;
  out.factor = WinMarkerFactor(in.multiply);
  // The factor applies to the place reward, not to the level part. Base 100, upgrade 1.5, level 3
  // and multiplier 6 give 150 * 2 + 150 = 450, while an opponent in that row would show 300.
  out.diamonds =
      Truncated(static_cast<double>(B) +
                static_cast<double>(Truncated(reward(static_cast<size_t>(r)) * out.factor)));
  if (static_cast<size_t>(r) < P) {
    // Replaces the name gathered for this place. The typed name is escaped so that markup in it
    // shows as plain text.
    out.names[static_cast<size_t>(r)] =
        in.playerName.empty() ? "YOU" : eng::ui::EscapeRichText(in.playerName);
    out.values[static_cast<size_t>(r)] = std::to_string(out.diamonds);
  }
  return out;
}

}  // namespace game
