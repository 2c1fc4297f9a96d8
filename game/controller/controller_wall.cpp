// Wall section: wall detectors, sticking, on-wall handling, wall-jump flight and the rigid
// body's wall contact.
#include "game/controller/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "game/controller/controller_steps.h"

namespace game {

using controller::IsZero;
using controller::kUp;
using eng::Quat;
using eng::RaycastHit;
using eng::Vec3;
namespace m = eng::math;

// Folds the angle from straight up about 90 degrees, so surfaces leaning back and leaning over by
// the same amount count alike. With a minimum of 75, a normal at 100 degrees gives 90 - |90 - 100|
// = 80 and passes, one at 110 gives 70 and fails, and level floors and ceilings both give 0. A
// zero normal is no wall.
bool PlayerController::IsWall(Vec3 n) const {
  if (IsZero(n)) return false;
  const float a = m::Angle(kUp, n);
  return 90.0f - std::fabs(90.0f - a) >= wallJumping.minimumWallAngle;
}

Vec3 PlayerController::DetectorBase() const {
  return transform()->position() +
         transform()->up() * wallJumping.spaceOnWallNeededToWallJumpUpAmount;
}

namespace {
// Heights of the detector lines as fractions of H, measured from DetectorBase along the player's
// up axis. The last one lies above H: with H = 2 the lines start between 0 and 2.25 above the
// base.
constexpr float kDetectorLevels[7] = {0.0f, 0.1875f, 0.375f, 0.5625f, 0.75f, 0.9375f, 1.125f};
}

// Top and bottom come from the bounds, the four side points from a radius laid along the player's
// own axes at centre height. RigidbodyWallContact reads colliderFront, so this has to run before
// it in a step. Without a collider the earlier points stay.
void PlayerController::ColliderExtremes() {
  eng::Collider* col = GetComponent<eng::Collider>();
  if (!col) return;
  const eng::Bounds b = col->bounds();
  const Vec3 c = b.center;
  const Vec3 s = transform()->localScale();
  float radius = std::max(b.extents.x, b.extents.z);
  // A round collider's own radius replaces the one from the bounds, which would widen when the
  // body tilts.
  if (auto* cc = dynamic_cast<eng::CharacterController*>(col)) radius = cc->radius() * s.x;
  if (auto* cap = dynamic_cast<eng::CapsuleCollider*>(col)) radius = cap->radius() * s.x;
  const Vec3 F = transform()->forward(), R = transform()->right();
  state_.wall.colliderBottom = Vec3(c.x, b.min().y, c.z);
  state_.wall.colliderTop = Vec3(c.x, b.max().y, c.z);
  state_.wall.colliderFront = c + F * radius;
  state_.wall.colliderBack = c - F * radius;
  state_.wall.colliderLeft = c - R * radius;
  state_.wall.colliderRight = c + R * radius;
}

// LookRotation(wallNormal) looks away from the wall, so a player within 0.1 degrees of it has its
// back to the wall. If the back detector then finds nothing, there is no wall left to hold and the
// player is released. BackDetector must have run first in the same step.
void PlayerController::LetGoOfWallFacedSquarely() {
  const auto& w = state_.wall;
  if (!IsZero(w.wallNormal) &&
      m::Angle(transform()->rotation(), m::LookRotation(w.wallNormal)) < 0.1f && !w.wallBackHit) {
    state_.wall.currentlyOnWall = false;
    if (state_.body.animator) state_.wall.onWallAnimation = false;
  }
}

// Turns dot products into the factors by which WallJumpFlight compares the steered jump with the
// original one. The directions are not unit vectors, so products below -1 occur: 0.5 gives 1.5,
// -0.5 gives 0.5, and -4 gives 1 / 4 = 0.25.
void PlayerController::WallDirectionFactors() {
  const Vec3 F = transform()->forward(), R = transform()->right();
  auto factor = [](float d, float& out, bool inclusive) {
    // The two modes part only at exactly -1: the strict one goes on to 1 / 1 = 1, while the
    // inclusive one gives 0, on which WallJumpFlight skips the correction for that axis.
    if (inclusive ? d + 1.0f >= 0.0f : d + 1.0f > 0.0f) {
      out = d + 1.0f;
    } else if (d != 0.0f) {
      out = 1.0f / std::fabs(d);
    }
  };
  factor(m::Dot(F, state_.wall.wallJumpDirection), state_.wall.forwardDir, false);
  factor(m::Dot(R, state_.wall.wallJumpDirection), state_.wall.rightDir, false);
  factor(m::Dot(F, state_.wall.originalWallJumpDirection), state_.wall.originalForwardDir, true);
  factor(m::Dot(R, state_.wall.originalWallJumpDirection), state_.wall.originalRightDir, true);
}

// Tests the columns first, then the conditions that forbid sticking, and only then marks the
// player as on the wall. The jumpable flags are therefore updated even when sticking is refused.
// OnWall runs earlier in the step, so a new hold is first acted on in the next one.
void PlayerController::WallDetectorsAndStick() {
  const ProbeScope probes(*this, Probe::Wall);
  const auto& wj = wallJumping;
  const Vec3 U = transform()->up(), F = transform()->forward(), R = transform()->right();
  // The added constants keep the detectors usable with settings of 0: a width of 0 still puts the
  // outer columns 1/3 to the side, and a width of 2 puts them 1 away.
  const float H = wj.spaceOnWallNeededToWallJumpHeight + 1.0f;
  const float L = wj.spaceOnWallNeededToWallJumpLength + 0.5f;
  const float W = (wj.spaceOnWallNeededToWallJumpWidth + 1.0f) / 3.0f;
  const Vec3 B = DetectorBase();
  // Choosing between a temporary and a member yields a new string, and the const reference keeps
  // it alive until the function ends.
  const std::string& climbTag = climbing.empty() ? std::string() : climbing.front().climbableTag;
  const bool gate =
      state_.ground.noCollisionTimer < 5 && !IsGrounded() &&
      m::Magnitude(state_.input.directionVector) >= wj.inputPercentageNeededToWallJump / 100.0f;

  // The columns only matter when all the gates hold; skip their tests otherwise.
  auto column = [&](Vec3 side) {
    if (!gate) return false;
    RaycastHit h;
    for (float k : kDetectorLevels) {
      const Vec3 S = B + U * H * k;
      // Each level has to hit a wall, so a gap at a single height fails the column. The side
      // offset moves only the far end of the line, so the outer columns fan out from the body's
      // centre line.
      if (!Line(S, S + F * L + side, &h, state_.body.noWaterCollisionLayers) || !IsWall(h.normal)) {
        return false;
      }
    }
    // Here h holds the hit of the highest level, so the climbable test looks at that object alone
    // and at the first climbing entry's tag. An empty tag excludes nothing.
    const eng::GameObject* o = h.collider ? h.collider->gameObject() : nullptr;
    return !(o && !climbTag.empty() && o->CompareTag(climbTag));
  };
  state_.wall.middleWallJumpable = column(Vec3(0.0f));
  state_.wall.leftWallJumpable = state_.wall.middleWallJumpable && column(-R * W);
  state_.wall.rightWallJumpable = state_.wall.middleWallJumpable && column(R * W);

  if (state_.jump.headHit || !wj.allowWallJumping || IsGrounded() || state_.climb.turnBack ||
      state_.climb.back2)
    return;
  if (!(state_.wall.middleWallJumpable &&
        (state_.wall.leftWallJumpable || state_.wall.rightWallJumpable)))
    return;
  const Vec3 P = transform()->position();
  // Anything within 0.3 plus the set space under the position refuses the hold, so the player does
  // not cling to a wall just above the ground.
  if (Line(P, P - U * 0.3f - U * wj.spaceBelowNeededToWallJump, nullptr,
           state_.body.noWaterCollisionLayers)) {
    return;
  }
  // Catching another wall ends the flight; otherwise WallJumpFlight would go on moving a player
  // who is being held.
  if (state_.wall.inMidAirFromWallJump) {
    TurnUpright();
    state_.wall.inMidAirFromWallJump = false;
  }
  state_.wall.wallJumpDirection = Vec3(0.0f);
  // Done only as the hold begins. Repeating it on a held player would restart the slide and the
  // time limit at each step.
  if (!state_.wall.currentlyOnWall) {
    state_.wall.wallJumpTimer = 0.0f;
    state_.wall.slideDownSpeed2 = 0.0f;
    RaycastHit h;
    bool found = false;
    for (float k : kDetectorLevels) {
      const Vec3 S = B + U * H * k;
      if (Line(S, S + F * L, &h, state_.body.noWaterCollisionLayers) && IsWall(h.normal)) {
        found = true;
        break;
      }
    }
    if (found) {
      state_.wall.wallNormal = h.normal;
      // The target stands off the surface by a share of the setting: 0.75 / 3.75 = 0.2 along the
      // normal. OnWall draws the player's x and z toward it.
      state_.wall.wallHitPoint = h.point + h.normal * (wj.distanceToKeepFromWallWhenOnWall / 3.75f);
    }
    // The side of 90 degrees on which this falls picks between paired animation states: 3 or 4 on
    // the wall, 1 or 2 in flight.
    state_.wall.angleBetweenPlayerAndWall = m::Angle(R, h.normal);
  }
  if (!state_.ground.sliding) {
    state_.wall.turningToWall = true;
    state_.wall.currentlyOnWall = true;
  }
}

// Looks behind the player, where the wall is once OnWall has turned it round. The first hit at any
// level is enough and need not pass IsWall. On a miss distFromWall keeps its last value, so
// wallBackHit tells whether it is current.
void PlayerController::BackDetector() {
  const ProbeScope probes(*this, Probe::Wall);
  const auto& wj = wallJumping;
  const Vec3 U = transform()->up(), F = transform()->forward();
  const float H = wj.spaceOnWallNeededToWallJumpHeight + 1.0f;
  const float L = wj.spaceOnWallNeededToWallJumpLength + 0.5f;
  const Vec3 B = DetectorBase();
  const Vec3 P = transform()->position();
  state_.wall.wallBackHit = false;
  // Nothing reads the back detector while free of walls; spare the seven tests then.
  if (!state_.wall.currentlyOnWall && IsZero(state_.wall.wallNormal)) return;
  for (float k : kDetectorLevels) {
    const Vec3 S = B + U * H * k;
    RaycastHit h;
    if (Line(S, S - F * L, &h, state_.body.noWaterCollisionLayers)) {
      state_.wall.wallBackHit = true;
      state_.wall.distFromWall = m::Magnitude(Vec3(h.point.x - P.x, 0.0f, h.point.z - P.z));
      return;
    }
  }
}

// Holds the player at the wall: draws it to wallHitPoint, turns it to face away, slides it down,
// then handles the jump and the time limit. The jump direction is rebuilt from the current facing
// at each step, so a jump pressed in mid-turn goes where the player faces at that moment.
void PlayerController::OnWall() {
  const auto& wj = wallJumping;
  if (wj.allowWallJumping && state_.wall.currentlyOnWall) {
    const float step = dt();
    if (state_.body.animator && !state_.wall.onWallAnimation && !state_.ground.sliding) {
      state_.body.animator->SetFloat("wallState",
                                     state_.wall.angleBetweenPlayerAndWall >= 90.0f ? 4.0f : 3.0f);
      state_.body.animator->CrossFade("WallJump", 0.0f);
      state_.wall.onWallAnimation = true;
    }
    // Counts a fixed amount per call rather than dt(), so 50 calls make 1. The time limit and the
    // growth of the slide are both measured by it.
    state_.wall.wallJumpTimer += 0.02f;
    state_.move.moveDirection = Vec3(0.0f);
    if (state_.body.rigidBody) state_.body.rigidBody->set_velocity(Vec3(0.0f));
    const Quat wallRot = m::LookRotation(state_.wall.wallNormal);
    auto facing = [&]() { return m::Angle(transform()->rotation(), wallRot); };
    if (facing() < 0.1f && wj.slideDownWalls && state_.ground.noCollisionTimer < 5) {
      state_.wall.wallHitPoint += transform()->forward() / 125.0f;
    }
    Vec3 P = transform()->position();
    // With a step of 0.02 this closes a fifth of the remaining gap, and the clamp stops a long
    // step from overshooting. Height is left to the slide below.
    const float t = m::Clamp01(step * 10.0f);
    SetPosition(Vec3(P.x + (state_.wall.wallHitPoint.x - P.x) * t, P.y,
                     P.z + (state_.wall.wallHitPoint.z - P.z) * t));
    // The distance is recorded until the turn is complete and then serves as the reference. If the
    // gap behind later grows by more than 0.01, the player is moved 0.008 back toward the wall,
    // since forward now points away from it.
    if (facing() >= 0.01f) {
      state_.wall.firstDistFromWall = state_.wall.distFromWall;
    } else if (state_.wall.distFromWall - state_.wall.firstDistFromWall > 0.01f) {
      MoveBody(-transform()->forward() / 125.0f);
    }
    if (facing() < 1.0f) state_.wall.turningToWall = false;
    SetRotation(m::Slerp(transform()->rotation(), wallRot, wj.rotationToWallSpeed * 2.0f * step));
    const Vec3 F = transform()->forward();
    state_.wall.originalWallJumpDirection = state_.wall.wallJumpDirection =
        F * wj.wallJumpDistance + transform()->up() * wj.wallJumpHeight;
    if (wj.slideDownWalls && wj.slideDownSpeed != 0.0f) {
      // The slide gains more at each step because the timer itself grows: with slideDownSpeed 50,
      // a call at timer 0.02 adds 0.01 and one at 1.0 adds 0.5. The cap applies on the call after
      // gravity has been reached.
      if (state_.wall.slideDownSpeed2 < gravity) {
        state_.wall.slideDownSpeed2 += wj.slideDownSpeed / 100.0f * state_.wall.wallJumpTimer;
      } else {
        state_.wall.slideDownSpeed2 = gravity;
      }
      MoveBody(Vec3(0.0f, -state_.wall.slideDownSpeed2 * step, 0.0f));
      if (facing() < 0.1f && state_.ground.noCollisionTimer < 5) {
        // Restarts the target from the present position, so the small outward shifts made above do
        // not add up from step to step.
        state_.wall.wallHitPoint = transform()->position() + transform()->forward() / 125.0f;
      }
    }
    if (state_.jump.jumpPressed && state_.crouch.canCrouchToAction) {
      state_.crouch.canCrouch = false;
      state_.crouch.crouching = false;
      state_.wall.currentlyOnWall = false;
      state_.wall.inMidAirFromWallJump = true;
      state_.jump.doubleJumpPossible = true;
      state_.jump.inMidAirFromJump = true;
      // Takes the whole vector including its height, while WallJumpFlight moves the body in x and
      // z only.
      state_.move.moveDirection = state_.wall.wallJumpDirection;
    }
    if (wj.useWallJumpTimeLimit && state_.wall.wallJumpTimer > wj.wallJumpTimeLimit)
      state_.wall.currentlyOnWall = false;
  } else if (state_.body.animator) {
    // A jump made in the branch above leaves this flag set for the rest of the step, which
    // WallJumpFlight needs to start the take-off animation. Clearing it right at the jump would
    // lose that animation.
    state_.wall.onWallAnimation = false;
  }
  if (!state_.wall.currentlyOnWall) state_.wall.turningToWall = false;
}

// Carries the player away from the wall. The launch direction stays constant until Update sets
// jumpedOffWallForWallJump; from then on it decays and can be steered.
void PlayerController::WallJumpFlight() {
  const auto& wj = wallJumping;
  if (state_.wall.inMidAirFromWallJump) {
    const float step = dt();
    if (state_.body.animator && state_.wall.onWallAnimation) {
      state_.body.animator->SetFloat("wallState",
                                     state_.wall.angleBetweenPlayerAndWall >= 90.0f ? 2.0f : 1.0f);
      state_.body.animator->CrossFade("WallJump", 0.0f);
      state_.wall.onWallAnimation = false;
    }
    if (state_.wall.jumpedOffWallForWallJump) {
      // A rate of 2 with a step of 0.02 takes 4 percent off per step. The original direction
      // decays alike, so the factors go on comparing steered with unsteered motion.
      const float t = m::Clamp01(wj.wallJumpDecelerationRate * step);
      auto decay = [t](Vec3& d) {
        d.x += (0.0f - d.x) * t;
        d.z += (0.0f - d.z) * t;
      };
      decay(state_.wall.originalWallJumpDirection);
      decay(state_.wall.wallJumpDirection);
      if (state_.ground.noCollisionTimer >= 5 && !state_.wall.currentlyOnWall) {
        const Vec3 F = transform()->forward(), R = transform()->right();
        const auto& ss = movement.sideScrolling;
        // With no axis locked the push follows the camera. With one locked it follows the facing
        // instead, and a negative horizontalValue reverses it.
        if (!ss.lockMovementOnXAxis && !ss.lockMovementOnZAxis) {
          const Vec3 camR = playerCamera ? playerCamera->right() : R;
          const Vec3 camF = playerCamera ? playerCamera->forward() : F;
          // Added per step without dt: a stick value of 0.7 with a speed of 4 adds 0.7 * 4 * 0.125
          // = 0.35, and the decay above works against the build-up.
          state_.wall.wallJumpDirection +=
              camR * state_.input.horizontalmove * wj.overallMovementSpeed * 0.125f;
          state_.wall.wallJumpDirection +=
              camF * state_.input.verticalmove * wj.overallMovementSpeed * 0.125f;
        } else {
          const float sign = state_.input.horizontalValue >= 0.0f ? 0.125f : -0.125f;
          state_.wall.wallJumpDirection +=
              F * std::fabs(state_.input.horizontalmove) * wj.overallMovementSpeed * sign;
        }
        // Zero is skipped because it is the divisor. A multiple of 1 gives 1 - (0.1 + 0.9) = 0 and
        // no correction; 0.5 gives 0.05, so factors of 1.5 and 1.2 take 1.25 * 0.05 = 0.0625 off
        // along F.
        if (state_.wall.originalForwardDir != 0.0f) {
          const float ratio = state_.wall.forwardDir / state_.wall.originalForwardDir;
          if (state_.wall.forwardDir > state_.wall.originalForwardDir) {
            state_.wall.wallJumpDirection -=
                F * ratio * (1.0f - (wj.forwardMovementSpeedMultiple * 0.1f + 0.9f));
          } else if (state_.wall.forwardDir < state_.wall.originalForwardDir && ratio != 0.0f) {
            state_.wall.wallJumpDirection +=
                F / ratio * (1.0f - (wj.backMovementSpeedMultiple * 0.1f + 0.9f));
          }
        }
        // With a side multiple of 0.5 the weight is 1 - 0.75 = 0.25, so factors of 1.4 against 1.0
        // take 1.0 * 0.4 * 0.25 = 0.1 off along R.
        if (state_.wall.originalRightDir != 0.0f) {
          if (state_.wall.rightDir > state_.wall.originalRightDir) {
            state_.wall.wallJumpDirection -= R * state_.wall.originalRightDir *
                                             (state_.wall.rightDir - state_.wall.originalRightDir) *
                                             (1.0f - (wj.sideMovementSpeedMultiple * 0.5f + 0.5f));
          } else if (state_.wall.rightDir < state_.wall.originalRightDir &&
                     state_.wall.rightDir != 0.0f) {
            state_.wall.wallJumpDirection +=
                R / (2.0f * state_.wall.rightDir / state_.wall.originalRightDir) *
                (1.0f - (wj.sideMovementSpeedMultiple * 0.075f + 0.925f));
          }
        }
      }
    }
    MoveBody(Vec3(state_.wall.wallJumpDirection.x, 0.0f, state_.wall.wallJumpDirection.z) * step);
  }
  if (state_.body.animator) {
    const float ws = state_.body.animator->GetFloat("wallState");
    // The on-wall poses end with the hold, but the flight poses 1 and 2 last until the player is
    // grounded. GroundedCleanUp looks for the 0 written here before it leaves the WallJump state.
    if ((!state_.wall.currentlyOnWall && (ws == 3.0f || ws == 4.0f)) || IsGrounded()) {
      state_.body.animator->SetFloat("wallState", 0.0f);
    }
  }
}

// Without a rigid body all the flags are cleared, so none stays behind from an earlier mover.
// Unlike the sticking columns, a hit at one level is enough here and no input is needed.
void PlayerController::RigidbodyWallContact() {
  const ProbeScope probes(*this, Probe::Wall);
  if (!state_.body.rigidBody) {
    state_.wall.middleTouchingWall = state_.wall.leftTouchingWall = state_.wall.rightTouchingWall =
        false;
    state_.wall.touchingWall = state_.wall.pushingThroughWall = state_.wall.inCorner =
        state_.wall.colliderInWall = false;
    return;
  }
  const auto& wj = wallJumping;
  const Vec3 U = transform()->up(), F = transform()->forward(), R = transform()->right();
  const float H = wj.spaceOnWallNeededToWallJumpHeight + 1.0f;
  const float L = wj.spaceOnWallNeededToWallJumpLength + 0.5f;
  const float W = (wj.spaceOnWallNeededToWallJumpWidth + 1.0f) / 3.0f;
  const Vec3 B = DetectorBase();
  auto touching = [&](Vec3 side, Vec3* normal) {
    RaycastHit h;
    for (float k : kDetectorLevels) {
      const Vec3 S = B + U * H * k;
      if (Line(S, S + F * L + side, &h, state_.body.noWaterCollisionLayers) && IsWall(h.normal)) {
        if (normal) *normal = h.normal;
        return true;
      }
    }
    return false;
  };
  // Filled by the middle column alone, from its lowest hit. It stays zero when only a side
  // touches, and wallNormal then keeps its earlier value.
  Vec3 frontNormal(0.0f);
  state_.wall.middleTouchingWall = touching(Vec3(0.0f), &frontNormal);
  state_.wall.leftTouchingWall = touching(-R * W, nullptr);
  state_.wall.rightTouchingWall = touching(R * W, nullptr);
  // In a corner: both sides touch walls whose faces differ.
  state_.wall.inCorner = state_.wall.leftTouchingWall && state_.wall.rightTouchingWall &&
                         !state_.wall.middleTouchingWall;
  // Pushing through: the wanted motion runs into the wall in front.
  state_.wall.pushingThroughWall =
      state_.wall.middleTouchingWall && m::Dot(state_.move.moveDirection, frontNormal) < 0.0f;
  // In the wall: the collider's own front point is already behind the wall's surface.
  {
    // The wall must be hit in the first half of the way to the front point: with that point 0.5
    // away, a hit at 0.2 counts and one at 0.4 does not.
    RaycastHit h;
    const Vec3 c = transform()->position() + U * 0.5f;
    state_.wall.colliderInWall =
        Line(c, state_.wall.colliderFront, &h, state_.body.noWaterCollisionLayers) &&
        IsWall(h.normal) &&
        m::Distance(c, h.point) < m::Distance(c, state_.wall.colliderFront) * 0.5f;
  }
  // This contact flag serves play without wall jumping. With wall jumping on, wallNormal is left
  // to WallDetectorsAndStick.
  if (!wj.allowWallJumping && !state_.jump.headHit && !IsClimbing()) {
    state_.wall.touchingWall = state_.wall.middleTouchingWall || state_.wall.leftTouchingWall ||
                               state_.wall.rightTouchingWall;
    if (state_.wall.touchingWall && !IsZero(frontNormal)) state_.wall.wallNormal = frontNormal;
  } else {
    state_.wall.touchingWall = false;
  }
}

}  // namespace game
