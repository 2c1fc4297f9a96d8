// The upgrades: prices and labels, the five purchases with their level and value rules as 32-bit
// floats stepped one purchase at a time, the last levels and a balance that does not suffice.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/harness.h"
#include "engine/storage/store.h"
#include "engine/ui/controls.h"
#include "engine/ui/text.h"
#include "game/flow/saved_keys.h"
#include "game/shop/purchase_ball_bat.h"

namespace {

using game::Purchase_Ball_Bat;
namespace keys = game::keys;

// Holds a started shop with the labels, buttons and price objects that the tests read back. Tests
// set levels and balance directly in the store, call a BT_ method, then compare the store and the
// widgets.
class Upgrades : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Build([&] {
      eng::GameObject* root = eng::CreateGameObject("Shop");
      auto make = [root](const char* name) {
        return eng::CreateGameObject(name, root->transform());
      };
      shop = root->AddComponent<Purchase_Ball_Bat>();
      auto text = [&](const char* name) { return make(name)->AddComponent<eng::ui::Text>(); };
      shop->UPG_balloon_LVL_TXT = balloonLevel = text("UPG_balloon_LVL_TXT");
      shop->UPG_Ballons_Price_TXT = balloonPrice = text("UPG_Ballons_Price_TXT");
      shop->UPG_CoinCount_LVL_TXT = coinLevel = text("UPG_CoinCount_LVL_TXT");
      shop->UPG_CoinCount_Price_TXT = coinPrice = text("UPG_CoinCount_Price_TXT");
      shop->UPG_Power_LVL_TXT = powerLevel = text("UPG_Power_LVL_TXT");
      shop->UPG_Power_Price_TXT = powerPrice = text("UPG_Power_Price_TXT");
      shop->_UPG_Ballon_OBJ = balloonButton =
          make("BT_UPG_Ballons")->AddComponent<eng::ui::Button>();
      shop->_UPG_Coincount_OBJ = coinButton =
          make("BT_UPG_Coin_Counting")->AddComponent<eng::ui::Button>();
      shop->_UPG_Ballon_PRICE_OBJ = balloonPriceObj = make("Balloon_Price");
      shop->_UPG_Ballon_MAX_TXT_OBJ = balloonMax = make("Balloon_Max");
      shop->_UPG_Coincount_PRICE_OBJ = make("Coin_Price");
      shop->_UPG_Coincount_MAX_TXT_OBJ = coinMax = make("Coin_Max");
      // Starts hidden, so finding it active later means that a purchase was refused.
      notEnough = make("Not_Enough_Can");
      notEnough->SetActive(false);
      shop->Not_Enough_Can = notEnough;
    });
    // Starts the shop, which seeds the fresh store. Tests rely on this for level 1 and the base
    // values, and write their own balance only afterwards.
    h.Step();
  }
  eng::Store& S() { return store.get(); }

  eng::ScopedStore store;
  eng::Harness h;
  Purchase_Ball_Bat* shop = nullptr;
  eng::ui::Text *balloonLevel = nullptr, *balloonPrice = nullptr, *coinLevel = nullptr,
                *coinPrice = nullptr, *powerLevel = nullptr, *powerPrice = nullptr;
  eng::ui::Button *balloonButton = nullptr, *coinButton = nullptr;
  eng::GameObject *balloonPriceObj = nullptr, *balloonMax = nullptr, *coinMax = nullptr,
                  *notEnough = nullptr;
};

// Prices depend on more than the item's own level: speed at level 1 costs 860 with power at level
// 1 but 920 with power at level 5.
TEST(UpgradePrices, FollowTheLevels) {
  struct Case {
    int power, speed, bounce, balloons, coins;
    Purchase_Ball_Bat::UpgradePrices want;
  };
  const Case cases[] = {
      {1, 1, 1, 1, 1, {630, 860, 920, 630, 860}},
      {5, 1, 1, 24, 24, {1370, 920, 980, 11440, 11670}},
      {2, 3, 4, 2, 3, {770, 1125, 1310, 770, 1170}},
      // Hand-edited levels far past any real game saturate instead of overflowing.
      {2000000000,
       1,
       1,
       2000000000,
       2000000000,
       {2147483647, 2147483647, 2147483647, 2147483647, 2147483647}},
  };
  // In the last case speed and bounce reach the 32-bit maximum although their own levels are 1, so
  // the sums that take in other levels must saturate too.
  for (const Case& c : cases) {
    auto p = Purchase_Ball_Bat::PricesFor(c.power, c.speed, c.bounce, c.balloons, c.coins);
    EXPECT_EQ(p.power, c.want.power) << c.power;
    EXPECT_EQ(p.speed, c.want.speed) << c.power;
    EXPECT_EQ(p.bounce, c.want.bounce) << c.power;
    EXPECT_EQ(p.balloons, c.want.balloons) << c.balloons;
    EXPECT_EQ(p.coinCount, c.want.coinCount) << c.coins;
  }
}

