// The player's character controller: joystick steering, ground and slope probes, speed ramp,
// the race's flight-height and jump rules, wall sticking and wall jumps, moving platforms, and
// the race triggers (gas, high-jump pads, win markers) that reach the character.
//
// FixedUpdate (player_controller.cpp) lists the physics step's parts in order; each section's
// steps live in their own file and keep their working state in controller_state.h:
//   player_controller.cpp    first run, enable/disable, frame update, physics step, late update
//   controller_probes.cpp    line and ray probes that skip the character's own colliders
//   controller_ground.cpp    grounded decision, slope angles, trough test, uphill, slope sliding
//   controller_movement.cpp  direction vector, rotation, speed, movement direction, axis locks,
//                            the move, first person
//   controller_crouch.cpp    crouch input and the collider resize
//   controller_platform.cpp  moving platforms
//   controller_contacts.cpp  contact reports and water volumes
//   controller_jump.cpp      frame part of jumping, Jump(), double jump, lift and gravity,
//                            race animations
//   controller_wall.cpp      wall detectors, stick, on-wall handling, flight, wall contact
//   controller_climb.cpp     the small ladder climb
//   controller_triggers.cpp  race volumes, the fall-off check, restart button
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "engine/physics/probe_set.h"
#include "engine/render/debug_lines.h"
#include "engine/ui/joystick.h"
#include "game/controller/controller_state.h"

namespace eng {
class Animation;
class Animator;
class ParticleSystem;
}  // namespace eng

namespace game {

class CameraController;
class NewPlayerController;

class PlayerController : public eng::Behaviour {
 public:
  // --- Settings groups ----------------------------------------------------------------------
  struct Grounded {
    bool showGroundDetectionRays = false;
    float maxGroundedHeight = 0.2f;    // metres above the probe point where ground probes start
    float maxGroundedRadius = 0.2f;    // metres, spread of the ground probes
    float maxGroundedDistance = 0.2f;  // metres below the probe point where ground probes end
    bool currentlyGrounded = false;
  };

  struct Movement {
    struct Running {
      bool useRunningButton = false;
      std::string runInputButton = "Fire3";
      float runSpeedMultiple = 1.3f;
    };
    struct Crouching {
      bool allowCrouching = true;
      float crouchMovementSpeedMultiple = 0.4f;
      float crouchColliderHeightMultiple = 0.7f;
    };
    struct SideScrolling {
      float movementSpeedIfAxisLocked = 6.0f;  // metres per second
      bool lockMovementOnZAxis = false;
      float zValue = 0.0f;
      bool lockMovementOnXAxis = false;
      float xValue = 0.0f;
      bool flipAxisRotation = false;
      bool rotateInwards = true;
    };
    struct FirstPerson {
      bool useCameraControllerSettingsIfPossible = true;
      bool alwaysUseFirstPerson = false;
      bool switchToFirstPersonIfInputButtonPressed = false;
      std::string firstPersonInputButton = "Fire3";
      bool startOffInFirstPersonModeForSwitching = false;
      bool walkBackwardsWhenDownKeyIsPressed = true;
      bool onlyRotateWithCamera = true;
    };

    float forwardSpeed = 6.0f;  // metres per second
    float sideSpeed = 4.0f;
    float backSpeed = 5.0f;
    Running running;
    Crouching crouching;
    float midAirMovementSpeedMultiple = 1.1f;
    float acceleration = 50.0f;
    float movementFriction = 0.0f;  // 0 switches the friction smoothing off
    float rotationSpeed = 8.0f;
    float midAirRotationSpeedMultiple = 1.0f;
    float slopeSlideSpeed = 1.0f;
    float slideFriction = 4.0f;  // 0 switches the slide run-out off
    bool hardStickToGround = false;
    SideScrolling sideScrolling;
    FirstPerson firstPerson;
  };

  struct Jumping {
    // Its length is the number of jumps in a combo; every jump starts at 8 m/s.
    std::vector<float> numberAndHeightOfJumps{6.0f, 8.0f, 12.0f};
    float timeLimitBetweenJumps = 1.0f;  // combo window; <= 0 disables combos
    bool allowJumpWhenSlidingFacingUphill = false;
    bool allowJumpWhenSlidingFacingDownhill = true;
    bool doNotIncreaseJumpNumberWhenSliding = true;
    eng::Prefab jumpLandingEffect;
    bool allowDoubleJump = true;
    bool doubleJumpPerformableOutOfWallJump = true;
    bool doubleJumpPerformableIfInMidAirInGeneral = true;
    float doubleJumpHeight = 7.0f;  // metres per second upwards
    eng::Prefab doubleJumpEffect;
  };

