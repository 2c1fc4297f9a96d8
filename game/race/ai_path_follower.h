// A computer opponent: rides its level's spline path at a speed drawn at every enable, inflates
// its balloon from the bottles it touches, stops and dances at the first win marker, and writes
// its name into the results table at its rank once a second.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace eng {
class Animation;
class ParticleSystem;
class TextMesh;
}  // namespace eng

namespace game {

class SplinePath;

class AIPathFollower : public eng::Behaviour {
 public:
  eng::Ref<SplinePath> splinePath;            // looked up by AI_PATH_ID at every enable
  std::string AI_PATH_ID;                     // tag of the object carrying this opponent's path
  eng::Ref<eng::GameObject> Spwan_POS;        // start position and rotation
  float speed = 8.0f;                         // metres per second along the path
  float distanceTravelled = 0.0f;             // metres
  bool gameOver = false;                      // reached a win marker; no more riding
  eng::Ref<eng::Animation> AI_Player_Anim;    // "idle", "running", "Idle_fly", "dance"
  eng::Ref<eng::GameObject> Balloon;          // its Animator takes "increment" / "decrement"
  eng::Ref<eng::GameObject> gasCylinder;      // local scale z is the gauge length
  eng::Ref<eng::GameObject> GAS_BalloonSize;  // optional
  eng::Ref<eng::ParticleSystem> GasBottle_Effect;  // optional
  eng::Ref<eng::Animation> Balloon_Scale_Anim;     // optional
  std::string AI_PlayerName;
  eng::Ref<eng::TextMesh> OP_Name_3D;

  void OnEnable() override;
  void FixedUpdate() override;
  void OnTriggerEnter(eng::Collider& other) override;

  // Plays "running" on the ground and "Idle_fly" in the air.
  void Check_Animtioin();
  // Writes AI_PlayerName at its rank in the results table every second.
  eng::Routine Wait_For_AI_NAMESET_RANK_Wise();

  // Speed for a draw r in 0..3: 5.8, 5.85, then 6.0 for 2 and 3.
  static float SpeedForDraw(int r);

  float aiGas() const { return AI_GAS; }
  void set_aiGas(float g) { AI_GAS = g; }
  bool isGrounded() const { return grounded; }
  float gaugeLength() const { return gasobjectsize; }

 private:
  void UpdateGauge();
  void SetBalloonState(bool inflating);

  float AI_GAS = 2.0f;
  bool grounded = false;
  float gasfull = 3.0f;
  float gasobjectsize = 0.0f;
  bool warnedSlot_ = false;
};

}  // namespace game
