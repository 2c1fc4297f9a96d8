/*
 * Holds a bounded in-memory queue of balance changes. Record appends to it, and Take hands over
 * the contents and starts afresh. Nothing here touches the store, so callers write the balance
 * themselves.
 */
#include "game/flow/diamond_ledger.h"

#include <deque>

namespace game::diamond_ledger {

namespace {
struct Record_ {
  std::deque<Change> changes;
  std::size_t dropped = 0;
};
Record_& Book() {
  static Record_ book;
  return book;
}
}  // namespace

void Record(Cause cause, std::int64_t amount) {
  if (amount == 0) return;
  Record_& b = Book();
  // Makes room before adding: at 256 entries the oldest goes, dropped rises by one and the size
  // stays 256.
  if (b.changes.size() >= kKept) {
    b.changes.pop_front();
    ++b.dropped;
  }
  b.changes.push_back({cause, amount});
}

std::vector<Change> Take() {
  Record_& b = Book();
  std::vector<Change> out(b.changes.begin(), b.changes.end());
  b.changes.clear();
  // Also clears the drop count, so Dropped has to be read before Take.
  b.dropped = 0;
  return out;
}

std::size_t Dropped() {
  return Book().dropped;
}

const char* Name(Cause cause) {
  switch (cause) {
    case Cause::FirstRun:
      return "first run";
    case Cause::Reward:
      return "reward";
    case Cause::Bonus:
      return "bonus";
    case Cause::Video:
      return "video";
    case Cause::Purchase:
      return "purchase";
    case Cause::Upgrade:
      return "upgrade";
    case Cause::Settled:
      return "settled";
    case Cause::Import:
      return "import";
  }
  return "?";
}

}  // namespace game::diamond_ledger
