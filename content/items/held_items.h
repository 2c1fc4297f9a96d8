// The batter's bat and the ball of the batting mode as sets of the ten shop models, each showing
// the player's selection (Selected_Apply) when its object is enabled.
#pragma once

#include "engine/core/game_object.h"

namespace game {
class Selected_Apply;
}

namespace content::items {

struct ItemSet {
  eng::GameObject* holder = nullptr;
  game::Selected_Apply* apply = nullptr;
};

// The ten bats under hand (the grip at hand's origin, along its +y). The ninth, the hammer, is
// held by its handle end further down, at the set's "Weapon_9_POS".
ItemSet AttachBats(eng::Transform* hand);
// The ten balls under parent, centred on it.
ItemSet AttachBalls(eng::Transform* parent);

}  // namespace content::items
