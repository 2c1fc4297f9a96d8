// The random source of looks alone (a shake's jitter, which scenery or dance a level shows): kept
// apart from the game's own source so that what scenery a level draws never changes the race's
// draws (opponent speeds, names, the slot machine), and seeded runs stay what they were.
#pragma once

#include "engine/core/random.h"

namespace game {

eng::Random& CosmeticRandom();

}  // namespace game
