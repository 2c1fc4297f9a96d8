// Ground section: the grounded decision, slope angles, the trough test, uphill, slope sliding
// and the stick-to-ground tests.
#include "game/controller/player_controller.h"

#include "game/controller/controller_steps.h"

namespace game {

using controller::IsZero;
using controller::kDown;
using controller::kUp;
using eng::RaycastHit;
using eng::Vec3;
namespace m = eng::math;

// Works in two stages: some probe around the feet must find ground, then the centre probe, the
// sliding state or the lack of a rigidbody confirms it.
void PlayerController::DecideGrounded() {
  const Vec3 F = transform()->forward();
  const Vec3 R = transform()->right();
  // The probes sit at the centre, at half and full radius along the axes, and on diagonals. With r
  // at 0.4 the outer diagonals are 0.3 forward and 0.3 sideways, about 0.42 from the centre.
  const float r = state_.ground.maxGroundedRadius2;
  const Vec3 offsets[17] = {
      Vec3(0.0f),
      -F * r / 2.0f,
      F * r / 2.0f,
      -R * r / 2.0f,
      R * r / 2.0f,
      -F * r / 2.0f - R * r / 2.0f,
      F * r / 2.0f + R * r / 2.0f,
      -F * r / 2.0f + R * r / 2.0f,
      F * r / 2.0f - R * r / 2.0f,
      -F * r,
      F * r,
      -R * r,
      R * r,
      -F * 0.75f * r - R * 0.75f * r,
      F * 0.75f * r + R * 0.75f * r,
      -F * 0.75f * r + R * 0.75f * r,
      F * 0.75f * r - R * 0.75f * r,
  };
  bool any = false;
  for (const Vec3& o : offsets) {
    if (Line(state_.input.pos + state_.ground.maxGroundedHeight2 + o,
             state_.input.pos + state_.ground.maxGroundedDistanceDown + o, nullptr,
             state_.body.noWaterCollisionLayers)) {
      any = true;
      break;
    }
  }
  // A collider inside a wall overrides the hits, since the probes may then be touching the wall
  // itself.
  if (!any || state_.wall.colliderInWall) {
    grounded.currentlyGrounded = false;
    return;
  }
  RaycastHit h;
  const bool centre = Line(state_.input.pos + state_.ground.maxGroundedHeight2,
                           state_.input.pos + state_.ground.maxGroundedDistanceDown, &h,
                           state_.body.noWaterCollisionLayers);
  // With a rigidbody, ground under the rim alone isn't enough: the player counts as airborne at an
  // edge unless sliding. Without a rigidbody the rim hit suffices.
  if (centre || state_.ground.sliding || !state_.body.rigidBody) {
    grounded.currentlyGrounded = true;
    // A missed centre probe has no surface to measure; the last angle stands.
    if (!state_.ground.angHit && centre) state_.ground.raycastSlopeAngle = SlopeOf(h);
  } else {
    grounded.currentlyGrounded = false;
  }
}

// Measures the slope under the feet, falling back from the short ray to the last contact point and
// then to a longer ray. It also sets slidePossible, which SlopeSliding needs.
void PlayerController::GroundAndSlopeAngles() {
  const Vec3 F = transform()->forward();
  const Vec3 R = transform()->right();
  const Vec3 U = transform()->up();
  const int mask = state_.body.noWaterCollisionLayers;

  RaycastHit h0;
  float a0 = 0.0f;
  // DecideGrounded reads angHit as well: it measures the slope from its own centre probe only when
  // this ray missed.
  state_.ground.angHit = Ray(state_.input.pos, kDown, 1.0f, &h0, mask);
  if (state_.ground.angHit) a0 = SlopeOf(h0);

  if (Ray(state_.input.pos, kDown, state_.ground.maxGroundedDistance2, &state_.ground.hit, mask)) {
    state_.ground.slidePossible = true;
    float angle = SlopeOf(state_.ground.hit);
    const Vec3 first[4] = {F / 10.0f, -F / 10.0f, R / 10.0f, -R / 10.0f};
    const Vec3 second[4] = {F / 10.0f + R / 10.0f, F / 10.0f - R / 10.0f, -F / 10.0f + R / 10.0f,
                            -F / 10.0f - R / 10.0f};
    // The search stops at the first neighbour steeper than the centre, not at the steepest one,
    // and tries the axes before the diagonals. With 10 degrees at the centre, 30 in front and 45
    // behind, the result is 30.
    bool replaced = false;
    for (const Vec3* set : {first, second}) {
      for (int i = 0; i < 4 && !replaced; ++i) {
        RaycastHit n;
        if (Ray(state_.input.pos + set[i], kDown, state_.ground.maxGroundedDistance2, &n, mask) &&
            SlopeOf(n) > angle) {
          angle = SlopeOf(n);
          replaced = true;
        }
      }
      if (replaced) break;
    }
    state_.ground.raycastSlopeAngle = angle;
  } else {
    bool handled = false;
    // The short ray found nothing, so the surface is looked for from one unit above the last
    // contact. This counts only if that contact was steeper than slopeLimit but not vertical.
    if (Ray(state_.ground.contactPoint + kUp, kDown, 5.0f, &state_.ground.hit, mask) &&
        slopeLimit < state_.ground.collisionSlopeAngle &&
        state_.ground.collisionSlopeAngle < 90.0f) {
      handled = true;
      // With nothing straight below, sliding is allowed and the old angle stands. If there is
      // ground below but it is not too steep, both slidePossible and the angle keep their earlier
      // values.
      if (!state_.ground.angHit) {
        state_.ground.slidePossible = true;
      } else if (a0 > slopeLimit) {
        state_.ground.slidePossible = true;
        state_.ground.raycastSlopeAngle = SlopeOf(state_.ground.hit);
      }
    }
    if (!handled) {
      if (Ray(state_.input.pos, kDown, 1.0f, &state_.ground.hit, mask)) {
        state_.ground.slidePossible = true;
        if (state_.ground.angHit) state_.ground.raycastSlopeAngle = SlopeOf(state_.ground.hit);
      } else {
        // The one place in this method that forbids sliding: neither the contact point nor the
        // longer ray gave a surface.
        state_.ground.slidePossible = false;
      }
    }
  }

  // Uphill, then the trough test, which has the last word on state_.ground.uphill.
  const bool front =
      Ray(state_.input.pos + F * 0.5f + U, kDown, 5.0f, &state_.ground.frontHit, mask);
  // Ground heights half a unit ahead and behind are compared. Equal heights count as uphill, so
  // level ground does too, and a front hit with no back hit is also uphill.
  const bool back = Ray(state_.input.pos - F * 0.5f + U, kDown, 5.0f, &state_.ground.backHit, mask);
  state_.ground.uphill =
      front && (!back || state_.ground.frontHit.point.y >= state_.ground.backHit.point.y);

  TroughTest();
}

// Looks for two steep surfaces that face each other under the feet. The first pair of probes that
// both hit, with normals leaning opposite ways in z, decides; later pairs are not tried.
void PlayerController::TroughTest() {
  const Vec3 F = transform()->forward();
  const Vec3 R = transform()->right();
  const Vec3 U = transform()->up();
  const Vec3 P = transform()->position();
  const int mask = state_.body.noWaterCollisionLayers;
  // ray chooses the probe type; a and b are the offsets of the two points compared.
  struct Pair {
    bool ray;
    Vec3 a, b;
  };
  const Pair pairs[17] = {
      {true, -R / 5.0f, R / 5.0f},
      {false, -R / 5.0f, R / 5.0f},
      {false, -R / 25.0f, R / 25.0f},
      {true, F / 25.0f - R / 5.0f, -F / 25.0f + R / 5.0f},
      {false, F / 50.0f - R / 5.0f, -F / 50.0f - R / 5.0f},
      {false, F / 25.0f - R / 5.0f, -F / 25.0f + R / 5.0f},
      {false, F / 25.0f - R / 25.0f, -F / 25.0f + R / 25.0f},
      {true, F / 25.0f + R / 5.0f, -F / 25.0f - R / 5.0f},
      {false, F / 50.0f + R / 5.0f, -F / 50.0f + R / 5.0f},
      {false, F / 25.0f + R / 5.0f, -F / 25.0f - R / 5.0f},
      {false, F / 25.0f + R / 25.0f, -F / 25.0f - R / 25.0f},
      {false, F / 10.0f, -F / 10.0f},
      {false, F / 25.0f, -F / 25.0f},
      {false, F / 25.0f - R / 3.0f, -F / 25.0f - R / 3.0f},
      {false, F / 50.0f - R / 3.0f, -F / 50.0f - R / 3.0f},
      {false, F / 25.0f + R / 3.0f, -F / 25.0f + R / 3.0f},
      {false, F / 50.0f + R / 3.0f, -F / 50.0f + R / 3.0f},
  };
  // The ray starts at state_.input.pos and goes straight down. The line starts 0.25 above the
  // transform's position and follows the body's own up axis.
  auto probe = [&](bool ray, Vec3 o, RaycastHit* out) {
    if (ray) return Ray(state_.input.pos + o, kDown, state_.ground.maxGroundedDistance2, out, mask);
    return Line(P + o + U * 0.25f, P + o - U * state_.ground.maxGroundedDistance2, out, mask);
  };
  for (const Pair& p : pairs) {
    RaycastHit ha, hb;
    if (!probe(p.ray, p.a, &ha) || !probe(p.ray, p.b, &hb)) continue;
    const float za = ha.normal.z, zb = hb.normal.z;
    // Normals of 0.4 and -0.3 in z go on to the slope check; 0.4 and 0.2, or any 0, move on to the
    // next pair.
    if (za == 0.0f || zb == 0.0f || (za > 0.0f) == (zb > 0.0f)) continue;
    if (SlopeOf(ha) > slopeLimit && SlopeOf(hb) > slopeLimit) {
      // SlopeSliding won't slide while this is set, and JumpFramePart accepts it as a reason to
      // allow a jump despite the slope.
      state_.ground.inBetweenSlidableSurfaces = true;
      state_.ground.uphill = false;
    } else {
      state_.ground.inBetweenSlidableSurfaces = false;
    }
    return;
  }
  // No pair decided. The flag is cleared on the ground but kept during a jump, when the probes may
  // simply be out of reach.
  if (!state_.jump.inMidAirFromJump) state_.ground.inBetweenSlidableSurfaces = false;
}

// Either drives an active slide or lets the last one run out. Both add to moveDirection, so the
// movement for this step must already be in it.
void PlayerController::SlopeSliding() {
  const float step = dt();
  // Taken before slideSpeed changes below, so a new speed first shows on the next call.
  const float s = state_.ground.slideSpeed * state_.ground.slopeSlideSpeed2;
  const bool condition = state_.ground.raycastSlopeAngle > slopeLimit &&
                         state_.ground.collisionSlopeAngle < 89.0f && !state_.jump.jumpPerformed &&
                         !state_.jump.inMidAirFromJump && state_.ground.slidePossible &&
                         !state_.ground.inBetweenSlidableSurfaces;
  bool runOut = true;
  if (!condition) {
    state_.jump.jumpPossible = true;
    state_.ground.sliding = false;
  } else {
    state_.jump.jumpPossible = state_.ground.uphill ? jumping.allowJumpWhenSlidingFacingUphill
                                                    : jumping.allowJumpWhenSlidingFacingDownhill;
    // Losing both recent contact and ground ends the slide; a gap of under 5 counts is tolerated
    // so that bumps don't interrupt it.
    if (!(state_.ground.noCollisionTimer < 5) && !IsGrounded()) {
      if (state_.body.characterController && state_.ground.sliding)
        state_.move.moveDirection.y = -gravity;
      state_.ground.sliding = false;
    } else {
      runOut = false;
      if (!state_.ground.sliding) state_.ground.slideSpeed = 1.0f;
      state_.ground.sliding = true;
      if (jumping.doNotIncreaseJumpNumberWhenSliding) state_.jump.currentJumpNumber = 0;
      // Flipping the normal's y makes it point downhill: (0.6, 0.8, 0) becomes (0.6, -0.8, 0). The
      // blend turns towards it gradually, by 0.12 per call at a step of 0.02.
      state_.ground.slideMovement =
          m::Slerp(state_.ground.slideMovement,
                   Vec3(state_.ground.slidingVector.x, -state_.ground.slidingVector.y,
                        state_.ground.slidingVector.z),
                   m::Clamp01(step * 6.0f));
      state_.move.moveDirection.x += state_.ground.slideMovement.x * s;
      state_.move.moveDirection.z += state_.ground.slideMovement.z * s;
      // The extra 8 downwards presses a character controller onto the slope, so it doesn't hop off
      // as it moves sideways.
      if (state_.ground.noCollisionTimer < 2 || !state_.jump.jumpPossible) {
        if (state_.body.characterController) {
          state_.move.moveDirection.y += state_.ground.slideMovement.y * s - 8.0f;
        } else if (state_.body.rigidBody && state_.jump.yVel < gravity * -0.01f) {
          RaycastHit h;
          if (Ray(state_.input.pos, kDown, 1.0f, &h, state_.body.noWaterCollisionLayers) &&
              SlopeOf(h) > slopeLimit) {
            const Vec3 p = transform()->position();
            // Close above the slope the body is placed on the surface; from 0.2 upwards it is
            // pushed down instead, which avoids a visible jump in height.
            if (p.y - h.point.y < 0.2f) {
              SetPosition(Vec3(p.x, h.point.y, p.z));
            } else {
              state_.move.moveDirection.y += state_.ground.slideMovement.y * s - 8.0f;
            }
          }
        }
      }
      // slideMovement.y is negative going downhill, so this speeds the slide up: -0.8 with a step
      // of 0.02 and gravity 20 adds 0.32.
      state_.ground.slideSpeed -= state_.ground.slideMovement.y * step * gravity;
      // Caps the fall at -gravity, and also sets that speed outright once contact and ground are
      // lost, except during a jump.
      if (state_.body.characterController &&
          (((state_.ground.noCollisionTimer > 2 && !IsGrounded()) ||
            state_.move.moveDirection.y <= -gravity) &&
           !state_.jump.inMidAirFromJump)) {
        state_.move.moveDirection.y = -gravity;
      }
    }
  }
  if (!runOut) return;

  // Without an active slide the leftover motion fades towards zero. At a step of 0.02 and friction
  // 4 the blend is 0.12 per call, or 0.08 in a jump, so momentum lasts longer in the air.
  if (movement.slideFriction > 0.0f) {
    const float rate = state_.jump.inMidAirFromJump ? step * 24.0f / (1.5f * movement.slideFriction)
                                                    : step * 24.0f / movement.slideFriction;
    state_.ground.slideMovement =
        m::Slerp(state_.ground.slideMovement, Vec3(0.0f), m::Clamp01(rate));
    if (!IsZero(state_.ground.slideMovement)) {
      if (state_.body.rigidBody && IsGrounded() && state_.ground.noCollisionTimer < 5 &&
          !state_.jump.inMidAirFromJump) {
        // Keeps a rigidbody on the surface while it coasts, as only the horizontal part of the
        // slide is applied here.
        RaycastHit h;
        if (Ray(state_.input.pos, kDown, 1.0f, &h, state_.body.noWaterCollisionLayers)) {
          const Vec3 p = transform()->position();
          SetPosition(Vec3(p.x, h.point.y, p.z));
        }
      }
      state_.move.moveDirection.x += state_.ground.slideMovement.x * s;
      state_.move.moveDirection.z += state_.ground.slideMovement.z * s;
      state_.ground.slideSpeed -= state_.ground.slideMovement.y * step * gravity;
    }
  } else {
    state_.ground.slideSpeed = 1.0f;
  }
}

// All five probes must hit, so one corner over an edge fails the test. k lengthens or shortens the
// downward reach.
bool PlayerController::StickTest(float k) const {
  const Vec3 F = transform()->forward();
  const Vec3 R = transform()->right();
  const float r = state_.ground.maxGroundedRadius2;
  const Vec3 offsets[5] = {Vec3(0.0f), -F * r / 2.0f, F * r / 2.0f, -R * r / 2.0f, R * r / 2.0f};
  for (const Vec3& o : offsets) {
    if (!Line(state_.input.pos + state_.ground.maxGroundedHeight2 + o,
              state_.input.pos + state_.ground.maxGroundedDistanceDown * k + o, nullptr,
              state_.body.noWaterCollisionLayers)) {
      return false;
    }
  }
  return true;
}

// One hit among the five is enough, the opposite of StickTest, and the probes start from the
// transform's position, not state_.input.pos.
bool PlayerController::SlideTest() const {
  const Vec3 F = transform()->forward();
  const Vec3 R = transform()->right();
  const Vec3 P = transform()->position();
  const float r = state_.ground.maxGroundedRadius2;
  const Vec3 offsets[5] = {Vec3(0.0f), -F * r / 2.0f, F * r / 2.0f, -R * r / 2.0f, R * r / 2.0f};
  for (const Vec3& o : offsets) {
    if (Line(P + state_.ground.maxGroundedHeight2 + o,
             P + state_.ground.maxGroundedDistanceDown + o, nullptr,
             state_.body.noWaterCollisionLayers)) {
      return true;
    }
  }
  return false;
}

}  // namespace game
