// Builds the play scene "PlayArea": the levels, the racers, the cameras, every screen, and the
// wiring of the buttons to the race controller and the other components.
#pragma once

#include <vector>

#include "content/screens/button_names.h"

namespace eng {
class GameObject;
}

namespace game {
class playArea;
}

namespace content {

struct PlayScene {
  game::playArea* area = nullptr;
  eng::GameObject* player = nullptr;
  int levelCount = 0;
};

// Builds the scene into the current engine (inside a scene load or an Engine::Build).
PlayScene BuildPlayScene();

}  // namespace content