  struct WallJumping {
    bool allowWallJumping = true;
    float minimumWallAngle = 80.0f;  // degrees from the horizontal plane's normal
    float wallJumpDistance = 6.0f;
    float wallJumpHeight = 10.0f;
    float wallJumpDecelerationRate = 2.0f;
    float overallMovementSpeed = 2.0f;
    float forwardMovementSpeedMultiple = 0.85f;
    float sideMovementSpeedMultiple = 0.85f;
    float backMovementSpeedMultiple = 0.75f;
    float rotationSpeedMultiple = 0.0f;
    float distanceToKeepFromWallWhenOnWall = 1.0f;
    bool useWallJumpTimeLimit = true;
    float wallJumpTimeLimit = 2.0f;  // in on-wall timer units (0.02 per physics step)
    bool slideDownWalls = true;
    float slideDownSpeed = 8.0f;
    float rotationToWallSpeed = 6.0f;
    float inputPercentageNeededToWallJump = 50.0f;
    bool showWallJumpDetectors = false;
    float spaceOnWallNeededToWallJumpUpAmount = 0.0f;
    float spaceOnWallNeededToWallJumpHeight = 0.0f;
    float spaceOnWallNeededToWallJumpLength = 0.0f;
    float spaceOnWallNeededToWallJumpWidth = 0.0f;
    float spaceBelowNeededToWallJump = 0.0f;
  };

  // A ladder: contact with an object carrying climbableTag starts a straight climb up it.
  struct Climbing {
    std::string climbableTag = "Ladder";
    float climbSpeed = 3.0f;    // metres per second up the ladder
    float pullUpHeight = 0.6f;  // metres lifted over the top edge
    bool showClimbingDetectors = false;
  };

  struct Swimming {
    bool allowSwimming = true;
    float jumpInHeight = 0.0f;
    eng::Prefab splashEffect;
  };

  struct MovingPlatforms {
    bool allowMovingPlatformSupport = true;
    std::string movingPlatformTag = "Platform";
  };

  // --- Settings and references (wired by the scene) -----------------------------------------
  eng::Ref<eng::ui::FixedJoystick> vj;
  eng::Ref<eng::Transform> playerCamera;
  float gravity = 20.0f;     // m/s^2
  float slopeLimit = 25.0f;  // degrees
  Grounded grounded;
  Movement movement;
  Jumping jumping;
  WallJumping wallJumping;
  std::vector<Climbing> climbing{Climbing{}};
  Swimming swimming;
  MovingPlatforms movingPlatforms;
  int collisionLayers = -5;  // every layer but 2
  eng::Ref<eng::Animation> Main_Player;
  bool IS_JUMP = true;
  bool JUMP_Call_Onetime = true;
  eng::Ref<eng::ParticleSystem> WaterSplash_Effect;
  eng::Ref<eng::Animation> Balloon_Scale_Anim;
  bool IS_HIGH_JUMP = false;
  eng::Ref<eng::ParticleSystem> GasBottle_Effect;
  // Public floats the scene may set; the controller itself never writes them.
  float currentHeadPosition = 0.0f;
  float outOfWaterTimer = 5.0f;
  // Read by the camera; the race never swims, so these stay at their defaults.
  bool inWater = false;
  float yDeg = 0.0f;
  float noCollisionWithWaterTimer = 5.0f;

  // --- Operations ---------------------------------------------------------------------------
  // Starts a jump (high-jump pads, the "Jump" button, climbing).
  void Jump();
  // Loads the loading scene (build index 0).
  void BT_Restart_Game();
  // Fall-off check: fails the race if the character is still airborne 0.8 s after leaving the
  // ground without gas.
  eng::Routine Wait_Jump_Ending();
  // Ends a jump's rising phase 1 s after it started.
  eng::Routine Wait_JUMP_FallDown();

  // Lifecycle.
  void Start() override;
  // The stick it reads and the camera it steers by.
  void DeclareWiring(eng::Wiring& w) const override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnControllerColliderHit(const eng::ControllerColliderHit& hit) override;
  void OnCollisionStay(const eng::Collision& c) override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerStay(eng::Collider& other) override;

  // --- Working state, section by section ---------------------------------------------------
  // What the controller worked out in its last steps (read by tests and the benchmark).
  const controller::State& state() const { return state_; }
  // Sets up a situation in tests; the game never writes the working state from outside.
  controller::State& editState() { return state_; }
  // On a ladder, or turning on or off one.
  bool IsClimbing() const {
    return state_.climb.currentlyClimbingWall || state_.climb.turnBack || state_.climb.back2;
  }

