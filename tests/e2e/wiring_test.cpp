// The scene assembly checked as built: every reference a component declares it needs is set on
// the real loading and play scenes, and every button of them does something when pressed. A
// wiring line deleted from content/ (the gas label, the name label, the rate dialog, the level-up
// tips, a dialog's listener) fails here; a component's own unit tests cannot see it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/play_scene.h"
#include "content/race_looks.h"
#include "content/scenes.h"
#include "content/screens/hud_feedback.h"
#include "engine/core/engine.h"
#include "engine/core/wiring.h"
#include "engine/platform/test_host.h"
#include "engine/services/ads.h"
#include "engine/ui/controls.h"
#include "game/cameras/camera_controller.h"
#include "game/context.h"
#include "game/controller/player_controller.h"
#include "game/flow/play_area.h"
#include "support/race_parts.h"

namespace {

struct Scenes {
  std::unique_ptr<eng::platform::TestHost> host;
  Scenes() {
    eng::ads::ResetSettings();
    host = std::make_unique<eng::platform::TestHost>(
        [](eng::Engine& e) { content::RegisterScenes(e); });
  }
};

// Buttons of the scene, active or not, that nothing listens to.
std::vector<std::string> SilentButtons() {
  std::vector<std::string> out;
  for (const std::unique_ptr<eng::GameObject>& o : eng::engine().objects()) {
    if (!o || o->destroyPending()) continue;
    for (eng::ui::Button* b : o->GetComponents<eng::ui::Button>()) {
      if (b->onClick.listenerCount() == 0) out.push_back(o->name);
    }
  }
  return out;
}

TEST(WiringTest, TheLoadingAndPlayScenesWireEveryRequiredReferenceAndEveryButton) {
  Scenes s;
  ASSERT_EQ(s.host->engine().activeSceneName(), content::kLoadingSceneName);
  struct Stage {
    const char* scene;
    int index;
  };
  for (const Stage& stage : {Stage{content::kLoadingSceneName, content::kLoadingSceneIndex},
                             Stage{content::kPlaySceneName, content::kPlaySceneIndex}}) {
    SCOPED_TRACE(stage.scene);
    s.host->LoadScene(stage.index);
    s.host->Step(2);
    ASSERT_EQ(s.host->engine().activeSceneName(), stage.scene);
    for (const eng::WiringFault& f : eng::CheckWiring()) ADD_FAILURE() << f.Describe();
    for (const std::string& name : SilentButtons()) {
      ADD_FAILURE() << "button " << name << " has no listener: a press does nothing";
    }
  }
  // The play scene has what the check reads at all: it did not pass on an empty scene.
  ASSERT_NE(game::Ctx().area.get(), nullptr);
  EXPECT_GT(eng::engine().objects().size(), 100u);
}

// The check itself, on a component of the game left half wired.
TEST(WiringTest, AMissingReferenceIsNamedByComponentObjectAndField) {
  Scenes s;
  s.host->LoadScene(content::kPlaySceneIndex);
  s.host->Step(2);
  game::playArea* area = game::Ctx().area.get();
  ASSERT_NE(area, nullptr);
  struct Case {
    const char* field;
    void (*unwire)(game::playArea&);
  };
  const std::vector<Case> cases = {
      {"RateUS_Dialog",
       [](game::playArea& a) {
         test::Rewire(a, [](auto&, game::RaceScreens::Parts& s) { s.RateUS_Dialog.reset(); });
       }},
      {"Player_Name_3D",
       [](game::playArea& a) {
         test::Rewire(a, [](game::RaceScene& r, auto&) { r.Player_Name_3D.reset(); });
       }},
      {"Rank_STR",
       [](game::playArea& a) {
         test::Rewire(a, [](game::RaceScene& r, auto&) { r.Rank_STR.clear(); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    c.unwire(*area);
    const std::vector<eng::WiringFault> faults = eng::CheckWiring();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].component, "playArea");
    EXPECT_EQ(faults[0].object, "playArea");
    EXPECT_EQ(faults[0].field, c.field);
    EXPECT_EQ(faults[0].Describe(),
              std::string("playArea on 'playArea': ") + c.field + " is not wired");
    // Put back for the next case: a fresh scene.
    s.host->LoadScene(content::kPlaySceneIndex);
    s.host->Step(2);
    area = game::Ctx().area.get();
  }
}

// The first T on any object of the scene, active or not.
template <class T>
T* AnyOf() {
  for (const std::unique_ptr<eng::GameObject>& o : eng::engine().objects()) {
    if (!o || o->destroyPending()) continue;
    if (T* c = o->GetComponent<T>()) return c;
  }
  return nullptr;
}

// The racers pointed at the race screen and the camera: references no component declares,
// each one line of the play scene's wiring.
TEST(WiringTest, TheRacersFollowTheCameraAndTheRaceScreen) {
  Scenes s;
  s.host->LoadScene(content::kPlaySceneIndex);
  s.host->Step(2);
  game::playArea* area = game::Ctx().area.get();
  ASSERT_NE(area, nullptr);
  eng::GameObject* player = area->scene().Main_Player.get();
  ASSERT_NE(player, nullptr);
  const eng::Transform* runner = player->transform();
  auto* lens = AnyOf<content::RaceLens>();
  auto* flyer = AnyOf<content::GainFlyer>();
  auto* lines = AnyOf<content::SpeedLines>();
  auto* follow = AnyOf<game::CameraController>();
  auto* controller = player->GetComponent<game::PlayerController>();
  const struct {
    const char* link;
    bool set;
  } links[] = {
      {"the lens follows the runner", lens && lens->followed.get() == runner},
      {"the gas flyer starts at the runner", flyer && flyer->from.get() == runner},
      {"the speed lines read the lens", lines && lens && lines->lens.get() == lens},
      {"the follow camera follows the runner", follow && follow->player == runner},
      {"the controller steers by the follow camera",
       controller && follow && controller->playerCamera == follow->transform()},
  };
  for (const auto& l : links) EXPECT_TRUE(l.set) << l.link;
}

}  // namespace
