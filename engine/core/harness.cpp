/*
 * Owns one engine with a seeded random source and makes it current before building objects or
 * running fixed-length frames.
 */
#include "engine/core/harness.h"

#include <cmath>

namespace eng {

Harness::Harness(double frameTime, std::uint64_t seed)
    : engine_(std::make_unique<Engine>()), frameTime_(frameTime) {
  engine_->random.Seed(seed);
}

Harness::~Harness() = default;

void Harness::Build(const std::function<void()>& fn) {
  engine_->MakeCurrent();
  engine_->Build(fn);
}

void Harness::Step(int frames) {
  engine_->MakeCurrent();
  for (int i = 0; i < frames; ++i) engine_->Frame(frameTime_);
}

void Harness::AdvanceSeconds(double seconds) {
  // Taking off 1e-9 keeps a quotient such as 30.000000000000004 at 30 frames, not 31.
  int frames = static_cast<int>(std::ceil(seconds / frameTime_ - 1e-9));
  Step(frames);
}

// Tests pred before each frame and after the last, so a maxFrames of 0 still tests it once.
bool Harness::StepUntil(const std::function<bool()>& pred, int maxFrames) {
  engine_->MakeCurrent();
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    engine_->Frame(frameTime_);
  }
  return pred();
}

}  // namespace eng
