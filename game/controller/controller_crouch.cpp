// Crouch section: crouch input, the standing test and the collider resize.
#include "game/controller/player_controller.h"

#include "engine/anim/animator.h"
#include "engine/input/input.h"

namespace game {

using eng::Vec3;

// Casts a line between the feet and head heights of the standing pose, which CrouchColliderResize
// carries along, because a shrunken collider no longer tells where the head would be. Until that
// has run both heights are 0, and a line of no length hits nothing, so the answer is free.
bool PlayerController::StandingLineFree() const {
  const ProbeScope probes(*this, Probe::Other);
  const Vec3 p = transform()->position();
  return !Line(Vec3(p.x, state_.crouch.feetPositionNew, p.z),
               Vec3(p.x, state_.crouch.headPositionNew, p.z), nullptr,
               state_.body.noWaterCollisionLayers);
}

void PlayerController::UpdateCanCrouchToAction() {
  state_.crouch.canCrouchToAction = !(state_.crouch.crouching && !StandingLineFree());
}

void PlayerController::CrouchInput() {
  if (!movement.crouching.allowCrouching) {
    state_.crouch.canCrouch = false;
    state_.crouch.crouching = false;
    return;
  }
  const bool pressed = eng::input::GetKeyDown(eng::Key::LeftControl) ||
                       eng::input::GetKeyDown(eng::Key::JoystickButton8);
  if (pressed) {
    // canCrouch is the toggled wish and crouching the actual pose. A press in mid-air sets only
    // the wish, and the crouch begins on the first pass that finds the character grounded. Under a
    // low ceiling the second press is ignored.
    if (!state_.crouch.canCrouch && state_.crouch.finishedCrouching) {
      state_.crouch.canCrouch = true;
      state_.crouch.finishedCrouching = false;
    } else if (state_.crouch.canCrouch && state_.crouch.finishedCrouching && StandingLineFree()) {
      state_.crouch.canCrouch = false;
      state_.crouch.crouching = false;
      state_.crouch.finishedCrouching = false;
    }
  }
  if (IsGrounded() && state_.crouch.canCrouch) state_.crouch.crouching = true;
  // Must follow the grounded test above, which would otherwise set crouching again in the same
  // pass. canCrouch stays set, so the crouch resumes once the wall or ladder is left and the
  // character is grounded.
  if (state_.crouch.crouching && (state_.wall.currentlyOnWall || IsClimbing()) &&
      StandingLineFree())
    state_.crouch.crouching = false;
  if (state_.body.animator) state_.body.animator->SetBool("crouch", state_.crouch.crouching);
  state_.crouch.finishedCrouching = true;
  UpdateCanCrouchToAction();
}

// While standing, records the collider's size and the feet and head heights; while crouching,
// scales from that record. Centre and height shrink by the same factor, so the feet stay put:
// height 2 with centre 1 at a factor of 0.5 becomes height 1 with centre 0.5, and the bottom
// remains at 0.
void PlayerController::CrouchColliderResize() {
  UpdateCanCrouchToAction();
  const float f = movement.crouching.crouchColliderHeightMultiple;
  const Vec3 P = transform()->position();
  if (state_.body.characterController && ccEnabled()) {
    auto* cc = state_.body.characterController.get();
    if (!state_.crouch.crouching) {
      // Restore before recording below, or the crouched size would be stored as the standing one.
      if (state_.crouch.colliderAdjusted) {
        Vec3 c = cc->center();
        c.y = state_.crouch.originalColliderY;
        cc->set_center(c);
        cc->set_height(state_.crouch.originalColliderHeight);
      }
      state_.crouch.colliderAdjusted = false;
      state_.crouch.originalColliderY = cc->center().y;
      state_.crouch.originalColliderHeight = cc->height();
      const eng::Bounds b = cc->bounds();
      state_.crouch.feetPosition = Vec3(P.x, b.min().y, P.z);
      state_.crouch.headPosition = Vec3(P.x, b.max().y, P.z);
      state_.crouch.oldYPos = P.y;
    } else if (!state_.crouch.colliderAdjusted) {
      Vec3 c = cc->center();
      c.y = state_.crouch.originalColliderY * f;
      cc->set_center(c);
      cc->set_height(state_.crouch.originalColliderHeight * f);
      state_.crouch.colliderAdjusted = true;
    }
  } else if (state_.body.rigidBody) {
    eng::Collider* col = nullptr;
    float size = 0.0f;
    // The first shape found wins: capsule, then sphere, then box. For a sphere the size stored as
    // originalColliderHeight is its radius.
    auto* cap = GetComponent<eng::CapsuleCollider>();
    auto* sph = cap ? nullptr : GetComponent<eng::SphereCollider>();
    auto* box = (cap || sph) ? nullptr : GetComponent<eng::BoxCollider>();
    if (cap) {
      col = cap;
      size = cap->height();
    } else if (sph) {
      col = sph;
      size = sph->radius();
    } else if (box) {
      col = box;
      size = box->size().y;
    }
    if (col) {
      auto setSize = [&](float s) {
        if (cap) cap->set_height(s);
        if (sph) sph->set_radius(s);
        if (box) {
          Vec3 bs = box->size();
          bs.y = s;
          box->set_size(bs);
        }
      };
      if (!state_.crouch.crouching) {
        if (state_.crouch.colliderAdjusted) {
          Vec3 c = col->center();
          c.y = state_.crouch.originalColliderY;
          col->set_center(c);
          setSize(state_.crouch.originalColliderHeight);
          // size was read before the restore and still holds the crouched value, so it is
          // refreshed before being recorded.
          size = state_.crouch.originalColliderHeight;
        }
        state_.crouch.colliderAdjusted = false;
        state_.crouch.originalColliderY = col->center().y;
        state_.crouch.originalColliderHeight = size;
        const eng::Bounds b = col->bounds();
        state_.crouch.feetPosition = Vec3(P.x, b.min().y, P.z);
        state_.crouch.headPosition = Vec3(P.x, b.max().y, P.z);
        state_.crouch.oldYPos = P.y;
      } else {
        // Repeated on each crouched call, but always from the recorded originals, so the scaling
        // never compounds.
        Vec3 c = col->center();
        c.y = state_.crouch.originalColliderY * f;
        col->set_center(c);
        setSize(state_.crouch.originalColliderHeight * f);
        state_.crouch.colliderAdjusted = true;
      }
    }
  }
  // Shifts the recorded heights by the vertical travel since the last standing call: feet 0 and
  // head 2 recorded at y 0 become 3 and 5 at y 3.
  state_.crouch.feetPositionNew = state_.crouch.feetPosition.y + (P.y - state_.crouch.oldYPos);
  state_.crouch.headPositionNew = state_.crouch.headPosition.y + (P.y - state_.crouch.oldYPos);
}

}  // namespace game
