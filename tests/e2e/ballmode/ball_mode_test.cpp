// The ball-and-bat mode in the whole game on the test host: BATTING opens it over the home
// screen, the HUD's home button and the back key close it mid-throw without leaving a ball, a
// fast clock or the batting view behind, and a throw ends on the mode's own score board.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/ballmode/ball_field.h"
#include "content/ballmode/ball_mode.h"
#include "content/ballmode/ball_screens.h"
#include "content/scenes.h"
#include "content/screens/button_names.h"
#include "engine/platform/test_host.h"
#include "engine/render/camera.h"
#include "engine/services/ads.h"
#include "engine/storage/store.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/ballmode/score_board.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"

namespace {

using Phase = game::Ball_Generate_Manager::Phase;

struct Game {
  std::unique_ptr<eng::platform::TestHost> host;
  Game() {
    eng::ads::ResetSettings();
    host = std::make_unique<eng::platform::TestHost>(
        [](eng::Engine& e) { content::RegisterScenes(e); });
  }
  game::playArea* area() const { return game::Ctx().area.get(); }
  bool Shown(const eng::GameObject* o) const { return o && o->activeInHierarchy(); }
  bool ReachHome() {
    return host->StepUntil([&] { return area() && Shown(area()->screens().HomeScren_Can.get()); },
                           600);
  }
  content::BallModeDirector* mode() const { return content::FindBallMode(); }
  game::Ball_Generate_Manager* station() const { return game::Ctx().station.get(); }
  // Enters from the home screen and taps to hit; runs until the ball is out.
  bool EnterAndHit() {
    if (!host->ClickByName(content::buttons::kBallMode)) return false;
    host->Step(2);
    if (!mode() || !mode()->active() || !station()) return false;
    if (!host->ClickByName(content::ball_buttons::kTapToHit)) return false;
    return host->StepUntil([&] { return station()->phase() == Phase::Flying; }, 600);
  }
};

TEST(BallMode, BattingOpensTheModeAndTheHomeButtonLeavesItMidFlight) {
  Game g;
  ASSERT_TRUE(g.ReachHome());
  ASSERT_NE(g.mode(), nullptr);
  eng::Camera* race = g.mode()->raceCamera.get();
  ASSERT_NE(race, nullptr);
  EXPECT_TRUE(race->enabled());
  ASSERT_TRUE(g.EnterAndHit());
  EXPECT_FALSE(g.Shown(g.area()->screens().HomeScren_Can.get()));
  EXPECT_FALSE(race->enabled());
  EXPECT_TRUE(g.station()->TEMP_BALL);
  EXPECT_GT(eng::time().timeScale, 0.2f);
  // Out of the mode mid-flight, by its home button.
  eng::Ref<eng::GameObject> ball = g.station()->TEMP_BALL;
  ASSERT_TRUE(g.host->ClickByName(content::ball_buttons::kHome));
  g.host->Step(2);
  EXPECT_FALSE(ball);
  EXPECT_FLOAT_EQ(eng::time().timeScale, 1.0f);
  EXPECT_TRUE(g.Shown(g.area()->screens().HomeScren_Can.get()));
  EXPECT_TRUE(race->enabled());
  EXPECT_FALSE(g.mode()->active());
  EXPECT_FALSE(g.Shown(g.mode()->fieldRoot.get()));
  EXPECT_EQ(g.area()->screens().Diamond_Anim_Obj.get(), g.mode()->racePopup());
}

TEST(BallMode, BackKeyLeavesTheModeAndASecondEntryStartsAFreshThrow) {
  Game g;
  ASSERT_TRUE(g.ReachHome());
  ASSERT_TRUE(g.EnterAndHit());
  g.host->PressBack();
  g.host->Step(2);
  EXPECT_FALSE(g.mode()->active());
  EXPECT_TRUE(g.Shown(g.area()->screens().HomeScren_Can.get()));
  // The back key that left the mode does not also open the quit dialog.
  EXPECT_FALSE(g.Shown(g.area()->screens().Quit_Dialog.get()));
  ASSERT_TRUE(g.host->ClickByName(content::buttons::kBallMode));
  g.host->Step(2);
  EXPECT_EQ(g.station()->phase(), Phase::Ready);
  EXPECT_FALSE(g.station()->TEMP_BALL);
}

TEST(BallMode, AThrowEndsOnTheModesOwnScoreBoardAndCollectGoesHome) {
  Game g;
  ASSERT_TRUE(g.ReachHome());
  ASSERT_TRUE(g.EnterAndHit());
  game::ScoreBoard* board = g.area()->scoreBoard();
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(g.host->StepUntil([&] { return g.Shown(board->ScoreBord_Can.get()); }, 60 * 120));
  EXPECT_FALSE(g.Shown(g.area()->screens().ScoreBord_Can.get()));  // not the race's results screen
  const float d = g.station()->_Distance;
  EXPECT_GT(d, 20.0f);
  EXPECT_EQ(g.host->store().GetInt(game::keys::BEST_DISTANCE), static_cast<int>(d));
  ASSERT_TRUE(g.host->ClickByName(content::ball_buttons::kCollect));
  g.host->Step(2);
  EXPECT_TRUE(g.Shown(g.area()->screens().HomeScren_Can.get()));
  EXPECT_FALSE(g.mode()->active());
}

TEST(BallMode, AThrowEndsOnItsBoardInsideTheFieldWhateverTheTapsAndTheStoredPower) {
  struct Case {
    const char* what;
    float power;              // stored "UPG_POWER"; 0: as seeded
    std::vector<int> bounce;  // frames after the hit at which TAP TO BOUNCE is tapped
  };
  const std::vector<Case> cases = {
      {"two quick taps right after the hit", 0.0f, {2, 8}},
      {"three eager taps", 0.0f, {1, 4, 7}},
      {"a power hand-edited to 5000", 5000.0f, {}},
      {"a power hand-edited to -100", -100.0f, {}},
      {"5000 and two quick taps", 5000.0f, {3, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    ASSERT_TRUE(g.ReachHome());
    if (c.power != 0.0f) g.host->store().SetFloat(game::keys::UPG_POWER, c.power);
    ASSERT_TRUE(g.EnterAndHit());
    game::ScoreBoard* board = g.area()->scoreBoard();
    ASSERT_NE(board, nullptr);
    bool ended = false;
    std::string fault;
    // A minute of run time is the most a throw may take.
    for (int frame = 1; frame <= 60 * 60 && !ended && fault.empty(); ++frame) {
      for (int at : c.bounce) {
        if (frame == at) g.host->ClickByName(content::ball_buttons::kTapToBounce);
      }
      g.host->Step(1);
      if (eng::GameObject* ball = g.station()->TEMP_BALL.get()) {
        const eng::Vec3 p = ball->transform()->position();
        if (p.y < -2.0f || p.z > content::kBallFieldLength + 120.0f || p.z < -120.0f ||
            std::abs(p.x - content::kBallFieldX) > 105.0f) {
          fault = "the ball left its field at frame " + std::to_string(frame) + ": (" +
                  std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
                  ")";
        }
      }
      ended = g.Shown(board->ScoreBord_Can.get());
    }
    EXPECT_EQ(fault, "");
    EXPECT_TRUE(ended) << "the throw never reached its score board";
  }
}

}  // namespace
