// Runs the game's executable headless the way scripts do and reads its one-line JSON summary.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "support/scratch_path.h"

namespace testrun {

inline std::filesystem::path Executable() {
  if (const char* dir = std::getenv("BR_BINARY_DIR"))
    return std::filesystem::path(dir) / "balloon_race";
  // Run by hand: the test sits in <build>/tests.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
         "balloon_race";
}

struct GameRun {
  int exitCode = -1;
  nlohmann::json summary;
  std::string output;
};

// stderrTo: where the game's stderr goes ("/dev/null", or "&1" to read it in output); env: more
// variables for the run ("NAME=value ...").
inline GameRun RunGame(const std::string& args, const std::string& stderrTo = "/dev/null",
                       const std::string& env = "") {
  GameRun r;
  const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " + env + " '" +
                          Executable().string() + "' " + args + " 2>" + stderrTo;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::string last;
  const size_t end = r.output.find_last_not_of('\n');
  if (end != std::string::npos) {
    const size_t start = r.output.rfind('\n', end);
    last = r.output.substr(start == std::string::npos ? 0 : start + 1, end + 1);
  }
  r.summary = nlohmann::json::parse(last, nullptr, false);
  return r;
}

// A test with a folder of its own for the game's data and files, removed after it: named by the
// test and the process, so suites running at once never share one.
class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_.emplace("br_" + std::string(t->test_suite_name()) + "_" + t->name());
    dir_ = scratch_->path();
  }
  void TearDown() override { scratch_.reset(); }
  // A path inside the folder.
  std::string P(const std::string& sub) const { return (dir_ / sub).string(); }
  std::optional<ScratchDir> scratch_;
  std::filesystem::path dir_;
};

}  // namespace testrun
