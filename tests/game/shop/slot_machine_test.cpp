// The bonus slot machine: the digit rule, the 6 s spin and the collect button.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/harness.h"
#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "engine/ui/controls.h"
#include "engine/ui/text.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "game/shop/slot_machine_manager.h"

namespace {

// Builds a dialog with three reels and a collect button around the component. The dialog is left
// inactive, so a test chooses when the spin starts by activating it, or calls StopOnClick without
// any spin.
class SlotMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::services::InstallServices(h.engine());
    game::Ctx().area = &area;
    h.Build([&] {
      dialog = eng::CreateGameObject("Bonanza_Reward_Slot_Dialog");
      // Switched off before the component is added, so no spin can begin until the reels and the
      // button are assigned.
      dialog->SetActive(false);
      for (int i = 0; i < 3; ++i) {
        reels.push_back(
            eng::CreateGameObject("Reel", dialog->transform())->AddComponent<eng::ui::Text>());
      }
      collect =
          eng::CreateGameObject("Collect", dialog->transform())->AddComponent<eng::ui::Button>();
      slot = dialog->AddComponent<game::SlotMachine_Manager>();
      slot->txtFields.assign(reels.begin(), reels.end());
      slot->Collect = collect;
    });
  }
  // Members are destroyed in reverse order, so being declared ahead of the harness keeps this
  // context alive while the harness goes.
  game::ScopedContext context;  // the test's own game context, gone with the test

  int Vibrations() const { return eng::services::haptics()->vibrateCount(); }

  eng::Harness h;
  eng::ScopedStore store;
  game::playArea area;
  eng::GameObject* dialog = nullptr;
  std::vector<eng::ui::Text*> reels;
  eng::ui::Button* collect = nullptr;
  game::SlotMachine_Manager* slot = nullptr;
};

TEST_F(SlotMachine, StopReadsTheThreeDigitsWithTheFirstRaisedToFive) {
  struct Case {
    const char* d[3];
    int value;
    const char* firstShown;
  };
  // A first digit below 5 becomes 5 and the other two stay: 4, 1, 2 gives 5 * 100 + 1 * 10 + 2 =
  // 512, while 6, 4, 3 stays 643.
  const Case cases[] = {
      {{"3", "0", "7"}, 507, "5"}, {{"9", "9", "9"}, 999, "9"}, {{"5", "0", "0"}, 500, "5"},
      {{"0", "0", "0"}, 500, "5"}, {{"4", "1", "2"}, 512, "5"}, {{"6", "4", "3"}, 643, "6"},
  };
  for (const Case& c : cases) {
    slot->get_1 = c.d[0];
    slot->get_2 = c.d[1];
    slot->get_3 = c.d[2];
    // The reel starts with the digit as drawn, so finding "5" there after a drawn "3" shows that
    // the stop rewrites the text as well as the value.
    reels[0]->SetText(c.d[0]);
    slot->StopOnClick();
    EXPECT_EQ(slot->Slot_Value, c.value);
    EXPECT_FLOAT_EQ(area.slotReward(), static_cast<float>(c.value));
    EXPECT_EQ(reels[0]->text, c.firstShown);
    EXPECT_FALSE(slot->startClicked);
  }
}

TEST_F(SlotMachine, SpinsForSixSecondsWithCollectLockedThenStops) {
  dialog->SetActive(true);
  EXPECT_TRUE(slot->startClicked);
  EXPECT_FALSE(collect->interactable);
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    h.Step(1);
    seen.insert(reels[1]->text);
    EXPECT_EQ(slot->get_2, reels[1]->text);
  }
  EXPECT_GT(seen.size(), 5u);  // the reels change every frame
  // With steps of 1/60 s the loop took 1 s, so this reaches 5.5 s, short of the stop, and the next
  // 0.6 s passes it at 6.1 s.
  h.AdvanceSeconds(4.5);
  EXPECT_FALSE(collect->interactable);
  EXPECT_EQ(Vibrations(), 0);
  h.AdvanceSeconds(0.6);
  EXPECT_TRUE(collect->interactable);
  EXPECT_FALSE(slot->startClicked);
  // The raised first digit bounds the bonus: 5, 0, 0 is the least and 9, 9, 9 the most.
  EXPECT_GE(slot->Slot_Value, 500);
  EXPECT_LE(slot->Slot_Value, 999);
  EXPECT_EQ(Vibrations(), 1);
  const std::string shown = reels[0]->text + reels[1]->text + reels[2]->text;
  EXPECT_EQ(std::to_string(slot->Slot_Value), shown);
  h.Step(10);
  EXPECT_EQ(reels[0]->text + reels[1]->text + reels[2]->text, shown);  // stopped
}

