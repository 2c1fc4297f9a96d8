// The controller's lifecycle: first run, enable/disable, the frame update, the physics step
// in order, the late update, and the body and water bookkeeping around them.
#include "game/controller/player_controller.h"
#include "engine/core/wiring.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/joystick.h"
#include "game/cameras/camera_controller.h"
#include "game/controller/controller_steps.h"
#include "game/controller/race_links.h"
#include "game/race/balloon_gas.h"

namespace game {

using controller::IsZero;
using controller::kDown;
using controller::SpawnAt;
using eng::Quat;
using eng::RaycastHit;
using eng::Vec3;
namespace m = eng::math;

float PlayerController::dt() const {
  return eng::time().deltaTime;
}

// False both when there is no character controller and when there is one that is switched off, so
// callers need no null check of their own.
bool PlayerController::ccEnabled() const {
  auto* cc = GetComponent<eng::CharacterController>();
  return cc && cc->enabled();
}

NewPlayerController* PlayerController::Balloon() const {
  return links::FindBalloon(gameObject());
}

// Update, FixedUpdate and LateUpdate all ask this first and return when it is true, which freezes
// the controller once the win sequence has taken over.
bool PlayerController::WinStopped() const {
  return links::WinGameDone(Balloon());
}

// Null when no camera is wired and also when the camera's object may lack a CameraController, so
// callers check the result.
CameraController* PlayerController::Camera() const {
  if (!playerCamera) return nullptr;
  return playerCamera->gameObject()->GetComponent<CameraController>();
}

float PlayerController::CameraYaw() const {
  return playerCamera ? playerCamera->eulerAngles().y : 0.0f;
}

// The last test rules out the player's own transform, so only a separate camera transform below
// the player counts.
bool PlayerController::CameraIsChildOfPlayer() const {
  return playerCamera && playerCamera->IsChildOf(transform()) && playerCamera != transform();
}

void PlayerController::SetPosition(Vec3 p) {
  transform()->SetPosition(p);
}

void PlayerController::SetRotation(Quat q) {
  transform()->SetRotation(q);
}

// Keeps the yaw and drops pitch and roll; used where a wall jump's flight ends.
void PlayerController::TurnUpright() {
  SetRotation(m::Euler(0.0f, transform()->eulerAngles().y, 0.0f));
}

// An enabled character controller wins over a rigidbody, and setting one pointer clears the other,
// so at most one mover is chosen. With neither available the old pointers stay as they were, which
// is why a set characterController pointer alone doesn't prove that it is enabled.
void PlayerController::ChooseMover() {
  auto* cc = GetComponent<eng::CharacterController>();
  if (cc && cc->enabled()) {
    state_.body.characterController = cc;
    state_.body.rigidBody = nullptr;
  } else if (auto* rb = GetComponent<eng::Rigidbody>()) {
    state_.body.rigidBody = rb;
    state_.body.characterController = nullptr;
  }
}

void PlayerController::Start() {
  IS_JUMP = true;
  JUMP_Call_Onetime = true;
  IS_HIGH_JUMP = false;
  ChooseMover();
  set_enabled(false);
  set_enabled(true);
  if (movement.firstPerson.switchToFirstPersonIfInputButtonPressed &&
      movement.firstPerson.startOffInFirstPersonModeForSwitching) {
    CameraController* cam = Camera();
    // A camera set to start off orbiting keeps first person from starting; a missing
    // CameraController doesn't.
    if (!cam || !cam->mouseOrbit.startOffMouseOrbitingForSwitching) {
      state_.move.firstPersonButtonPressed = true;
      state_.move.firstPersonStart = true;
    }
  }
  // Remembers that the body wants gravity, so that RigidbodyGravitySwitch can give it back after a
  // wall or a ladder.
  if (state_.body.rigidBody && state_.body.rigidBody->useGravity() &&
      !state_.wall.currentlyOnWall && !IsClimbing()) {
    state_.body.rbUsesGravity = true;
  }
  if (ccEnabled()) state_.body.playerUsesCC = true;
}

void PlayerController::OnEnable() {
  state_.jump.jumpPressed = false;
  // WaterSplash takes values below 5 as recent water contact, so starting at 5 means enabling the
  // controller doesn't count as touching water.
  state_.body.noCollisionWithWaterSplashTimer = 5;
}

void PlayerController::OnDisable() {
  // Only when the rigidbody is the mover: it would otherwise keep its last velocity with nothing
  // steering it.
  if (state_.body.rigidBody && !ccEnabled()) state_.body.rigidBody->set_velocity(Vec3(0.0f));
  state_.jump.inMidAirFromJump = false;
  state_.jump.jumpEnabled = false;
  state_.jump.jumpPossible = false;
  state_.wall.inMidAirFromWallJump = false;
  state_.jump.jumpPressed = false;
  state_.wall.currentlyOnWall = false;
  state_.climb.currentlyClimbingWall = false;
  state_.climb.turnBack = false;
  state_.climb.back2 = false;
  state_.crouch.canCrouch = false;
  state_.crouch.crouching = false;
  state_.move.enabledLastUpdate = false;
  state_.jump.doubleJumpPossible = true;
  state_.jump.currentJumpNumber = state_.jump.totalJumpNumber;
  state_.move.moveDirection.y = 0.0f;
  state_.move.moveSpeed = 0.0f;
  state_.ground.slidingVector = Vec3(0.0f);
  state_.ground.slideMovement = Vec3(0.0f);
}

// Update calls this every frame before the probes and the jump part. A changed setting therefore
// takes effect on the next frame, and whatever a step writes into one of these copies lasts only
// until then.
void PlayerController::RefreshWorkingCopies() {
  state_.ground.maxGroundedHeight2 = transform()->up() * grounded.maxGroundedHeight;
  state_.ground.maxGroundedRadius2 = grounded.maxGroundedRadius - 0.0075f;
  state_.ground.maxGroundedDistance2 = grounded.maxGroundedDistance;
  state_.ground.maxGroundedDistanceDown = kDown * grounded.maxGroundedDistance;
  state_.move.forwardSpeed2 = movement.forwardSpeed;
  state_.move.sideSpeed2 = movement.sideSpeed;
  state_.move.backSpeed2 = movement.backSpeed;
  // No mid-air steering factor during a wall jump's flight. Update clears the flight flag before
  // calling this, so the normal factor is back in the same frame the flight ends.
  state_.move.midAirMovementSpeedMultiple2 =
      state_.wall.inMidAirFromWallJump ? 0.0f : movement.midAirMovementSpeedMultiple;
  state_.move.acceleration2 = movement.acceleration;
  state_.ground.slopeSlideSpeed2 = movement.slopeSlideSpeed;
  state_.jump.jumpsToPerform = jumping.numberAndHeightOfJumps;
  state_.jump.timeLimitBetweenJumps2 = jumping.timeLimitBetweenJumps;
  state_.jump.jumpLandingEffect2 = jumping.jumpLandingEffect;
  state_.jump.allowDoubleJump2 = jumping.allowDoubleJump;
  state_.jump.doubleJumpPerformableIfInMidAirInGeneral2 =
      jumping.doubleJumpPerformableIfInMidAirInGeneral;
  state_.jump.doubleJumpHeight2 = jumping.doubleJumpHeight;
  state_.jump.doubleJumpEffect2 = jumping.doubleJumpEffect;
  state_.platform.allowMovingPlatformSupport = movingPlatforms.allowMovingPlatformSupport;
  state_.platform.movingPlatformTag = movingPlatforms.movingPlatformTag;
  state_.body.jumpInHeight2 = swimming.jumpInHeight * 0.5f;
}

void PlayerController::Update() {
  if (eng::input::GetKeyDown(eng::Key::F3)) ToggleProbeDrawing();
  if (WinStopped()) return;
  links::SetOnAir(!grounded.currentlyGrounded);

  float stick = vj ? vj->Horizontal() : 0.0f;
  // A NaN would pass through the clamp below and spread into heading and position, so it is
  // replaced by 0. The flag keeps the warning from repeating every frame.
  if (!std::isfinite(stick)) {
    if (!badStickLogged_)
      eng::log::Warning("PlayerController: joystick value is not a number; 0 used");
    badStickLogged_ = true;
    stick = 0.0f;
  }
  // Full deflection gives 0.7 and half gives 0.35; a missing stick gives 0, which means straight
  // on.
  state_.input.horizontalmove = m::Clamp(stick, -1.0f, 1.0f) * 0.7f;
  // Never zero, so the racer runs forward whatever the stick does: 1 normally, 2 while
  // JUMP_Call_Onetime is false or a high jump is on.
  state_.input.verticalmove = (!JUMP_Call_Onetime || IS_HIGH_JUMP) ? 2.0f : 1.0f;

  ChooseMover();

  // Detects the end of a wall jump in two stages. noCollisionTimer grows by one per physics step,
  // so reaching 5 in flight means the character has really left the wall. If it is below 5 again
  // later, a new contact has reset it, and the flight ends with the body upright. Without the
  // first stage, the contact with the wall just left would end the flight at once.
  if (state_.wall.currentlyOnWall) {
    state_.wall.jumpedOffWallForWallJump = false;
  } else if (state_.wall.inMidAirFromWallJump && state_.ground.noCollisionTimer >= 5) {
    state_.wall.jumpedOffWallForWallJump = true;
  }
  if (state_.wall.jumpedOffWallForWallJump && state_.ground.noCollisionTimer < 5 &&
      state_.wall.inMidAirFromWallJump) {
    TurnUpright();
    state_.wall.inMidAirFromWallJump = false;
  }

  RefreshWorkingCopies();

  eng::Collider* col = GetComponent<eng::Collider>();
  Vec3 p = transform()->position();
  // The probe point sits 0.1 m above the collider's lowest point: a bottom at y = 1.0 gives 1.1.
  // Without a collider the transform's own height is used.
  state_.input.pos = Vec3(p.x, (col ? col->bounds().min().y : p.y) + 0.1f, p.z);

  state_.body.animator = GetComponent<eng::Animator>();

  if (state_.body.characterController && ccEnabled()) {
    const float vy = state_.body.characterController->velocity().y;
    // Airborne, told to rise, yet hardly rising: something overhead is in the way. With
    // moveDirection.y at 8 and a measured speed of 0 this is a head hit.
    state_.jump.headHit = vy < 0.5f && state_.move.moveDirection.y > 0.5f && !IsGrounded();
    state_.jump.yVel = vy;
  } else if (state_.body.rigidBody) {
    const float y = p.y;
    const Vec3 vel = state_.body.rigidBody->velocity();
    // yPos and yVel still hold the previous frame's values here, so they must be stored after this
    // test. An unchanged height while meant to rise counts as a hit, but only with a fresh contact
    // whose surface faces downwards (over 91 degrees) or is flatter than slopeLimit.
    state_.jump.headHit = state_.jump.yPos == y && state_.jump.yVel < vel.y + 0.1f &&
                          !state_.jump.jumpPerformed && state_.ground.noCollisionTimer == 0 &&
                          !state_.ground.sliding && state_.move.moveDirection.y > 0.0f &&
                          !IsGrounded() &&
                          (state_.ground.collisionSlopeAngle > 91.0f ||
                           state_.ground.collisionSlopeAngle < slopeLimit);
    state_.jump.yPos = y;
    state_.jump.yVel = vel.y;
  }

  GatherProbes();
  JumpFramePart();
  CrouchInput();
  PlatformRelease();
}

void PlayerController::FixedUpdate() {
  if (WinStopped()) return;
  ++fixedSteps_;
  // Cleared per physics step but submitted per frame, so frames between two steps draw the same
  // lines again.
  probeLines_.clear();
  // Bookkeeping: scale, crouch collider, probe mask, ladder and contact timers, platforms.
  transform()->SetLocalScale(Vec3(1.0f));
  if (!IS_HIGH_JUMP) CrouchColliderResize();
  // The query is built around the capsule, so it comes after the crouch resize.
  GatherProbes();
  // Clears bit 4 of the mask: the default -5 becomes -21.
  state_.body.noWaterCollisionLayers = collisionLayers & ~(1 << kWaterLayer);
  if (!climbing.empty()) GatherClimbing();
  ++state_.ground.noCollisionTimer;
  PlatformBookkeeping();
  DirectionVector();
  RigidbodyGravitySwitch();
  WaterSplash();

  // Walls: facing factors, the back detector, letting go, on-wall handling.
  WallDirectionFactors();
  BackDetector();
  LetGoOfWallFacedSquarely();
  OnWall();
  if (state_.body.animator) RaceAnimations();
  // DecideGrounded runs further down, so this still goes by the earlier grounded answer.
  if (IsGrounded()) GroundedCleanUp();
  // A high jump skips the wall and ladder steps, as it does the crouch resize and slope sliding.
  if (!IS_HIGH_JUMP) {
    ColliderExtremes();
    WallDetectorsAndStick();
    WallJumpFlight();
    RigidbodyWallContact();
    if (!climbing.empty()) ClimbSteps();
  }

  // Movement: heading and speed, then the ground probes, the motion and the move.
  Rotate();
  SetSpeed();
  // The grounded answer and slope angles are worked out before the direction and the move, so that
  // those use this step's ground.
  DecideGrounded();
  GroundAndSlopeAngles();
  MovementDirection();
  AxisLocks();
  Move();
  if (!IS_HIGH_JUMP) SlopeSliding();
  FirstPersonSwitch();
  // The race's flight height and jump gravity have the last word on height.
  LiftAndGravity();
  DrawClimbingDetectors();
}

void PlayerController::LateUpdate() {
  if (WinStopped()) return;
  SubmitProbeLines();
  auto& fp = movement.firstPerson;
  if (fp.switchToFirstPersonIfInputButtonPressed &&
      eng::input::GetButtonDown(fp.firstPersonInputButton)) {
    state_.move.firstPersonStart = !state_.move.firstPersonStart;
  } else if (!fp.switchToFirstPersonIfInputButtonPressed) {
    state_.move.firstPersonStart = false;
  }
  // enabledLastUpdate is cleared by OnDisable and set below, so the first frame after enabling
  // doesn't snap to the camera's yaw.
  if (state_.move.enabledLastUpdate && fp.onlyRotateWithCamera && state_.move.inFirstPersonMode &&
      !state_.wall.currentlyOnWall && !IsClimbing()) {
    SetRotation(m::Euler(0.0f, CameraYaw(), 0.0f));
  }
  state_.move.enabledLastUpdate = true;
}

// Switches the rigidbody's gravity off on walls and ladders and restores it afterwards.
// rbUsesGravity remembers that the body had gravity, and canChangeRbGravity that it was switched
// off here; it comes back only when both are set.
void PlayerController::RigidbodyGravitySwitch() {
  if (!state_.body.rigidBody) return;
  if (state_.body.rigidBody->useGravity() || state_.wall.currentlyOnWall) {
    if (state_.wall.currentlyOnWall) {
      state_.body.canChangeRbGravity = true;
      state_.body.rigidBody->set_useGravity(false);
      return;
    }
    if (!IsClimbing()) state_.body.rbUsesGravity = true;
  }
  if (IsClimbing()) {
    state_.body.canChangeRbGravity = true;
    state_.body.rigidBody->set_useGravity(false);
  } else if (state_.body.rbUsesGravity && state_.body.canChangeRbGravity) {
    state_.body.rigidBody->set_useGravity(true);
    state_.body.canChangeRbGravity = false;
  }
  // Gravity that is off with neither wall nor ladder involved was not switched off here, so the
  // body is taken as one without gravity.
  if (!state_.body.rigidBody->useGravity() && !state_.wall.currentlyOnWall && !IsClimbing())
    state_.body.rbUsesGravity = false;
}

void PlayerController::WaterSplash() {
  const ProbeScope probes(*this, Probe::Other);
  if (!state_.body.collidingWithWater && state_.body.noCollisionWithWaterSplashTimer < 5 &&
      !IsGrounded() && swimming.splashEffect.valid()) {
    const Vec3 p = transform()->position();
    // Casts from near head height down to the character's origin to find the surface height for
    // the splash.
    RaycastHit h;
    if (Line(Vec3(p.x, currentHeadPosition - state_.body.jumpInHeight2, p.z), p, &h,
             collisionLayers)) {
      // Nothing is spawned until the counter has passed 1, so a character that begins in water
      // makes no splash in its earliest steps.
      if (state_.body.ranThroughUpdateCount > 1) {
        const Vec3 lp = transform()->localPosition();
        SpawnAt(swimming.splashEffect, Vec3(lp.x, h.point.y + 0.05f, lp.z));
      }
      state_.body.collidingWithWater = true;
    }
  }
  // Stays true while the last water contact is recent, which blocks another splash until the
  // character has been out of the water for a while.
  state_.body.collidingWithWater = state_.body.noCollisionWithWaterSplashTimer < 5;
  ++state_.body.ranThroughUpdateCount;
}

void PlayerController::GroundedCleanUp() {
  state_.wall.currentlyOnWall = false;
  if (state_.wall.inMidAirFromWallJump) {
    TurnUpright();
    state_.wall.inMidAirFromWallJump = false;
  }
  if (!state_.body.animator) return;
  const std::string state = state_.body.animator->GetCurrentStateName();
  const std::string trans = state_.body.animator->GetTransitionName();
  // Cuts straight to Movement, with no blend, when the animator is still in an airborne state or
  // transition after landing.
  if ((state == "WallJump" && state_.body.animator->GetFloat("wallState") == 0.0f) ||
      trans == "Movement -> Falling" || trans == "Falling -> Movement" ||
      trans == "Jump -> Falling" || trans == "DoubleJump -> Falling") {
    state_.body.animator->CrossFade("Movement", 0.0f);
  }
  if (state != "Crouching" && trans != "Movement -> Crouching") {
    // Asks for the state again, since the CrossFade above may have changed it.
    if (state_.body.animator->GetCurrentStateName() != "Attack" && state_.crouch.crouching) {
      state_.body.animator->CrossFade("Crouching", 0.0f);
    }
  }
}

// The code runs on without either reference, with a stick value of 0 and a camera yaw of 0, so a
// missing link would otherwise show only as odd steering.
void PlayerController::DeclareWiring(eng::Wiring& w) const {
  w.Required("vj", vj);
  w.Required("playerCamera", playerCamera);
}

}  // namespace game
