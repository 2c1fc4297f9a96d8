/*
 * Checks the labels that fill themselves in by object name, and the counters, addresses and share
 * text of the rate prompt. The label tests write numbers to a scoped store, step the engine and
 * read the text back, so the object's name and the store are the only inputs. The rate tests call
 * the button handlers directly and then look at the stored counters and at the addresses and text
 * recorded by the services. The level shown is worked out from the target distance and is not
 * stored by these tests.
 */
#include <gtest/gtest.h>

#include "engine/core/harness.h"
#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include "game/flow/saved_keys.h"
#include "game/frontend/rate_us_share.h"
#include "game/frontend/text_update_label.h"

namespace {

namespace keys = game::keys;

class LabelTest : public ::testing::Test {
 protected:
  // The starting text is set before the label component is added, so a label that leaves its text
  // alone still shows the initial value after a step.
  eng::ui::Text* AddLabel(const char* name, const char* initial = "scene text") {
    eng::ui::Text* t = nullptr;
    h.Build([&] {
      auto* obj = eng::CreateGameObject(name);
      t = obj->AddComponent<eng::ui::Text>();
      t->text = initial;
      obj->AddComponent<game::TEXT_Update_Label>();
    });
    return t;
  }
  // The store is declared before the engine and so is destroyed after it.
  eng::ScopedStore store;
  eng::Harness h;
};

TEST_F(LabelTest, TextFollowsTheObjectName) {
  store.get().SetInt(keys::TOTAL_DIAMOND, 1234);
  store.get().SetInt(keys::NEXT_TARGET_DISTANCE, 3000);
  struct Case {
    const char* name;
    const char* shows;
  };
  // The level comes from the target of 3000: 3000 / 1000 - 1 = 2. Rows that expect "scene text"
  // are names for which the label must leave the text as it was.
  const Case cases[] = {
      {"Total_Coin_TXT", "1234"},
      {"NXT_Target_TXT", "3000 mtr"},
      {"LVLUP_TXT", "2"},
      {"You_Reached_LVL_x", "You've reached lvl 2"},
      {"Distance_TXT_M", "scene text"},
      {"2X_Reward_TXT", "scene text"},
      {"Normal_Reward_TXT", "scene text"},
      {"total_coin_txt", "scene text"},  // names compare exactly
      {"Anything", "scene text"},
  };
  std::vector<eng::ui::Text*> labels;
  for (const Case& c : cases) labels.push_back(AddLabel(c.name));
  // All labels exist before this one step, so a single frame has to fill them all. Labels and
  // cases share the same index.
  h.Step();
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i]->text, cases[i].shows) << cases[i].name;
  }
}

// The division drops the remainder before 1 is taken off: 2999 gives 2 - 1 = 1 and 3000 gives 3 -
// 1 = 2. The result is not held at zero, so a target of 0 shows -1.
TEST_F(LabelTest, BallModeLevelTruncatesTheTarget) {
  struct Case {
    int target;
    const char* level;
  };
  for (const Case& c : {Case{2000, "1"}, Case{2500, "1"}, Case{2999, "1"}, Case{3000, "2"},
                        Case{11000, "10"}, Case{0, "-1"}}) {
    store.get().SetInt(keys::NEXT_TARGET_DISTANCE, c.target);
    // TextFor may return no text for a name; the "?" turns that into a plain mismatch.
    EXPECT_EQ(game::TEXT_Update_Label::TextFor("LVLUP_TXT").value_or("?"), c.level) << c.target;
  }
}