TEST_F(SlotMachine, AnEarlyStopFixesTheBonusAndTheTimedStopKeepsIt) {
  dialog->SetActive(true);
  h.AdvanceSeconds(2.0);
  slot->StopOnClick();
  const int value = slot->Slot_Value;
  // An early stop does not unlock the button; that waits for the timed stop, which 2.0 + 4.2 = 6.2
  // s passes.
  EXPECT_FALSE(collect->interactable);
  h.AdvanceSeconds(4.2);
  EXPECT_EQ(slot->Slot_Value, value);
  EXPECT_TRUE(collect->interactable);
  // One vibration for each stop, which shows that the timed stop still ran after the early one.
  EXPECT_EQ(Vibrations(), 2);
}

TEST_F(SlotMachine, EveryShowingSpinsAnewAndHapticsFollowTheSetting) {
  // A stored 1 means vibration is off, so the full spin below must end with a count of 0.
  store.get().SetInt(game::keys::VibrateOnOff, 1);
  dialog->SetActive(true);
  h.AdvanceSeconds(6.2);
  EXPECT_EQ(Vibrations(), 0);
  dialog->SetActive(false);
  dialog->SetActive(true);
  EXPECT_TRUE(slot->startClicked);
  EXPECT_FALSE(collect->interactable);
}

// A reel or the collect button destroyed mid-spin is skipped; the others and the bonus go on.
TEST_F(SlotMachine, AReelOrTheCollectButtonMayGoMidSpin) {
  dialog->SetActive(true);
  h.AdvanceSeconds(1.0);
  eng::Destroy(reels[0]->gameObject());
  eng::Destroy(collect->gameObject());
  // Destroy takes effect by the end of this step. The raw pointers reels[0] and collect must not
  // be read afterwards.
  h.Step();
  // The dead entry stays in the list and tests false, so the other reels keep their indexes.
  EXPECT_FALSE(slot->txtFields[0]);
  EXPECT_FALSE(slot->Collect);
  h.AdvanceSeconds(5.2);
  EXPECT_FALSE(slot->startClicked) << "the spin ended on time";
  EXPECT_GE(slot->Slot_Value, 500);
  EXPECT_LE(slot->Slot_Value, 999);
  // The first reel is gone, so its digit is cut off before comparing: 507 leaves "07", which must
  // match reels 1 and 2.
  EXPECT_EQ(std::to_string(slot->Slot_Value).substr(1), reels[1]->text + reels[2]->text);
}

// Of the ten equally likely digits, 0 to 5 all end as 5, hence 6 in 10. No reels or button are
// assigned, so Update and StopOnClick must also work without them.
TEST(SlotMachineDigits, FirstDigitFiveSixTimesInTen) {
  eng::Harness h;
  game::SlotMachine_Manager* slot = nullptr;
  h.Build([&] { slot = eng::CreateGameObject("Slot")->AddComponent<game::SlotMachine_Manager>(); });
  std::map<int, int> first;
  const int runs = 2000;
  for (int i = 0; i < runs; ++i) {
    slot->startClicked = true;
    slot->Update();
    // Replaces the digit after Update, so the first digit counted is this draw passed through the
    // raise in StopOnClick. The upper bound 10 is exclusive.
    slot->get_1 = std::to_string(eng::random().Range(0, 10));
    slot->StopOnClick();
    ++first[slot->Slot_Value / 100];
  }
  // The map is sorted by digit, so its first and last keys are the lowest and highest seen.
  EXPECT_EQ(first.begin()->first, 5);
  EXPECT_EQ(first.rbegin()->first, 9);
  // The standard deviation over 2000 runs is about 0.011, so 0.04 leaves room for more than three
  // of them.
  EXPECT_NEAR(first[5] / double(runs), 0.6, 0.04);
}

}  // namespace
