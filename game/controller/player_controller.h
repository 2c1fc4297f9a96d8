// The player's character controller: joystick steering, ground and slope probes, speed ramp,
// the race's flight-height and jump rules, wall sticking and wall jumps, moving platforms, and
// the race triggers (gas, high-jump pads, win markers) that reach the character.
//
// Sections of player_controller.cpp:
//   [lifecycle]   first run, enable/disable, frame update, physics step, late update
//   [ground]      grounded decision, slope angles, trough test, uphill, slope sliding
//   [movement]    direction vector, rotation, speed, movement direction, axis locks, move,
//                 crouching, moving platforms, contact reports, first person
//   [jump]        frame part of jumping, Jump(), double jump, lift and gravity, race animations
//   [wall]        wall detectors, stick, on-wall handling, flight, rigid-body wall contact
//   [climb]       the small ladder climb
//   [triggers]    race volumes, the fall-off check, restart button
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"

namespace eng {
class Animation;
class Animator;
class ParticleSystem;
namespace ui {
class FixedJoystick;
}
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
  eng::ui::FixedJoystick* vj = nullptr;
  eng::Transform* playerCamera = nullptr;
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
  eng::Animation* Main_Player = nullptr;
  bool IS_JUMP = true;
  bool JUMP_Call_Onetime = true;
  eng::ParticleSystem* WaterSplash_Effect = nullptr;
  eng::Animation* Balloon_Scale_Anim = nullptr;
  bool IS_HIGH_JUMP = false;
  eng::ParticleSystem* GasBottle_Effect = nullptr;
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
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnControllerColliderHit(const eng::ControllerColliderHit& hit) override;
  void OnCollisionStay(const eng::Collision& c) override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerStay(eng::Collider& other) override;

  // --- Working copies (refreshed every frame) -------------------------------------------------
  eng::Vec3 maxGroundedHeight2{0.0f};
  float maxGroundedRadius2 = 0.0f;
  float maxGroundedDistance2 = 0.0f;
  eng::Vec3 maxGroundedDistanceDown{0.0f};
  float forwardSpeed2 = 0.0f;
  float sideSpeed2 = 0.0f;
  float backSpeed2 = 0.0f;
  float midAirMovementSpeedMultiple2 = 0.0f;
  float acceleration2 = 0.0f;
  float slopeSlideSpeed2 = 0.0f;
  std::vector<float> jumpsToPerform;
  float timeLimitBetweenJumps2 = 0.0f;
  eng::Prefab jumpLandingEffect2;
  bool allowDoubleJump2 = false;
  bool doubleJumpPerformableIfInMidAirInGeneral2 = false;
  float doubleJumpHeight2 = 0.0f;
  eng::Prefab doubleJumpEffect2;
  bool allowMovingPlatformSupport = true;
  std::string movingPlatformTag = "Platform";
  float jumpInHeight2 = 0.0f;

