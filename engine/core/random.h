// One seedable random source for the whole game (PCG32), so seeded runs repeat exactly.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace eng {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  // Integer in [min, max); min when max <= min.
  int Range(int min, int max);
  // Real in [min, max], both ends included.
  float Range(float min, float max);
  // Real in [0, 1].
  float value();
  // Point inside the unit sphere.
  Vec3 insideUnitSphere();
  Vec2 insideUnitCircle();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace eng
