// The batting station of the ball-and-bat mode and its one shared controller: the swinging aim
// arrow, the tap that freezes it, the batter's swing and the perfect shot's slow motion, the
// bowler's pitch drawn onto the batter, the launch of the batted ball with a force from the aim
// and the power upgrade, the in-flight bounce taps, and the flight distance measured every
// physics step. Reached through the game context (Ctx().station).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace eng {
class Animation;
class GameObject;
}  // namespace eng

namespace game {

class Ball_Generate_Manager : public eng::Behaviour {
 public:
  // Where one throw stands.
  enum class Phase {
    Ready,   // the arrow swings, waiting for the tap
    Tapped,  // aim frozen: swing, pitch and hit under way
    Flying,  // the batted ball is out; ends with the next reset
  };

  // Registered in the game context (game/context.h, Ctx().station) when it first runs.

  // --- Scene references ---------------------------------------------------------------------
  // The ball template: a rigid body, a sphere collider, the tag "BALL" and a Ball_Collide_Check.
  eng::Prefab Ball_Prefeb;
  // The ball camera (a Camera, an RCC_CameraOrbit and a CameraShake).
  eng::Ref<eng::GameObject> Ball_Follow_Cam;
  // The batting view (a Camera and a CameraShake).
  eng::Ref<eng::GameObject> Main_Camera;
  // The batted ball in flight, and the pitched ball.
  eng::Ref<eng::GameObject> TEMP_BALL;
  eng::Ref<eng::GameObject> TEMP_BALL_Thorow;
  // The swinging arrow; it carries the Animation that swings it.
  eng::Ref<eng::GameObject> Target_Arrow;
  // The bowler's release point; its forward axis is the pitch direction (optional).
  eng::Ref<eng::GameObject> firePoint;
  // The on-screen copy of the arrow.
  eng::Ref<eng::GameObject> UI_Arrow_Obj;
  // The batter.
  eng::Ref<eng::Animation> Main_Player;
  // Shown at a perfect shot (optional).
  eng::Ref<eng::GameObject> _Slow_Effect_Obj;

  // --- State --------------------------------------------------------------------------------
  float _Distance = 0.0f;       // measured flight distance, metres (scaled by Dist_Multiply)
  float Dist_Multiply = 0.0f;   // from the power and speed upgrade levels; set at each reset
  float Ball_Force = 100.0f;    // impulse of the next launch, newton seconds; the pitch uses 0.35
  bool IS_Slow_Motion = false;  // a perfect shot's slow motion has started

  // --- Lifecycle ----------------------------------------------------------------------------
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // --- Operations ---------------------------------------------------------------------------
  // The tap-to-hit button: freezes the aim and starts the throw.
  void Tap_To_Ball_Throw();
  // The in-flight tap: a bounce from the ground, or a dive from below height 60.
  void BT_TAP_TO_Bounce();
  // Makes the station ready for the next throw.
  void Reset_Player();
  // Recomputes Dist_Multiply from the stored upgrade levels.
  void Check_Upgrade_Status();
  // Launches the batted ball (called when the pitched ball first strikes something).
  void Ball_Generate();
  // The batter's swing (and at a perfect aim, the slow motion).
  void Player_Bat_Hit_Anim();

  eng::Routine WaitFor_Throwing();
  eng::Routine WaitFor_PerfectShot_Slow();
  eng::Routine Waitfor_Sec();
  eng::Routine Follow_Distance_Change();
  eng::Routine Wait_Distance_reset();

  // --- Rules, for callers and tests ---------------------------------------------------------
  // The aim in degrees from the arrow's raw local yaw (0 … 360): signed, scaled by 0.3.
  static float AimFromYaw(float yawDegrees);
  // The perfect banner, sound and slow motion: |aim| <= perfectAngle (inclusive).
  static bool PerfectBanner(float aim, int perfectAngle);
  // The share of "UPG_POWER" a launch gets at this aim (strict band edges).
  static float ForceFactor(float aim, int perfectAngle);
  // Distance multiplier at these upgrade levels: 1 up to a sum of 50, else sum / 50.
  static float DistMultiplyFor(int powerLevel, int speedLevel);
  // Bounce taps per throw at this bounce level.
  static int MaxBounceFor(int bounceLevel);
  // The ground-bounce impulse from the stored value (20 when it reads 0).
  static float BounceFor(float stored);

  Phase phase() const { return phase_; }
  float aim() const { return Ball_Dir_Angle; }
  int bouncesLeft() const { return MAX_Bounce; }
  int bouncesUsed() const { return bouncesUsed_; }
  float bounceImpulse() const { return Bounce; }
  int perfectAngle() const { return Perfect_Angle; }
  // Whether the last launch was inside the strict perfect band.
  bool lastLaunchPerfect() const { return lastPerfect_; }

 private:
  void Stop_Touch();
  void Ball_Throwing();
  float Ball_Dir_Angle = 0.0f;  // aim, degrees, signed, 0 = centre
  int MAX_Bounce = 3;           // bounce taps left this throw
  float Bounce = 0.0f;          // ground-bounce impulse, newton seconds
  int Perfect_Angle = 2;        // half-width of the perfect zone, degrees
  Phase phase_ = Phase::Ready;
  int bouncesUsed_ = 0;
  bool lastPerfect_ = false;
  // The perfect shot's slow motions under way (the swing and the trigger each start one).
  std::vector<eng::SequenceHandle> slowMotions_;
};

}  // namespace game
