// Start-up as a player meets it: the game started as a child process, headless, from process
// start to the home screen (its own summary's figures reported next to the wall time).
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

void BM_Startup_Headless(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("br_startup_" + std::to_string(::getpid()));
  double home = 0.0, first = 0.0, rss = 0.0;
  int runs = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    // Two seconds of game time: the loading bar, then the home screen.
    const std::string cmd = std::string(BR_GAME_BINARY) + " --headless --seconds 2 --data-dir '" +
                            dir.string() + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
      state.SkipWithError("cannot start the game");
      break;
    }
    std::string out;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    if (pclose(p) != 0 || Field(out, "home_ms") < 0) {
      state.SkipWithError("the game did not reach the home screen");
      break;
    }
    home += Field(out, "home_ms");
    first += Field(out, "first_frame_ms");
    rss += Field(out, "peak_rss_mb");
    ++runs;
  }
  std::filesystem::remove_all(dir);
  if (runs > 0) {
    state.counters["home_ms"] = home / runs;
    state.counters["first_frame_ms"] = first / runs;
    state.counters["peak_rss_mb"] = rss / runs;
  }
}
BENCHMARK(BM_Startup_Headless)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