TEST_F(LabelTest, BalanceChangeShowsInTheSameFrame) {
  // A shop that spends diamonds in this frame's update, ahead of the label.
  struct Spender : eng::Behaviour {
    // Two steps show the balance before the purchase and the third is the frame that spends, so
    // this number and the Step calls below must change together.
    int spendAtFrame = 3;
    void Update() override {
      if (eng::time().frameCount == spendAtFrame) eng::store().SetInt(keys::TOTAL_DIAMOND, 480);
    }
  };
  h.Build([] { eng::CreateGameObject("Shop")->AddComponent<Spender>(); });
  eng::ui::Text* coins = AddLabel("Total_Coin_TXT");
  h.Step(2);
  EXPECT_EQ(coins->text, "0");
  h.Step();  // frame 3
  // No further step is taken: the label must read the store after the shop's update within frame
  // 3, or it would still show 0.
  EXPECT_EQ(coins->text, "480");
}

// The services are installed before the component is built, because the handlers open addresses
// and share text through them.
class RateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::services::InstallServices(h.engine());
    h.Build([&] { rate = eng::CreateGameObject("RateUS")->AddComponent<game::RateUS_Share>(); });
  }
  int Get(const char* k) { return store.get().GetInt(k); }
  eng::ScopedStore store;
  eng::Harness h;
  game::RateUS_Share* rate = nullptr;
};

TEST_F(RateTest, SecondRatePressRetiresThePrompt) {
  // The list of opened addresses is global and may already hold entries, so the test compares
  // against its size at the start.
  const size_t opened = eng::services::OpenedURLs().size();
  rate->User_RateUS_Click();
  EXPECT_EQ(Get(keys::RATE_CLICK_YES), 1);
  EXPECT_EQ(Get(keys::RATE_CLICK), 0);
  rate->User_RateUS_Click();
  // The second yes sets the retired flag and puts the yes counter back to 0, so the counter never
  // reads 2 here.
  EXPECT_EQ(Get(keys::RATE_CLICK_YES), 0);
  EXPECT_EQ(Get(keys::RATE_CLICK), 1);
  ASSERT_EQ(eng::services::OpenedURLs().size(), opened + 2) << "every press opens the app page";
  EXPECT_EQ(eng::services::OpenedURLs().back(), game::RateUS_Share::AppPageAddress());
}

TEST_F(RateTest, FifthDeclineRetiresThePromptAndCountersAreIndependent) {
  // The fifth decline resets its counter to 0 in place of storing 5, and the same press sets the
  // retired flag.
  const int expectedNo[] = {1, 2, 3, 4, 0};
  const int expectedRetired[] = {0, 0, 0, 0, 1};
  rate->User_RateUS_Click();  // one yes in between changes nothing for the declines
  for (int i = 0; i < 5; ++i) {
    rate->User_RateUS_Click_NO_Button();
    EXPECT_EQ(Get(keys::RATE_CLICK_NO), expectedNo[i]) << "press " << i + 1;
    EXPECT_EQ(Get(keys::RATE_CLICK), expectedRetired[i]) << "press " << i + 1;
  }
  EXPECT_EQ(Get(keys::RATE_CLICK_YES), 1);
}

TEST_F(RateTest, AddressesAndShareText) {
  const std::string id = eng::services::AppInfo::identifier;
  const std::string app = game::RateUS_Share::AppPageAddress();
  EXPECT_EQ(app, std::string(game::StoreSettings::kStoreHost) + "/store/apps/details?id=" + id);
  const std::string dev = game::RateUS_Share::DeveloperPageAddress();
  EXPECT_NE(dev.find("/store/apps/developer?id="), std::string::npos);
  EXPECT_EQ(dev.find(' '), std::string::npos) << "the publisher name is escaped";

  const std::string text = game::RateUS_Share::ShareText();
  // rfind with position 0 can match only at the very start, so this is a test for the prefix.
  EXPECT_EQ(
      text.rfind(std::string("Download ") + eng::services::AppInfo::productName + " from ", 0), 0u);
  const std::string tail = id + "&hl=en";
  // If the text were shorter than the tail, the unsigned subtraction below would wrap and substr
  // would throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

  rate->User_Share_TextURL();
  EXPECT_EQ(eng::services::LastShared(), text);
  rate->User_MoreGame_Click();
  EXPECT_EQ(eng::services::OpenedURLs().back(), dev);
}

}  // namespace
