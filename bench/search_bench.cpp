// Scene searches in a running race (five racers): by tag, by name and by component type, for
// something that is there and for something that is not (the case that used to walk every
// object).
#include <benchmark/benchmark.h>

#include <string>

#include "content/autopilot_buttons.h"
#include "content/scenes.h"
#include "engine/core/log.h"
#include "engine/platform/test_host.h"
#include "engine/storage/store.h"
#include "game/controller/player_controller.h"
#include "game/flow/saved_keys.h"
#include "game/race/distance_tracker.h"

namespace {

constexpr int kFiveRacerLevel = 15;

// One race, built once and run to the point where every racer is off the start line. Kept to the
// end of the process (never destroyed: the engine outlives every benchmark).
eng::platform::TestHost& RaceScene() {
  static eng::platform::TestHost* host = nullptr;
  static content::AutopilotButtons* pilot = nullptr;
  if (host) return *host;
  eng::log::SetSink([](eng::log::Level, std::string_view) {});
  host = new eng::platform::TestHost([](eng::Engine& e) {
    content::RegisterScenes(e);
    eng::store().SetInt(game::keys::GAME_LEVEL, kFiveRacerLevel);
    eng::store().SetInt(game::keys::DISPLAY_LVL_NUMBER, kFiveRacerLevel);
  });
  host->set_frameTime(0.02);
  pilot = new content::AutopilotButtons();
  auto frame = [] {
    host->Step(1);
    pilot->OnFrame(host->engine());
  };
  for (int i = 0; i < 60 * 20 && pilot->phase() != content::AutopilotButtons::Phase::Racing; ++i)
    frame();
  for (int i = 0; i < 50; ++i) frame();
  return *host;
}

void SceneCounters(benchmark::State& state) {
  double all = 0, active = 0;
  for (auto& o : eng::engine().objects()) {
    ++all;
    if (o->activeInHierarchy()) ++active;
  }
  state.counters["objects"] = all;
  state.counters["active"] = active;
}

void BM_FindWithTag(benchmark::State& state, const char* tag) {
  RaceScene();
  for (auto _ : state) benchmark::DoNotOptimize(eng::FindWithTag(tag));
  SceneCounters(state);
}
BENCHMARK_CAPTURE(BM_FindWithTag, player, "Player")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindWithTag, missing, "No_Such_Tag")->Unit(benchmark::kMicrosecond);

void BM_FindGameObjectsWithTag(benchmark::State& state, const char* tag) {
  RaceScene();
  for (auto _ : state) benchmark::DoNotOptimize(eng::engine().FindGameObjectsWithTag(tag));
}
BENCHMARK_CAPTURE(BM_FindGameObjectsWithTag, win, "win")->Unit(benchmark::kMicrosecond);

void BM_FindByName(benchmark::State& state, const char* name) {
  RaceScene();
  for (auto _ : state) benchmark::DoNotOptimize(eng::Find(name));
}
BENCHMARK_CAPTURE(BM_FindByName, balloon, "Balloon")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindByName, missing, "No_Such_Object")->Unit(benchmark::kMicrosecond);

void BM_FindObjectsOfType_Trackers(benchmark::State& state) {
  RaceScene();
  for (auto _ : state) benchmark::DoNotOptimize(eng::FindObjectsOfType<game::TEST_Dist>());
}
BENCHMARK(BM_FindObjectsOfType_Trackers)->Unit(benchmark::kMicrosecond);

void BM_FindObjectOfType_Controller(benchmark::State& state) {
  RaceScene();
  for (auto _ : state) benchmark::DoNotOptimize(eng::FindObjectOfType<game::PlayerController>());
}
BENCHMARK(BM_FindObjectOfType_Controller)->Unit(benchmark::kMicrosecond);

// Removing one object made during the race, the way an effect or a collected bottle goes: the
// destroyed-object clean-up and the search buckets letting go of it.
void BM_DestroyOne(benchmark::State& state, const char* tag) {
  RaceScene();
  for (auto _ : state) {
    eng::GameObject* o = eng::CreateGameObject("Bench_Probe");
    o->SetTag(tag);
    eng::engine().DestroyImmediate(o);
  }
}
BENCHMARK_CAPTURE(BM_DestroyOne, untagged, "Untagged")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DestroyOne, gas, "gas")->Unit(benchmark::kMicrosecond);

}  // namespace
