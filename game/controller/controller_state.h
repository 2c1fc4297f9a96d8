// The character controller's working state, one struct per section of its step. Each section's
// steps (controller_<section>.cpp) write their own struct and read the others'.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"

namespace eng {
class Animator;
}

namespace game::controller {

// Joystick input of the current frame and the probe point.
struct InputState {
  float verticalmove = 0.0f;
  float horizontalmove = 0.0f;
  float h = 0.0f;  // eased side share of the input
  float v = 0.0f;  // eased forward share of the input
  eng::Vec3 directionVector{0.0f};
  float horizontalValue = 1.0f;  // side-scrolling facing, +-1
  // Probe point: character x/z, y 0.1 above the collider's bottom.
  eng::Vec3 pos{0.0f};
};

// Ground probes, slope angles and slope sliding.
struct GroundState {
  // Probe sizes, copied from the settings every frame.
  eng::Vec3 maxGroundedHeight2{0.0f};
  float maxGroundedRadius2 = 0.0f;
  float maxGroundedDistance2 = 0.0f;
  eng::Vec3 maxGroundedDistanceDown{0.0f};
  float slopeSlideSpeed2 = 0.0f;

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
};

// Speed, heading and the motion handed to the mover.
struct MovementState {
  // Speeds, copied from the settings every frame.
  float forwardSpeed2 = 0.0f;
  float sideSpeed2 = 0.0f;
  float backSpeed2 = 0.0f;
  float midAirMovementSpeedMultiple2 = 0.0f;
  float acceleration2 = 0.0f;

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
  // first person
  bool firstPersonButtonPressed = false;
  bool firstPersonStart = false;
  bool inFirstPersonMode = false;
  bool enabledLastUpdate = false;
};

// Jumps, combos and double jumps.
struct JumpState {
  // Jump settings, copied every frame.
  std::vector<float> jumpsToPerform;
  float timeLimitBetweenJumps2 = 0.0f;
  eng::Prefab jumpLandingEffect2;
  bool allowDoubleJump2 = false;
  bool doubleJumpPerformableIfInMidAirInGeneral2 = false;
  float doubleJumpHeight2 = 0.0f;
  eng::Prefab doubleJumpEffect2;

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
};

// Crouching and the collider resize it needs.
struct CrouchState {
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
};

// Wall detectors, sticking to walls and wall jumps.
struct WallState {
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
};

// The ladder climb.
struct ClimbState {
  bool currentlyClimbingWall = false;
  bool turnBack = false;
  bool back2 = false;
  bool pullingUp = false;
  float climbJumpOffTimer = 1.0f;    // seconds since the last let-go
  int noClimbableContactTimer = 10;  // physics steps since the ladder was last touched
  eng::Ref<eng::GameObject> climbTarget;
};

// Riding moving platforms through the "PlatformPlayerConnector".
struct PlatformState {
  // Platform settings, copied every frame.
  bool allowMovingPlatformSupport = true;
  std::string movingPlatformTag = "Platform";

  int noCollisionWithPlatformTimer = 0;
  eng::Ref<eng::GameObject> oldParent;
  eng::Ref<eng::GameObject> emptyObject;  // the "PlatformPlayerConnector"
  eng::Ref<eng::GameObject> emptyObjectParent;
};

// The bodies the controller moves, and water contact.
struct BodyState {
  eng::Ref<eng::Animator> animator;
  eng::Ref<eng::CharacterController> characterController;
  eng::Ref<eng::Rigidbody> rigidBody;
  bool rbUsesGravity = false;
  bool canChangeRbGravity = false;
  bool playerUsesCC = false;
  int updateFrame = 2;
  // water contact
  float jumpInHeight2 = 0.0f;
  bool collidingWithWater = false;
  int noCollisionWithWaterSplashTimer = 5;
  int ranThroughUpdateCount = 0;
  int noWaterCollisionLayers = -21;
};

// All of it, section by section.
struct State {
  InputState input;
  GroundState ground;
  MovementState move;
  JumpState jump;
  CrouchState crouch;
  WallState wall;
  ClimbState climb;
  PlatformState platform;
  BodyState body;
};

}  // namespace game::controller
