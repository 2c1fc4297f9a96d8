// Line and ray probes that never report the character's own colliders.
#include "game/controller/player_controller.h"

#include <algorithm>
#include <cmath>

namespace game {

using eng::RaycastHit;
using eng::Vec3;
namespace m = eng::math;

bool PlayerController::Line(Vec3 from, Vec3 to, RaycastHit* out, int mask) const {
  RaycastHit h;
  const bool found = LineTest(from, to, &h, mask);
  if (found && out) *out = h;
  if (ShowingProbes(probing_)) {
    // Green: free; red: up to the hit (ground). Cyan and orange for the wall detectors.
    const bool wall = probing_ == Probe::Wall;
    const eng::Vec4 free =
        wall ? eng::Vec4(0.2f, 0.9f, 1.0f, 1.0f) : eng::Vec4(0.2f, 1.0f, 0.3f, 1.0f);
    const eng::Vec4 hit =
        wall ? eng::Vec4(1.0f, 0.55f, 0.1f, 1.0f) : eng::Vec4(1.0f, 0.2f, 0.2f, 1.0f);
    probeLines_.push_back({from, found ? h.point : to, found ? hit : free});
  }
  return found;
}

bool PlayerController::ShowingProbes(Probe kind) const {
  switch (kind) {
    case Probe::Ground:
      return grounded.showGroundDetectionRays;
    case Probe::Wall:
      return wallJumping.showWallJumpDetectors;
    case Probe::Other:
      break;
  }
  return false;
}

void PlayerController::GatherProbes() {
  auto* col = GetComponent<eng::Collider>();
  const Vec3 p = transform()->position();
  eng::Bounds b = col ? col->bounds() : eng::Bounds{p, Vec3(0.0f)};
  // The probe point is refreshed by the frame update; around the first step it can lag.
  const Vec3 lo = glm::min(b.min(), state_.input.pos), hi = glm::max(b.max(), state_.input.pos);
  if (m::IsFinite(lo) && m::IsFinite(hi)) b = eng::Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  // The longest probe of a step: the wall detectors' columns, the five-metre ground rays from
  // a metre up, the ground probes and the water-entry line; plus this step's motion.
  const auto& wj = wallJumping;
  const float wall = (wj.spaceOnWallNeededToWallJumpHeight + 1.0f) +
                     (wj.spaceOnWallNeededToWallJumpLength + 0.5f) +
                     (wj.spaceOnWallNeededToWallJumpWidth + 1.0f) / 3.0f +
                     wj.spaceBelowNeededToWallJump + 0.3f;
  const float ground =
      grounded.maxGroundedHeight + grounded.maxGroundedDistance + grounded.maxGroundedRadius + 1.0f;
  float reach = std::max({6.5f, wall, ground, swimming.jumpInHeight + 1.0f});
  const Vec3 motion = state_.move.moveDirection * eng::time().fixedDeltaTime;
  if (m::IsFinite(motion)) reach += m::Magnitude(motion) * 2.0f;
  if (!std::isfinite(reach)) reach = 6.5f;
  b.extents += Vec3(reach);
  probes_.Gather(b, gameObject());
}

bool PlayerController::LineTest(Vec3 from, Vec3 to, RaycastHit* out, int mask) const {
  // Before the first frame update the probe sizes are still zero: such a line hits nothing.
  if (from == to) return false;
  return probes_.Linecast(from, to, out, mask);
}

bool PlayerController::Ray(Vec3 origin, Vec3 dir, float len, RaycastHit* out, int mask) const {
  return Line(origin, origin + dir * len, out, mask);
}

float PlayerController::SlopeOf(const RaycastHit& h) {
  return std::acos(m::Clamp(h.normal.y, -1.0f, 1.0f)) * 57.2958f;
}

}  // namespace game
