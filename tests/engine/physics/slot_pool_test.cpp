// The handle table under the physics world's parts and entries.
#include "engine/physics/slot_pool.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using eng::physics_detail::SlotPool;

struct Item {
  std::uint32_t slot = 0;
  std::uint32_t gen = 0;
  bool live = false;
  int payload = 0;
};

TEST(SlotPool, ReusedSlotsMoveToANewGenerationAndOldHandlesGoStale) {
  SlotPool<Item> pool;
  const std::uint32_t a = pool.Acquire();
  const std::uint32_t b = pool.Acquire();
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 1u);
  pool[a]->payload = 7;
  Item* keep = pool[a];
  const std::uint32_t genA = pool[a]->gen;
  EXPECT_EQ(pool.Live(a, genA), keep);

  // Released: no longer live, payload reset, the generation kept until reuse.
  pool.Release(a);
  EXPECT_FALSE(pool[a]->live);
  EXPECT_EQ(pool[a]->payload, 0);
  EXPECT_EQ(pool.Live(a, genA), nullptr);

  // The most recently released slot comes back first, one generation on, at the same address.
  pool.Release(b);
  EXPECT_EQ(pool.Acquire(), b);
  const std::uint32_t again = pool.Acquire();
  EXPECT_EQ(again, a);
  EXPECT_EQ(pool[again], keep);
  EXPECT_EQ(pool[again]->gen, genA + 1);
  EXPECT_TRUE(pool[again]->live);
  EXPECT_EQ(pool.Live(a, genA), nullptr) << "a handle from before the reuse is stale";
  EXPECT_EQ(pool.Live(a, genA + 1), keep);
  EXPECT_EQ(pool.size(), 2u);
}

TEST(SlotPool, OutOfRangeHandlesReadAsAbsent) {
  SlotPool<Item> pool;
  EXPECT_EQ(pool.At(0), nullptr);
  EXPECT_EQ(pool.Live(0, 1), nullptr);
  const std::uint32_t s = pool.Acquire();
  EXPECT_EQ(pool.At(s + 1), nullptr);
  EXPECT_EQ(pool.Live(0xffffffffu, 1), nullptr);
  pool.Clear();
  EXPECT_EQ(pool.size(), 0u);
  EXPECT_EQ(pool.Acquire(), 0u) << "a cleared pool starts over";
}

}  // namespace
