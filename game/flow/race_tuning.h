// Scene data of the race that the play scene wires into playArea: base rewards per finishing
// place, the place suffixes, and the opponent name pool.
#pragma once

#include <string>
#include <vector>

namespace game::tuning {

// Base win reward per finishing place, first place first (diamonds, before the level bonus).
const std::vector<float>& BaseRewardsByPlace();
// Place suffix per place, indexed by place - 1 ("st", "nd", "rd", "th", ...); covers 10 places.
const std::vector<std::string>& RankSuffixes();
// Opponent names the opponents draw from.
const std::vector<std::string>& OpponentNames();

}  // namespace game::tuning
