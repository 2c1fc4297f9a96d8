// The player's gas: gauge, balloon size, text, drain in the air and the stop on a win marker.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/harness.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include "game/controller/player_controller.h"
#include "game/flow/saved_keys.h"
#include "game/race/balloon_gas.h"

namespace {

using game::NewPlayerController;

class BalloonGas : public ::testing::Test {
 protected:
  void SetUp() override {
    h.set_frameTime(0.02);  // one physics step per frame
    // Start from a balloon size of 1 and a drain of 2.1 gas per second; tests that need other
    // upgrades overwrite these saved values.
    store.get().SetFloat(game::keys::UPG_BALLOON, 1.0f);
    store.get().SetFloat(game::keys::UPG_BALLOON_POWER, 2.1f);
    h.Build([&] {
      player = eng::CreateGameObject("Player");
      controller = player->AddComponent<game::PlayerController>();
      controller->set_enabled(false);  // only its high-jump flag is read here
      balloonObj = eng::CreateGameObject("Balloon", player->transform());
      animator = balloonObj->AddComponent<eng::Animator>();
      gauge = eng::CreateGameObject("gasCylinder", player->transform());
      // The uneven thickness lets a test notice if x or y is written along with the length in z.
      gauge->transform()->SetLocalScale({0.4f, 0.5f, 1.0f});
      sizeObj = eng::CreateGameObject("BalloonSize_Obj", player->transform());
      gasSize = eng::CreateGameObject("GAS_BalloonSize", sizeObj->transform());
      text = eng::CreateGameObject("GasText")->AddComponent<eng::ui::Text>();
      // The component sits on the player itself, so the stop at a marker moves this object, and
      // the displays are handed over as references.
      npc = player->AddComponent<NewPlayerController>();
      npc->Balloon = balloonObj;
      npc->gasCylinder = gauge;
      npc->BalloonSize_Obj = sizeObj;
      npc->GAS_BalloonSize = gasSize;
      npc->gastext = text;
    });
    // Runs the first frame now, so that start-up work cannot overwrite what a test sets.
    h.Step(1);
  }
  // OnAir is static and would otherwise carry over into the next test.
  void TearDown() override { NewPlayerController::OnAir = false; }

