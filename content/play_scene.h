// Builds the play scene "PlayArea": the levels, the racers, the cameras, every screen, and the
// wiring of the buttons to the race controller and the other components.
#pragma once

#include <vector>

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

// The names of the buttons the autopilot and the tests press.
namespace buttons {
inline constexpr const char* kPlay = "BT_Play";
inline constexpr const char* kCollect = "BT_Collect";
inline constexpr const char* kCollect2x = "BT_Collect_2X";
inline constexpr const char* kRevive = "BT_Revive";
inline constexpr const char* kRetry = "BT_Retry";
inline constexpr const char* kPause = "BT_Pause";
inline constexpr const char* kResume = "BT_Resume";
inline constexpr const char* kHome = "BT_Home";
inline constexpr const char* kRestart = "BT_Restart";
inline constexpr const char* kQuitYes = "BT_Quit_YES";
}  // namespace buttons

}  // namespace content
