// TEST_Dist, the distance tracker on every racer.
// Distance tracker on every racer: how far it still has to go along the level's waypoint
// polyline. The player's tracker declares the race won within 5 m of the end.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

class TEST_Dist : public eng::Behaviour {
 public:
  eng::Transform* target = nullptr;  // the racer: its own transform, set at every enable
  // Waypoints, set by the level's gas path. A waypoint destroyed meanwhile leaves the path at the
  // next update; the racer then heads for the next one still there.
  std::vector<eng::Ref<eng::Transform>> path;
  int currentPoint = 0;          // next waypoint not yet reached
  float Remain_Distance = 0.0f;  // metres still to go
  int RANK_NUMBER = 0;           // 1 = leader, 0 = not yet ranked

  void OnEnable() override;
  void Update() override;
  // Drops destroyed waypoints from the path, keeping the next waypoint the next one left.
  void DropDestroyedWaypoints();

  bool targetReached() const { return Target_Reached; }
  float reach() const { return reachDistance; }

 private:
  bool Target_Reached = false;
  float reachDistance = 30.0f;  // metres
};

}  // namespace game
