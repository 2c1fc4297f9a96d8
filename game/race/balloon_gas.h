// NewPlayerController, the player's balloon gas.
// The player's gas: shown as a number, a gauge and a balloon size, drained while the character is
// in the air, and the stop on the last win marker passed once it runs out there.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace game {

class NewPlayerController : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> Balloon;      // its Animator takes "increment" / "decrement"
  eng::Ref<eng::GameObject> gasCylinder;  // local scale z is the gauge length
  float gas = 10.0f;                      // gas units; nothing clamps it
  static inline bool OnAir = false;       // the character is off the ground (one for the class)
  eng::Ref<eng::ui::Text> gastext;
  eng::Ref<eng::GameObject> BalloonSize_Obj;   // scaled by the balloon upgrade
  eng::Ref<eng::GameObject> GAS_BalloonSize;   // optional; scaled by the gas amount
  eng::Ref<eng::GameObject> Last_WinStop_OBJ;  // last win marker passed this race
  bool WinGame_Done = false;                   // stopped on a win marker for good

  void Start() override;
  // The gas label and the balloon objects it sizes.
  void DeclareWiring(eng::Wiring& w) const override;
  void FixedUpdate() override;

  // Uniform balloon scale for a gas amount: 1 when empty, 1 + gas / 33 up to 10, 1.3 above.
  static float BalloonScaleForGas(float gas);
  // Gauge length for a gas amount with the full length gasfull (no lower bound).
  static float GaugeLength(float gas, float gasfull);
  float gaugeLength() const { return gasobjectsize; }
  // Gas drained by flight since the component was made, and the seconds of flight that drained
  // it (a purchased balloon drains less a second).
  float gasUsed() const { return gasUsed_; }
  float drainSeconds() const { return drainSeconds_; }

 private:
  void UpdateGauge();
  void SetBalloonState(bool inflating);

  float gasobjectsize = 0.0f;
  float gasfull = 3.0f;
  // Set by the stop on a marker until the race has seen the character there.
  bool handOverPending_ = false;
  float gasUsed_ = 0.0f;
  float drainSeconds_ = 0.0f;
};

}  // namespace game
