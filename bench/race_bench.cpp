// Race simulation cost: one physics step of a running race with five racers, and a whole
// autopilot race headless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/autopilot_buttons.h"
#include "content/scenes.h"
#include "engine/core/log.h"
#include "engine/platform/test_host.h"
#include "engine/storage/store.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"

namespace {

// A level that fields five opponents.
constexpr int kFiveRacerLevel = 15;

struct Race {
  std::unique_ptr<eng::platform::TestHost> host;
  std::unique_ptr<content::AutopilotButtons> pilot;

  explicit Race(int level, double frameTime) {
    host = std::make_unique<eng::platform::TestHost>([level](eng::Engine& e) {
      content::RegisterScenes(e);
      eng::store().SetInt(game::keys::GAME_LEVEL, level);
      eng::store().SetInt(game::keys::DISPLAY_LVL_NUMBER, level);
    });
    host->set_frameTime(frameTime);
    pilot = std::make_unique<content::AutopilotButtons>();
  }
  void Frame() {
    host->Step(1);
    pilot->OnFrame(host->engine());
  }
  bool Racing() const { return pilot->phase() == content::AutopilotButtons::Phase::Racing; }
  // Runs until the racers are off the start line.
  void ToRacing() {
    for (int i = 0; i < 60 * 20 && !Racing(); ++i) Frame();
    for (int i = 0; i < 50; ++i) Frame();
  }
};

void BM_RaceStep(benchmark::State& state) {
  eng::log::SetSink([](eng::log::Level, std::string_view) {});
  // One frame per physics step: every frame runs exactly one step and the frame work around it.
  auto race = std::make_unique<Race>(kFiveRacerLevel, 0.02);
  race->ToRacing();
  for (auto _ : state) {
    if (!race->Racing()) {
      state.PauseTiming();
      race = std::make_unique<Race>(kFiveRacerLevel, 0.02);
      race->ToRacing();
      state.ResumeTiming();
    }
    race->Frame();
  }
  // 0.02 s of race per iteration.
  state.counters["x_realtime"] = benchmark::Counter(0.02 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
  eng::log::SetSink({});
}
BENCHMARK(BM_RaceStep)->Unit(benchmark::kMicrosecond);

void BM_RaceHeadless(benchmark::State& state) {
  eng::log::SetSink([](eng::log::Level, std::string_view) {});
  double simulated = 0.0, wall = 0.0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Race race(1, 1.0 / 60.0);
    for (int i = 0; i < 60 * 180 && !race.pilot->done(); ++i) race.Frame();
    simulated += eng::time().unscaledTime;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(game::playArea::instance);
  }
  state.counters["sim_seconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["x_realtime"] = simulated / wall;
  eng::log::SetSink({});
}
BENCHMARK(BM_RaceHeadless)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