TEST_F(Upgrades, FirstRunShowsLevelOneLabelsAndPrices) {
  // Balloons and coin counting show their cap of 25 in the label, while power shows the bare
  // level.
  EXPECT_EQ(balloonLevel->text, "LVL 1/25");
  EXPECT_EQ(coinLevel->text, "LVL 1/25");
  EXPECT_EQ(balloonPrice->text, "630");
  EXPECT_EQ(coinPrice->text, "860");
  EXPECT_EQ(powerLevel->text, "LVL 1");
  EXPECT_EQ(powerPrice->text, "630");
  EXPECT_TRUE(balloonButton->interactable);
  EXPECT_FALSE(balloonMax->activeSelf());
  EXPECT_TRUE(balloonPriceObj->activeSelf());
}

TEST_F(Upgrades, BalloonsFrom630Diamonds) {
  // Exactly the level 1 price, which shows that a balance equal to the price is enough and may
  // drop to 0.
  S().SetInt(keys::TOTAL_DIAMOND, 630);
  shop->BT_UPG_Ballons();
  EXPECT_EQ(S().GetInt(keys::TOTAL_DIAMOND), 0);
  EXPECT_EQ(S().GetInt(keys::UPG_BALLOON_LVL), 2);
  // Compared bit for bit, so the expected value is built from the same float operations. The size
  // grows by 0.5 / 25 = 0.02, while the balloon power shrinks by 1.1 / 25 = 0.044, from 2.1 to
  // 2.056.
  EXPECT_EQ(S().GetFloat(keys::UPG_BALLOON), 1.0f + 0.5f / 25.0f);
  EXPECT_EQ(S().GetFloat(keys::UPG_BALLOON_POWER), 2.1f - (2.1f - 1.0f) / 25.0f);
  EXPECT_FLOAT_EQ(S().GetFloat(keys::UPG_BALLOON), 1.02f);
  EXPECT_FLOAT_EQ(S().GetFloat(keys::UPG_BALLOON_POWER), 2.056f);
  EXPECT_EQ(balloonPrice->text, "770");
  EXPECT_EQ(balloonLevel->text, "LVL 2/25");
  EXPECT_FALSE(notEnough->activeSelf());
}

// Each float addition rounds, so 24 single steps can differ in the last bits from one
// multiplication. The loop repeats the steps to get the exact stored value.
TEST_F(Upgrades, ValuesAccumulateStepByStepAsFloats) {
  S().SetInt(keys::TOTAL_DIAMOND, 1000000);
  float size = 1.0f, drain = 2.1f, coins = 1.0f;
  for (int i = 0; i < 30; ++i) {
    shop->BT_UPG_Ballons();
    shop->BT_UPG_Coin_Counting();
    // Going from level 1 to 25 takes 24 purchases; the six further calls must leave the values
    // alone.
    if (i < 24) {
      size += (1.5f - 1.0f) / 25.0f;
      drain -= (2.1f - 1.0f) / 25.0f;
      coins += (3.0f - 1.0f) / 25.0f;
    }
  }
  EXPECT_EQ(S().GetFloat(keys::UPG_BALLOON), size);
  EXPECT_EQ(S().GetFloat(keys::UPG_BALLOON_POWER), drain);
  EXPECT_EQ(S().GetFloat(keys::UPG_COINCOUNT), coins);
  // 1 + 24 * 0.02 = 1.48, 2.1 - 24 * 0.044 = 1.044 and 1 + 24 * 0.08 = 2.92, so the values end one
  // step short of their limits.
  EXPECT_NEAR(size, 1.48f, 1e-4f);
  EXPECT_NEAR(drain, 1.044f, 1e-4f);
  EXPECT_NEAR(coins, 2.92f, 1e-4f);
}

TEST_F(Upgrades, SpeedPurchaseRaisesPowerAtThePowerLevelsFactor) {
  S().SetInt(keys::UPG_POWER_LVL, 5);
  S().SetInt(keys::TOTAL_DIAMOND, 1000);
  // Costs 920 because power is at level 5, leaving 80 of 1000. The speed level rises, yet the
  // value that changes is UPG_POWER, from 100 to 104.
  shop->BT_UPG_Speed();
  EXPECT_EQ(S().GetInt(keys::TOTAL_DIAMOND), 80);
  EXPECT_EQ(S().GetInt(keys::UPG_SPEED_LVL), 2);
  EXPECT_EQ(S().GetInt(keys::UPG_POWER_LVL), 5);
  EXPECT_FLOAT_EQ(S().GetFloat(keys::UPG_POWER), 104.0f);
}

