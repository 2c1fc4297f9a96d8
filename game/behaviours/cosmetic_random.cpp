/*
 * Hands out one shared generator, built with a fixed seed on first use.
 */
#include "game/behaviours/cosmetic_random.h"

namespace game {

eng::Random& CosmeticRandom() {
  static eng::Random random(0x6c6f6f6b73ULL);
  return random;
}

}  // namespace game
