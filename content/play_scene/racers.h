// The play scene's racers: the player on the shown level's start line with what the race needs
// on it, and the opponents' path followers for the levels.
#pragma once

#include <vector>

#include "content/racers.h"
#include "engine/core/math.h"

namespace eng {
class GameObject;
}

namespace game {
class AIPathFollower;
}

namespace content {

struct SceneRacers {
  PlayerRig player;
  std::vector<OpponentRig> opponents;
  // Finishing places: the player and each opponent.
  int places() const { return 1 + static_cast<int>(opponents.size()); }
};

// The opponents' path followers, in the opponents' order (the levels hand each its path).
std::vector<game::AIPathFollower*> FollowersOf(const std::vector<OpponentRig>& opponents);

// The player at `start`, with the animator the controller's race animation step (and with it the
// fall-off check) needs, and the race's place keeper beside it.
PlayerRig BuildRunner(eng::Vec3 start);

}  // namespace content