  // --- Working state --------------------------------------------------------------------------
  // input
  float verticalmove = 0.0f;
  float horizontalmove = 0.0f;
  float h = 0.0f;
  float v = 0.0f;
  eng::Vec3 directionVector{0.0f};
  float horizontalValue = 1.0f;  // side-scrolling facing, +-1
  // probe point: character x/z, y 0.1 above the collider's bottom
  eng::Vec3 pos{0.0f};
  // motion
  eng::Vec3 moveDirection{0.0f};  // metres per second
  float moveSpeed = 0.0f;
  float moveSpeedAndFriction = 0.0f;
  float runSpeedMultiplier = 1.0f;
  float accelerationRate = 0.0f;
  float deceleration = 1.0f;
  float decelerationRate = 0.0f;
  float airSpeed = 0.0f;
  float bodyRotation = 0.0f;  // target yaw, degrees
  float rotationSpeed2 = 0.0f;
  // ground and slope
  bool angHit = false;
  float raycastSlopeAngle = 0.0f;    // degrees
  float collisionSlopeAngle = 0.0f;  // degrees
  bool slidePossible = false;
  bool sliding = false;
  float slideSpeed = 6.0f;
  eng::Vec3 slidingVector{0.0f};
  eng::Vec3 slideMovement{0.0f};
  bool inBetweenSlidableSurfaces = false;
  bool uphill = false;
  eng::Vec3 contactPoint{0.0f};
  int noCollisionTimer = 0;  // physics steps since the last contact
  bool collidingWithWall = false;
  eng::RaycastHit hit, frontHit, backHit;
  // jump
  int currentJumpNumber = 0;
  int totalJumpNumber = 0;
  float jumpTimer = 0.0f;
  float jumpPerformedTime = 0.0f;
  bool inMidAirFromJump = false;
  bool jumpEnabled = false;
  bool jumpPossible = false;
  bool doubleJumpPossible = true;
  bool jumpPressed = false;
  float jumpPressedTimer = 0.0f;
  bool jumpPerformed = false;
  bool headHit = false;
  float yPos = 0.0f;
  float yVel = 0.0f;
  bool onWallLastUpdate = false;
  // crouch
  bool canCrouch = false;
  bool crouching = false;
  bool finishedCrouching = true;
  bool canCrouchToAction = true;
  float originalColliderY = 0.0f;
  float originalColliderHeight = 0.0f;
  bool colliderAdjusted = false;
  float oldYPos = 0.0f;
  eng::Vec3 feetPosition{0.0f};
  eng::Vec3 headPosition{0.0f};
  float feetPositionNew = 0.0f;
  float headPositionNew = 0.0f;
  // first person
  bool firstPersonButtonPressed = false;
  bool firstPersonStart = false;
  bool inFirstPersonMode = false;
  bool enabledLastUpdate = false;
  // wall
  bool middleWallJumpable = false;
  bool leftWallJumpable = false;
  bool rightWallJumpable = false;
  bool currentlyOnWall = false;
  bool turningToWall = false;
  bool onWallAnimation = false;
  eng::Vec3 wallNormal{0.0f};
  eng::Vec3 wallHitPoint{0.0f};
  float angleBetweenPlayerAndWall = 0.0f;
  bool wallBackHit = false;
  float distFromWall = 0.0f;
  float firstDistFromWall = 0.0f;
  float wallJumpTimer = 0.0f;
  float slideDownSpeed2 = 0.0f;
  eng::Vec3 originalWallJumpDirection{0.0f};
  eng::Vec3 wallJumpDirection{0.0f};
  float forwardDir = 1.0f;
  float rightDir = 1.0f;
  float originalForwardDir = 1.0f;
  float originalRightDir = 1.0f;
  bool inMidAirFromWallJump = false;
  bool jumpedOffWallForWallJump = false;
  bool middleTouchingWall = false;
  bool leftTouchingWall = false;
  bool rightTouchingWall = false;
  bool touchingWall = false;
  bool pushingThroughWall = false;
  bool inCorner = false;
  bool colliderInWall = false;
  eng::Vec3 colliderBottom{0.0f};
  eng::Vec3 colliderTop{0.0f};
  eng::Vec3 colliderFront{0.0f};
  eng::Vec3 colliderBack{0.0f};
  eng::Vec3 colliderLeft{0.0f};
  eng::Vec3 colliderRight{0.0f};
  // climbing
  bool currentlyClimbingWall = false;
  bool turnBack = false;
  bool back2 = false;
  bool pullingUp = false;
  float climbJumpOffTimer = 1.0f;    // seconds since the last let-go
  int noClimbableContactTimer = 10;  // physics steps since the ladder was last touched
  eng::Ref<eng::GameObject> climbTarget;
  // moving platform
  int noCollisionWithPlatformTimer = 0;
  eng::Ref<eng::GameObject> oldParent;
  eng::Ref<eng::GameObject> emptyObject;  // the "PlatformPlayerConnector"
  eng::Ref<eng::GameObject> emptyObjectParent;
  // physics bodies
  eng::Animator* animator = nullptr;
  eng::CharacterController* characterController = nullptr;
  eng::Rigidbody* rigidBody = nullptr;
  bool rbUsesGravity = false;
  bool canChangeRbGravity = false;
  bool playerUsesCC = false;
  // water contact
  bool collidingWithWater = false;
  int noCollisionWithWaterSplashTimer = 5;
  int ranThroughUpdateCount = 0;
  int noWaterCollisionLayers = -21;
  // misc
  int updateFrame = 2;

  // The flight height: world y where the character is held while it has gas or is grounded.
  static constexpr float kFlightHeight = 3.0f;
  // Upward speed of every jump, metres per second.
  static constexpr float kJumpSpeed = 8.0f;
  // Layer of water volumes.
  static constexpr int kWaterLayer = 4;

  // Physics steps run so far (for tests and the benchmark).
  int fixedSteps() const { return fixedSteps_; }

 private:
  // [lifecycle]
  void ChooseMover();
  void RefreshWorkingCopies();
  NewPlayerController* Balloon() const;
  bool WinStopped() const;
  bool IsGrounded() const { return grounded.currentlyGrounded; }
  bool IsClimbing() const { return currentlyClimbingWall || turnBack || back2; }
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

  // [ground]
  bool Line(eng::Vec3 from, eng::Vec3 to, eng::RaycastHit* out, int mask) const;
  bool Ray(eng::Vec3 origin, eng::Vec3 dir, float len, eng::RaycastHit* out, int mask) const;
  static float SlopeOf(const eng::RaycastHit& h);
  void DecideGrounded();
  void GroundAndSlopeAngles();
  void TroughTest();
  void SlopeSliding();

  // [movement]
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

  // [jump]
  void JumpFramePart();
  void DoubleJump();
  void LiftAndGravity();
  void RaceAnimations();

  // [wall]
  bool IsWall(eng::Vec3 n) const;
  void ColliderExtremes();
  void WallDirectionFactors();
  void WallDetectorsAndStick();
  void BackDetector();
  void OnWall();
  void WallJumpFlight();
  void RigidbodyWallContact();
  eng::Vec3 DetectorBase() const;

  // [climb]
  void GatherClimbing();
  void ClimbSteps();

  // [triggers]
  void RunFinish(eng::GameObject* marker);

  bool badStickLogged_ = false;
  int fixedSteps_ = 0;
};

}  // namespace game
