// Builds the ball-and-bat mode into the play scene: its field, HUD and score board, and the
// mode's director (game/ballmode/ball_mode.h) pointed at them.
#pragma once

#include "content/ballmode/ball_field.h"
#include "content/ballmode/ball_screens.h"
#include "game/ballmode/ball_mode.h"

namespace eng {
class Camera;
}

namespace content {

using game::BallModeDirector;

// The director of the play scene's ball mode, or nullptr.
BallModeDirector* FindBallMode();

// Builds the mode (field, HUD, score board, director) into the play scene and points the race
// controller at its screens.
BallModeDirector* BuildBallMode(game::playArea& area, eng::Camera* raceCamera);

}  // namespace content
