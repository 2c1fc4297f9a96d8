// A fresh temporary directory per test, and the log lines the test produced.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/store.h"

namespace storetest {

namespace fs = std::filesystem;

// The text is a copy, because the sink is handed a string_view that need not outlive the call.
struct LogLine {
  eng::log::Level level;
  std::string text;
};

// A file that cannot be opened reads as an empty string, so this cannot tell a missing file from
// an empty one.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class StoreTest : public ::testing::Test {
 public:
  void SetUp() override {
    // mkdtemp replaces the X characters in this buffer with the final name, so dir_ is taken from
    // it only afterwards.
    std::string tmpl = (fs::temp_directory_path() / "br_store_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    eng::log::SetSink([this](eng::log::Level l, std::string_view m) {
      lines_.push_back({l, std::string(m)});
    });
  }
  void TearDown() override {
    // The sink captures this fixture and must be gone before the fixture is.
    eng::log::SetSink({});
    std::error_code ec;
    // Gives the owner its rights back so that the directory can be emptied; errors are ignored, as
    // cleanup must not fail a test.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::string File(const std::string& name = "settings.db") const { return (dir_ / name).string(); }

  // Lines at Warning or Error; developer lines are not problems.
  std::vector<LogLine> Problems() const {
    std::vector<LogLine> out;
    for (auto& l : lines_)
      if (l.level == eng::log::Level::Warning || l.level == eng::log::Level::Error)
        out.push_back(l);
    return out;
  }

  // Files in the directory whose name starts with prefix.
  std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir_)) {
      std::string n = e.path().filename().string();
      if (n.rfind(prefix, 0) == 0) out.push_back(n);
    }
    // Directory order is unspecified. Sorting puts a file directly before its companion, as in "x"
    // and "x-wal".
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
  std::vector<LogLine> lines_;
};

}  // namespace storetest
