// TEST_Dist, the distance tracker on every racer.
// Distance tracker on every racer: how far it still has to go along the level's waypoint
// polyline. The player's tracker declares the race won within 5 m of the end.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace game {

class TEST_Dist : public eng::Behaviour {
 public:
  eng::Transform* target = nullptr;   // the racer; its own transform at every enable
  std::vector<eng::Transform*> path;  // waypoints, set by the level's gas path
  int currentPoint = 0;               // next waypoint not yet reached
  float Remain_Distance = 0.0f;       // metres still to go
  int RANK_NUMBER = 0;                // 1 = leader, 0 = not yet ranked

  void OnEnable() override;
  void Update() override;

  bool targetReached() const { return Target_Reached; }
  float reach() const { return reachDistance; }

 private:
  bool Target_Reached = false;
  float reachDistance = 30.0f;  // metres
};

}  // namespace game
