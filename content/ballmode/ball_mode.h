// The way into and out of the ball-and-bat mode from the home screen, and the mode's HUD upkeep:
// the BATTING button enters (the field, its cameras and HUD shown, the race camera off), the HUD's
// home button, the back key and the score board's collect or retry leave again. While the mode
// runs it keeps the HUD in step with the throw (tap to hit while aiming, tap to bounce in flight,
// the live distance, the chase view during the flight).
#pragma once

#include "content/ballmode/ball_field.h"
#include "content/ballmode/ball_screens.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
class Camera;
}

namespace content {

class BallModeDirector : public eng::Behaviour {
 public:
  BallField field;
  BallHudObjects hud;
  BallScoreBoardObjects board;
  eng::Camera* raceCamera = nullptr;  // off while the mode runs
  eng::GameObject* raceDiamondPopup = nullptr;

  // The BATTING button.
  void Enter();
  // Back to the home screen (the HUD's home button, the back key, after the score board).
  void Exit();
  bool active() const { return active_; }

  void Update() override;

 private:
  bool active_ = false;
  int lastPhase_ = 0;
  float savedFogStart_ = 0.0f, savedFogEnd_ = 0.0f;
};

// The director of the play scene's ball mode, or nullptr.
BallModeDirector* FindBallMode();

// Builds the mode (field, HUD, score board, director) into the play scene and points the race
// controller at its screens.
BallModeDirector* BuildBallMode(game::playArea& area, eng::Camera* raceCamera);

}  // namespace content
