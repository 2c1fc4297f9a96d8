// TEST_Dist, the distance tracker on every racer.
// Distance tracker on every racer: how far it still has to go along the level's waypoint
// polyline. The player's tracker declares the race won within 5 m of the end.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

class TEST_Dist : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> target;  // the racer: its own transform, set at every enable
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
  // Reads the waypoints again when one was replaced, destroyed or moved since the last read.
  void Refresh();
  // The highest waypoint after `after` within the reach of here, or `after` when none is.
  int FurthestInReach(int after, eng::Vec3 here) const;

  bool Target_Reached = false;
  float reachDistance = 30.0f;  // metres
  // The waypoints as last read: which transforms, where they were, and (while the path stays
  // put) the length of the path from one waypoint on, summed as it always was. A waypoint gone
  // reads as absent here too, so a new transform made where it was is never taken for it.
  std::vector<eng::Ref<eng::Transform>> seen_;
  std::vector<eng::Vec3> at_;
  std::uint64_t seenEpoch_ = 0;
  bool finite_ = true;
  // Waypoints ordered along the axis the path spreads most on, so a reach test looks only at
  // the ones whose coordinate there is close enough.
  std::vector<int> order_;
  int axis_ = 0;
  int restFrom_ = -1;
  float rest_ = 0.0f;
};

}  // namespace game
