// The committed level files are what assets/levels/make_levels.py writes: a hand edit of a file, or
// a change to the script without re-running it, shows up here.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LevelFilesTest, GeneratorReproducesTheCommittedFilesByteForByte) {
  const char* root = std::getenv("BR_SOURCE_DIR");
  ASSERT_NE(root, nullptr) << "BR_SOURCE_DIR names the source tree";
  const fs::path levels = fs::path(root) / "assets" / "levels";
  // A folder of this run's own: two suites running at once must not share (and remove) it.
  std::string pattern = (fs::path(testing::TempDir()) / "br_make_levels_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
  const fs::path out = pattern;
  const std::string cmd = "python3 '" + (levels / "make_levels.py").string() + "' '" +
                          out.string() + "' > '" + (out / "log.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(out / "log.txt");

  int files = 0;
  for (const auto& entry : fs::directory_iterator(levels)) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    const fs::path made = out / entry.path().filename();
    ASSERT_TRUE(fs::exists(made)) << entry.path().filename() << " is not made by the script";
    const std::string want = ReadAll(entry.path()), got = ReadAll(made);
    if (want == got) continue;
    size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
    ADD_FAILURE() << entry.path().filename() << " differs from the script's output at byte " << at
                  << ": committed \"" << want.substr(at, 40) << "\", made \"" << got.substr(at, 40)
                  << "\"";
  }
  EXPECT_EQ(files, 21);
  fs::remove_all(out);
}

}  // namespace
