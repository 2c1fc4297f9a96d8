// Runs the game's executable headless the way scripts do and reads its one-line JSON summary.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/storage/store.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path Executable() {
  if (const char* dir = std::getenv("BR_BINARY_DIR")) return fs::path(dir) / "balloon_race";
  // Run by hand: the test sits in <build>/tests.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "balloon_race";
}

struct GameRun {
  int exitCode = -1;
  json summary;
  std::string output;
};

GameRun RunGame(const std::string& args) {
  GameRun r;
  const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen '" +
                          Executable().string() + "' " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The summary is the last line.
  std::string last;
  size_t end = r.output.find_last_not_of('\n');
  if (end != std::string::npos) {
    size_t start = r.output.rfind('\n', end);
    last = r.output.substr(start == std::string::npos ? 0 : start + 1, end + 1);
  }
  r.summary = json::parse(last, nullptr, false);
  return r;
}

class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(Executable())) << "build balloon_race first: " << Executable();
    dir_ = fs::temp_directory_path() /
           ("br_e2e_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string DataDir(const std::string& sub = "d") const { return (dir_ / sub).string(); }

  fs::path dir_;
};

TEST_F(ExecutableTest, FreshInstallSummaryThenTheEnvironmentAdvances) {
  GameRun a = RunGame("--headless --seconds 5 --data-dir " + DataDir());
  ASSERT_EQ(a.exitCode, 0) << a.output;
  ASSERT_TRUE(a.summary.is_object()) << a.output;
  const json& s = a.summary;
  EXPECT_EQ(s["scene"], "PlayArea");
  EXPECT_EQ(s["level"], 1);
  EXPECT_EQ(s["display_level"], 1);
  EXPECT_EQ(s["diamonds"], 500);
  EXPECT_EQ(s["selected_environment"], 1);
  EXPECT_EQ(s["sound"], 0);
  EXPECT_EQ(s["music"], 0);
  EXPECT_EQ(s["vibrate"], 0);
  EXPECT_EQ(s["frames"], 300);
  EXPECT_NEAR(s["sim_seconds"].get<double>(), 5.0, 0.05);
  for (const char* key : {"wall_ms", "home_ms", "peak_rss_mb"}) {
    ASSERT_TRUE(s.contains(key)) << key;
    EXPECT_GT(s[key].get<double>(), 0.0) << key;
  }

  GameRun b = RunGame("--headless --seconds 5 --data-dir " + DataDir());
  ASSERT_TRUE(b.summary.is_object()) << b.output;
  EXPECT_EQ(b.summary["selected_environment"], 2);
  EXPECT_EQ(b.summary["diamonds"], 500);
}

TEST_F(ExecutableTest, LevelOptionActsAsAHandEditOfTheStore) {
  GameRun r = RunGame("--headless --seconds 3 --level 7 --data-dir " + DataDir());
  ASSERT_TRUE(r.summary.is_object()) << r.output;
  EXPECT_EQ(r.summary["level"], 7);
  EXPECT_EQ(r.summary["display_level"], 7);
  GameRun wrapped = RunGame("--headless --seconds 3 --level 90 --data-dir " + DataDir("w"));
  ASSERT_TRUE(wrapped.summary.is_object()) << wrapped.output;
  EXPECT_EQ(wrapped.summary["level"], 21);
  EXPECT_EQ(wrapped.summary["display_level"], 90);
}

TEST_F(ExecutableTest, CorruptStoreIsReplacedAndTheGameStarts) {
  fs::create_directories(DataDir());
  std::ofstream(eng::StoreFileIn(DataDir()), std::ios::binary) << "not a store at all";
  GameRun r = RunGame("--headless --seconds 3 --data-dir " + DataDir());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.summary.is_object()) << r.output;
  EXPECT_EQ(r.summary["diamonds"], 500);
}

TEST_F(ExecutableTest, AutoplayWinsAndRepeatsExactly) {
  const std::string args = "--headless --autoplay --level 2 --seed 5 --data-dir ";
  GameRun a = RunGame(args + DataDir("a"));
  GameRun b = RunGame(args + DataDir("b"));
  ASSERT_TRUE(a.summary.is_object()) << a.output;
  ASSERT_TRUE(b.summary.is_object()) << b.output;
  const json& s = a.summary;
  EXPECT_EQ(s["result"], "win");
  EXPECT_EQ(s["autoplay_done"], true);
  EXPECT_EQ(s["level"], 3);
  EXPECT_EQ(s["display_level"], 3);
  EXPECT_EQ(s["diamonds"].get<int>(), 500 + s["reward"].get<int>());
  EXPECT_GE(s["place"].get<int>(), 1);
  EXPECT_GT(s["race_seconds"].get<double>(), 5.0);
  json x = a.summary, y = b.summary;
  for (const char* varies : {"wall_ms", "home_ms", "peak_rss_mb", "frame_ms_avg"}) {
    x.erase(varies);
    y.erase(varies);
  }
  EXPECT_EQ(x, y);
}

TEST_F(ExecutableTest, AutoplayFailRevivesOnceAndFailsAgain) {
  GameRun r = RunGame("--headless --autoplay fail --seed 2 --data-dir " + DataDir());
  ASSERT_TRUE(r.summary.is_object()) << r.output;
  EXPECT_EQ(r.summary["result"], "fail");
  EXPECT_EQ(r.summary["revives"], 1);
  EXPECT_EQ(r.summary["fails"], 2);
  EXPECT_EQ(r.summary["autoplay_done"], true);
  EXPECT_EQ(r.summary["level"], 1);
  EXPECT_EQ(r.summary["diamonds"], 500);
}

TEST_F(ExecutableTest, BadOptionsExitWithUsage) {
  GameRun r = RunGame("--level");
  EXPECT_EQ(r.exitCode, 2);
}

}  // namespace

namespace {

// The ball mode's throw, as scripts run it.
TEST_F(ExecutableTest, BallModePerfectAimOutdrivesAnOffCentreAimAndTheStoreKeepsTheBest) {
  GameRun centre = RunGame("--headless --autoplay ball --aim 0 --seed 7 --data-dir " + DataDir());
  ASSERT_EQ(centre.exitCode, 0) << centre.output;
  ASSERT_TRUE(centre.summary.is_object()) << centre.output;
  const json& c = centre.summary;
  EXPECT_EQ(c["mode"], "ball");
  EXPECT_EQ(c["autoplay_done"], true);
  EXPECT_EQ(c["perfect"], true);
  EXPECT_EQ(c["bounces_used"], 1);
  const double best = c["distance"].get<double>();
  EXPECT_GT(best, 200.0);
  EXPECT_EQ(c["best_distance"], static_cast<int>(best));
  EXPECT_EQ(c["next_target"], 2000);  // below the first target: not raised

  // A weaker throw on the same store keeps the best distance.
  GameRun side = RunGame("--headless --autoplay ball --aim 20 --seed 7 --data-dir " + DataDir());
  ASSERT_TRUE(side.summary.is_object()) << side.output;
  EXPECT_EQ(side.summary["perfect"], false);
  EXPECT_LT(side.summary["distance"].get<double>(), best);
  EXPECT_EQ(side.summary["best_distance"], static_cast<int>(best));

  GameRun race = RunGame("--headless --seconds 2 --data-dir " + DataDir("r"));
  ASSERT_TRUE(race.summary.is_object()) << race.output;
  EXPECT_EQ(race.summary["mode"], "race");
}

TEST_F(ExecutableTest, AimOutsideTheArrowsReachIsRefused) {
  GameRun r = RunGame("--headless --autoplay ball --aim 400 --data-dir " + DataDir());
  EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
