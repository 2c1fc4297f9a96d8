// The mode seam on the race controller: the mode table, the opponents each mode wants whenever it
// is entered after the home screen shows, and the one place a mode ends.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/flow/flow_links.h"
#include "game/modes/game_mode.h"
#include "support/race_parts.h"
#include "tests/game/flow/flow_scene.h"

namespace {

using game::GameMode;

TEST(ModeTableTest, EveryModeHasOneEntryAndAName) {
  std::set<std::string> names;
  for (GameMode id : {GameMode::Race, GameMode::Ball, GameMode::TimeTrial}) {
    const game::Mode& m = game::ModeOf(id);
    EXPECT_EQ(m.id(), id);
    EXPECT_TRUE(names.insert(m.name()).second) << m.name();
    EXPECT_EQ(game::ModeNamed(m.name()), &m);
  }
  EXPECT_EQ(game::Modes().size(), names.size());
  EXPECT_EQ(game::ModeNamed("time-trial")->id(), GameMode::TimeTrial);
  EXPECT_EQ(game::ModeNamed("Race"), nullptr);
  EXPECT_EQ(game::ModeNamed(""), nullptr);
  EXPECT_TRUE(game::ModeOf(GameMode::Race).opponents());
  EXPECT_FALSE(game::ModeOf(GameMode::Ball).opponents());
  EXPECT_FALSE(game::ModeOf(GameMode::TimeTrial).opponents());
}

struct ModeScene : flowtest::FlowScene {
  eng::GameObject* opponents = nullptr;
  ModeScene() {
    opponents = Obj("ALL_AI_Player_Obj");
    test::Rewire(*area, [&](game::RaceScene& r, auto&) { r.ALL_AI_Player_Obj = opponents; });
    Step(1);  // the controller's first run: the reset to the home screen
  }
};

// The reset brings the opponents back 0.3 s after the home screen shows; a mode entered before
// or after that moment rides with the opponents it wants, and keeps them so.
TEST(ModeSeamTest, OpponentsFollowTheModeWheneverItIsEntered) {
  struct Case {
    GameMode mode;
    double after;  // seconds after the home screen showed
    bool opponents;
  };
  const Case cases[] = {
      {GameMode::TimeTrial, 0.1, false}, {GameMode::TimeTrial, 1.0, false},
      {GameMode::Ball, 0.1, false},      {GameMode::Ball, 1.0, false},
      {GameMode::Race, 0.1, true},       {GameMode::Race, 1.0, true},
  };
  for (const Case& c : cases) {
    ModeScene f;
    f.Seconds(c.after);
    game::StartMode(c.mode);
    EXPECT_EQ(f.area->mode(), c.mode);
    f.Seconds(1.0);
    EXPECT_EQ(f.opponents->activeSelf(), c.opponents)
        << game::ModeOf(c.mode).name() << " entered " << c.after << " s after the reset";
  }
}

TEST(ModeSeamTest, EndingAModeGoesBackToTheRaceAndItsOpponents) {
  for (GameMode m : {GameMode::TimeTrial, GameMode::Ball}) {
    ModeScene f;
    f.Seconds(1.0);
    game::StartMode(m);
    ASSERT_FALSE(f.opponents->activeSelf());
    game::EndMode();
    EXPECT_EQ(f.area->mode(), GameMode::Race);
    EXPECT_TRUE(f.opponents->activeSelf()) << game::ModeOf(m).name();
  }
  // A time trial that ends by the reset to the home screen (its collect, the home button).
  ModeScene f;
  f.Seconds(1.0);
  game::StartMode(GameMode::TimeTrial);
  f.Seconds(1.0);
  f.area->BT_Balloon_HomeScreen();
  EXPECT_EQ(f.area->mode(), GameMode::Race);
  f.Seconds(0.5);
  EXPECT_TRUE(f.opponents->activeSelf());
}

TEST(ModeSeamTest, TheRaceAndTheTimeTrialStartTheCountdownAndTime) {
  for (GameMode m : {GameMode::Race, GameMode::TimeTrial}) {
    ModeScene f;
    f.Seconds(1.0);
    EXPECT_FLOAT_EQ(f.area->raceSeconds(), 0.0f);
    game::StartMode(m);
    EXPECT_EQ(f.area->phase(), game::RacePhase::Countdown);
    f.Seconds(2.0);  // "3", "2", "1", "GO !"
    ASSERT_EQ(f.area->phase(), game::RacePhase::Racing);
    const float atGo = f.area->raceSeconds();
    EXPECT_LT(atGo, 0.6f);
    f.Seconds(3.0);
    EXPECT_NEAR(f.area->raceSeconds() - atGo, 3.0f, 0.001f) << game::ModeOf(m).name();
  }
}

TEST(ModeSeamTest, WithoutARaceControllerModesDoNothing) {
  flowtest::FlowScene f(flowtest::FlowOptions{21, 4, false, ""});
  game::StartMode(GameMode::TimeTrial);
  game::EndMode();
  EXPECT_EQ(game::flow::CurrentMode(), GameMode::Race);
}

}  // namespace
