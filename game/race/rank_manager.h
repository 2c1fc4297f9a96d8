// Ranks every racer by the distance it still has to go, every 0.2 s, until the race is won.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class TEST_Dist;

class Rank_Manager : public eng::Behaviour {
 public:
  std::vector<eng::Ref<TEST_Dist>> scripts;  // the trackers ranked by the last pass
  std::vector<float> Dist;                   // working list, one entry per tracker

  void Start() override;
  eng::Routine WaitFor_RankUpdate();
  // One ranking pass over the active trackers. Equal distances share the worse rank.
  void RankPass();

 private:
  // Every tracker in the scene, gathered again only once the scene has changed.
  std::vector<eng::Ref<TEST_Dist>> found_;
  bool gathered_ = false;
  std::uint64_t gatherVersion_ = 0;
};

}  // namespace game
