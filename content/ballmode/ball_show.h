// How the ball mode is shown, on top of its rules: the batting view framed for the window's
// shape, the flash of the hit, the ball kept visible from far off, the framed chase view, the
// distance signs and coins thinned to what reads, the settling watched from close by with the
// distance counting up, and the score board's lines. Nothing here touches the throw itself.
#pragma once

#include <vector>

#include "content/ballmode/ball_field.h"
#include "content/ballmode/ball_screens.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
class Camera;
class TextMesh;
}  // namespace eng

namespace game {
class BallModeDirector;
}

namespace content {

class BallShow : public eng::Behaviour {
 public:
  eng::Ref<game::BallModeDirector> director;  // whether the mode runs
  BallField field;
  BallHudObjects hud;
  BallScoreBoardObjects board;

  void Start() override;
  void LateUpdate() override;

  // Where the batting camera stands for a window of this aspect (width / height), in the field's
  // space: behind and left of the batter, backed off until the batter with his bat, the bowler
  // and the arrow fit above the lower third (where the buttons are).
  struct Pose {
    eng::Vec3 position{0.0f};
    eng::Vec3 lookAt{0.0f};
  };
  static Pose BattingPose(float aspect, float fieldOfView);
  // The points the batting view must show, in the field's space.
  static const std::vector<eng::Vec3>& BattingPoints();
  // The distance shown while the board's number counts up, t seconds after it began.
  static float CountUp(float distance, float t);
  static constexpr float kCountSeconds = 1.2f;

 private:
  void FrameBatting();
  void FlashAtHit(float dt);
  void KeepBallVisible();
  void PlaceChaseView();
  void ThinSignsAndCoins();
  void WatchSettling(float dt);
  void Banners(float dt);
  void Board(float dt);
  eng::Camera* ActiveCamera() const;

  float framedAspect_ = 0.0f;
  int lastPhase_ = 0;
  float flash_ = 0.0f;
  float settle_ = 0.0f;  // seconds since the settling began, < 0 when not settling
  eng::Ref<eng::GameObject> settleCamera_;
  float bannerCount_ = -1.0f;
  float boardCount_ = -1.0f;
  bool boardWasShown_ = false;
  int goalsBefore_ = 0;
  bool goalThisThrow_ = false;
  std::vector<eng::Ref<eng::GameObject>> signs_;
};

}  // namespace content
