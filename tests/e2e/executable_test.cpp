// Runs the game's executable headless the way scripts do and reads its one-line JSON summary.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/store.h"
#include "game/flow/saved_keys.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// BR_BINARY_DIR wins when set. Otherwise the path comes from the running test itself:
// /b/tests/some_test gives /b after two parent_path() steps, so the game is /b/balloon_race.
fs::path Executable() {
  if (const char* dir = std::getenv("BR_BINARY_DIR")) return fs::path(dir) / "balloon_race";
  // Run by hand: the test sits in <build>/tests.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "balloon_race";
}

// What one run left behind. exitCode stays -1 when the process could not be started or did not
// exit normally, so it matches no code a test expects. Tests check summary.is_object() before
// relying on its fields.
struct GameRun {
  int exitCode = -1;
  json summary;
  std::string output;
};

// env: extra variables for the run; stderr: where the game's stderr goes ("/dev/null", or "&1"
// to read it in output).
GameRun RunGame(const std::string& args, const std::string& env = "",
                const std::string& stderrTo = "/dev/null") {
  GameRun r;
  // The two SDL drivers let the game run without a sound device or a display. args goes in
  // unquoted so that the shell splits it into options, and stderrTo follows "2>" directly, which
  // is why "&1" merges both streams.
  const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " + env + " '" +
                          Executable().string() + "' " + args + " 2>" + stderrTo;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  // A line longer than the buffer arrives in pieces of up to 4095 characters; appending them joins
  // it again, so a long summary stays whole.
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  // pclose waits for the command to end and returns a wait status, not the exit code; WEXITSTATUS
  // has a meaning only when WIFEXITED holds.
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The summary is the last line.
  std::string last;
  // Trailing newlines are skipped first, or the last line would be the empty one after them. For
  // "log\n{...}\n" end is the closing brace and start the character after "log\n". Empty output
  // leaves last empty.
  size_t end = r.output.find_last_not_of('\n');
  if (end != std::string::npos) {
    size_t start = r.output.rfind('\n', end);
    last = r.output.substr(start == std::string::npos ? 0 : start + 1, end + 1);
  }
  // With exceptions off, text that is not JSON gives a discarded value, for which is_object() is
  // false. The test then fails with the game's output in the message instead of throwing here.
  r.summary = json::parse(last, nullptr, false);
  return r;
}

// Gives each test a folder of its own under the system's temporary folder. The process id and the
// test's name are both in its name, so tests running side by side in separate processes do not
// share a store.
class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(Executable())) << "build balloon_race first: " << Executable();
    dir_ = fs::temp_directory_path() /
           ("br_e2e_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what an interrupted run with the same name may have left. The folder is not created
    // again here; a test that puts files in it first has to create it.
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Runs given the same sub share one store, so the second continues from the first; different
  // subs keep runs apart.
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
  // 5 seconds at 60 frames each: the headless run counts simulated time, so the number is exact
  // however fast the machine is.
  EXPECT_EQ(s["frames"], 300);
  EXPECT_NEAR(s["sim_seconds"].get<double>(), 5.0, 0.05);
  // These depend on the machine, so they are checked for being present and above zero, not for a
  // value.
  for (const char* key : {"wall_ms", "home_ms", "peak_rss_mb", "first_frame_ms"}) {
    ASSERT_TRUE(s.contains(key)) << key;
    EXPECT_GT(s[key].get<double>(), 0.0) << key;
  }
  EXPECT_LT(s["first_frame_ms"].get<double>(), s["home_ms"].get<double>())
      << "the first frame comes before the home screen";

  // The same folder again, so this is a second start on an existing store: the environment moves
  // on from 1 to 2, and the 500 starting diamonds are not granted twice.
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
  // Beyond the last level a hand edit of the store wraps; the option itself refuses it.
  EXPECT_EQ(RunGame("--headless --seconds 3 --level 90 --data-dir " + DataDir("w")).exitCode, 2);
  {
    // The inner block ends the Store's life before the game opens the same file. The refused run
    // above need not have made the folder, so it is created here.
    fs::create_directories(DataDir("w"));
    std::unique_ptr<eng::Store> edit = eng::Store::Open(eng::StoreFileIn(DataDir("w")));
    edit->SetInt("GAME_LEVEL", 90);
    edit->SetInt("DISPLAY_LVL_NUMBER", 90);
  }
  GameRun wrapped = RunGame("--headless --seconds 3 --data-dir " + DataDir("w"));
  ASSERT_TRUE(wrapped.summary.is_object()) << wrapped.output;
  // The level played becomes 21, the highest the option accepts, while the number shown to the
  // player keeps the stored 90.
  EXPECT_EQ(wrapped.summary["level"], 21);
  EXPECT_EQ(wrapped.summary["display_level"], 90);
}

