// The desktop's --export-save and --import-save on the real executable: progress a race made
// goes to a file and comes back whole into a fresh data folder; a refused file changes nothing
// and says why in one line.
#include <unistd.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/game_run.h"

namespace {

namespace fs = std::filesystem;
using testrun::RunGame;

class ProgressCarry : public testrun::ScratchFolderTest {};

TEST_F(ProgressCarry, ARacesProgressGoesToAFileAndBackIntoAFreshFolder) {
  // A won race and a bought bat: level, diamonds, an item and the store's every other key.
  auto race = RunGame("--headless --autoplay --level 3 --seed 7 --data-dir " + P("a"));
  ASSERT_EQ(race.exitCode, 0) << race.output;
  auto shop = RunGame(
      "--headless --seconds 20 --press BT_Shop,Main_Button_Select_1,"
      "BT_Unlock_Random --store-json --data-dir " +
      P("a"));
  ASSERT_EQ(shop.exitCode, 0) << shop.output;
  const auto before = shop.summary["store"];
  ASSERT_EQ(before["GAME_LEVEL"], 4);

  auto out = RunGame("--export-save " + P("carry.txt") + " --data-dir " + P("a"), "&1");
  ASSERT_EQ(out.exitCode, 0) << out.output;
  EXPECT_NE(out.output.find("Exported "), std::string::npos) << out.output;

  auto in = RunGame("--import-save " + P("carry.txt") + " --data-dir " + P("b"), "&1");
  ASSERT_EQ(in.exitCode, 0) << in.output;
  EXPECT_NE(in.output.find("Imported "), std::string::npos) << in.output;
  EXPECT_EQ(in.summary["transfer_ok"], true);

  auto after = RunGame("--headless --seconds 1 --store-json --data-dir " + P("b"));
  ASSERT_EQ(after.exitCode, 0) << after.output;
  // The start of the play scene moves the environment cycle on; everything else is the file's.
  auto a = before, b = after.summary["store"];
  a.erase("SELECTED_ENVIRONMENT");
  b.erase("SELECTED_ENVIRONMENT");
  EXPECT_EQ(b, a);
}

TEST_F(ProgressCarry, ARefusedFileChangesNothingAndSaysWhy) {
  ASSERT_EQ(RunGame("--headless --autoplay --level 2 --seed 7 --data-dir " + P("a")).exitCode, 0);
  ASSERT_EQ(RunGame("--export-save " + P("carry.txt") + " --data-dir " + P("a")).exitCode, 0);
  std::string text;
  {
    std::ifstream f(P("carry.txt"));
    text.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  text[text.find("TOTAL_DIAMOND i ") + 16] = '9';
  {
    std::ofstream f(P("edited.txt"));
    f << text;
  }
  auto before = RunGame("--headless --seconds 1 --store-json --data-dir " + P("b"));
  auto in = RunGame("--import-save " + P("edited.txt") + " --data-dir " + P("b"), "&1");
  EXPECT_EQ(in.exitCode, 1);
  EXPECT_NE(in.output.find("Import refused, nothing changed: its checksum does not match"),
            std::string::npos)
      << in.output;
  auto after = RunGame("--headless --seconds 1 --store-json --data-dir " + P("b"));
  auto a = before.summary["store"], b = after.summary["store"];
  a.erase("SELECTED_ENVIRONMENT");
  b.erase("SELECTED_ENVIRONMENT");
  EXPECT_EQ(b, a);
  // Options that do not go together are named.
  EXPECT_EQ(RunGame("--export-save x --import-save y").exitCode, 2);
  EXPECT_EQ(RunGame("--import-save y --autoplay").exitCode, 2);
}

}  // namespace
