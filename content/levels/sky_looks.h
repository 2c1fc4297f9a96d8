// The looks of the game's skies, by name in the level files.
#pragma once

#include <vector>

#include "engine/render/material.h"

namespace content::sky {

// Looks of the procedural sky; the race picks one at random at each level reset.
enum class Look { ClearDay, Sunset, CandyPink, Twilight, MintMorning, Count };

// A sky material with the colours of a look ("Sky_ClearDay", ...); an unknown look gives the
// clear day and a log line.
eng::Material* Create(Look look);
// One material per look, made once and shared, in enum order.
const std::vector<eng::Material*>& AllLooks();

}  // namespace content::sky
