/*
 * Checks how the shop's saved data is seeded: the list from FirstRunWrites is compared with a
 * written-out key order, then SeedFirstRun fills a store whose values and kinds are read back. The
 * later tests go through the component in a harness, where a build and a step leave the store
 * seeded and the game context pointing at the shop. Tests that write to the store open a
 * ScopedStore first, and those that expect seeding need it to begin empty.
 */
#include "game/shop/purchase_ball_bat.h"

#include <gtest/gtest.h>

#include "engine/core/harness.h"
#include "engine/storage/store.h"
#include "game/context.h"
#include "game/flow/saved_keys.h"

namespace {

using game::Purchase_Ball_Bat;
namespace keys = game::keys;

TEST(ShopSeedingTest, WritesFollowTheFirstRunOrder) {
  std::vector<std::string> expected;
  // The prefix loop is the outer one, so the order is BALL_1_BUY to BALL_10_BUY, then the ten BAT_
  // keys, then the ten SKIN_ keys.
  for (const char* prefix : {"BALL_", "BAT_", "SKIN_"}) {
    for (int n = 1; n <= 10; ++n) expected.push_back(prefix + std::to_string(n) + "_BUY");
  }
  // Here the bat comes before the ball, the reverse of the loop above. These 32 keys follow the 30
  // from the loop, 62 in all, and a swapped, missing or repeated write fails the comparison.
  for (const char* k : {"PLAYER_SELECTED_BAT",
                        "PLAYER_SELECTED_BALL",
                        "PLAYER_SELECTED_SKIN",
                        "BAT_BUY_SLOT",
                        "BALL_BUY_SLOT",
                        "SKIN_BUY_SLOT",
                        "NEXT_TARGET_DISTANCE",
                        "UPG_POWER_LVL",
                        "UPG_POWER",
                        "UPG_POWER_MIN",
                        "UPG_POWER_MAX",
                        "UPG_SPEED_LVL",
                        "UPG_SPEED",
                        "UPG_SPEED_MIN",
                        "UPG_SPEED_MAX",
                        "UPG_BOUNCE_LVL",
                        "UPG_BOUNCE",
                        "UPG_BOUNCE_MIN",
                        "UPG_BOUNCE_MAX",
                        "UPG_BALLOON_LVL",
                        "UPG_BALLOON",
                        "UPG_BALLOON_MIN",
                        "UPG_BALLOON_MAX",
                        "UPG_BALLOON_POWER",
                        "UPG_BALLOON_POWER_MIN",
                        "UPG_BALLOON_POWER_MAX",
                        "UPG_COINCOUNT_LVL",
                        "UPG_COINCOUNT",
                        "UPG_COINCOUNT_MIN",
                        "UPG_COINCOUNT_MAX",
                        "TOTAL_DIAMOND",
                        "FirstTime_SHOP_DEFAULT_Value_NEW"}) {
    expected.push_back(k);
  }
  std::vector<std::string> actual;
  for (const auto& w : Purchase_Ball_Bat::FirstRunWrites()) actual.push_back(w.key);
  EXPECT_EQ(actual, expected);
}

TEST(ShopSeedingTest, FreshStoreGetsTheSeededValuesWithTheirKinds) {
  eng::ScopedStore store;
  ASSERT_TRUE(Purchase_Ball_Bat::SeedFirstRun());
  eng::Store& s = store.get();
  struct IntCase {
    const char* key;
    int value;
  };
  // Only the first entry names IntCase; that fixes the element type, so the bare braces after it
  // convert to it.
  for (const IntCase& c : {IntCase{"BALL_1_BUY", 1},
                           {"BALL_2_BUY", 0},
                           {"BAT_1_BUY", 1},
                           {"BAT_10_BUY", 0},
                           {"SKIN_1_BUY", 1},
                           {"SKIN_7_BUY", 0},
                           {"PLAYER_SELECTED_SKIN", 1},
                           {"SKIN_BUY_SLOT", 0},
                           {"NEXT_TARGET_DISTANCE", 2000},
                           {"UPG_COINCOUNT_LVL", 1},
                           {"TOTAL_DIAMOND", 500},
                           {"FirstTime_SHOP_DEFAULT_Value_NEW", 100}}) {
    EXPECT_EQ(s.KindOf(c.key), eng::Store::Kind::Int) << c.key;
    // The default of -7 matches no expected value, so a missing key cannot pass as a seeded 0.
    EXPECT_EQ(s.GetInt(c.key, -7), c.value) << c.key;
  }
  struct FloatCase {
    const char* key;
    float value;
  };
  for (const FloatCase& c : {FloatCase{"UPG_POWER", 100},
                             {"UPG_POWER_MAX", 300},
                             {"UPG_SPEED_MAX", 200},
                             {"UPG_BOUNCE", 20},
                             {"UPG_BOUNCE_MAX", 50},
                             {"UPG_BALLOON", 1},
                             {"UPG_BALLOON_MAX", 1.5f},
                             {"UPG_BALLOON_POWER", 2.1f},
                             {"UPG_BALLOON_POWER_MIN", 1},
                             {"UPG_COINCOUNT_MAX", 3}}) {
    // Whole numbers such as 100 must still be stored as floats, which the value check alone might
    // not tell apart.
    EXPECT_EQ(s.KindOf(c.key), eng::Store::Kind::Float) << c.key;
    EXPECT_FLOAT_EQ(s.GetFloat(c.key, -7), c.value) << c.key;
  }
  // The counts agree only if no key is written twice and the store held nothing else: 62 writes,
  // 62 entries.
  EXPECT_EQ(s.Entries().size(), Purchase_Ball_Bat::FirstRunWrites().size());
}

TEST(ShopSeedingTest, SeedingRunsOnceAndNeverOverwritesProgress) {
  eng::ScopedStore store;
  eng::Harness h;
  h.Build([] { eng::CreateGameObject("Shop")->AddComponent<Purchase_Ball_Bat>(); });
  h.Step();
  ASSERT_NE(game::Ctx().shop.get(), nullptr);
  // The test has not called SeedFirstRun itself, so the 500 comes from the component.
  EXPECT_EQ(store.get().GetInt(keys::TOTAL_DIAMOND), 500);

  // Progress made since, then the play scene starts again.
  store.get().SetInt(keys::TOTAL_DIAMOND, 37);
  store.get().SetInt("BAT_4_BUY", 1);
  // Seeding is tried in both ways on the used store: by this direct call, which must report false,
  // and by a second component below.
  EXPECT_FALSE(Purchase_Ball_Bat::SeedFirstRun());
  h.Build([] { eng::CreateGameObject("Shop2")->AddComponent<Purchase_Ball_Bat>(); });
  h.Step();
  // A repeated seeding would put 500 back here.
  EXPECT_EQ(store.get().GetInt(keys::TOTAL_DIAMOND), 37);
  EXPECT_EQ(store.get().GetInt("BAT_4_BUY"), 1);
}

TEST(ShopSeedingTest, InstanceIsClearedWithTheShop) {
  eng::ScopedStore store;
  eng::Harness h;
  eng::GameObject* shop = nullptr;
  eng::GameObject* blocker = nullptr;
  h.Build([&] {
    shop = eng::CreateGameObject("Shop");
    blocker = eng::CreateGameObject("_BTN_Disable_Obj");
    // The blocker is assigned before the first step, after which the component must have switched
    // it off.
    shop->AddComponent<Purchase_Ball_Bat>()->_BTN_Disable_Obj = blocker;
  });
  h.Step();
  EXPECT_FALSE(blocker->activeSelf());
  // The immediate form is needed because the pointer is checked on the next line with no step
  // between.
  h.engine().DestroyImmediate(shop);
  EXPECT_EQ(game::Ctx().shop.get(), nullptr);
}

}  // namespace
