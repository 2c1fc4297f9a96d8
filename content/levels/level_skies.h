// The sky looks a level may show: its own look first, then the looks that suit its palette. The
// race controller picks one of them at random at each level reset, so a level keeps its mood
// while its sky still varies from race to race.
#pragma once

#include <vector>

#include "content/levels/level_data.h"
#include "engine/render/material.h"

namespace content::levels {

// The level's own look, then one or two related looks (no repeats).
std::vector<content::sky::Look> SkyLooksFor(const LevelData& level);
// The same as shared sky materials, for the race controller's sky list.
std::vector<eng::Material*> SkyMaterialsFor(const LevelData& level);

}  // namespace content::levels
