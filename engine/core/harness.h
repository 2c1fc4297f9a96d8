// Drives an engine deterministically: fixed frame step, seeded random. Tests build a scene from a
// function and step it; richer hosts (physics, input, UI) add their subsystems to engine().
#pragma once

#include <functional>
#include <memory>

#include "engine/core/engine.h"

namespace eng {

class Harness {
 public:
  // frameTime is the real seconds of one frame (1/60 by default).
  explicit Harness(double frameTime = 1.0 / 60.0, std::uint64_t seed = 1);
  virtual ~Harness();

  Engine& engine() { return *engine_; }
  double frameTime() const { return frameTime_; }
  void set_frameTime(double t) { frameTime_ = t; }

  // Builds objects with Awake/OnEnable after fn returns, as a scene load does.
  void Build(const std::function<void()>& fn);
  // Runs n frames of frameTime each.
  void Step(int frames = 1);
  // Runs whole frames until at least seconds of real time have passed.
  void AdvanceSeconds(double seconds);
  // Runs frames until pred holds or maxFrames pass; true when it held.
  bool StepUntil(const std::function<bool()>& pred, int maxFrames);

 private:
  std::unique_ptr<Engine> engine_;
  double frameTime_;
};

}  // namespace eng
