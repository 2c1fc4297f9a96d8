/*
 * Holds the tip texts and their icon names as two lists of six, paired by index, so adding or
 * moving a tip means changing both. Each list is built on the first call and then shared, so the
 * returned references stay valid.
 */
#include "game/ballmode/ball_tips.h"

namespace game::ballmode {

const std::vector<std::string>& TipTexts() {
  static const std::vector<std::string> kTips{
      "Stop the arrow dead centre for a PERFECT hit and a slow-motion swing.",
      "Tap while the ball rolls to bounce it on down the field.",
      "Tap when the ball flies low to dive it: it rebounds further.",
      "Upgrade power and speed to hit the ball further.",
      "Land the ball in a hole for a big goal bonus.",
      "Diamonds fly with the ball: long flights pick up more."};
  return kTips;
}

const std::vector<std::string>& TipIconNames() {
  static const std::vector<std::string> kIcons{"star", "ball",   "arrow_up",
                                               "bat",  "trophy", "diamond"};
  return kIcons;
}

}  // namespace game::ballmode
