// Races recorded by the executable replay to the same summary and store on the same build: a win
// on the first, a middle and the last level, a fail with a revive, and a bonus spin (the slot
// machine's draws). A replay of a changed level file, or with another seed, is refused in one
// line. The best race of a level is kept in the data folder and replays too.
#include <unistd.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/levels/level_loader.h"
#include "support/game_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testrun::RunGame;

// Fields that differ between two runs of the same race: the wall clock's, and those only one
// side reports (the autopilot's own flag, the file written, the replay's verdict).
json Comparable(json s) {
  for (const char* k : {"wall_ms", "first_frame_ms", "home_ms", "frame_ms_avg", "peak_rss_mb",
                        "draw_calls", "autoplay_done", "recorded", "replay"})
    s.erase(k);
  return s;
}

class ReplayRun : public testrun::ScratchFolderTest {};

struct Recorded {
  const char* name;
  const char* args;
  // The autopilot stops on a screen after the race and reports no result of its own there.
  bool pilotHolds = false;
};

TEST_F(ReplayRun, RecordedRacesEndAsRecorded) {
  const Recorded cases[] = {
      {"win_level_1", "--autoplay --level 1 --seed 7"},
      {"win_level_9", "--autoplay --level 9 --seed 3"},
      {"win_level_21", "--autoplay --level 21 --seed 7"},
      {"fail_revive", "--autoplay fail --level 2 --seed 7"},
      {"bonus_spin", "--autoplay bonus --level 4 --seed 5 --seconds 70", true},
  };
  for (const Recorded& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = P(std::string(c.name) + ".replay");
    auto rec = RunGame(std::string("--headless --store-json ") + c.args + " --data-dir " +
                       P(c.name) + " --record " + file);
    ASSERT_EQ(rec.exitCode, 0) << rec.output;
    ASSERT_TRUE(fs::exists(file));
    auto rep = RunGame("--headless --store-json --replay " + file);
    ASSERT_EQ(rep.exitCode, 0) << rep.output;
    EXPECT_EQ(rep.summary["replay"], "as recorded") << rep.output;
    json a = Comparable(rep.summary), b = Comparable(rec.summary);
    if (c.pilotHolds) {
      EXPECT_EQ(a["result"], "win");
      for (const char* k : {"result", "place", "reward", "multiplier"}) {
        a.erase(k);
        b.erase(k);
      }
    }
    EXPECT_EQ(a, b);
  }
}

TEST_F(ReplayRun, TheBestRaceOfALevelIsKeptAndReplays) {
  auto first = RunGame("--headless --autoplay --level 5 --seed 7 --data-dir " + P("d"));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const fs::path best = dir_ / "d" / "replays" / "level-05.replay";
  ASSERT_TRUE(fs::exists(best)) << first.output;
  const auto size = fs::file_size(best);
  EXPECT_LT(size, 64u * 1024u) << "a race's replay stays small";
  auto rep = RunGame("--headless --replay " + best.string());
  EXPECT_EQ(rep.summary["replay"], "as recorded") << rep.output;
  // The same race again is no better: the kept file stays as it was.
  const auto before = fs::last_write_time(best);
  auto again = RunGame("--headless --autoplay --level 5 --seed 7 --data-dir " + P("d"));
  ASSERT_EQ(again.exitCode, 0);
  EXPECT_EQ(fs::last_write_time(best), before);
  EXPECT_FALSE(fs::exists(best.string() + ".tmp"));
}

TEST_F(ReplayRun, AReplayThatDoesNotFitIsRefusedInOneLine) {
  const std::string file = P("r.replay");
  ASSERT_EQ(RunGame("--headless --autoplay --level 3 --seed 7 --record " + file).exitCode, 0);
  auto same = RunGame("--headless --replay " + file);
  EXPECT_EQ(same.summary["replay"], "as recorded") << same.output;
  // A copy of the level files with level 3's changed by one byte.
  const fs::path levels = dir_ / "assets" / "levels";
  fs::create_directories(levels);
  for (const auto& e : fs::directory_iterator(content::levels::DefaultLevelDirectory()))
    fs::copy(e.path(), levels / e.path().filename());
  {
    std::ofstream f(levels / "level_03.json", std::ios::app);
    f << "\n";
  }
  auto refused = RunGame("--headless --replay " + file, "&1",
                         "BR_ASSET_DIR='" + (dir_ / "assets").string() + "'");
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.output.find("refused, the file of its level 3 (level_03.json) has changed"),
            std::string::npos)
      << refused.output;
  auto seed = RunGame("--headless --seed 8 --replay " + file, "&1");
  EXPECT_EQ(seed.exitCode, 2);
  EXPECT_NE(seed.output.find("recorded with seed 7, not 8"), std::string::npos) << seed.output;
  {
    std::ofstream f(P("bad.replay"));
    f << "not a replay";
  }
  auto bad = RunGame("--headless --replay " + P("bad.replay"), "&1");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("not a race replay"), std::string::npos) << bad.output;
}

}  // namespace
