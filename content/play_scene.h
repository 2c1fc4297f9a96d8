// Builds the play scene "PlayArea": the levels, the racers, the cameras, every screen, and the
// wiring of the buttons to the race controller and the other components.
#pragma once

#include <vector>

#include "content/screens/button_names.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}

namespace game {
class playArea;
}

namespace content {

struct PlayScene {
  eng::Ref<game::playArea> area;
  eng::Ref<eng::GameObject> player;
  int levelCount = 0;
};

// Builds the scene into the current engine (inside a scene load or an Engine::Build).
PlayScene BuildPlayScene();

}  // namespace content
