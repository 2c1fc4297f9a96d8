// The component on every ball the batting station makes. On the pitched ball it only hands over
// to the hit: its first real collision launches the batted ball and removes the pitched one. On
// the batted ball it runs the flight: the collider stays off for 2 s so the ball clears the
// batter, diamonds are picked up while it is airborne, every landing kicks it up again, walls
// knock it back, a hole base pulls it toward the hole, and once it has lain still long enough it
// is braked to a stop and scored on the score board.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/cameras/target_ref.h"

namespace eng {
class GameObject;
class Rigidbody;
}  // namespace eng

namespace game {

class Ball_Collide_Check : public eng::Behaviour {
 public:
  bool AirRotete = true;       // the first landing has not happened yet
  bool AirRotete2 = true;      // the rest countdown has not been started yet
  bool IS_Destroy = false;     // this is the pitched ball
  bool Stop_Ball = false;      // settling: braked every frame until still
  bool Animal_Ground = false;  // at rest; the model is stood upright
  bool Generate_one = true;    // the pitched ball may still trigger the hit
  bool isgrounded = false;     // touching something

  eng::Ref<eng::GameObject> Trail_Effect_Obj;        // optional
  eng::Ref<eng::GameObject> Power_Effect_Obj;        // optional, shown during a perfect flight
  eng::Ref<eng::GameObject> Diamond_Collect_Effect;  // a particle effect played at each pickup
  eng::Ref<eng::GameObject> Glow_Effect;             // optional, hidden at rest
  eng::Ref<eng::GameObject> Sub_Rotate_Obj;          // optional, the spinning model inside
  eng::Ref<eng::Rigidbody> rb;

  float Ground_Time = 4.0f;  // game time of the last collision start, seconds
  int Touch_ID = 2;          // forward rebounds left
  int Bounce_Down_ID = 0;    // dive rebounds owed
  bool Ball_Flying = false;  // airborne: in-flight pickups are live
  eng::Vec2 firstPressPos{0.0f}, secondPressPos{0.0f}, currentSwipe{0.0f};
  TargetRef Hole_Target;        // the hole whose base the ball touched last
  eng::Vec3 temp_Target{0.0f};  // where the hole pull aims
  float Fix_POS_X = 0.0f;       // world x at the first run; the ball stays on this plane

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const eng::Collision& c) override;
  void OnCollisionStay(const eng::Collision& c) override;
  void OnCollisionExit(const eng::Collision& c) override;

  // The hole took the ball: scored, the models hidden.
  void Golf_Success();
  // The ball fell into water: models hidden, body frozen, score board after 1 s.
  void Water_Detect();
  // A swipe nudges the ball sideways (nothing calls it; a scene may bind it).
  void Swipe();
  // The plain vibration, when the setting allows it.
  void Vibrate_Call();

  eng::Routine wait_Collider_Enable();
  eng::Routine Random_Diamond_Collect_ON_Flying();
  eng::Routine delay_Distance_Count();
  eng::Routine Wait_Show_ScoreBoard();
  eng::Routine Wait_For_ScoreBoard();

  // Landing puffs made so far, bounce cues given so far (sound and haptic together).
  int landingPuffs() const { return puffs_; }
  int bounceCues() const { return cues_; }
  // Whether the throw's end (score board on its way) has been started.
  bool scored() const { return scored_; }

 private:
  // Seconds and metres per second within which a contact lost and found again is the same one.
  static constexpr double kFlickerSeconds = 0.25;
  static constexpr float kFlickerSpeed = 2.0f;
  bool IsContactFlicker(const eng::GameObject* other) const;
  void BounceFeedback();
  void HideModels();
  eng::Rigidbody* Body() const;
  int puffs_ = 0;
  int cues_ = 0;
  bool scored_ = false;
  eng::Ref<eng::GameObject> lastExit_;
  double lastExitTime_ = -1.0;
};

}  // namespace game