// Power and speed add their last step when bought at level 25, bounce at level 28. One level later
// the purchase still charges and raises the level, but the value stays put.
TEST_F(Upgrades, PowerSpeedAndBounceStopChangingTheirValuePastTheirLastStep) {
  struct Case {
    const char* op;
    const char* levelKey;
    int level;
    const char* valueKey;
    float step;  // 0: charged, value unchanged
  };
  const Case cases[] = {
      {"power", keys::UPG_POWER_LVL, 25, keys::UPG_POWER, 4.0f},
      {"power", keys::UPG_POWER_LVL, 26, keys::UPG_POWER, 0.0f},
      {"speed", keys::UPG_SPEED_LVL, 25, keys::UPG_POWER, 4.0f},
      {"speed", keys::UPG_SPEED_LVL, 26, keys::UPG_POWER, 0.0f},
      {"bounce", keys::UPG_BOUNCE_LVL, 28, keys::UPG_BOUNCE, 1.0f},
      {"bounce", keys::UPG_BOUNCE_LVL, 29, keys::UPG_BOUNCE, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " from " + std::to_string(c.level));
    S().SetInt(c.levelKey, c.level);
    S().SetInt(keys::TOTAL_DIAMOND, 100000);
    // Power and speed cases share UPG_POWER and their gains pile up between cases, so the check
    // uses the difference and not a fixed total.
    const float before = S().GetFloat(c.valueKey);
    std::string op = c.op;
    int price = 0;
    {
      // Must be read before the purchase, since buying raises the level the price comes from. The
      // balloon and coin levels are passed as 1 because their prices are not used here.
      auto p = Purchase_Ball_Bat::PricesFor(S().GetInt(keys::UPG_POWER_LVL),
                                            S().GetInt(keys::UPG_SPEED_LVL),
                                            S().GetInt(keys::UPG_BOUNCE_LVL), 1, 1);
      price = op == "power" ? p.power : op == "speed" ? p.speed : p.bounce;
    }
    if (op == "power") shop->BT_UPG_Power();
    if (op == "speed") shop->BT_UPG_Speed();
    if (op == "bounce") shop->BT_UPG_Bounce();
    EXPECT_EQ(S().GetInt(c.levelKey), c.level + 1);
    EXPECT_EQ(S().GetInt(keys::TOTAL_DIAMOND), 100000 - price);
    EXPECT_FLOAT_EQ(S().GetFloat(c.valueKey) - before, c.step);
    // Back to level 1, so that the next case has only its own level raised.
    S().SetInt(c.levelKey, 1);
  }
}

TEST_F(Upgrades, BalloonsAndCoinCountingEndAtLevel25) {
  S().SetInt(keys::UPG_BALLOON_LVL, 24);
  S().SetInt(keys::UPG_COINCOUNT_LVL, 24);
  // Covers both last purchases, 11440 + 11670 = 23110, so neither can be refused for lack of
  // diamonds.
  S().SetInt(keys::TOTAL_DIAMOND, 30000);
  const float size = S().GetFloat(keys::UPG_BALLOON);
  shop->BT_UPG_Ballons();
  EXPECT_EQ(S().GetInt(keys::TOTAL_DIAMOND), 30000 - 11440);
  shop->BT_UPG_Coin_Counting();
  EXPECT_EQ(S().GetInt(keys::TOTAL_DIAMOND), 30000 - 11440 - 11670);
  EXPECT_EQ(S().GetInt(keys::UPG_BALLOON_LVL), 25);
  // The step is added to the stored value, not worked out from the level: the size is still the
  // seeded 1 although the level was set to 24, so it becomes 1.02.
  EXPECT_FLOAT_EQ(S().GetFloat(keys::UPG_BALLOON), size + 0.02f);  // the last step applied
  EXPECT_EQ(balloonLevel->text, "LVL 25/25");
  EXPECT_EQ(coinLevel->text, "LVL 25/25");
  EXPECT_FALSE(balloonButton->interactable);
  EXPECT_FALSE(coinButton->interactable);
  EXPECT_TRUE(balloonMax->activeSelf());
  EXPECT_TRUE(coinMax->activeSelf());
  EXPECT_FALSE(balloonPriceObj->activeSelf());
  // A button that is not interactable refuses the press, which closes the usual way to buy past
  // level 25.
  EXPECT_FALSE(balloonButton->Press());
}

TEST_F(Upgrades, NotEnoughDiamondsChargesNothing) {
  for (int op = 0; op < 5; ++op) {
    SCOPED_TRACE(op);
    // Hidden again for each purchase, so that every one has to show the notice itself.
    notEnough->SetActive(false);
    // One below 630, the lowest of the five level 1 prices, so all five purchases are refused.
    S().SetInt(keys::TOTAL_DIAMOND, 629);
    const auto before = S().Entries();
    switch (op) {
      case 0:
        shop->BT_UPG_Power();
        break;
      case 1:
        shop->BT_UPG_Speed();
        break;
      case 2:
        shop->BT_UPG_Bounce();
        break;
      case 3:
        shop->BT_UPG_Ballons();
        break;
      default:
        shop->BT_UPG_Coin_Counting();
        break;
    }
    EXPECT_TRUE(notEnough->activeSelf());
    // Comparing the whole store covers balance, levels and values at once.
    EXPECT_EQ(S().Entries(), before);
  }
}

}  // namespace
