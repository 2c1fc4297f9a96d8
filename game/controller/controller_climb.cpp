// Climb section: the small ladder climb.
#include "game/controller/player_controller.h"

#include "engine/anim/animator.h"

namespace game {

void PlayerController::GatherClimbing() {
  state_.climb.climbJumpOffTimer += dt();
  if (state_.climb.noClimbableContactTimer < 1000) ++state_.climb.noClimbableContactTimer;
  if (state_.body.animator && state_.body.animator->hasController() &&
      state_.body.animator->HasParameter("climbState")) {
    state_.body.animator->SetFloat("climbState", state_.climb.currentlyClimbingWall ? 1.0f : 0.0f);
  }
}

void PlayerController::ClimbSteps() {
  if (!state_.climb.currentlyClimbingWall) {
    state_.climb.pullingUp = false;
    return;
  }
  const Climbing& c = climbing.front();
  const float step = dt();
  if (state_.jump.jumpPressed) {
    // Let go: a jump away from the ladder.
    state_.climb.currentlyClimbingWall = false;
    state_.climb.climbJumpOffTimer = 0.0f;
    state_.jump.jumpPressed = false;
    Jump();
    return;
  }
  if (state_.climb.noClimbableContactTimer > 5) {
    // The ladder ended under the hands: pull up over the top and walk on.
    state_.climb.pullingUp = true;
    MoveBody(transform()->up() * c.pullUpHeight + transform()->forward() * 0.3f);
    state_.climb.currentlyClimbingWall = false;
    state_.climb.climbJumpOffTimer = 0.0f;
    return;
  }
  // Up the ladder, leaning into it so the contact reports keep coming.
  MoveBody((transform()->up() * c.climbSpeed + transform()->forward() * 0.5f) * step);
}

}  // namespace game