  // The flight height: world y where the character is held while it has gas or is grounded.
  static constexpr float kFlightHeight = 3.0f;
  // Upward speed of every jump, metres per second.
  static constexpr float kJumpSpeed = 8.0f;
  // Layer of water volumes.
  static constexpr int kWaterLayer = 4;

  // The probes of the last physics step that the show* settings ask to draw.
  const std::vector<eng::render::DebugLine>& probeLines() const { return probeLines_; }

  // Physics steps run so far (for tests and the benchmark).
  int fixedSteps() const { return fixedSteps_; }
  // How the probes were answered: broadphase gathers, tests from the kept set, full queries.
  const eng::ProbeSet::Stats& probeStats() const { return probes_.stats(); }

 private:
  // player_controller.cpp
  void ChooseMover();
  void RefreshWorkingCopies();
  NewPlayerController* Balloon() const;
  bool WinStopped() const;
  bool IsGrounded() const { return grounded.currentlyGrounded; }
  bool ccEnabled() const;
  float dt() const;
  void SetPosition(eng::Vec3 p);
  void SetRotation(eng::Quat q);
  void TurnUpright();
  float CameraYaw() const;
  bool CameraIsChildOfPlayer() const;
  CameraController* Camera() const;
  void RigidbodyGravitySwitch();
  void WaterSplash();
  void GroundedCleanUp();

  // controller_probes.cpp, controller_ground.cpp
  // Which switch shows a probe as a line: the ground rays, the wall detectors, or none.
  enum class Probe { Ground, Wall, Other };
  // Sets the kind of the probes made while it lives.
  struct ProbeScope {
    ProbeScope(const PlayerController& c, Probe kind) : c_(c), before_(c.probing_) {
      c.probing_ = kind;
    }
    ~ProbeScope() { c_.probing_ = before_; }
    ProbeScope(const ProbeScope&) = delete;
    ProbeScope& operator=(const ProbeScope&) = delete;

   private:
    const PlayerController& c_;
    Probe before_;
  };
  bool ShowingProbes(Probe kind) const;
  // One broadphase query around the capsule, big enough for every probe of a step.
  void GatherProbes();
  // A line test that skips the character's own colliders; drawn when its kind is shown.
  bool Line(eng::Vec3 from, eng::Vec3 to, eng::RaycastHit* out, int mask) const;
  bool LineTest(eng::Vec3 from, eng::Vec3 to, eng::RaycastHit* out, int mask) const;
  bool Ray(eng::Vec3 origin, eng::Vec3 dir, float len, eng::RaycastHit* out, int mask) const;
  static float SlopeOf(const eng::RaycastHit& h);
  void DecideGrounded();
  void GroundAndSlopeAngles();
  void TroughTest();
  void SlopeSliding();

  // controller_movement.cpp, controller_crouch.cpp, controller_platform.cpp,
  // controller_contacts.cpp
  void DirectionVector();
  void Rotate();
  void SetSpeed();
  void MovementDirection();
  void AxisLocks();
  void Move();
  bool StickTest(float k) const;
  bool SlideTest() const;
  void CrouchInput();
  void CrouchColliderResize();
  bool StandingLineFree() const;
  void UpdateCanCrouchToAction();
  void PlatformAttach(eng::GameObject* platform);
  void PlatformBookkeeping();
  void PlatformRelease();
  void ContactPointReport(eng::Vec3 point, eng::Vec3 normal);
  void ContactTagRules(eng::GameObject* other);
  void FirstPersonSwitch();
  void MoveBody(eng::Vec3 displacement);

  // controller_jump.cpp
  void JumpFramePart();
  void DoubleJump();
  void LiftAndGravity();
  void RaceAnimations();

  // controller_wall.cpp
  bool IsWall(eng::Vec3 n) const;
  void ColliderExtremes();
  void LetGoOfWallFacedSquarely();
  void WallDirectionFactors();
  void WallDetectorsAndStick();
  void BackDetector();
  void OnWall();
  void WallJumpFlight();
  void RigidbodyWallContact();
  eng::Vec3 DetectorBase() const;

  // controller_climb.cpp
  void GatherClimbing();
  void ClimbSteps();

  // controller_triggers.cpp
  void RunFinish(eng::GameObject* marker);

  // Probe drawing (switched by the show* settings, F3 toggles them all): the last physics step's
  // probes, handed to the renderer every frame.
  void ToggleProbeDrawing();
  void DrawClimbingDetectors() const;
  void SubmitProbeLines() const;
  mutable Probe probing_ = Probe::Ground;
  mutable std::vector<eng::render::DebugLine> probeLines_;
  mutable eng::ProbeSet probes_;

  controller::State state_;
  bool badStickLogged_ = false;
  int fixedSteps_ = 0;
};

}  // namespace game
