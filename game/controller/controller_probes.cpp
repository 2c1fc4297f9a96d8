// Line and ray probes that never report the character's own colliders.
#include "game/controller/player_controller.h"

#include <cmath>

namespace game {

using eng::RaycastHit;
using eng::Vec3;
namespace m = eng::math;

namespace {
// A query that never reports the character's own colliders.
bool OwnCollider(const eng::GameObject* self, const RaycastHit& h) {
  if (!h.collider) return false;
  const eng::GameObject* o = h.collider->gameObject();
  return o == self || (o && o->transform()->IsChildOf(self->transform()));
}
}  // namespace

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

bool PlayerController::LineTest(Vec3 from, Vec3 to, RaycastHit* out, int mask) const {
  // Before the first frame update the probe sizes are still zero: such a line hits nothing.
  if (from == to) return false;
  RaycastHit h;
  if (!eng::physics::Linecast(from, to, &h, mask)) return false;
  if (OwnCollider(gameObject(), h)) {
    const Vec3 d = to - from;
    const float len = m::Magnitude(d);
    if (len <= 0.0f) return false;
    bool found = false;
    for (const RaycastHit& a : eng::physics::RaycastAll(from, d / len, len, mask)) {
      if (OwnCollider(gameObject(), a)) continue;
      h = a;
      found = true;
      break;
    }
    if (!found) return false;
  }
  if (out) *out = h;
  return true;
}

bool PlayerController::Ray(Vec3 origin, Vec3 dir, float len, RaycastHit* out, int mask) const {
  return Line(origin, origin + dir * len, out, mask);
}

float PlayerController::SlopeOf(const RaycastHit& h) {
  return std::acos(m::Clamp(h.normal.y, -1.0f, 1.0f)) * 57.2958f;
}

}  // namespace game
