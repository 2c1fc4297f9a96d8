// Contact reports: slope and wall facts from contacts, ladder and platform tags, water volumes.
#include "game/controller/player_controller.h"

#include "game/controller/controller_steps.h"

namespace game {

using controller::IsZero;
using controller::kUp;
using eng::Vec3;
namespace m = eng::math;

// Each call overwrites the same fields, so when a collision brings several contacts the last one
// reported decides the slope angle, the wall flag and the sliding vector.
void PlayerController::ContactPointReport(Vec3 point, Vec3 normal) {
  state_.ground.contactPoint = point;
  state_.ground.collisionSlopeAngle = m::Angle(kUp, normal);
  state_.ground.noCollisionTimer = 0;
  // A contact more than 0.5 above the collider's bottom counts as a wall, so floor and low steps
  // don't set the flag.
  state_.ground.collidingWithWall = point.y > state_.wall.colliderBottom.y + 0.5f;
  // A vertical face has normal.y of 0 and is left out, so a wall gives no direction to slide in.
  if (state_.ground.collisionSlopeAngle >= slopeLimit && normal.y != 0.0f) {
    state_.ground.slidingVector = normal;
  } else {
    state_.ground.slidingVector = Vec3(0.0f);
  }
}

void PlayerController::ContactTagRules(eng::GameObject* other) {
  if (!other) return;
  if (!climbing.empty() && other->CompareTag(climbing.front().climbableTag)) {
    // GatherClimbing counts this up and ClimbSteps reads a value above 5 as the end of the ladder,
    // so the climb lasts only while contacts keep arriving.
    state_.climb.noClimbableContactTimer = 0;
    // ClimbSteps zeroes climbJumpOffTimer on release; the 0.3 wait stops the ladder just left from
    // catching the player again at once.
    if (!state_.climb.currentlyClimbingWall && state_.climb.climbJumpOffTimer >= 0.3f &&
        !IsZero(state_.input.directionVector)) {
      state_.climb.currentlyClimbingWall = true;
      state_.move.moveDirection = Vec3(0.0f);
      state_.move.moveSpeed = 0.0f;
      state_.jump.inMidAirFromJump = false;
      state_.wall.inMidAirFromWallJump = false;
      state_.climb.climbTarget = other;
    }
  }
  if (state_.platform.allowMovingPlatformSupport &&
      other->CompareTag(state_.platform.movingPlatformTag))
    PlatformAttach(other);
}

void PlayerController::OnControllerColliderHit(const eng::ControllerColliderHit& hitInfo) {
  ContactPointReport(hitInfo.point, hitInfo.normal);
  ContactTagRules(hitInfo.gameObject);
}

void PlayerController::OnCollisionStay(const eng::Collision& c) {
  for (const eng::ContactPoint& cp : c.contacts) ContactPointReport(cp.point, cp.normal);
  ContactTagRules(c.gameObject);
}

void PlayerController::OnTriggerStay(eng::Collider& other) {
  eng::GameObject* o = other.gameObject();
  if (!o) return;
  if (state_.platform.allowMovingPlatformSupport &&
      o->CompareTag(state_.platform.movingPlatformTag))
    PlatformAttach(o);
  if (o->layer == kWaterLayer && swimming.allowSwimming) {
    state_.body.noCollisionWithWaterSplashTimer = 0;
    noCollisionWithWaterTimer = 0.0f;
  }
}

}  // namespace game
