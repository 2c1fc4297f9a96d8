/*
 * Times a solo run against a stored best and fills the results rows from it. Finish has to run
 * before Pay: it copies the previous best into the input before overwriting the stored one, so Pay
 * can still tell whether this run beat it.
 */
#include "game/modes/time_trial/time_trial.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/flow/flow_links.h"
#include "game/flow/saved_store.h"

namespace game {

std::string TimeTrialMode::TimeText(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
  char buf[32];
  // The cap at 99999 keeps the text well within the 32 characters of the buffer.
  std::snprintf(buf, sizeof buf, "%.2f s", static_cast<double>(std::fmin(seconds, 99999.0f)));
  return buf;
}

void TimeTrialMode::Finish(PayoutInput& in) const {
  const float best = Get(keys::TIME_TRIAL_BEST);
  in.bestSeconds = best;
  // A stored best of 0 or less counts as none, a time of 0 is not kept, and an equal time leaves
  // the best alone.
  if (in.seconds > 0.0f && (best <= 0.0f || in.seconds < best)) {
    Set(keys::TIME_TRIAL_BEST, in.seconds);
    eng::log::Info("Time trial: best time ", TimeText(in.seconds));
  }
}

Payout TimeTrialMode::Pay(const PayoutInput& in) const {
  Payout out;
  // A negative row count means one row for each place in baseByPlace.
  const size_t rows = in.rows < 0 ? in.baseByPlace.size() : static_cast<size_t>(in.rows);
  out.placeRewards.assign(in.baseByPlace.size(), 0.0f);
  out.names.assign(rows, "");
  out.values.assign(rows, "");
  out.nextLevel = in.level;
  if (rows == 0) return out;
  out.names[0] = in.playerName.empty() ? "YOU" : eng::ui::EscapeRichText(in.playerName);
  out.values[0] = TimeText(in.seconds);
  if (rows > 1) {
    // With a previous best of 40, a run of 38.5 shows "NEW BEST" and 38.50 s, while a run of 41
    // shows "BEST" and 40.00 s.
    const bool record = in.bestSeconds <= 0.0f || in.seconds < in.bestSeconds;
    out.names[1] = record ? "NEW BEST" : "BEST";
    out.values[1] = TimeText(record ? in.seconds : in.bestSeconds);
  }
  return out;
}

void TimeTrialMode::Enter() const {
  flow::StartRace(swipeHint());
}

}  // namespace game
