// Path_Line_Drow, a level's gas path.
// One level's gas path: lays the gas bottles out along the track's waypoints and hands the
// waypoint list to every distance tracker.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace game {

class Path_Line_Drow : public eng::Behaviour {
 public:
  // The level's waypoint objects may be destroyed before the path: every reference reads as
  // absent once its object is gone.
  std::vector<eng::Ref<eng::Transform>> _waypointsPositions;            // start to finish
  std::vector<eng::Ref<eng::Transform>> _waypointsPositions_Extra_POS;  // always get a bottle
  eng::Ref<eng::Transform> Spawn_Parent_Obj;  // optional parent of the bottles
  float Item_Generate_Value = 0.0f;           // how many equal divisions of the list get a bottle

  void OnEnable() override;
  eng::Routine Wait_Item_Spawn_On_Track();

  // Waypoint indices that get an evenly spaced bottle for L waypoints and value v.
  static std::vector<int> BottleIndices(int L, float v);
};

}  // namespace game
