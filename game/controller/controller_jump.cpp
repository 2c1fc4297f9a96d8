// Jump section: the frame part of jumping, Jump(), double jumps, lift and gravity, and the race
// animations.
#include "game/controller/player_controller.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "game/controller/controller_steps.h"
#include "game/controller/race_links.h"

namespace game {

using controller::kDown;
using controller::SpawnAt;
using eng::RaycastHit;
using eng::Vec3;

// Order matters here: the ground jump is tried first, then the double jump, then the landing is
// handled, and jumpPerformed is cleared last so that the next grounded call can see a landing.
void PlayerController::JumpFramePart() {
  state_.jump.totalJumpNumber = static_cast<int>(state_.jump.jumpsToPerform.size());
  const bool jumpDown = eng::input::GetButtonDown("Jump");
  if (jumpDown) {
    state_.jump.jumpPressedTimer = 0.0f;
    state_.jump.jumpPressed = true;
  } else {
    // A press stays valid for about ten calls, so a jump pressed just before touching down still
    // happens. The count goes by calls at 0.02 each, not by measured time.
    state_.jump.jumpPressedTimer += 0.02f;
    if (state_.jump.jumpPressedTimer > 0.2f) state_.jump.jumpPressed = false;
  }

  // onWallLastUpdate still holds the previous call's value here, which blocks a ground jump
  // directly after leaving a wall or ladder.
  if (IsGrounded() && state_.jump.jumpPressed && state_.jump.jumpPossible &&
      state_.jump.jumpEnabled && !state_.jump.jumpPerformed && !state_.jump.onWallLastUpdate &&
      state_.jump.totalJumpNumber >= 1) {
    const bool slopeOk = state_.ground.uphill ? jumping.allowJumpWhenSlidingFacingUphill
                                              : jumping.allowJumpWhenSlidingFacingDownhill;
    if ((state_.ground.raycastSlopeAngle <= slopeLimit || slopeOk ||
         state_.ground.inBetweenSlidableSurfaces) &&
        state_.crouch.canCrouchToAction) {
      Jump();
    }
  }
  if (IsGrounded()) state_.jump.doubleJumpPossible = true;

  bool skipStep5 = false;
  // Uses jumpDown and not the buffered jumpPressed, otherwise the press that started the ground
  // jump would trigger the double jump as well.
  if (jumpDown && state_.jump.doubleJumpPossible && state_.jump.allowDoubleJump2 &&
      state_.jump.jumpEnabled && !IsGrounded() &&
      (state_.jump.doubleJumpPerformableIfInMidAirInGeneral2 || state_.jump.inMidAirFromJump) &&
      (jumping.doubleJumpPerformableOutOfWallJump || !state_.wall.inMidAirFromWallJump)) {
    // On a wall the press is not spent on a double jump; the wall state is noted and the usual
    // update below is skipped.
    if (state_.wall.currentlyOnWall) {
      state_.jump.jumpEnabled = true;
      state_.jump.onWallLastUpdate = true;
      skipStep5 = true;
    } else if (!state_.climb.currentlyClimbingWall && !state_.jump.onWallLastUpdate &&
               state_.crouch.canCrouchToAction) {
      RaycastHit below;
      const bool ground =
          Ray(state_.input.pos, kDown, 0.5f, &below, state_.body.noWaterCollisionLayers);
      // When falling with solid ground within 0.5 below, the double jump is withheld. The press
      // stays buffered and can become a ground jump on landing.
      if (state_.move.moveDirection.y >= 0.0f || !ground || below.isTrigger) {
        DoubleJump();
        state_.jump.doubleJumpPossible = false;
        state_.jump.jumpPressed = false;
      }
    }
  }
  if (!skipStep5) {
    state_.jump.jumpEnabled = true;
    state_.jump.onWallLastUpdate = state_.wall.currentlyOnWall || IsClimbing();
  }

  state_.jump.jumpPerformedTime =
      state_.jump.jumpPerformed ? state_.jump.jumpPerformedTime + 0.02f : 0.0f;

  // A landing has two forms: jumpPerformed was already cleared in the air, or the player is still
  // grounded more than 0.1 after a jump that never left the ground. The first has
  // jumpPerformedTime at 0, so they can't both fire.
  if (state_.jump.inMidAirFromJump) {
    if (IsGrounded()) {
      bool realLanding = false;
      if (!state_.jump.jumpPerformed) {
        realLanding = true;
        if (state_.jump.jumpLandingEffect2.valid()) {
          SpawnAt(state_.jump.jumpLandingEffect2,
                  transform()->position() + Vec3(0.0f, 0.05f, 0.0f));
        }
        if (state_.body.animator) state_.body.animator->CrossFade("Movement", 0.2f);
        state_.jump.inMidAirFromJump = false;
      }
      if (state_.jump.jumpTimer == 0.0f && state_.jump.jumpPerformedTime > 0.1f) {
        if (state_.jump.jumpLandingEffect2.valid()) {
          SpawnAt(state_.jump.jumpLandingEffect2,
                  transform()->position() + Vec3(0.0f, 0.05f, 0.0f));
        }
        state_.jump.jumpPerformed = false;
        state_.jump.inMidAirFromJump = false;
        // Jump() sets jumpTimer to 0 and it stays there in the air, so this first step starts the
        // time between jumps at the landing.
        state_.jump.jumpTimer += 0.02f;
      } else if (realLanding) {
        state_.jump.jumpTimer += 0.02f;
      }
    }
  } else {
    state_.jump.jumpTimer += 0.02f;
  }

  // Waiting too long ends the combo. With three jumps the number becomes 3, which makes the next
  // Jump() restart from 0 and count to 1.
  if (state_.jump.jumpTimer > state_.jump.timeLimitBetweenJumps2 &&
      state_.jump.timeLimitBetweenJumps2 > 0.0f) {
    state_.jump.currentJumpNumber = state_.jump.totalJumpNumber;
  }
  if (state_.body.animator && state_.body.animator->hasController()) {
    state_.body.animator->SetFloat("jumpNumber", static_cast<float>(state_.jump.currentJumpNumber));
  }
  if (state_.jump.jumpPerformed && (!IsGrounded() || state_.jump.headHit))
    state_.jump.jumpPerformed = false;
}

// Sets the state for a launch; the caller must have checked that a jump is allowed. Setting
// jumpPressed also holds off the gravity in LiftAndGravity until the press expires, so the launch
// speed lasts a little.
void PlayerController::Jump() {
  state_.jump.jumpPressedTimer = 0.0f;
  state_.jump.jumpPressed = true;
  IS_HIGH_JUMP = true;
  state_.jump.jumpPerformed = true;
  state_.crouch.canCrouch = false;
  state_.crouch.crouching = false;
  if (state_.jump.currentJumpNumber == state_.jump.totalJumpNumber ||
      state_.jump.timeLimitBetweenJumps2 <= 0.0f ||
      (jumping.doNotIncreaseJumpNumberWhenSliding && state_.ground.sliding)) {
    state_.jump.currentJumpNumber = 0;
  }
  state_.jump.jumpTimer = 0.0f;
  ++state_.jump.currentJumpNumber;
  state_.move.moveDirection.y = kJumpSpeed;
  state_.jump.inMidAirFromJump = true;
  // The sequence is started only on an active object.
  if (gameObject() && gameObject()->activeInHierarchy()) StartSequence(Wait_JUMP_FallDown());
}

eng::Routine PlayerController::Wait_JUMP_FallDown() {
  // Clears both flags a second after the jump even if JumpFramePart has not done so by then.
  co_await eng::Seconds(1.0f);
  state_.jump.jumpPressed = false;
  state_.jump.jumpPerformed = false;
}

// Replaces the vertical speed instead of adding to it, so the boost is the same whether rising or
// falling. currentJumpNumber is left alone: a double jump is not a step in the combo.
void PlayerController::DoubleJump() {
  state_.jump.inMidAirFromJump = true;
  if (state_.wall.inMidAirFromWallJump) {
    TurnUpright();
    state_.wall.inMidAirFromWallJump = false;
  }
  state_.move.moveDirection.y = state_.jump.doubleJumpHeight2;
  auto* cc = GetComponent<eng::CharacterController>();
  // Moves the controller at once by this frame's share; a rigidbody gets the whole velocity
  // instead.
  if (cc && cc->enabled()) cc->Move(state_.move.moveDirection * eng::time().deltaTime);
  if (auto* rb = GetComponent<eng::Rigidbody>()) rb->set_velocity(state_.move.moveDirection);
  if (state_.body.animator && state_.body.animator->hasController())
    state_.body.animator->CrossFade("DoubleJump", 0.0f);
  if (state_.jump.doubleJumpEffect2.valid()) {
    SpawnAt(state_.jump.doubleJumpEffect2, transform()->position() + Vec3(0.0f, 0.2f, 0.0f));
  }
}

// Holds the player at kFlightHeight when the race is won, when gas remains and they sink below it,
// or when grounded. Gravity applies only after a jump and before that height takes over.
void PlayerController::LiftAndGravity() {
  const Vec3 p = transform()->position();
  if (links::GameWon()) {
    SetPosition(Vec3(p.x, kFlightHeight, p.z));
    return;
  }
  if (IS_HIGH_JUMP && !state_.jump.jumpPressed && !state_.wall.currentlyOnWall && !IsClimbing()) {
    state_.move.moveDirection.y -= gravity * dt();
  }
  // With gas left, a falling jump is caught at the flight height, and clearing IS_HIGH_JUMP stops
  // gravity until the next jump. Without gas the player goes on falling.
  if ((p.y < kFlightHeight && links::Gas(Balloon()) > 0.0f) || IsGrounded()) {
    SetPosition(Vec3(p.x, kFlightHeight, p.z));
    IS_HIGH_JUMP = false;
  }
}

// Chooses between running, flying and falling, in that order. Needs state_.body.animator to be
// set. The first two cases rearm the flags for the one-time fall animation.
void PlayerController::RaceAnimations() {
  if (IsGrounded() && outOfWaterTimer > 0.2f) {
    state_.body.animator->SetBool("grounded", true);
    if (Main_Player) Main_Player->Play("running");
    IS_JUMP = true;
    JUMP_Call_Onetime = true;
    links::Cue(links::SoundCue::Walk);
  } else if (links::Gas(Balloon()) > 0.0f || links::GameWon()) {
    state_.body.animator->SetBool("grounded", false);
    IS_JUMP = true;
    JUMP_Call_Onetime = true;
    // While a high jump is still in progress the running animation and sound go on; the flying
    // pose waits until LiftAndGravity clears the flag.
    if (IS_HIGH_JUMP) {
      if (Main_Player) Main_Player->Play("running");
      links::Cue(links::SoundCue::Walk);
    } else {
      if (Main_Player) Main_Player->Play("Idle_fly");
      links::Cue(links::SoundCue::Fly);
    }
  } else {
    state_.body.animator->SetBool("grounded", false);
    // Clearing JUMP_Call_Onetime makes the animation, sequence and sound start once per fall
    // rather than on every call.
    if (JUMP_Call_Onetime && IS_JUMP) {
      JUMP_Call_Onetime = false;
      if (Main_Player) Main_Player->Play("jump");
      StartSequence(Wait_Jump_Ending());
      links::Cue(links::SoundCue::Jump);
    }
  }
}

}  // namespace game
