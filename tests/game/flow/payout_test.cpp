// The race's payout as a pure function: the results table, the player's diamonds, the level that
// follows; and the time trial's, which pays nothing and keeps the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/store.h"
#include "game/flow/payout.h"
#include "game/flow/saved_store.h"
#include "game/modes/game_mode.h"
#include "game/modes/time_trial/time_trial.h"

namespace {

using game::Payout;
using game::PayoutInput;

// Fills in a four-place race; coin upgrade 1 leaves the base pay as it is. Fields not set here,
// such as the player's name, the times and the row count, keep their PayoutInput defaults, so a
// test that needs them sets them on the returned copy.
PayoutInput Input(int place, int level, int multiply, float coin = 1.0f) {
  PayoutInput in;
  in.place = place;
  in.level = level;
  in.multiply = multiply;
  in.coinUpgrade = coin;
  in.baseByPlace = {100, 60, 40, 20};
  in.namesByPlace = {"Ann", "Bob", "Cy", "Di"};
  return in;
}

// The expected values follow base x coin upgrade + 50 x level for a row, and the player's base is
// also scaled by the factor 1 + 0.2 x (marker - 1), with marker 0 counting as 1. For "coin
// upgrade", place 3 on level 2 gives 40 x 2 + 100 = 180.
TEST(RacePayoutTest, PaysByPlaceLevelMarkerAndCoinUpgrade) {
  struct Case {
    const char* what;
    PayoutInput in;
    std::int32_t diamonds;
    float factor;
    int nextLevel;
    std::vector<std::string> values;  // the results table's reward column
  };
  PayoutInput fractional = Input(1, 1, 2);
  fractional.baseByPlace = {35.5f, 10, 10, 10};
  // Place 4 in a table of two rows is paid as place 2: 60 + 2 x 50 = 160, the value its last row
  // shows.
  PayoutInput twoRows = Input(4, 2, 1);
  twoRows.rows = 2;
  const Case cases[] = {
      // L = 3, marker 4: rows 2..4 show base + 150, the player 150 + 100 x 1.6.
      {"worked example", Input(1, 3, 4), 310, 1.6f, 4, {"310", "210", "190", "170"}},
      {"marker 1", Input(2, 1, 1), 110, 1.0f, 2, {"150", "110", "90", "70"}},
      {"marker 0", Input(2, 1, 0), 110, 1.0f, 2, {"150", "110", "90", "70"}},
      {"marker 10", Input(1, 1, 10), 330, 2.8f, 2, {"330", "110", "90", "70"}},
      // 35.5 x 1.2 = 42.6: truncated in the pay, rounded in the other rows.
      {"truncated", fractional, 92, 1.2f, 2, {"92", "60", "60", "60"}},
      {"coin upgrade", Input(3, 2, 1, 2.0f), 180, 1.0f, 3, {"300", "220", "180", "140"}},
      // The last level wraps to 21; a place outside the table is shown in its last row.
      {"last level", Input(1, 21, 1), 1150, 1.0f, 21, {"1150", "1110", "1090", "1070"}},
      {"place 9", Input(9, 1, 1), 70, 1.0f, 2, {"150", "110", "90", "70"}},
      {"place 0", Input(0, 1, 1), 150, 1.0f, 2, {"150", "110", "90", "70"}},
      {"two rows", twoRows, 160, 1.0f, 3, {"200", "160"}},
  };
  for (const Case& c : cases) {
    const Payout p = game::RacePayout(c.in);
    EXPECT_EQ(p.diamonds, c.diamonds) << c.what;
    EXPECT_FLOAT_EQ(p.factor, c.factor) << c.what;
    // The flag is expected on the last level too, where nextLevel stays at 21.
    EXPECT_TRUE(p.advancesLevel) << c.what;
    EXPECT_EQ(p.nextLevel, c.nextLevel) << c.what;
    EXPECT_EQ(p.values, c.values) << c.what;
    // The doubled pay is computed in 64 bits, so the expected value cannot overflow whatever
    // 32-bit amount a case holds.
    EXPECT_EQ(p.Paid(true), 2 * std::int64_t{c.diamonds}) << c.what;
    EXPECT_EQ(p.Paid(false), c.diamonds) << c.what;
  }
}

TEST(RacePayoutTest, ThePlayersRowShowsTheirNameOrYou) {
  PayoutInput in = Input(2, 1, 1);
  Payout p = game::RacePayout(in);
  // Rows count from 0 and places from 1, so place 2 is row 1.
  EXPECT_EQ(p.playerRow, 1);
  EXPECT_EQ(p.names, (std::vector<std::string>{"Ann", "YOU", "Cy", "Di"}));
  in.playerName = "<b>Zed</b>";
  p = game::RacePayout(in);
  // Only the outcome is fixed: the raw tagged text must not come through, yet the readable part
  // must survive. How the tags are neutralised is left open.
  EXPECT_NE(p.names[1], in.playerName) << "tags in a name are shown, not applied";
  EXPECT_NE(p.names[1].find("Zed"), std::string::npos);
  // Two names remain for four places, so row 3 has no entry to read and must still exist as an
  // empty string.
  in.namesByPlace.resize(2);
  p = game::RacePayout(in);
  EXPECT_EQ(p.names[3], "") << "a place with no name shows empty";
}

TEST(TimeTrialPayoutTest, PaysNothingKeepsTheLevelAndShowsTheTime) {
  const game::Mode& trial = game::ModeOf(game::GameMode::TimeTrial);
  struct Case {
    float seconds, best;
    const char* bestLabel;
    const char* bestValue;
  };
  // A best of 0 means no time is stored yet. Otherwise the lower time wins: 41.257 beats 50 and
  // fills both rows, while against 30.5 the second row shows the old best. Times are rounded to
  // two decimals.
  const Case cases[] = {
      {41.257f, 0.0f, "NEW BEST", "41.26 s"},
      {41.257f, 50.0f, "NEW BEST", "41.26 s"},
      {41.257f, 30.5f, "BEST", "30.50 s"},
  };
  for (const Case& c : cases) {
    // First place, marker 10 and coin upgrade 3 would each raise a race's pay, so the zeros below
    // show that none of them reaches the time trial.
    PayoutInput in = Input(1, 7, 10, 3.0f);
    in.seconds = c.seconds;
    in.bestSeconds = c.best;
    const Payout p = trial.Pay(in);
    EXPECT_EQ(p.diamonds, 0);
    EXPECT_EQ(p.Paid(true), 0);
    EXPECT_FALSE(p.advancesLevel);
    EXPECT_EQ(p.nextLevel, 7);
    // Stops the test on a wrong size, since the checks below index the rows directly.
    ASSERT_EQ(p.values.size(), 4u);
    EXPECT_EQ(p.names[0], "YOU");
    EXPECT_EQ(p.values[0], "41.26 s");
    EXPECT_EQ(p.names[1], c.bestLabel);
    EXPECT_EQ(p.values[1], c.bestValue);
    EXPECT_EQ(p.names[2], "") << "no opponents: the other rows stay empty";
  }
}

TEST(TimeTrialPayoutTest, FinishKeepsOnlyABetterTime) {
  const game::Mode& trial = game::ModeOf(game::GameMode::TimeTrial);
  struct Case {
    float stored, seconds, kept;
  };
  const Case cases[] = {
      {0.0f, 42.0f, 42.0f},   // the first time is the best
      {50.0f, 42.0f, 42.0f},  // faster
      {30.0f, 42.0f, 30.0f},  // slower: the best stays
      {30.0f, 0.0f, 30.0f},   // no time measured
  };
  for (const Case& c : cases) {
    // A fresh store for each case keeps one case's best time out of the next and lets the last
    // check see that no diamond key was written, not even with a zero.
    eng::ScopedStore store;
    game::Set(game::keys::TIME_TRIAL_BEST, c.stored);
    PayoutInput in = Input(1, 1, 1);
    in.seconds = c.seconds;
    trial.Finish(in);
    // Finish writes the old best into its input before the store moves on: with 50 stored and a
    // run of 42, the input holds 50 and the store 42. Pay can then still tell a new best from an
    // old one.
    EXPECT_FLOAT_EQ(in.bestSeconds, c.stored) << "the best before this race is shown";
    EXPECT_FLOAT_EQ(game::Get(game::keys::TIME_TRIAL_BEST), c.kept) << c.stored << " " << c.seconds;
    EXPECT_FALSE(store.get().HasKey(game::keys::TOTAL_DIAMOND));
  }
}

}  // namespace