TEST_F(ExecutableTest, CorruptStoreIsReplacedAndTheGameStarts) {
  fs::create_directories(DataDir());
  // The stream is a temporary, closed at the end of this statement, so the bad bytes are in the
  // file before the game starts.
  std::ofstream(eng::StoreFileIn(DataDir()), std::ios::binary) << "not a store at all";
  GameRun r = RunGame("--headless --seconds 3 --data-dir " + DataDir());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.summary.is_object()) << r.output;
  // 500 is what a fresh install holds, so the bad file was replaced by a newly seeded store, not
  // by an empty one.
  EXPECT_EQ(r.summary["diamonds"], 500);
}

TEST_F(ExecutableTest, AutoplayWinsAndRepeatsExactly) {
  // Each run gets its own folder: on a shared one the second would start with the first one's
  // diamonds and level, and the summaries could not match.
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
  // Copies, since erase would change the summaries. With timings and memory taken out, everything
  // left must be equal, fields added later included; a new field that varies by machine has to
  // join the list.
  json x = a.summary, y = b.summary;
  for (const char* varies :
       {"wall_ms", "home_ms", "peak_rss_mb", "frame_ms_avg", "first_frame_ms"}) {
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
  // The first fail is followed by the revive and the second ends the run, hence two fails for one
  // revive. Level and diamonds below stay at their starting values.
  EXPECT_EQ(r.summary["fails"], 2);
  EXPECT_EQ(r.summary["autoplay_done"], true);
  EXPECT_EQ(r.summary["level"], 1);
  EXPECT_EQ(r.summary["diamonds"], 500);
}

// One process, several races: each finishes, the level advances with each win, memory is
// reported at the first and the last.
TEST_F(ExecutableTest, ChainedAutopilotRacesEachFinish) {
  GameRun r = RunGame("--headless --autoplay --races 3 --level 2 --seed 7 --data-dir " + DataDir());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.summary["races"], 3);
  EXPECT_EQ(r.summary["races_done"], 3);
  EXPECT_EQ(r.summary["wins"], 3);
  // Starts at level 2 and gains one for each of the three wins.
  EXPECT_EQ(r.summary["level"], 5);
  EXPECT_EQ(r.summary["autoplay_done"], true);
  EXPECT_GT(r.summary["rss_first_race_mb"].get<double>(), 0.0);
  EXPECT_GT(r.summary["rss_last_race_mb"].get<double>(), 0.0);
}

TEST_F(ExecutableTest, BadOptionsExitWithUsage) {
  GameRun r = RunGame("--level");
  EXPECT_EQ(r.exitCode, 2);
}

TEST_F(ExecutableTest, NonsenseOptionsExitTwoWithALineNamingTheOption) {
  struct Case {
    const char* args;
    const char* named;
  };
  const std::vector<Case> cases = {
      {"--headless --at 3", "--at"},  // a time for a screenshot that is never taken
      {"--headless --autoplay banana", "banana"},
      {"--headless --level 0", "--level"},
      {"--headless --level 22", "--level"},
      {"--headless --level -1", "--level"},
      {"--headless --level 2x", "--level"},
      {"--headless --frobnicate", "--frobnicate"},
      {"--headless --autoplay --races 0", "--races"},
      {"--headless --autoplay --races x", "--races"},
      {"--headless --races 3", "--races"},  // chains nothing without the autopilot
      {"--headless --autoplay pause --races 3", "--races"},
      {"--headless --mode timetrial", "timetrial"},
      {"--headless --mode", "--mode"},
  };
  for (const Case& c : cases) {
    GameRun r = RunGame(std::string(c.args) + " --data-dir " + DataDir(), "", "&1");
    EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.named), std::string::npos) << c.args << "\n" << r.output;
    EXPECT_EQ(r.output.find("{\""), std::string::npos) << c.args << ": the game did not run";
  }
  EXPECT_FALSE(fs::exists(DataDir())) << "nothing was written";
}

TEST_F(ExecutableTest, HelpDescribesEveryOptionAndAutoplayMode) {
  GameRun r = RunGame("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* expected :
       {"--headless", "--seconds", "--seed", "--data-dir", "--screenshot", "--at", "--size",
        "--autoplay [MODE]", "--level N", "--gallery", "--mode NAME", "time-trial", "fail",
        "settings", "quit", "pause", "bonus", "results"}) {
    EXPECT_NE(r.output.find(expected), std::string::npos) << expected << "\n" << r.output;
  }
}

