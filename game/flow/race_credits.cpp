#include "game/flow/race_credits.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/core/log.h"
#include "game/flow/diamond_journal.h"
#include "game/frontend/diamond_popup.h"

namespace game {

std::optional<std::int32_t> RaceCredits::SettleEarlier() {
  std::optional<std::int32_t> late = diamond_journal::Settle();
  if (!late) journalOwed_ = true;
  return late;
}

void RaceCredits::CreditOrOwe(std::int64_t amount, diamond_ledger::Cause cause) {
  if (amount == 0) return;
  if (owed_ == 0 && diamonds::Credit(amount, cause)) return;
  // Behind earlier owed credits, so they are paid in the order earned.
  owed_ = std::clamp<std::int64_t>(owed_ + amount, 0, std::numeric_limits<std::int32_t>::max());
  RetryOwed();
}

RaceCredits::Held RaceCredits::Hold(std::int32_t amount) {
  // Journal first, so the credit survives whatever happens during the wait. A credit the
  // journal cannot take is kept in this session and paid when the store takes it.
  std::optional<int> id = diamond_journal::Add(amount);
  ++pending_;
  return Held{id ? 0 : amount, id.value_or(0)};
}

void RaceCredits::Release(const Held& held) {
  --pending_;
  if (held.journalId > 0 && !diamond_journal::Pay(held.journalId)) journalOwed_ = true;
  if (held.unsaved > 0) CreditOrOwe(held.unsaved, diamond_ledger::Cause::Reward);
}

void RaceCredits::Frame() {
  if ((owed_ > 0 || journalOwed_) && --retryIn_ <= 0) {
    retryIn_ = kRetryFrames;
    RetryOwed();
  }
}

void RaceCredits::RetryOwed() {
  // Journal entries whose own wait still runs are paid by it.
  if (journalOwed_ && pending_ == 0 && diamond_journal::Settle()) {
    journalOwed_ = false;
    eng::log::Info("Diamonds owed from the store's journal are paid");
  }
  // Paid late, as a credit an earlier moment showed and could not pay.
  if (owed_ > 0 && diamonds::Credit(owed_, diamond_ledger::Cause::Settled)) {
    eng::log::Info("Paid ", owed_, " diamonds the store could not take before");
    owed_ = 0;
  }
}

}  // namespace game
