// Dresses a racer in the ten skins. The racer keeps its own humanoid, whose clips the controller
// or the path follower plays, but hidden; the ten skins hang under a "Skins" object whose
// Selected_Apply shows the stored skin (or one at random), and after each frame's updates the
// shown skin takes the hidden humanoid's pose.
#pragma once

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/random.h"

namespace game {
class Selected_Apply;
}

namespace content::items {

// Hides the renderers under model (a humanoid whose clips keep running as the skins' pose).
void HideRenderers(eng::GameObject* model);

struct SkinSet {
  eng::GameObject* holder = nullptr;  // "Skins"; off and on again applies a new selection
  game::Selected_Apply* apply = nullptr;
};

// Builds the skins under root, posed from driverModel (the racer's hidden "Model"). With a source
// the set shows a skin drawn from it at each enable instead of the stored selection.
SkinSet AttachSkins(eng::GameObject* root, eng::GameObject* driverModel,
                    std::shared_ptr<eng::Random> randomSource = nullptr);

}  // namespace content::items
