/*
 * Turns a path of waypoints into a steering value from -1 to 1 and feeds it to a character's
 * joystick. In race mode SteerTowardsPath first derives a sideways offset from the platforms;
 * SteerValue then advances along the path, picks a point ahead and scales the heading error toward
 * it. The caller's state carries the waypoint index, offset and found platforms from one call to
 * the next, so it should stay with one run on one path. FindGasPathWaypoints supplies such a path
 * from the scene.
 */
#include "game/controller/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/joystick.h"
#include "game/controller/platform_crossing.h"
#include "game/controller/player_controller.h"
#include "game/race/gas_path.h"

namespace game {

using eng::Vec3;
namespace m = eng::math;

namespace {

float FlatDistance(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// Yaw in degrees of a direction on the ground plane (0 along +z, 90 along +x).
float YawOf(Vec3 d) {
  return std::atan2(d.x, d.z) * m::kRad2Deg;
}

}  // namespace

float SteerValue(const std::vector<Vec3>& waypoints, Vec3 position, float yawDegrees,
                 AutopilotState& state, AutopilotMode mode, const AutopilotSettings& settings) {
  const size_t n = waypoints.size();
  if (n == 0) return 0.0f;
  // An index left from a longer path is pulled back to the last waypoint.
  if (state.nextWaypoint >= n) state.nextWaypoint = n - 1;

  // Skip waypoints already reached or already passed along the path's own direction.
  while (state.nextWaypoint + 1 < n) {
    const Vec3 w = waypoints[state.nextWaypoint];
    const Vec3 ahead = waypoints[state.nextWaypoint + 1] - w;
    const Vec3 toW = w - position;
    const bool reached = FlatDistance(w, position) < settings.passRadius;
    // A negative dot product means the waypoint lies behind: with waypoints at z 10 and 20 and the
    // character at z 12, it is 10 * -2 = -20. The last waypoint is never skipped.
    const bool passed = ahead.x * toW.x + ahead.z * toW.z < 0.0f;
    if (!reached && !passed) break;
    ++state.nextWaypoint;
  }

  // The point lookAhead metres further along the path from here.
  Vec3 target = waypoints[state.nextWaypoint];
  // With lookAhead 8 and the waypoint 5 away, 3 remain, so a 10 metre segment puts the target 0.3
  // along it. If nothing remains, the waypoint itself is the target; past the path's end, its last
  // point is.
  float left = settings.lookAhead - FlatDistance(position, target);
  for (size_t i = state.nextWaypoint; left > 0.0f && i + 1 < n; ++i) {
    const Vec3 a = waypoints[i], b = waypoints[i + 1];
    const float seg = FlatDistance(a, b);
    if (seg <= 0.0f) continue;
    if (seg >= left) {
      target = a + (b - a) * (left / seg);
      left = 0.0f;
    } else {
      target = b;
      left -= seg;
    }
  }

  if (state.lateralOffset != 0.0f && mode == AutopilotMode::Race) {
    const size_t i = std::min(state.nextWaypoint, n - 1);
    const Vec3 tangent = i + 1 < n ? waypoints[i + 1] - waypoints[i]
                                   : (i > 0 ? waypoints[i] - waypoints[i - 1] : Vec3(0, 0, 1));
    const float len = std::hypot(tangent.x, tangent.z);
    // For a path along +z this vector points to +x, so a positive offset shifts the target right.
    // Repeated waypoints give no direction and no shift.
    if (len > 1e-4f) target += Vec3(tangent.z, 0.0f, -tangent.x) * (state.lateralOffset / len);
  }

  float desired;
  if (mode == AutopilotMode::Fail) {
    // Square off the track to its right: the way a thumb would run the character into the water.
    const size_t i = state.nextWaypoint;
    const Vec3 tangent = i + 1 < n ? waypoints[i + 1] - waypoints[i]
                                   : (i > 0 ? waypoints[i] - waypoints[i - 1] : Vec3(0, 0, 1));
    desired = YawOf(tangent) + 90.0f;
  } else {
    const Vec3 d = target - position;
    // Standing on the target gives no heading, so steer straight.
    if (std::fabs(d.x) + std::fabs(d.z) < 1e-4f) return state.lastSteer = 0.0f;
    desired = YawOf(d);
  }
  // The difference takes the short way round: yaw 350 and desired 10 give 20, which a full
  // deflection of 40 turns into 0.5.
  const float error = m::DeltaAngle(yawDegrees, desired);
  const float full = settings.fullDeflection > 0.0f ? settings.fullDeflection : 1.0f;
  const float value = m::Clamp(error / full, -1.0f, 1.0f);
  // A non-finite input must not reach the joystick or the stored state.
  state.lastSteer = std::isfinite(value) ? value : 0.0f;
  return state.lastSteer;
}

float SteerTowardsPath(PlayerController* controller, const std::vector<Vec3>& waypoints,
                       AutopilotState& state, AutopilotMode mode,
                       const AutopilotSettings& settings) {
  if (!controller || !controller->vj || waypoints.empty()) return 0.0f;
  const eng::Transform* t = controller->transform();
  if (mode == AutopilotMode::Race) {
    // A separate flag, because an empty list is a valid result and would otherwise repeat the
    // search on each call.
    if (!state.platformsLooked) {
      state.platforms = FindPlatforms();
      state.platformsLooked = true;
    }
    state.lateralOffset = 0.0f;
    if (!state.platforms.empty()) {
      const size_t n = waypoints.size();
      // This is the index from the previous call, as SteerValue advances it later; the bound
      // guards against a shorter path.
      const size_t i = std::min(state.nextWaypoint, n - 1);
      const Vec3 dir = i + 1 < n ? waypoints[i + 1] - waypoints[i]
                                 : (i > 0 ? waypoints[i] - waypoints[i - 1] : Vec3(0, 0, 1));
      state.lateralOffset =
          PlatformLateralOffset(DecksOf(state.platforms), t->position(), waypoints[i], dir);
    }
  }
  const float value =
      SteerValue(waypoints, t->position(), t->eulerAngles().y, state, mode, settings);
  controller->vj->SetExternal(value, 0.0f);
  return value;
}

std::vector<Vec3> FindGasPathWaypoints() {
  std::vector<Vec3> out;
  if (!eng::Engine::HasCurrent()) return out;
  const Path_Line_Drow* path = eng::FindObjectOfType<Path_Line_Drow>();
  if (!path) return out;
  out.reserve(path->_waypointsPositions.size());
  for (const eng::Ref<eng::Transform>& w : path->_waypointsPositions) {
    // Destroyed waypoints are dropped, and the path joins their neighbours directly.
    if (w) out.push_back(w->position());
  }
  return out;
}

}  // namespace game
