// A developer's measuring aid, off unless the environment's BR_FRAME_TRACE names a file: one line
// a frame (its number, when it started, how long its work and its swap took, and the step it ran,
// in wall-clock milliseconds) with the developer log lines written between frames, so a long frame
// can be placed in the game's flow ("Race phase Countdown -> Racing"). It changes nothing the game
// does; tests never read its times.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace eng::platform {

class FrameTrace {
 public:
  // Null when BR_FRAME_TRACE is unset or empty; a file that cannot be written is said in one line
  // and gives null too.
  static std::unique_ptr<FrameTrace> FromEnvironment();
  explicit FrameTrace(std::FILE* file);
  ~FrameTrace();
  FrameTrace(const FrameTrace&) = delete;
  FrameTrace& operator=(const FrameTrace&) = delete;

  // The run's start on the steady clock (CLOCK_MONOTONIC on Linux), to line the trace up with a
  // profiler's samples.
  void Started(double monotonicSeconds);
  void Frame(std::int64_t frame, double startMs, double workMs, double swapMs, double dt);

 private:
  std::FILE* file_;
  bool devWasOn_;
  double lastCpuMs_ = 0.0;
  double lastMainMs_ = 0.0;
};

}  // namespace eng::platform
