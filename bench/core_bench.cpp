// The engine's frame loop: behaviour callbacks and timed sequences at scale.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/harness.h"

namespace {

class EmptyBehaviour : public eng::Behaviour {
 public:
  void Update() override {}
  void FixedUpdate() override {}
  void LateUpdate() override {}
};

eng::Routine EveryFrame() {
  for (;;) co_await eng::NextFrame{};
}

// Starts its sequences once it is live.
class SequenceOwner : public eng::Behaviour {
 public:
  int count = 0;
  void Start() override {
    for (int i = 0; i < count; ++i) StartSequence(EveryFrame());
  }
};

constexpr int kBehaviours = 10000;

// One frame of 1/50 s: exactly one physics step, so each behaviour gets Update, FixedUpdate and
// LateUpdate once.
void BM_UpdateDispatch_10k(benchmark::State& state) {
  eng::Harness h(1.0 / 50.0);
  h.Build([] {
    for (int i = 0; i < kBehaviours; ++i)
      eng::CreateGameObject("o" + std::to_string(i))->AddComponent<EmptyBehaviour>();
  });
  h.Step(2);  // Start calls out of the way
  eng::Engine& e = h.engine();
  const auto steps0 = e.time.fixedStepCount;
  for (auto _ : state) e.Frame(1.0 / 50.0);
  const double frames = static_cast<double>(state.iterations());
  state.counters["steps_per_frame"] = static_cast<double>(e.time.fixedStepCount - steps0) / frames;
  // Seconds per behaviour per callback, shown with an SI prefix (n = nanoseconds).
  state.counters["per_callback"] = benchmark::Counter(
      frames * kBehaviours * 3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch_10k)->Unit(benchmark::kMicrosecond);

constexpr int kSequences = 10000;
constexpr int kOwners = 100;

// 10,000 sequences (100 owners with 100 each) that wait one frame at a time; one frame resumes
// every one of them.
void BM_SequenceResume_10k(benchmark::State& state) {
  eng::Harness h(1.0 / 60.0);
  h.Build([] {
    for (int i = 0; i < kOwners; ++i) {
      auto* o = eng::CreateGameObject("owner" + std::to_string(i))->AddComponent<SequenceOwner>();
      o->count = kSequences / kOwners;
    }
  });
  h.Step(2);
  eng::Engine& e = h.engine();
  if (e.runningSequenceCount() != static_cast<size_t>(kSequences))
    state.SkipWithError("sequences did not start");
  for (auto _ : state) e.Frame(1.0 / 60.0);
  state.counters["per_sequence"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSequences,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SequenceResume_10k)->Unit(benchmark::kMicrosecond);

}  // namespace
