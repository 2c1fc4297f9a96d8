/*
 * Holds the fixed tables of the race. Each is built on the first call and lives until the program
 * ends, so callers may keep the returned reference.
 */
#include "game/flow/race_tuning.h"

namespace game::tuning {

// Indexed by place - 1: place 3 reads entry 2, 40. A race with more than six racers needs more
// entries here.
const std::vector<float>& BaseRewardsByPlace() {
  // Six racers at most (the player and five opponents); a podium pays clearly more.
  static const std::vector<float> kRewards{100.0f, 60.0f, 40.0f, 20.0f, 15.0f, 10.0f};
  return kRewards;
}

// Places 4 to 10 all read "th"; RaceScreens::ShowRank uses the same "th" past the end, so a longer
// list is not needed for place 11.
const std::vector<std::string>& RankSuffixes() {
  static const std::vector<std::string> kSuffixes{"st", "nd", "rd", "th", "th",
                                                  "th", "th", "th", "th", "th"};
  return kSuffixes;
}

// With 114 names and five even, independent draws, two opponents share a name in roughly one race
// in twelve; a shorter pool raises that quickly.
const std::vector<std::string>& OpponentNames() {
  // Opponents draw their names independently, so the pool is large enough that a repeat
  // within one race is rare.
  static const std::vector<std::string> kNames{
      "Skye",   "Nimbus",  "Breeze", "Puffin",  "Zephyr",  "Luna",   "Comet",  "Pip",    "Mango",
      "Jet",    "Kiwi",    "Sunny",  "Dash",    "Bubbles", "Rio",    "Tango",  "Ziggy",  "Coco",
      "Blaze",  "Misty",   "Ace",    "Aero",    "Amber",   "Astro",  "Bean",   "Bella",  "Biscuit",
      "Blip",   "Bolt",    "Boomer", "Bramble", "Buzz",    "Cinder", "Clover", "Cloud",  "Cobalt",
      "Cosmo",  "Cricket", "Daisy",  "Dingo",   "Dot",     "Echo",   "Ember",  "Fable",  "Fizz",
      "Flint",  "Flora",   "Frost",  "Fudge",   "Gale",    "Ginger", "Gizmo",  "Goose",  "Gusto",
      "Hazel",  "Honey",   "Indigo", "Ivy",     "Jazz",    "Jelly",  "Juno",   "Kip",    "Kite",
      "Lark",   "Lemon",   "Lolly",  "Lulu",    "Maple",   "Marble", "Max",    "Mocha",  "Moss",
      "Nova",   "Nutmeg",  "Olive",  "Onyx",    "Orbit",   "Otto",   "Peach",  "Pebble", "Pepper",
      "Pixel",  "Plum",    "Poppy",  "Pretzel", "Quill",   "Rascal", "Raven",  "Ripple", "Rocket",
      "Rosie",  "Ruby",    "Rusty",  "Sage",    "Scout",   "Shadow", "Sparky", "Sprout", "Storm",
      "Sugar",  "Taffy",   "Tiki",   "Toffee",  "Tops",    "Twirl",  "Vega",   "Waffle", "Whisk",
      "Willow", "Wren",    "Yoyo",   "Zap",     "Zara",    "Zest",
  };
  return kNames;
}

}  // namespace game::tuning
