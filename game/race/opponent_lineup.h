// On each level's opponent path set: when the level is shown, only as many opponents as the level
// has paths take part, each starting on its own spawn point. The others sit the race out.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/race/ai_path_follower.h"

namespace game {

class OpponentLineup : public eng::Behaviour {
 public:
  std::vector<eng::Ref<AIPathFollower>> followers;     // every opponent of the scene, in order
  std::vector<eng::Ref<eng::GameObject>> spawnPoints;  // this level's start of each taking part

  void OnEnable() override;
};

}  // namespace game
