// The game's seams hold: only the race controller's own folder includes its header (the others
// reach it through game/flow/flow_links.h or the controller's race links), and only
// game/flow/saved_keys.h spells a store key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/saved_keys.h"
#include "support/source_tree.h"

namespace {

namespace fs = std::filesystem;

fs::path SourceDir() {
  const char* dir = std::getenv("BR_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(".");
}

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Source files under `folder` of the repository, relative to it.
std::vector<fs::path> Sources(const std::string& folder) {
  std::vector<fs::path> out;
  const fs::path root = SourceDir() / folder;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) out.push_back(e.path());
  }
  return out;
}

// Lines of `files` for which `bad` holds, as "file: line".
std::vector<std::string> Offenders(const std::vector<fs::path>& files,
                                   const std::function<bool(const std::string&)>& bad) {
  std::vector<std::string> out;
  for (const fs::path& f : files) {
    std::istringstream lines(Read(f));
    std::string line;
    while (std::getline(lines, line)) {
      if (bad(line)) {
        out.push_back(fs::relative(f, SourceDir()).string() + ": " + line);
      }
    }
  }
  return out;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += "  " + l + "\n";
  return s;
}

// Where a game/ file reaches the race controller's header by an include, "" when it does not.
std::string ReachesTheController(const std::string& rel, const std::string& text,
                                 const test::tree::Exists& exists) {
  if (rel.rfind("game/", 0) != 0 || rel.rfind("game/flow/", 0) == 0) return "";
  for (const test::tree::Include& inc : test::tree::Includes(rel, text, exists)) {
    if (inc.resolved == "game/flow/play_area.h") {
      return rel + ":" + std::to_string(inc.line) + ": " + inc.written;
    }
  }
  return "";
}

TEST(Seams, TheControllersHeaderIsFoundHoweverItIsSpelled) {
  const test::tree::Exists tree = test::tree::OneOf({"game/flow/play_area.h"});
  struct Case {
    const char* path;
    const char* include;
    bool bad;
  };
  const Case cases[] = {
      {"game/shop/upgrades.cpp", "game/flow/play_area.h", true},
      {"game/shop/upgrades.cpp", "../flow/play_area.h", true},
      {"game/race/x/y.cpp", "../../flow/./play_area.h", true},
      {"game/flow/flow_links.cpp", "play_area.h", false},
      {"game/flow/flow_links.cpp", "game/flow/play_area.h", false},
      {"game/shop/upgrades.cpp", "game/flow/flow_links.h", false},
      {"content/play_scene.cpp", "game/flow/play_area.h", false},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("#include \"") + c.include + "\"\n";
    EXPECT_EQ(!ReachesTheController(c.path, text, tree).empty(), c.bad)
        << c.path << ": " << c.include;
  }
}

TEST(Seams, OnlyTheFlowFolderIncludesTheRaceControllersHeader) {
  const std::vector<std::string> files = test::tree::SourceFiles({"game"});
  ASSERT_FALSE(files.empty()) << "no sources under " << SourceDir();
  const test::tree::Exists exists = test::tree::OnDisk();
  std::vector<std::string> found;
  for (const std::string& rel : files) {
    std::string hit = ReachesTheController(rel, test::tree::Read(SourceDir() / rel), exists);
    if (!hit.empty()) found.push_back(std::move(hit));
  }
  EXPECT_TRUE(found.empty()) << "reach playArea through game/flow/flow_links.h instead:\n"
                             << Joined(found);
}

TEST(Seams, StoreKeysAreSpelledOnlyInTheKeyTable) {
  // A quoted key in code (comments may name one).
  auto key = [](const std::string& line) {
    const std::string code = line.substr(0, line.find("//"));
    for (const char* k : {game::keys::GAME_LEVEL,           game::keys::DISPLAY_LVL_NUMBER,
                          game::keys::TOTAL_DIAMOND,        game::keys::REWARD_ADS_CALL,
                          game::keys::NEXT_TARGET_DISTANCE, game::keys::BEST_DISTANCE,
                          game::keys::SoundOnOff,           game::keys::MusicOnOff,
                          game::keys::VibrateOnOff,         game::keys::RATE_Dialog_Open,
                          game::keys::RATE_CLICK,           game::keys::Player_NAME,
                          game::keys::LVL_UP_TIPS_ID,       game::keys::UPG_POWER,
                          game::keys::UPG_BALLOON,          game::keys::UPG_BALLOON_POWER,
                          game::keys::UPG_COINCOUNT,        game::keys::SWIPE_TUTORIAL_INFO,
                          game::keys::PLAYER_SELECTED_SKIN, game::keys::SELECTED_ENVIRONMENT}) {
      if (code.find("\"" + std::string(k) + "\"") != std::string::npos) return true;
    }
    return false;
  };
  std::vector<fs::path> files;
  for (const char* folder : {"game", "content", "apps"}) {
    for (const fs::path& f : Sources(folder)) {
      if (f.filename() != "saved_keys.h") files.push_back(f);
    }
  }
  const std::vector<std::string> found = Offenders(files, key);
  EXPECT_TRUE(found.empty()) << "use game::keys:: instead:\n" << Joined(found);
}

}  // namespace
