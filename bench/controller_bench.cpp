// One physics step (with its frame update) of the player's character controller and its capsule
// mover, running along the first race level while the autopilot steers.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "tests/support/level_run.h"

namespace {

void BM_ControllerStep(benchmark::State& state) {
  testscene::LevelRun run;
  int n = 0;
  for (auto _ : state) {
    game::SteerTowardsPath(run.pc, run.path, run.autopilot);
    run.pc->Update();
    run.pc->FixedUpdate();
    if (++n % 400 == 0) {
      state.PauseTiming();
      run.Restart();
      state.ResumeTiming();
    }
  }
  state.counters["grounded"] = run.pc->grounded.currentlyGrounded ? 1 : 0;
  // How the probes were answered, per physics step.
  const eng::ProbeSet::Stats& probes = run.pc->probeStats();
  const double steps = std::max(1, run.pc->fixedSteps());
  state.counters["probes"] = static_cast<double>(probes.answered + probes.fallbacks) / steps;
  state.counters["gathers"] = static_cast<double>(probes.gathers) / steps;
  state.counters["fallbacks"] = static_cast<double>(probes.fallbacks) / steps;
}
BENCHMARK(BM_ControllerStep)->Unit(benchmark::kMicrosecond);

}  // namespace
