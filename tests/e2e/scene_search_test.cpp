// The game's own scenes searched at the moments that change them most (home screen, a race
// under way, the next level shown after a win, the play scene reloaded): every search by name,
// tag and component class returns what a walk of every object in creation order returns.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/autopilot_buttons.h"
#include "content/scenes.h"
#include "engine/physics/physics.h"
#include "engine/platform/test_host.h"
#include "engine/render/components.h"
#include "engine/storage/store.h"
#include "engine/ui/controls.h"
#include "engine/ui/joystick.h"
#include "game/context.h"
#include "game/controller/player_controller.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "game/race/ai_path_follower.h"
#include "game/race/balloon_gas.h"
#include "game/race/distance_tracker.h"
#include "support/scene_walk.h"

namespace {

std::string Differences() {
  return test::SearchesDifferFromWalk<game::TEST_Dist, game::PlayerController,
                                      game::NewPlayerController, game::AIPathFollower,
                                      eng::Collider, eng::MeshRenderer, eng::ui::Button,
                                      eng::ui::FixedJoystick, eng::Behaviour, eng::Component>();
}

TEST(SceneSearchTest, TheGameScenesSearchAsAWalkWouldThroughARaceAndALevelChange) {
  auto host = std::make_unique<eng::platform::TestHost>(
      [](eng::Engine& e) {
        content::RegisterScenes(e);
        eng::store().SetInt(game::keys::GAME_LEVEL, 3);
        eng::store().SetInt(game::keys::DISPLAY_LVL_NUMBER, 3);
      },
      7);
  content::AutopilotButtons pilot;
  using Phase = content::AutopilotButtons::Phase;
  auto runUntil = [&](Phase p) {
    for (int frame = 0; frame < 60 * 240 && pilot.phase() != p; ++frame) {
      host->Step(1);
      pilot.OnFrame(host->engine());
    }
    return pilot.phase() == p;
  };
  ASSERT_EQ(Differences(), "") << "loading scene";
  ASSERT_TRUE(runUntil(Phase::Countdown));
  ASSERT_EQ(Differences(), "") << "home screen, play pressed";
  ASSERT_TRUE(runUntil(Phase::Racing));
  for (int i = 0; i < 300; ++i) {
    host->Step(1);
    pilot.OnFrame(host->engine());
  }
  ASSERT_EQ(Differences(), "") << "racing";
  ASSERT_TRUE(runUntil(Phase::Done));
  ASSERT_EQ(host->store().GetInt(game::keys::GAME_LEVEL), 4) << "the race is won";
  ASSERT_EQ(Differences(), "") << "home screen with the next level shown";
  ASSERT_NE(game::Ctx().area.get(), nullptr);
  game::Ctx().area.get()->BT_Restart_Game();
  host->Step(2);
  ASSERT_EQ(Differences(), "") << "play scene reloaded";
}

}  // namespace
