#include "game/flow/race_tuning.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(RaceTuning, OpponentNamesRarelyRepeatWithinARace) {
  const std::vector<std::string>& pool = game::tuning::OpponentNames();
  EXPECT_EQ(std::set<std::string>(pool.begin(), pool.end()).size(), pool.size());
  for (const std::string& name : pool) {
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 8u) << name;  // fits the results row and the label over the racer
  }
  // Each of the five opponents of a full race draws on its own: the chance that two of them
  // share a name stays under one race in ten.
  const double n = static_cast<double>(pool.size());
  double allDistinct = 1.0;
  for (int k = 1; k < 5; ++k) allDistinct *= (n - k) / n;
  EXPECT_LT(1.0 - allDistinct, 0.10) << pool.size() << " names";
}

}  // namespace
