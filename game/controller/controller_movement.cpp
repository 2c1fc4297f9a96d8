// Movement section: direction vector, rotation, speed, movement direction, axis locks, the move
// itself and first person.
#include "game/controller/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "game/cameras/camera_controller.h"
#include "game/controller/controller_steps.h"

namespace game {

using controller::FoldedYaw;
using controller::IsZero;
using controller::kDown;
using controller::Lerp01;
using eng::Quat;
using eng::RaycastHit;
using eng::Vec3;
namespace m = eng::math;

// Turns stick input into a heading, a speed and finally motion of the body. The scaled input
// vector feeds Rotate, which leaves a target yaw in bodyRotation, and SetSpeed, which leaves a
// ground speed and an air speed. MovementDirection joins yaw and speed into moveDirection,
// AxisLocks trims that vector, and Move hands it to the character controller or the rigid body.
// Results travel through state_ rather than return values, so a step that runs before its supplier
// works with the values of the previous update.
void PlayerController::DirectionVector() {
  state_.input.directionVector = Vec3(state_.input.horizontalmove, 0.0f, state_.input.verticalmove);
  if (!IsZero(state_.input.directionVector)) {
    const float len = m::Magnitude(state_.input.directionVector);
    const float k = std::min(1.0f, len);
    // The vector is normalised and then scaled by its squared length, capped at 1. A half tilt of
    // 0.5 gives 0.25 for finer slow movement, while a diagonal of (1, 1), length 1.41, still gives
    // 1. The zero test above keeps the division valid.
    state_.input.directionVector = state_.input.directionVector / len * (k * k);
  }
}

// Chooses a target yaw, then eases the transform towards it. A locked axis keeps this running
// without input, so a turn begun by a short tap still finishes. With neither input nor lock, or
// while climbing, only the acceleration ramp is reset.
void PlayerController::Rotate() {
  const auto& ss = movement.sideScrolling;
  const auto& fp = movement.firstPerson;
  const bool lockX = ss.lockMovementOnXAxis, lockZ = ss.lockMovementOnZAxis;
  const bool oneLock = lockX != lockZ;
  if ((!IsZero(state_.input.directionVector) || lockX || lockZ) && !IsClimbing()) {
    const float angle = std::atan2(state_.input.horizontalmove, state_.input.verticalmove);
    // On a wall or during a wall jump the facing follows the current yaw instead of the stick. The
    // bodyRotation chosen here lasts only while on the wall; otherwise the block further down
    // replaces it and just horizontalValue carries over.
    if (state_.wall.inMidAirFromWallJump || state_.wall.currentlyOnWall) {
      const float yaw = FoldedYaw(transform());
      if (lockX && !lockZ) {
        if (yaw >= 90.0f) {
          state_.input.horizontalValue = -1.0f;
          // The thousandth of a degree keeps the two facings from being exactly opposite. From
          // 0.001 to 179.999 the shorter arc runs through +90, but from -0.001 to 180.001 it runs
          // through -90, so rotateInwards decides on which side the shorter arc lies.
          state_.move.bodyRotation = ss.rotateInwards ? 180.001f : 179.999f;
        } else {
          state_.input.horizontalValue = 1.0f;
          state_.move.bodyRotation = ss.rotateInwards ? -0.001f : 0.001f;
        }
      } else if (lockZ && !lockX) {
        if (yaw >= 0.0f) {
          state_.input.horizontalValue = 1.0f;
          state_.move.bodyRotation = ss.rotateInwards ? 90.001f : 89.999f;
        } else {
          state_.input.horizontalValue = -1.0f;
          state_.move.bodyRotation = ss.rotateInwards ? -90.001f : -89.999f;
        }
      }
    } else if (state_.input.horizontalmove > 0.0f) {
      // Zero horizontal input matches neither branch, so the last facing is kept when the stick is
      // released.
      state_.input.horizontalValue = 1.0f;
    } else if (state_.input.horizontalmove < 0.0f) {
      state_.input.horizontalValue = -1.0f;
    }

    if (!state_.wall.currentlyOnWall) {
      if (!oneLock) {
        // The stick angle is converted from radians to degrees and added to the camera's yaw.
        // Pushing fully right gives atan2(1, 0), or 90 degrees, so the target is a quarter turn
        // from the view direction.
        state_.move.bodyRotation = CameraYaw() + angle * 57.29578f;
      } else {
        const bool pos1 = state_.input.horizontalValue == 1.0f;
        const bool flip = ss.flipAxisRotation, in = ss.rotateInwards;
        if (lockX) {
          if (pos1) {
            state_.move.bodyRotation =
                flip ? (in ? 360.001f : 359.999f) : (in ? 180.001f : 179.999f);
          } else {
            state_.move.bodyRotation = flip ? (in ? 179.999f : 180.001f) : (in ? -0.001f : 0.001f);
          }
        } else {
          if (pos1) {
            state_.move.bodyRotation = flip ? (in ? 270.001f : 269.999f) : (in ? 90.001f : 89.999f);
          } else {
            state_.move.bodyRotation = flip ? (in ? 89.999f : 90.001f) : (in ? -90.001f : -89.999f);
          }
        }
      }
      const Quat target = m::Euler(0.0f, state_.move.bodyRotation, 0.0f);
      // These first-person cases suppress only the eased turn. bodyRotation has already been
      // updated, and MovementDirection still reads it.
      const bool fpRules =
          (state_.move.inFirstPersonMode && fp.onlyRotateWithCamera) ||
          (state_.move.inFirstPersonMode && fp.walkBackwardsWhenDownKeyIsPressed &&
           state_.input.verticalmove < 0.0f && state_.input.horizontalmove == 0.0f);
      if (state_.wall.inMidAirFromWallJump && !lockX && !lockZ) {
        SetRotation(m::Lerp(transform()->rotation(), target,
                            state_.move.rotationSpeed2 * wallJumping.rotationSpeedMultiple * dt()));
      } else if (!CameraIsChildOfPlayer() && !fpRules) {
        SetRotation(m::Lerp(transform()->rotation(), target, state_.move.rotationSpeed2 * dt()));
      }
      // The ramp grows once per call and is not scaled by the time step, so its length is counted
      // in calls: an acceleration2 of 5 adds 0.05, about twenty calls from rest to full speed.
      if (state_.move.accelerationRate < 1.0f) {
        state_.move.accelerationRate += state_.move.acceleration2 * 0.01f;
      } else {
        state_.move.accelerationRate = 1.0f;
      }
    }
  } else {
    state_.move.accelerationRate = 0.0f;
  }
  // The flag starts false and is set just below, so the first call skips this snap to the camera's
  // yaw. Later calls apply it after the eased turn, which makes the camera's yaw the final one.
  if (state_.move.enabledLastUpdate && fp.onlyRotateWithCamera && state_.move.inFirstPersonMode &&
      !state_.wall.currentlyOnWall && !IsClimbing()) {
    SetRotation(m::Euler(0.0f, CameraYaw(), 0.0f));
  }
  state_.move.enabledLastUpdate = true;
}

// Eases moveSpeed towards a target built from the input, then derives the airborne speed and the
// friction-smoothed ground speed from it. MovementDirection picks between those two.
void PlayerController::SetSpeed() {
  const float step = dt();
  const auto& run = movement.running;
  state_.move.runSpeedMultiplier = 1.0f;
  if (run.useRunningButton && (eng::input::GetButton(run.runInputButton) ||
                               eng::input::GetAxis(run.runInputButton) != 0.0f)) {
    state_.move.runSpeedMultiplier = run.runSpeedMultiple;
  }
  const float ah = std::fabs(state_.input.horizontalmove),
              av = std::fabs(state_.input.verticalmove);
  auto& in = state_.input;
  // The two goals add up to 1 and split the speed between sideways and forward movement: pure side
  // input gives 1 and 0, equal input gives 0.5 each. With a step of 0.02 s, each share closes 16
  // percent of its remaining gap per call.
  in.h = Lerp01(in.h, (ah - av + 1.0f) / 2.0f, step * 8.0f);
  in.v = Lerp01(in.v, (av - ah + 1.0f) / 2.0f, step * 8.0f);
  float target = 0.0f;
  if (!IsZero(state_.input.directionVector)) {
    const auto& ss = movement.sideScrolling;
    if (ss.lockMovementOnXAxis || ss.lockMovementOnZAxis) {
      // With an axis locked only the horizontal input counts, so pushing purely up or down gives a
      // target of zero.
      target = ah * ss.movementSpeedIfAxisLocked;
    } else {
      target = in.h * state_.move.sideSpeed2 + in.v * (state_.input.verticalmove >= 0.0f
                                                           ? state_.move.forwardSpeed2
                                                           : state_.move.backSpeed2);
    }
    if (state_.crouch.crouching) target *= movement.crouching.crouchMovementSpeedMultiple;
    target *= state_.move.runSpeedMultiplier;
  }
  // The product is stored back and becomes the next call's starting value. From rest, with a
  // target of 10, full input, a full ramp and a step of 0.02 s, the first result is 1.6. Without
  // input the magnitude is zero and moveSpeed drops to zero at once; any glide comes from the
  // friction smoothing below.
  state_.move.moveSpeed = Lerp01(state_.move.moveSpeed, target, step * 8.0f) *
                          m::Magnitude(state_.input.directionVector) * state_.move.accelerationRate;
  if (state_.body.animator && state_.body.animator->hasController())
    state_.body.animator->SetFloat("speed", state_.move.moveSpeed);
  state_.move.airSpeed = state_.move.moveSpeed * state_.move.midAirMovementSpeedMultiple2;
  // Zero or negative friction bypasses the smoothing, which also avoids dividing by zero.
  // Otherwise larger values respond more slowly: a friction of 6 with a step of 0.02 s closes 4 *
  // 0.02, or 8 percent, of the gap per call.
  if (movement.movementFriction <= 0.0f) {
    state_.move.moveSpeedAndFriction = state_.move.moveSpeed;
  } else {
    state_.move.moveSpeedAndFriction =
        Lerp01(state_.move.moveSpeedAndFriction, state_.move.moveSpeed,
               (24.0f / movement.movementFriction) * step);
  }
}

// Writes the horizontal part of moveDirection and the turning rate that Rotate uses when it next
// runs. In the air the vertical part is left as it was.
void PlayerController::MovementDirection() {
  const auto& fp = movement.firstPerson;
  // Being grounded is not enough by itself: there must also have been contact within the last few
  // physics steps, or the downward ray must find ground. The ray is cast only when the contact is
  // too old.
  const bool onGround =
      IsGrounded() && (state_.ground.noCollisionTimer < 5 ||
                       Ray(state_.input.pos, kDown, state_.ground.maxGroundedDistance2, nullptr,
                           state_.body.noWaterCollisionLayers));
  const bool reverse = CameraIsChildOfPlayer() ||
                       (fp.walkBackwardsWhenDownKeyIsPressed && state_.input.verticalmove < 0.0f &&
                        state_.input.horizontalmove == 0.0f && state_.move.inFirstPersonMode);
  const bool fpYaw = fp.onlyRotateWithCamera && state_.move.inFirstPersonMode;
  Vec3 dir;
  if (onGround) {
    // Vertical speed is cleared on the ground except during a jump, whose upward speed would
    // otherwise be lost while the ground test still succeeds.
    if (!state_.jump.jumpPerformed) state_.move.moveDirection.y = 0.0f;
    if (fpYaw) {
      dir = m::Euler(0.0f, state_.move.bodyRotation, 0.0f) * m::kForward;
    } else {
      // On the ground the heading uses the target yaw, so travel changes direction at once while
      // the visible turn is still easing. In the air, outside camera-only rotation, the
      // transform's actual forward is used and travel follows the turn.
      const Vec3 e = transform()->eulerAngles();
      dir = m::Euler(e.x, state_.move.bodyRotation, e.z) * m::kForward;
    }
    if (reverse) dir = -dir;
    state_.move.moveDirection.x = dir.x * state_.move.moveSpeedAndFriction;
    state_.move.moveDirection.z = dir.z * state_.move.moveSpeedAndFriction;
    state_.move.rotationSpeed2 = movement.rotationSpeed;
  } else {
    dir = fpYaw ? m::Euler(0.0f, state_.move.bodyRotation, 0.0f) * m::kForward
                : transform()->forward();
    if (reverse) dir = -dir;
    state_.move.moveDirection.x = dir.x * state_.move.airSpeed;
    state_.move.moveDirection.z = dir.z * state_.move.airSpeed;
    state_.move.rotationSpeed2 = movement.rotationSpeed * movement.midAirRotationSpeedMultiple;
  }
}

// Clearing the velocity on a locked axis stops new motion along it, and writing the position back
// to the configured value removes drift that has already happened.
void PlayerController::AxisLocks() {
  const auto& ss = movement.sideScrolling;
  // A character controller is always pinned. Without one, pinning is suspended during wall
  // contact, climbing, pulling up and wall jumps, so it does not override the positions of those
  // moves.
  const bool pinAllowed = state_.body.characterController ||
                          !(state_.wall.currentlyOnWall || IsClimbing() || state_.climb.pullingUp ||
                            state_.wall.inMidAirFromWallJump);
  if (ss.lockMovementOnXAxis) {
    state_.move.moveDirection.x = 0.0f;
    if (pinAllowed) {
      Vec3 p = transform()->position();
      p.x = ss.xValue;
      SetPosition(p);
    }
  }
  if (ss.lockMovementOnZAxis) {
    state_.move.moveDirection.z = 0.0f;
    if (pinAllowed) {
      Vec3 p = transform()->position();
      p.z = ss.zValue;
      SetPosition(p);
    }
  }
  // A climbing rigid body must carry no leftover walking or sliding motion, so all four values are
  // cleared together.
  if (state_.body.rigidBody && state_.climb.currentlyClimbingWall) {
    state_.move.moveDirection = Vec3(0.0f);
    state_.move.moveSpeed = 0.0f;
    state_.ground.slidingVector = Vec3(0.0f);
    state_.ground.slideMovement = Vec3(0.0f);
  }
  // Sliding is dropped once the ground has been lost for five steps, a jump is under way or no
  // slide is active. This comes before the next test, which needs a non-zero slidingVector and so
  // applies only to a slide that is still going on.
  if ((state_.ground.noCollisionTimer >= 5 && !IsGrounded()) || state_.jump.inMidAirFromJump ||
      state_.jump.jumpPerformed || !state_.ground.sliding) {
    state_.ground.slidingVector = Vec3(0.0f);
  }
  if (!state_.ground.angHit && state_.ground.noCollisionTimer < 5 &&
      !IsZero(state_.ground.slidingVector) && state_.move.moveDirection.y <= -gravity) {
    // Limits the downward speed of a slide: with a gravity of 20, a vertical speed of -35 becomes
    // -20.
    state_.move.moveDirection.y = -gravity;
  }
}

// Takes a displacement in metres, so callers must already have multiplied a speed by the time
// step. A disabled character controller falls through to the rigid body, and with neither usable
// the call does nothing.
void PlayerController::MoveBody(Vec3 displacement) {
  if (state_.body.characterController && ccEnabled()) {
    state_.body.characterController->Move(displacement);
  } else if (state_.body.rigidBody) {
    SetPosition(transform()->position() + displacement);
  }
}

void PlayerController::Move() {
  // Wall sticking and climbing skip everything here, including the ground snap at the end.
  if (state_.wall.currentlyOnWall || state_.climb.currentlyClimbingWall) return;
  const float step = dt();
  const Vec3 P = transform()->position();
  // Scale factor for the stick probe, growing with the slope: 1 on flat ground and 1.5 at 45
  // degrees.
  const float k = state_.ground.raycastSlopeAngle / 90.0f + 1.0f;
  const bool slopeSlide = state_.ground.raycastSlopeAngle > slopeLimit &&
                          state_.ground.collisionSlopeAngle < 89.0f && !state_.jump.jumpPerformed &&
                          state_.ground.slidePossible;
  const bool between = state_.ground.inBetweenSlidableSurfaces;

  if (state_.body.characterController && ccEnabled()) {
    bool special = false;
    if (state_.ground.noCollisionTimer < 5 && IsGrounded() && StickTest(k)) {
      special = true;
    } else if ((slopeSlide || between) && (state_.ground.noCollisionTimer < 5 || SlideTest())) {
      special = true;
    }
    if (special &&
        ((IsGrounded() && !state_.jump.inMidAirFromJump && !state_.wall.inMidAirFromWallJump) ||
         slopeSlide || between) &&
        state_.move.moveDirection.y > P.y) {
      state_.body.characterController->Move(Vec3(state_.move.moveDirection.x,
                                                 state_.move.moveDirection.y + P.y,
                                                 state_.move.moveDirection.z) *
                                            step);
    } else {
      state_.body.characterController->Move(state_.move.moveDirection * step);
    }
  } else if (state_.body.rigidBody) {
    const Vec3 bv = state_.body.rigidBody->velocity();
    // The body's vertical terms use its height above the ground under it: taken as the world
    // height, a body standing at the race's flight height would be launched upwards.
    RaycastHit under;
    const float height =
        Ray(state_.input.pos, kDown, 1.0f, &under, state_.body.noWaterCollisionLayers)
            ? P.y - under.point.y
            : P.y;
    auto heightCondition = [&]() {
      return state_.ground.noCollisionTimer < 2 ||
             (P.y > bv.y - state_.move.moveDirection.y &&
              state_.move.moveDirection.y <= bv.y + 5.0f - P.y);
    };
    if (IsGrounded() && std::fabs(bv.y) > 1.0f && state_.move.moveDirection.y >= 0.0f &&
        (state_.ground.noCollisionTimer > 5 || state_.ground.uphill) && !state_.ground.sliding &&
        !state_.jump.jumpPerformed) {
      RaycastHit h;
      if (Ray(state_.input.pos, kDown, 1.0f, &h, state_.body.noWaterCollisionLayers) &&
          SlopeOf(h) <= slopeLimit && IsGrounded() && heightCondition() && !state_.ground.sliding &&
          !state_.jump.inMidAirFromJump && !state_.wall.inMidAirFromWallJump) {
        // Adds a downward pull when a grounded body has noticeable vertical velocity. On flat
        // ground, where the normal's y is 1, a height of 0.1 lowers the vertical speed by 0.9.
        state_.move.moveDirection.y -= (h.normal.y - height);
      }
    }
    if (IsGrounded() && !state_.jump.jumpPressed && !state_.jump.jumpPerformed &&
        !state_.ground.sliding && state_.ground.noCollisionTimer < 5 && StickTest(k)) {
      if (state_.ground.raycastSlopeAngle <= slopeLimit && IsGrounded() && heightCondition() &&
          !state_.ground.sliding && !state_.jump.inMidAirFromJump &&
          !state_.wall.inMidAirFromWallJump && !state_.jump.jumpPerformed) {
        // Velocity drives the body when no wall is in the way or one of the wall exceptions
        // applies. Otherwise it is shifted horizontally by position and its vertical motion is
        // left out.
        if (!(state_.wall.touchingWall || state_.ground.collidingWithWall) ||
            state_.wall.pushingThroughWall || state_.wall.inCorner || state_.wall.colliderInWall) {
          state_.body.rigidBody->set_velocity(Vec3(state_.move.moveDirection.x,
                                                   state_.move.moveDirection.y + height,
                                                   state_.move.moveDirection.z));
        } else {
          SetPosition(P + Vec3(state_.move.moveDirection.x * step, 0.0f,
                               state_.move.moveDirection.z * step));
        }
      } else {
        state_.body.rigidBody->set_velocity(state_.move.moveDirection);
      }
    } else {
      if ((state_.wall.touchingWall && state_.wall.pushingThroughWall) ||
          state_.ground.raycastSlopeAngle > slopeLimit || state_.ground.sliding) {
        state_.body.rigidBody->set_velocity(state_.move.moveDirection);
      } else if (state_.wall.inCorner) {
        // In a corner the motion is split: physics receives the horizontal velocity, while the
        // vertical part is applied directly to the position.
        state_.body.rigidBody->set_velocity(
            Vec3(state_.move.moveDirection.x, 0.0f, state_.move.moveDirection.z));
        SetPosition(P + Vec3(0.0f, state_.move.moveDirection.y * step, 0.0f));
      } else {
        // The whole displacement is applied by position here, so the velocity is cleared first;
        // otherwise physics would move the body a second time.
        state_.body.rigidBody->set_velocity(Vec3(0.0f));
        SetPosition(P + state_.move.moveDirection * step);
      }
      if (state_.wall.inCorner) {
        // While in a corner the counter alternates between 2 and 1, and the full velocity is set
        // only on the change from 2 to 1, that is on every other call. Leaving the corner resets
        // it to 2, so the next corner starts with a full-velocity call.
        const int before = state_.body.updateFrame;
        state_.body.updateFrame = state_.body.updateFrame == 1 ? 2 : 1;
        if (before == 2 && state_.body.updateFrame == 1)
          state_.body.rigidBody->set_velocity(state_.move.moveDirection);
      } else {
        state_.body.updateFrame = 2;
      }
    }
  }

  if (movement.hardStickToGround) {
    // The position is read again because the branches above may have moved the character. Only the
    // height is snapped, to ground found within 0.1 along the character's own down direction, and
    // the jump flags keep a take-off from being pulled back.
    const Vec3 Q = transform()->position();
    RaycastHit h;
    if (Line(Q, Q - transform()->up() * 0.1f, &h, state_.body.noWaterCollisionLayers) &&
        !state_.jump.jumpPressed && !state_.jump.jumpPerformed && !state_.jump.inMidAirFromJump &&
        !state_.wall.inMidAirFromWallJump) {
      SetPosition(Vec3(Q.x, h.point.y, Q.z));
    }
  }
}

// Refreshes the first-person flags used by Rotate and MovementDirection. When camera settings are
// in use, they overwrite the controller's own values on every call, so changes made here to those
// fields do not last.
void PlayerController::FirstPersonSwitch() {
  auto& fp = movement.firstPerson;
  if (fp.useCameraControllerSettingsIfPossible) {
    if (CameraController* cam = Camera()) {
      fp.alwaysUseFirstPerson = cam->firstPerson.alwaysUseFirstPerson;
      fp.switchToFirstPersonIfInputButtonPressed =
          cam->firstPerson.switchToFirstPersonIfInputButtonPressed;
      fp.firstPersonInputButton = cam->firstPerson.firstPersonInputButton;
      fp.startOffInFirstPersonModeForSwitching =
          cam->firstPerson.startOffInFirstPersonModeForSwitching;
      fp.onlyRotateWithCamera = cam->firstPerson.mouseOrbiting.mouseOrbitInFirstPersonMode;
    }
  }
  // firstPersonStart counts only while switching is allowed. Disabling switching therefore leaves
  // first person without clearing that flag, unless alwaysUseFirstPerson is set.
  state_.move.firstPersonButtonPressed =
      fp.switchToFirstPersonIfInputButtonPressed && state_.move.firstPersonStart;
  state_.move.inFirstPersonMode =
      fp.alwaysUseFirstPerson ||
      (fp.switchToFirstPersonIfInputButtonPressed && state_.move.firstPersonButtonPressed);
}

}  // namespace game
