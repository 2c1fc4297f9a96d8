// The settings store: a cached read, and a durable write on a real file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/store.h"

namespace {

namespace fs = std::filesystem;

// A store file in a fresh temporary directory, holding about as many keys as the game keeps.
class BenchStore {
 public:
  BenchStore() {
    std::string tmpl = (fs::temp_directory_path() / "br_store_bench_XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir_ = tmpl;
    store_ = eng::Store::Open(eng::StoreFileIn(dir_.string()));
    for (int i = 1; i <= 10; ++i) {
      for (const char* cat : {"BALL_", "BAT_", "SKIN_"})
        store_->SetInt(cat + std::to_string(i) + "_BUY", i == 1);
    }
    store_->SetInt("GAME_LEVEL", 3);
    store_->SetInt("TOTAL_DIAMOND", 500);
    store_->SetFloat("UPG_POWER", 100.0f);
    store_->SetString("Player_NAME", "Bench");
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  eng::Store& get() { return *store_; }

 private:
  fs::path dir_;
  std::unique_ptr<eng::Store> store_;
};

void BM_StoreGetInt(benchmark::State& state) {
  BenchStore s;
  if (!s.get().persistent()) state.SkipWithError("no store file");
  for (auto _ : state) benchmark::DoNotOptimize(s.get().GetInt("GAME_LEVEL"));
}
BENCHMARK(BM_StoreGetInt);

// Each iteration commits a new value; the median and the 99th percentile of single writes are
// reported next to the mean.
void BM_StoreSetInt(benchmark::State& state) {
  BenchStore s;
  if (!s.get().persistent()) state.SkipWithError("no store file");
  std::vector<double> us;
  us.reserve(1 << 16);
  std::int32_t v = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    s.get().SetInt("TOTAL_DIAMOND", ++v);
    auto t1 = std::chrono::steady_clock::now();
    if (us.size() < us.capacity())
      us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  if (!us.empty()) {
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  }
  if (s.get().failedWrites() > 0) state.SkipWithError("writes failed");
}
BENCHMARK(BM_StoreSetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
