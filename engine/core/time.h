// Frame and physics-step clocks.
#pragma once

#include <cstdint>

namespace eng {

struct Time {
  // Seconds of scaled time this frame; inside a physics step, the fixed step.
  float deltaTime = 0.0f;
  // Real seconds this frame.
  float unscaledDeltaTime = 0.0f;
  // Length of one physics step, seconds.
  float fixedDeltaTime = 0.02f;
  // Multiplies frame time; 0 freezes physics and timed sequences.
  float timeScale = 1.0f;
  // Caps the scaled time one frame may add (and so the physics catch-up), seconds.
  float maximumDeltaTime = 1.0f / 3.0f;
  // Scaled seconds since start.
  double time = 0.0;
  // Real seconds since start.
  double unscaledTime = 0.0;
  // Scaled seconds covered by physics steps so far.
  double fixedTime = 0.0;
  // Frames run so far; physics steps run so far.
  std::int64_t frameCount = 0;
  std::int64_t fixedStepCount = 0;
  // True while FixedUpdate and the physics step run.
  bool inFixedStep = false;
};

}  // namespace eng
