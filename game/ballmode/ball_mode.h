// The ball-and-bat mode's rules and its director. The director enters the mode from the home
// screen (the field, its cameras and HUD shown, the race camera off) and leaves it again through
// EndMode (the HUD's home button, the back key, the score board's collect or retry). While the
// mode runs it keeps the HUD in step with the throw: tap to hit while aiming, tap to bounce in
// flight, the live distance, the chase view during the flight.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/modes/game_mode.h"

namespace eng {
class Camera;
class GameObject;
namespace ui {
class Button;
class Slider;
class Text;
}  // namespace ui
}  // namespace eng

namespace game {

class Ball_Generate_Manager;
class CameraFollow;
class Golf_Detect;

// The mode's rules: no opponents; its end is the score board's collect (50, 100 doubled).
class BallMode : public Mode {
 public:
  GameMode id() const override { return GameMode::Ball; }
  const char* name() const override { return "ball"; }
  bool opponents() const override { return false; }
  Payout Pay(const PayoutInput& in) const override;
  void Enter() const override;
  void Leave() const override;
};

class BallModeDirector : public eng::Behaviour {
 public:
  // --- The field (all required but the chase) -------------------------------------------------
  eng::Ref<eng::GameObject> fieldRoot;   // starts inactive
  eng::Ref<eng::GameObject> cameraRoot;  // the mode's cameras; starts inactive
  eng::Ref<Ball_Generate_Manager> station;
  eng::Ref<eng::GameObject> chaseCamera;  // optional, with chase
  eng::Ref<CameraFollow> chase;
  eng::Ref<eng::Camera> raceCamera;  // off while the mode runs
  // Puts back the floating coins that earlier throws picked up.
  std::function<void()> refillCoins;
  std::vector<eng::Ref<Golf_Detect>> holes;

  // --- HUD
  // ----------------------------------------------------------------------------------------
  eng::Ref<eng::GameObject> hudCanvas;
  eng::Ref<eng::GameObject> aimPanel;
  eng::Ref<eng::ui::Button> tapToHit;
  eng::Ref<eng::ui::Button> tapToBounce;
  eng::Ref<eng::ui::Text> bouncesLeftText;
  eng::Ref<eng::ui::Text> distanceLiveText;
  eng::Ref<eng::ui::Text> distanceBannerText;
  eng::Ref<eng::ui::Slider> distanceSlider;
  eng::Ref<eng::GameObject> diamondPopup;  // the in-play "+N" while the mode runs
  // Banners a throw may leave up when the mode is left mid-way.
  std::vector<eng::Ref<eng::GameObject>> banners;

  // --- Score board
  // --------------------------------------------------------------------------------
  eng::Ref<eng::GameObject> boardCanvas;
  eng::Ref<eng::GameObject> waterNote;
  eng::Ref<eng::ui::Slider> bestSlider;

  // From the home screen into the mode (the BATTING button, through StartMode).
  void Enter();
  // Back to the home screen (through EndMode).
  void Exit();
  bool active() const { return active_; }
  // Goals scored in the holes since the scene was built.
  int goals() const;
  // The race's in-play pop-up, given back to the race controller when the mode ends.
  eng::GameObject* racePopup() const { return raceDiamondPopup_.get(); }

  void Update() override;

 private:
  bool active_ = false;
  int lastPhase_ = 0;
  eng::Ref<eng::GameObject> raceDiamondPopup_;
  float savedFogStart_ = 0.0f, savedFogEnd_ = 0.0f;
};

}  // namespace game