TEST_F(ExecutableTest, TestRunsWithoutADataDirPlayOnAFreshTemporaryStore) {
  // The player's folder lies under XDG_DATA_HOME; a player's save is already there.
  const fs::path home = dir_ / "home";
  const fs::path playerFolder = home / "BalloonRaceStudio" / "BalloonRace";
  fs::create_directories(playerFolder);
  {
    std::unique_ptr<eng::Store> save = eng::Store::Open(eng::StoreFileIn(playerFolder.string()));
    save->SetInt("GAME_LEVEL", 5);
    save->SetInt("TOTAL_DIAMOND", 1234);
  }
  // Moving TMPDIR into the test's folder puts the temporary store where the count at the end can
  // see it if it is left behind.
  const std::string env = "XDG_DATA_HOME='" + home.string() + "' TMPDIR='" + dir_.string() + "'";
  // No --data-dir here, unlike the other runs: that is the condition under test. Had the player's
  // save been used, the win would have led from level 5 to 6, not to 2.
  GameRun r = RunGame("--headless --autoplay --seed 7", env, "&1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("temporary store"), std::string::npos) << "says so in one line";
  ASSERT_TRUE(r.summary.is_object()) << r.output;
  EXPECT_EQ(r.summary["level"], 2) << "a fresh store: level 1 won";
  // The save is as it was, and the temporary folder is gone.
  std::unique_ptr<eng::Store> save = eng::Store::Open(eng::StoreFileIn(playerFolder.string()));
  EXPECT_EQ(save->GetInt("GAME_LEVEL"), 5);
  EXPECT_EQ(save->GetInt("TOTAL_DIAMOND"), 1234);
  int left = 0;
  for (const auto& e : fs::directory_iterator(dir_)) left += e.path().filename() != "home";
  EXPECT_EQ(left, 0) << "the temporary store is removed at exit";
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
  // The perfect flight runs on the flight's fast clock like any other (about 16 s from the tap to
  // home, not 41): at seed 7 it ends in the first hole before the autopilot's one bounce.
  EXPECT_EQ(c["goal"], true);
  EXPECT_EQ(c["bounces_used"], 0);
  EXPECT_LT(c["sim_seconds"].get<double>(), 25.0);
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

TEST_F(ExecutableTest, AnAutoplayExitsZeroOnlyWhenItFinished) {
  struct Case {
    const char* args;
    int exitCode;
    bool done;
  };
  const Case cases[] = {
      // The swing's ends: the arrow turns there, sampled once a frame, never quite at 21.
      {"--autoplay ball --aim 21", 0, true},
      {"--autoplay ball --aim -21", 0, true},
      // Too little run time for a throw: a run that stopped short is a failed one.
      {"--autoplay ball --seconds 3", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    GameRun r = RunGame(std::string("--headless --seed 7 ") + c.args + " --data-dir " +
                        DataDir(std::to_string(&c - cases)));
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    ASSERT_TRUE(r.summary.is_object()) << r.output;
    EXPECT_EQ(r.summary["autoplay_done"], c.done);
  }
  GameRun race = RunGame("--headless --autoplay --seconds 3 --seed 7 --data-dir " + DataDir("r"));
  EXPECT_EQ(race.exitCode, 1) << "a race cut short by --seconds";
}

// The time trial behind its developer option: the autopilot races alone; nothing is paid, the
// level stays and the best time is kept.
TEST_F(ExecutableTest, TheTimeTrialPaysNothingAndKeepsABestTime) {
  GameRun r = RunGame("--headless --autoplay --mode time-trial --seed 7 --data-dir " + DataDir());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.summary.is_object()) << r.output;
  const json& s = r.summary;
  EXPECT_EQ(s["mode"], "time-trial");
  EXPECT_EQ(s["result"], "win");
  EXPECT_EQ(s["level"], 1) << "a fresh store keeps level 1";
  EXPECT_EQ(s["diamonds"], 500) << "the first-run diamonds only";
  EXPECT_GT(s["best_time"].get<double>(), 10.0);
}

// The explorer as scripts run it: a trace that replays to the same end, a broken invariant that
// exits 1 naming itself and the replay, and a trace that is not one.
TEST_F(ExecutableTest, AnExplorationReplaysExactlyAndABrokenInvariantExitsOneWithItsReplay) {
  const std::string trace = (dir_ / "seed5.trace").string();
  GameRun a = RunGame("--headless --explore 40 --seed 5 --store-json --explore-trace " + trace +
                      " --data-dir " + DataDir("a"));
  ASSERT_EQ(a.exitCode, 0) << a.output;
  ASSERT_TRUE(a.summary.is_object()) << a.output;
  EXPECT_EQ(a.summary["explore_ok"], true);
  EXPECT_GT(a.summary["explore_inputs"].get<double>(), 20.0) << "it played";
  GameRun b = RunGame("--headless --store-json --explore-replay " + trace);
  ASSERT_EQ(b.exitCode, 0) << b.output;
  ASSERT_TRUE(b.summary.is_object()) << b.output;
  EXPECT_EQ(b.summary["explore_replay"], true);
  EXPECT_EQ(b.summary["explore_inputs"], a.summary["explore_inputs"]);
  EXPECT_EQ(b.summary["frames"], a.summary["frames"]);
  EXPECT_EQ(b.summary["store"], a.summary["store"]) << "the replay ends where the run ended";

  // A hand-edited store whose bat selection names a locked bat: the first frame fails it.
  const std::string edited = DataDir("edited");
  ASSERT_EQ(RunGame("--headless --seconds 2 --data-dir " + edited).exitCode, 0);
  {
    std::unique_ptr<eng::Store> st = eng::Store::Open(eng::StoreFileIn(edited));
    st->SetInt(game::keys::PLAYER_SELECTED_BAT, 7);
  }
  const std::string badTrace = (dir_ / "bad.trace").string();
  GameRun c = RunGame(
      "--headless --explore 20 --seed 1 --explore-trace " + badTrace + " --data-dir " + edited, "",
      "&1");
  EXPECT_EQ(c.exitCode, 1) << c.output;
  EXPECT_NE(c.output.find("PLAYER_SELECTED_BAT = 7 does not name an owned item"), std::string::npos)
      << c.output;
  EXPECT_NE(c.output.find("--explore-replay " + badTrace), std::string::npos) << c.output;
  // Its trace carries the edited store: the replay fails the same way on a fresh one.
  GameRun d = RunGame("--headless --explore-replay " + badTrace, "", "&1");
  EXPECT_EQ(d.exitCode, 1) << d.output;
  EXPECT_NE(d.output.find("does not name an owned item"), std::string::npos) << d.output;

  std::FILE* f = std::fopen((dir_ / "junk.trace").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("not a trace\n", f);
  std::fclose(f);
  GameRun e = RunGame("--headless --explore-replay " + (dir_ / "junk.trace").string(), "", "&1");
  EXPECT_EQ(e.exitCode, 2) << e.output;
}

TEST_F(ExecutableTest, AimOutsideTheArrowsReachIsRefused) {
  GameRun r = RunGame("--headless --autoplay ball --aim 400 --data-dir " + DataDir());
  EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
// The shop through the host's test hooks: a buy end to end, an upgrade the next race feels, and
// a button that never comes.
TEST_F(ExecutableTest, PressedButtonsBuyAnItemAndTheSummaryCarriesTheStore) {
  GameRun r = RunGame(
      "--headless --press BT_Shop,Main_Button_Select_1,BT_Unlock_Random --seconds 20 "
      "--store-json --data-dir " +
      DataDir());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.summary.is_object()) << r.output;
  EXPECT_EQ(r.summary["pressed"], 3);
  const json& st = r.summary["store"];
  ASSERT_TRUE(st.is_object()) << r.output;
  // Sums the ten owned flags and remembers the number of the bat other than 1. With BAT_1 and
  // BAT_4 set, owned is 2 and other is 4, and the purchase must also have selected bat 4.
  int owned = 0;
  int other = 0;
  for (int n = 1; n <= 10; ++n) {
    const int v = st["BAT_" + std::to_string(n) + "_BUY"].get<int>();
    owned += v;
    if (v == 1 && n != 1) other = n;
  }
  EXPECT_EQ(owned, 2);
  EXPECT_EQ(st["PLAYER_SELECTED_BAT"], other);
  EXPECT_EQ(st["BAT_BUY_SLOT"], 1);
  EXPECT_LT(st["TOTAL_DIAMOND"].get<int>(), 500);
  EXPECT_EQ(st["TOTAL_DIAMOND"], r.summary["diamonds"]);
  // Floats come back as the shortest text of the same value.
  EXPECT_EQ(st["UPG_BALLOON_POWER"].get<double>(), 2.1);
}

TEST_F(ExecutableTest, ABalloonUpgradeSlowsTheNextRacesDrain) {
  const std::string race = " --autoplay --level 3 --seed 7 --data-dir ";
  // Both stores seeded, then given the diamonds of one balloon level.
  for (const char* d : {"plain", "bought"}) {
    // A short first run fills the store with its starting values; the diamonds are changed after
    // it so that they replace the seeded 500.
    ASSERT_EQ(RunGame("--headless --seconds 3 --data-dir " + DataDir(d)).exitCode, 0);
    std::unique_ptr<eng::Store> edit = eng::Store::Open(eng::StoreFileIn(DataDir(d)));
    edit->SetInt("TOTAL_DIAMOND", 630);
  }
  // Both races use the same level, seed and diamonds, so the upgrade pressed in the second is what
  // sets them apart.
  GameRun plain = RunGame("--headless" + race + DataDir("plain"));
  GameRun bought = RunGame("--headless --press BT_Upgrades,BT_UPG_Ballons,BT_Upgrades_Back" + race +
                           DataDir("bought"));
  ASSERT_EQ(bought.exitCode, 0) << bought.output;
  ASSERT_TRUE(plain.summary.is_object() && bought.summary.is_object()) << bought.output;
  EXPECT_EQ(plain.summary["result"], "win");
  EXPECT_EQ(bought.summary["result"], "win");
  EXPECT_NEAR(plain.summary["balloon_drain"].get<double>(), 2.1, 1e-6);
  EXPECT_NEAR(bought.summary["balloon_drain"].get<double>(), 2.056, 1e-5);
  EXPECT_NEAR(bought.summary["balloon_size"].get<double>(), 1.02, 1e-5);
  // The race's flights drained at the bought rate.
  for (const GameRun* r : {&plain, &bought}) {
    const double seconds = r->summary["drain_seconds"].get<double>();
    // Enough flying time for a meaningful average, and no division by zero below.
    ASSERT_GT(seconds, 1.0) << r->output;
    EXPECT_NEAR(r->summary["gas_used"].get<double>() / seconds,
                r->summary["balloon_drain"].get<double>(), 1e-3);
  }
  // What remains without the race's reward is zero, so the upgrade cost exactly the 630 diamonds
  // given.
  EXPECT_EQ(bought.summary["diamonds"].get<int>() - bought.summary["reward"].get<int>(), 0);
}

TEST_F(ExecutableTest, APressOfAButtonThatNeverComesExitsOneNamingIt) {
  GameRun r = RunGame("--headless --press BT_Shop,BT_No_Such --seconds 60 --data-dir " + DataDir());
  EXPECT_EQ(r.exitCode, 1) << r.output;
  ASSERT_TRUE(r.summary.is_object()) << r.output;
  // BT_Shop was pressed before the wait for the second name began. The run then gives up well
  // before its 60 seconds, and still prints a summary.
  EXPECT_EQ(r.summary["pressed"], 1);
  EXPECT_NE(r.summary["press_error"].get<std::string>().find("BT_No_Such"), std::string::npos);
  EXPECT_LT(r.summary["sim_seconds"].get<double>(), 15.0);
  // A list with no names in it is a bad option, hence exit code 2 and not the 1 of a failed press.
  EXPECT_EQ(RunGame("--headless --press , --data-dir " + DataDir()).exitCode, 2);
}

// Started by a launcher that holds a lot of memory (a shell, a test runner), the game reports
// its own peak, not the launcher's: Linux carries getrusage's maximum over exec.
TEST_F(ExecutableTest, PeakMemoryIsTheGamesOwnWhateverStartedIt) {
  constexpr size_t kLauncherBytes = size_t{600} << 20;
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const std::string game = Executable().string();
  const std::string data = DataDir();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The launcher: its memory touched, so it is resident, then replaced by the game.
    char* held = static_cast<char*>(std::malloc(kLauncherBytes));
    if (!held) _exit(3);
    for (size_t i = 0; i < kLauncherBytes; i += 4096) held[i] = static_cast<char>(i);
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    execl(game.c_str(), game.c_str(), "--headless", "--seconds", "1", "--data-dir", data.c_str(),
          static_cast<char*>(nullptr));
    _exit(4);
  }
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  ASSERT_GE(text.size(), 2u);
  const json s = json::parse(text.substr(text.rfind('\n', text.size() - 2) + 1), nullptr, false);
  ASSERT_TRUE(s.is_object()) << text;
  const double peak = s["peak_rss_mb"].get<double>();
  EXPECT_GT(peak, 1.0);
  EXPECT_LT(peak, static_cast<double>(kLauncherBytes >> 20) / 2) << "the launcher's memory counted";
}
