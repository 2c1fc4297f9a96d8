// The race at a glance, a thin bar at the top of the race screen: one dot per racer at how far
// along the level it is, the player's larger and ringed in white, a chequered flag at the end.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Transform;
namespace ui {
class Image;
class RectTransform;
}  // namespace ui
}  // namespace eng

namespace game {
class TEST_Dist;
}

namespace content {

class RaceProgress : public eng::Behaviour {
 public:
  struct Racer {
    eng::Ref<game::TEST_Dist> tracker;
    eng::Ref<eng::GameObject> dot;
    bool player = false;
  };
  std::vector<Racer> racers;
  eng::Ref<eng::ui::RectTransform> rail;  // the dots ride on it, left (start) to right (finish)
  eng::Ref<eng::ui::Image> fill;          // the player's part of the rail
  static constexpr float kRailWidth = 226.0f;
  static constexpr float kRailHeight = 12.0f;

  // The share of the way done by a tracker (0 at the start, 1 at the end of its path).
  static float Done(const game::TEST_Dist& t);
  // Adds a racer's dot (a player's is drawn larger and on top).
  void Add(game::TEST_Dist* tracker, eng::Vec4 colour, bool player);
  void LateUpdate() override;
};

// Builds the bar (object "Race_Progress") under the race canvas root.
RaceProgress* BuildRaceProgress(eng::Transform* root);

}  // namespace content
