// Race simulation cost: one physics step of a running race with five racers (with its median
// and 99th percentile), Bullet's own step inside those very frames, the same race with 3 to 100
// opponents, and a whole autopilot race headless.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "content/autopilot_buttons.h"
#include "content/racers.h"
#include "content/scenes.h"
#include "engine/core/log.h"
#include "engine/physics/world.h"
#include "engine/platform/test_host.h"
#include "engine/storage/store.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "game/race/ai_path_follower.h"
#include "game/race/distance_tracker.h"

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

// Frame times in microseconds, summarised as the median and the 99th percentile.
struct FrameTimes {
  std::vector<double> us;
  template <class F>
  void Time(F&& frame) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    us.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  double Percentile(double p) {
    if (us.empty()) return 0.0;
    const auto k = static_cast<size_t>(p * static_cast<double>(us.size() - 1));
    std::nth_element(us.begin(), us.begin() + static_cast<std::ptrdiff_t>(k), us.end());
    return us[k];
  }
  void Report(benchmark::State& state) {
    state.counters["p50_us"] = Percentile(0.5);
    state.counters["p99_us"] = Percentile(0.99);
  }
};

void BM_RaceStep(benchmark::State& state) {
  eng::log::SetSink([](eng::log::Level, std::string_view) {});
  // One frame per physics step: every frame runs exactly one step and the frame work around it.
  auto race = std::make_unique<Race>(kFiveRacerLevel, 0.02);
  race->ToRacing();
  FrameTimes times;
  for (auto _ : state) {
    if (!race->Racing()) {
      state.PauseTiming();
      race = std::make_unique<Race>(kFiveRacerLevel, 0.02);
      race->ToRacing();
      state.ResumeTiming();
    }
    times.Time([&] { race->Frame(); });
  }
  // 0.02 s of race per iteration.
  state.counters["x_realtime"] = benchmark::Counter(0.02 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
  times.Report(state);
  eng::log::SetSink({});
}
BENCHMARK(BM_RaceStep)->Unit(benchmark::kMicrosecond);

// The same frames as BM_RaceStep, timing only Bullet's own simulation step inside each (the
// step of the very world the race runs): BM_RaceStep over this is what the frame costs on top of
// Bullet.
void BM_RaceStep_BulletOnly(benchmark::State& state) {
  eng::log::SetSink([](eng::log::Level, std::string_view) {});
  std::chrono::steady_clock::time_point began;
  double bullet = 0.0;  // seconds in Bullet during the frame being run
  auto start = [&] {
    auto race = std::make_unique<Race>(kFiveRacerLevel, 0.02);
    race->ToRacing();
    eng::CurrentPhysics()->set_bulletStepProbe([&](bool before) {
      if (before) {
        began = std::chrono::steady_clock::now();
      } else {
        bullet += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      }
    });
    return race;
  };
  auto race = start();
  FrameTimes times;
  for (auto _ : state) {
    if (!race->Racing()) race = start();
    bullet = 0.0;
    race->Frame();
    state.SetIterationTime(bullet);
    times.us.push_back(bullet * 1e6);
  }
  times.Report(state);
  eng::log::SetSink({});
}
BENCHMARK(BM_RaceStep_BulletOnly)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The five-racer race with N opponents: below five the last ones sit out; above five the extra
// ones ride the same paths as the first five, bunched with them, each with a distance tracker
// on the race's waypoints as the first five have.
void FieldOpponents(int n) {
  std::vector<game::AIPathFollower*> riders = eng::FindObjectsOfType<game::AIPathFollower>();
  for (size_t i = static_cast<size_t>(std::max(n, 0)); i < riders.size(); ++i) {
    riders[i]->gameObject()->SetActive(false);
  }
  if (riders.empty()) return;
  eng::Transform* parent = riders.front()->transform()->parent();
  for (int i = static_cast<int>(riders.size()); i < n; ++i) {
    game::AIPathFollower* twin = riders[static_cast<size_t>(i) % riders.size()];
    content::OpponentRig rig = content::BuildOpponent(i, parent);
    rig.follower->AI_PATH_ID = twin->AI_PATH_ID;
    rig.follower->Spwan_POS = twin->Spwan_POS;
    rig.root->SetActive(false);
    rig.root->SetActive(true);  // finds its path and draws its speed
    rig.follower->distanceTravelled = twin->distanceTravelled - 0.5f * static_cast<float>(i / 5);
    if (const game::TEST_Dist* d = twin->GetComponent<game::TEST_Dist>()) {
      rig.tracker->path = d->path;
      rig.tracker->currentPoint = d->currentPoint;
    }
  }
}

void BM_RaceOpponents(benchmark::State& state) {
  eng::log::SetSink([](eng::log::Level, std::string_view) {});
  const int n = static_cast<int>(state.range(0));
  auto start = [n] {
    auto race = std::make_unique<Race>(kFiveRacerLevel, 0.02);
    race->ToRacing();
    FieldOpponents(n);
    return race;
  };
  auto race = start();
  FrameTimes times;
  for (auto _ : state) {
    if (!race->Racing()) {
      state.PauseTiming();
      race = start();
      state.ResumeTiming();
    }
    times.Time([&] { race->Frame(); });
  }
  state.counters["opponents"] =
      static_cast<double>(eng::FindObjectsOfType<game::AIPathFollower>().size());
  size_t tracked = 0;
  for (game::TEST_Dist* d : eng::FindObjectsOfType<game::TEST_Dist>()) tracked += !d->path.empty();
  state.counters["tracked"] = static_cast<double>(tracked);
  times.Report(state);
  eng::log::SetSink({});
}
BENCHMARK(BM_RaceOpponents)
    ->Arg(3)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond);

void BM_RaceHeadless(benchmark::State& state) {
  eng::log::SetSink([](eng::log::Level, std::string_view) {});
  double simulated = 0.0, wall = 0.0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Race race(1, 1.0 / 60.0);
    for (int i = 0; i < 60 * 180 && !race.pilot->done(); ++i) race.Frame();
    simulated += eng::time().unscaledTime;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(game::Ctx().area.get());
  }
  state.counters["sim_seconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["x_realtime"] = simulated / wall;
  eng::log::SetSink({});
}
BENCHMARK(BM_RaceHeadless)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
