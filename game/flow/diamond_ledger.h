// Why the diamond balance changed: every write of "TOTAL_DIAMOND" names its cause here, so that a
// check watching the store (the explorer's invariants, tests) can tell a named change from one
// nothing accounts for. Only the latest changes are kept; the game itself never reads them.
#pragma once

#include <cstdint>
#include <vector>

namespace game::diamond_ledger {

enum class Cause {
  FirstRun,  // the shop's first-run seeding
  Reward,    // a race's or a throw's reward, paid at once or after its pop-up
  Bonus,     // the slot machine's extra
  Video,     // a rewarded video's diamonds
  Purchase,  // a shop unlock
  Upgrade,   // an upgrade level
  Settled,   // a credit an earlier session showed but did not pay
  Import,    // a save file the player imported
};

struct Change {
  Cause cause;
  std::int64_t amount;  // the balance after minus the balance before
};

// Changes beyond this many not yet taken drop the oldest (nothing takes them in a plain run).
inline constexpr std::size_t kKept = 256;

// Records a change the game has just written to the store; a zero change is not recorded.
void Record(Cause cause, std::int64_t amount);
// The changes recorded since the last call, oldest first; empties the record.
std::vector<Change> Take();
// How many changes were dropped unread since the last Take.
std::size_t Dropped();
// "reward", "purchase", ...
const char* Name(Cause cause);

}  // namespace game::diamond_ledger
