// Start-up as a player meets it: the game started as a child process, headless, from process
// start to the home screen (its own summary's figures reported next to the wall time), for a
// returning player (BM_Startup_Returning) and for a first launch (BM_Startup_FirstLaunch).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// A number after "key": in the summary line, or -1.
double Field(const std::string& json, const std::string& key) {
  const std::string k = "\"" + key + "\":";
  const size_t at = json.find(k);
  if (at == std::string::npos) return -1.0;
  return std::atof(json.c_str() + at + k.size());
}

// One headless start on the data folder dir: two seconds of game time (the loading bar, then
// the home screen). False when it did not get there.
bool StartOnce(const std::filesystem::path& dir, std::string& out) {
  const std::string cmd = std::string(BR_GAME_BINARY) + " --headless --seconds 2 --data-dir '" +
                          dir.string() + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  out.clear();
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  return pclose(p) == 0 && Field(out, "home_ms") >= 0;
}

// The data folder: on a disk (/var/tmp, not a memory-backed /tmp), as a phone's storage is, so
// that the syncs of making a store cost what they do there. BR_BENCH_DATA sets another parent.
std::filesystem::path DataFolder(const char* what) {
  const char* parent = std::getenv("BR_BENCH_DATA");
  return std::filesystem::path(parent && *parent ? parent : "/var/tmp") /
         ("br_startup_" + std::string(what) + "_" + std::to_string(::getpid()));
}

// first: every start finds no store (a first launch: the store is made and the shop seeded);
// otherwise every start finds the store a first start left (a returning player).
void Startup(benchmark::State& state, bool first) {
  const std::filesystem::path dir = DataFolder(first ? "first" : "returning");
  std::filesystem::remove_all(dir);
  std::string out;
  if (!first && !StartOnce(dir, out)) {
    state.SkipWithError("the game did not reach the home screen");
    return;
  }
  double home = 0.0, frame = 0.0, rss = 0.0;
  int runs = 0;
  for (auto _ : state) {
    if (first) std::filesystem::remove_all(dir);
    if (!StartOnce(dir, out)) {
      state.SkipWithError("the game did not reach the home screen");
      break;
    }
    home += Field(out, "home_ms");
    frame += Field(out, "first_frame_ms");
    rss += Field(out, "peak_rss_mb");
    ++runs;
  }
  std::filesystem::remove_all(dir);
  if (runs > 0) {
    state.counters["home_ms"] = home / runs;
    state.counters["first_frame_ms"] = frame / runs;
    state.counters["peak_rss_mb"] = rss / runs;
  }
}

void BM_Startup_Returning(benchmark::State& state) {
  Startup(state, false);
}
BENCHMARK(BM_Startup_Returning)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Startup_FirstLaunch(benchmark::State& state) {
  Startup(state, true);
}
BENCHMARK(BM_Startup_FirstLaunch)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
