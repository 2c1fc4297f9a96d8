// The play scene's wiring: the race controller and the ball mode's score board handed their
// objects and screens once, each level's environment bringing its sky looks and results rows as
// it is shown, and the racers, the camera and the race screen pointed at each other.
#pragma once

#include <memory>

#include "content/levels/level_builder.h"

namespace eng {
class GameObject;
class ParticleSystem;
}  // namespace eng

namespace game {
class playArea;
}

namespace content {

namespace levels {
class LevelCatalog;
}

struct SceneRacers;
struct SceneScreens;

// The levels as built for the scene, under their roots.
struct SceneLevels {
  std::shared_ptr<levels::LevelCatalog> catalog;
  levels::BuiltLevels built;
  eng::GameObject* gasRoot = nullptr;        // ALL_GAS_POINT_OBJ
  eng::GameObject* opponentsRoot = nullptr;  // ALL_AI_Player_Obj
};

// The race controller and the score board on `hub`, wired to the racers, the screens, the
// levels and the win's celebration.
game::playArea* BuildRaceController(eng::GameObject* hub, const SceneRacers& racers,
                                    const SceneScreens& screens, const SceneLevels& levels,
                                    eng::ParticleSystem* celebration);

// The character's controller, balloon, name tags, progress bar, lens and follow camera pointed
// at the race screen's parts and at each other.
void WireRacersToScreens(const SceneRacers& racers, const SceneScreens& screens,
                         eng::GameObject* camera);

}  // namespace content
