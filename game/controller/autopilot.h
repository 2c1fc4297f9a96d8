// The desktop host's autopilot thumb: while the race runs it sets the joystick's horizontal value
// so the character heads for a point a few metres ahead along the level's gas path, the way a
// player steers. In Fail mode it steers hard off the track instead, into the water.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
namespace ui {
class FixedJoystick;
}
}  // namespace eng

namespace game {

class PlayerController;
class MovingPlatform;

enum class AutopilotMode {
  Race,  // follow the path
  Fail,  // leave the track sideways
};

struct AutopilotSettings {
  float lookAhead = 5.0f;        // metres ahead along the path to aim at
  float fullDeflection = 25.0f;  // degrees of heading error that give a full stick
  float passRadius = 2.5f;       // metres: a waypoint this close (in x/z) counts as passed
};

// Progress along one path; keep it across frames.
struct AutopilotState {
  size_t nextWaypoint = 0;
  float lastSteer = 0.0f;
  float lateralOffset = 0.0f;  // metres right of the path to aim at (onto a moving platform)
  bool platformsLooked = false;
  std::vector<eng::Ref<MovingPlatform>> platforms;  // the race's moving platforms
  void Reset() { *this = AutopilotState{}; }
};

// Joystick value (-1 … 1) that turns a character at `position` facing `yawDegrees` towards the
// path ahead, shifted sideways by state.lateralOffset. Advances state.nextWaypoint past
// waypoints already reached. Pure: no engine use.
float SteerValue(const std::vector<eng::Vec3>& waypoints, eng::Vec3 position, float yawDegrees,
                 AutopilotState& state, AutopilotMode mode = AutopilotMode::Race,
                 const AutopilotSettings& settings = {});

// Steers the controller's joystick (its `vj`) for this frame, onto the moving platforms ahead
// where there are some. Returns the value set; 0 and no change when the controller, its joystick
// or the path is missing.
float SteerTowardsPath(PlayerController* controller, const std::vector<eng::Vec3>& waypoints,
                       AutopilotState& state, AutopilotMode mode = AutopilotMode::Race,
                       const AutopilotSettings& settings = {});

// The waypoints of the active gas path in the scene (the level's `Path_Line_Drow`), world space;
// empty when the scene has none.
std::vector<eng::Vec3> FindGasPathWaypoints();

}  // namespace game
