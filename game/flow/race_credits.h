// The diamonds a race credits. A credit is paid at once, or journaled while its "+N" pop-up
// shows and paid when the pop-up's wait ends; what the store cannot take (a failed write) is kept
// owed in this session and tried again every kRetryFrames frames, in the order earned.
#pragma once

#include <cstdint>
#include <optional>

#include "game/flow/diamond_ledger.h"

namespace game {

class RaceCredits {
 public:
  static constexpr int kRetryFrames = 60;

  // A credit held over a wait: its journal entry, or the amount the journal could not keep.
  struct Held {
    std::int32_t unsaved = 0;
    int journalId = 0;
  };

  // Pays what an earlier session journaled and did not pay; returns what it paid, nothing when
  // the store could not (then it is tried again while the session runs).
  std::optional<std::int32_t> SettleEarlier();
  // Credits `amount` now, or keeps it owed when the store cannot take it yet.
  void CreditOrOwe(std::int64_t amount, diamond_ledger::Cause cause);
  // Journals `amount` for a wait; Release pays it when the wait ends.
  Held Hold(std::int32_t amount);
  void Release(const Held& held);
  // Once a frame: tries again what is owed, every kRetryFrames frames.
  void Frame();

  // Credits held over a wait that has not ended.
  int pending() const { return pending_; }
  // Diamonds kept owed in this session, and whether the journal holds entries whose payment
  // failed.
  std::int64_t owed() const { return owed_; }
  bool journalOwed() const { return journalOwed_; }

 private:
  void RetryOwed();
  int pending_ = 0;
  std::int64_t owed_ = 0;
  bool journalOwed_ = false;
  int retryIn_ = 0;  // frames to the next retry while something is owed
};

}  // namespace game
