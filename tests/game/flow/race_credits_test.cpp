// The race's diamond credits on their own, over a store whose disk fills for a while: what the
// store cannot take is kept owed and paid exactly once, at the first retry after writes work
// again, in the order earned.
#include "game/flow/race_credits.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "engine/storage/write_faults.h"
#include "game/flow/saved_keys.h"
#include "support/scratch_path.h"

namespace {

namespace faults = eng::write_faults;
namespace keys = game::keys;
using game::RaceCredits;
using Cause = game::diamond_ledger::Cause;

struct CreditStore {
  testrun::ScratchDir dir{"br_race_credits"};
  eng::ScopedStore store;
  CreditStore() : store(Open(dir)) {
    eng::log::SetSink([](eng::log::Level, std::string_view) {});
  }
  ~CreditStore() {
    faults::SetDiskFull(false);
    eng::log::SetSink({});
  }
  static std::unique_ptr<eng::Store> Open(const testrun::ScratchDir& d) {
    faults::Install();
    return eng::Store::Open(eng::StoreFileIn(d.path()));
  }
  int Diamonds() { return store.get().GetInt(keys::TOTAL_DIAMOND); }
};

// Retries run on the first frame something is owed and every kRetryFrames frames after.
TEST(RaceCreditsTest, OwedCreditsArePaidAtTheFirstRetryAfterWritesWorkAgain) {
  const struct {
    int fullForFrames;  // frames the disk stays full after the credit
    int paidAtFrame;    // the frame (1-based) whose retry pays it
  } cases[] = {{0, 1}, {1, 61}, {60, 61}, {61, 121}, {150, 181}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fullForFrames);
    CreditStore s;
    RaceCredits credits;
    faults::SetDiskFull(true);
    credits.CreditOrOwe(40, Cause::Reward);
    EXPECT_EQ(credits.owed(), 40);
    int paidAt = 0;
    for (int frame = 1; frame <= 200 && paidAt == 0; ++frame) {
      if (frame == c.fullForFrames + 1) faults::SetDiskFull(false);
      credits.Frame();
      if (credits.owed() == 0) paidAt = frame;
    }
    EXPECT_EQ(paidAt, c.paidAtFrame);
    EXPECT_EQ(s.Diamonds(), 40);
    for (int frame = 0; frame < 200; ++frame) credits.Frame();
    EXPECT_EQ(s.Diamonds(), 40) << "paid twice";
  }
}

// A credit earned while an earlier one is owed waits behind it, even when the store would take
// it: both are paid together at the next retry.
TEST(RaceCreditsTest, ALaterCreditWaitsBehindAnOwedOne) {
  CreditStore s;
  RaceCredits credits;
  faults::SetDiskFull(true);
  credits.CreditOrOwe(40, Cause::Reward);
  credits.Frame();  // the first retry, still full
  faults::SetDiskFull(false);
  credits.CreditOrOwe(2, Cause::Reward);
  EXPECT_EQ(credits.owed(), 0) << "an owed credit goes with the next one the store takes";
  EXPECT_EQ(s.Diamonds(), 42);
}

// A held credit is journaled while its wait runs and paid at its release; one the journal could
// not keep is paid from memory at its release instead.
TEST(RaceCreditsTest, AHeldCreditIsPaidOnceAtItsRelease) {
  for (bool fullAtHold : {false, true}) {
    SCOPED_TRACE(fullAtHold);
    CreditStore s;
    RaceCredits credits;
    faults::SetDiskFull(fullAtHold);
    const RaceCredits::Held held = credits.Hold(310);
    faults::SetDiskFull(false);
    EXPECT_EQ(credits.pending(), 1);
    EXPECT_EQ(held.unsaved, fullAtHold ? 310 : 0);
    EXPECT_EQ(held.journalId > 0, !fullAtHold);
    EXPECT_EQ(s.Diamonds(), 0);
    credits.Release(held);
    EXPECT_EQ(credits.pending(), 0);
    EXPECT_EQ(s.Diamonds(), 310);
    EXPECT_EQ(s.store.get().GetString(keys::PENDING_DIAMOND_CREDITS), "");
    EXPECT_FALSE(credits.journalOwed());
  }
}

}  // namespace
