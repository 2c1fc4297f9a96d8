// The shop's thirty items as models made of primitives: ten bats, ten balls and ten character
// skins, each told apart by shape and colour at slot size. Bats stand along +y with the grip at
// the origin; balls are centred on the origin; a skin is a whole humanoid with its feet at the
// origin, facing +z.
#pragma once

#include <string>

#include "engine/core/game_object.h"

namespace content::items {

inline constexpr int kItemsPerTab = 10;

// Display name of item n (1..10) of tab 1 bats, 2 balls, 3 skins.
std::string ItemName(int tab, int n);

// Each builds item n (1..10, others clamp) as a new object under parent.
eng::GameObject* BuildBatModel(int n, eng::Transform* parent);
eng::GameObject* BuildBallModel(int n, eng::Transform* parent);
// The skin's humanoid carries its own clips, stopped: a skin worn by a racer is posed by the
// racer's rig (see skin_rig.h). No shadow of its own.
eng::GameObject* BuildSkinModel(int n, eng::Transform* parent);

}  // namespace content::items