  eng::Harness h;
  eng::ScopedStore store;
  eng::GameObject* player = nullptr;
  game::PlayerController* controller = nullptr;
  eng::GameObject* balloonObj = nullptr;
  eng::Animator* animator = nullptr;
  eng::GameObject* gauge = nullptr;
  eng::GameObject* sizeObj = nullptr;
  eng::GameObject* gasSize = nullptr;
  eng::ui::Text* text = nullptr;
  NewPlayerController* npc = nullptr;
};

// The balloon's scale is 1 + gas / 33, so 10 gives 1.30303, while 10.4 gives a fixed 1.3 and not
// 1.315. The gauge is 0.3 per unit of gas and at most 3: 2 gives 0.6, and 13 gives 3 instead of
// 3.9. Slightly negative gas leaves the balloon at 1, makes the gauge slightly negative and is
// shown as "0", not "-0".
TEST_F(BalloonGas, DisplaysFollowTheGasAmount) {
  struct Case {
    float gas;
    float balloon;
    float gaugeLength;
    const char* shown;
  };
  const Case cases[] = {
      {10.0f, 1.30303f, 3.0f, "10"}, {10.4f, 1.3f, 3.0f, "10"},
      {0.0f, 1.0f, 0.0f, "0"},       {2.0f, 1.0f + 2.0f / 33.0f, 0.6f, "2"},
      {-0.04f, 1.0f, -0.012f, "0"},  {13.0f, 1.3f, 3.0f, "13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gas);
    NewPlayerController::OnAir = false;
    npc->gas = c.gas;
    h.Step(2);
    EXPECT_NEAR(gasSize->transform()->localScale().x, c.balloon, 1e-4f);
    EXPECT_NEAR(gasSize->transform()->localScale().y, c.balloon, 1e-4f);
    EXPECT_NEAR(gauge->transform()->localScale().z, c.gaugeLength, 1e-4f);
    // The gauge keeps its own thickness.
    EXPECT_FLOAT_EQ(gauge->transform()->localScale().x, 0.4f);
    EXPECT_FLOAT_EQ(gauge->transform()->localScale().y, 0.5f);
    EXPECT_EQ(text->text, c.shown);
    EXPECT_FLOAT_EQ(npc->gas, c.gas);  // nothing drains on the ground
    // On the ground the animator is told to shrink the balloon, however much gas is left.
    EXPECT_TRUE(animator->GetBool("decrement"));
    EXPECT_FALSE(animator->GetBool("increment"));
  }
}

// The saved size is read again while running and set as it is. Going from 1.48 down to 1.02 shows
// that it is neither multiplied onto the old scale nor kept at its largest value.
TEST_F(BalloonGas, BalloonUpgradeScalesTheBalloonEveryStep) {
  store.get().SetFloat(game::keys::UPG_BALLOON, 1.48f);
  h.Step(2);
  EXPECT_FLOAT_EQ(sizeObj->transform()->localScale().z, 1.48f);
  store.get().SetFloat(game::keys::UPG_BALLOON, 1.02f);
  h.Step(2);
  EXPECT_FLOAT_EQ(sizeObj->transform()->localScale().x, 1.02f);
}

TEST_F(BalloonGas, DrainsInTheAirAtTheUpgradeRateButNotDuringAHighJump) {
  // Counts the physics steps that really ran, since 50 frames need not give exactly 50 steps. The
  // expected drain is worked out from that count at 0.02 s a step.
  auto steps = [&] { return eng::time().fixedStepCount; };
  NewPlayerController::OnAir = true;
  npc->gas = 10.0f;
  auto s0 = steps();
  h.Step(50);
  float air = static_cast<float>(steps() - s0) * 0.02f;
  // Guards against a run with hardly any steps, in which the drain check would prove little.
  ASSERT_GT(air, 0.9f);
  // One full second at 2.1 takes the gas from 10 to 7.9.
  EXPECT_NEAR(npc->gas, 10.0f - 2.1f * air, 1e-3f);
  EXPECT_TRUE(animator->GetBool("increment"));
  EXPECT_FALSE(animator->GetBool("decrement"));

  // The new rate must apply without a restart: one second now costs 1.044, leaving 8.956.
  store.get().SetFloat(game::keys::UPG_BALLOON_POWER, 1.044f);
  npc->gas = 10.0f;
  s0 = steps();
  h.Step(50);
  air = static_cast<float>(steps() - s0) * 0.02f;
  EXPECT_NEAR(npc->gas, 10.0f - 1.044f * air, 1e-3f);

  // A high jump halts the drain but not the animation, which stays on increment because the player
  // is still in the air with gas left.
  controller->IS_HIGH_JUMP = true;
  const float before = npc->gas;
  h.Step(25);
  EXPECT_FLOAT_EQ(npc->gas, before);
  EXPECT_TRUE(animator->GetBool("increment"));
}

TEST_F(BalloonGas, RunsOutInTheAirOnlyOneStepBelowZero) {
  NewPlayerController::OnAir = true;
  // A step takes 2.1 * 0.02 = 0.042, so the gas goes 0.1, 0.058, 0.016, -0.026 and then stays.
  // Draining stops once it is at or below zero, so it can end at most one step under.
  npc->gas = 0.1f;
  h.Step(10);
  EXPECT_LE(npc->gas, 0.0f);
  EXPECT_GT(npc->gas, -2.1f * 0.02f - 1e-6f);
  // An empty balloon shrinks even though the player is still in the air.
  EXPECT_TRUE(animator->GetBool("decrement"));
  EXPECT_FALSE(animator->GetBool("increment"));
}

TEST_F(BalloonGas, StopsOnTheLastWinMarkerOnceWhenGasRunsOutInTheAir) {
  eng::GameObject* marker = nullptr;
  h.Build([&] {
    marker = eng::CreateGameObject("WinMarker");
    // The marker is off to the side, behind the player and turned by 30 degrees, so that a copied
    // position and a copied heading can both be told from the player's own.
    marker->transform()->SetPosition({4.0f, 3.0f, 120.0f});
    marker->transform()->SetEulerAngles({0.0f, 30.0f, 0.0f});
  });
  player->transform()->SetPosition({0.0f, 3.0f, 130.0f});
  npc->Last_WinStop_OBJ = marker;
  npc->gas = 0.0f;

  // On the ground an empty balloon does not stop the player.
  NewPlayerController::OnAir = false;
  h.Step(2);
  EXPECT_FALSE(npc->WinGame_Done);
  EXPECT_FLOAT_EQ(player->transform()->position().z, 130.0f);

  // Being in the air was the missing condition: no gas, airborne and a marker reached together
  // cause the stop.
  NewPlayerController::OnAir = true;
  h.Step(2);
  EXPECT_TRUE(npc->WinGame_Done);
  EXPECT_NEAR(glm::distance(player->transform()->position(), eng::Vec3(4, 3, 120)), 0.0f, 1e-4f);
  EXPECT_NEAR(player->transform()->eulerAngles().y, 30.0f, 1e-3f);

  // Later steps leave it where the player has moved it.
  player->transform()->SetPosition({0.0f, 3.0f, 140.0f});
  // The gas is still 0 and the player still in the air, so WinGame_Done must be what prevents a
  // second jump to the marker.
  h.Step(5);
  EXPECT_FLOAT_EQ(player->transform()->position().z, 140.0f);
}

TEST_F(BalloonGas, NoStopWithoutAMarker) {
  player->transform()->SetPosition({0.0f, 3.0f, 50.0f});
  NewPlayerController::OnAir = true;
  // Gas and air meet the conditions for a stop, but Last_WinStop_OBJ was never set, so the player
  // stays put and the race is not marked as done.
  npc->gas = 0.0f;
  h.Step(3);
  EXPECT_FALSE(npc->WinGame_Done);
  EXPECT_FLOAT_EQ(player->transform()->position().z, 50.0f);
}

// The gauge, the balloon, its sizes, the text and the marker may each be destroyed during a race:
// the gas still drains, and a marker gone is no stop.
TEST_F(BalloonGas, ItsDisplaysAndItsMarkerMayBeDestroyed) {
  eng::GameObject* marker = nullptr;
  h.Build([&] { marker = eng::CreateGameObject("WinMarker"); });
  npc->Last_WinStop_OBJ = marker;
  // GAS_BalloonSize is not in this list because it is a child of sizeObj and goes with it.
  for (eng::GameObject* o : {balloonObj, gauge, sizeObj, marker}) eng::Destroy(o);
  eng::Destroy(text->gameObject());
  h.Step();
  // The references have different types, so they are turned into bool to share one loop.
  for (bool held : {bool(npc->Balloon), bool(npc->gasCylinder), bool(npc->BalloonSize_Obj),
                    bool(npc->GAS_BalloonSize), bool(npc->gastext), bool(npc->Last_WinStop_OBJ)}) {
    EXPECT_FALSE(held);
  }
  player->transform()->SetPosition({0.0f, 3.0f, 50.0f});
  NewPlayerController::OnAir = true;
  npc->gas = 1.0f;
  // Sixty steps could drain about 2.5, more than the 1.0 set above. The gas thus runs out in the
  // air, which would trigger the stop if the destroyed marker still counted.
  h.Step(60);
  EXPECT_LE(npc->gas, 0.0f) << "it drains without its displays";
  EXPECT_FALSE(npc->WinGame_Done);
  EXPECT_FLOAT_EQ(player->transform()->position().z, 50.0f);
}

// The formulas are static and need no scene. Negative gas and NaN both give a scale of 1, so a bad
// amount cannot reach the transform.
TEST(BalloonGasRules, ScaleAndGaugeFormulas) {
  EXPECT_FLOAT_EQ(NewPlayerController::BalloonScaleForGas(5.0f), 1.0f + 5.0f / 33.0f);
  EXPECT_FLOAT_EQ(NewPlayerController::BalloonScaleForGas(-3.0f), 1.0f);
  EXPECT_FLOAT_EQ(NewPlayerController::BalloonScaleForGas(std::nanf("")), 1.0f);
  // The second argument is the length at 10 units of gas: 5 / 10 * 3 = 1.5. There is no lower
  // limit, so -1 gives -0.3.
  EXPECT_FLOAT_EQ(NewPlayerController::GaugeLength(5.0f, 3.0f), 1.5f);
  EXPECT_FLOAT_EQ(NewPlayerController::GaugeLength(-1.0f, 3.0f), -0.3f);
}

}  // namespace
