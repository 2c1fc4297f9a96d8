/*
 * Checks where a run keeps its save and what the player is told when it can't be kept. A fixture
 * redirects the per-user data folder through the environment into a scratch tree, so no test
 * touches real saves. The first tests choose a folder, open its store and read the captured log
 * lines; the later ones run the whole host headless and watch from the frame hook for the toast on
 * screen. The environment, the log sink and the disk-full switch are shared by the process, so
 * each must be put back before the next test.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/host.h"
#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "engine/storage/write_faults.h"

namespace {

namespace fs = std::filesystem;
using eng::platform::AppIdentity;
using eng::platform::DataFolder;
using eng::platform::HostOptions;

// Collects the log lines written while it lives.
struct LogLines {
  std::vector<std::string> lines;
  // The sink holds a pointer to this object, so it must stay where it was built for as long as the
  // sink is set.
  LogLines() {
    eng::log::SetSink([this](eng::log::Level, std::string_view m) { lines.emplace_back(m); });
  }
  // Leaves an empty sink rather than the one set before, so two of these must not overlap: the
  // first to go would cut off the other.
  ~LogLines() { eng::log::SetSink({}); }
};

// Points the per-user data folder at a scratch folder for the test's length.
class DataFolderTest : public ::testing::Test {
 protected:
  // The process id and test name keep tests running side by side out of each other's folders.
  // Clearing first matters because ids are reused, and a run that crashed may have left a save
  // behind.
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) /
            ("br_data_" + std::to_string(getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    if (const char* x = std::getenv("XDG_DATA_HOME")) oldXdg_ = x;
    setenv("XDG_DATA_HOME", (root_ / "home").c_str(), 1);
    app_.organisation = "TestOrg";
    app_.appName = "TestApp";
  }
  void TearDown() override {
    // Empty stands for "was not set"; a variable that was set but empty is therefore also removed.
    if (oldXdg_.empty()) {
      unsetenv("XDG_DATA_HOME");
    } else {
      setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
    }
    fs::remove_all(root_);
  }
  fs::path userFolder() const { return root_ / "home" / "TestOrg" / "TestApp"; }

  fs::path root_;
  std::string oldXdg_;
  AppIdentity app_;
};

TEST_F(DataFolderTest, TestRunsWithoutADataDirNeverTouchThePlayersSave) {
  struct Case {
    bool scripted;
    const char* screenshot;
  };
  // Either setting alone is enough to get a temporary folder. The fourth combination, neither set,
  // is the player's run in the next test.
  for (const Case& c : {Case{true, ""}, Case{false, "shot.png"}, Case{true, "shot.png"}}) {
    HostOptions o;
    o.scripted = c.scripted;
    o.screenshot = c.screenshot;
    LogLines log;
    DataFolder f = DataFolder::Choose(o, app_);
    ASSERT_TRUE(f.temporary());
    // Must stop the test on failure, since the next check reads the first line.
    ASSERT_EQ(log.lines.size(), 1u) << "one line says so";
    EXPECT_NE(log.lines[0].find(f.path()), std::string::npos) << log.lines[0];
    {
      // The inner block closes the store before Discard removes the folder under it.
      std::unique_ptr<eng::Store> s = f.OpenStore();
      EXPECT_TRUE(s->persistent());
      s->SetInt("GAME_LEVEL", 3);
    }
    const std::string path = f.path();
    EXPECT_TRUE(fs::exists(eng::StoreFileIn(path)));
    f.Discard();
    EXPECT_FALSE(fs::exists(path)) << "removed at exit";
    EXPECT_FALSE(fs::exists(userFolder())) << "the player's folder is never made";
  }
  // A given folder is used as it is, and kept.
  HostOptions o;
  o.scripted = true;
  o.dataDir = (root_ / "given").string();
  DataFolder f = DataFolder::Choose(o, app_);
  EXPECT_FALSE(f.temporary());
  EXPECT_EQ(f.path(), o.dataDir);
  f.Discard();
  EXPECT_EQ(f.path(), o.dataDir);
}

TEST_F(DataFolderTest, APlayersRunUsesTheUserFolderOfTheAppsIdentity) {
  DataFolder f = DataFolder::Choose(HostOptions{}, app_);
  EXPECT_FALSE(f.temporary());
  // Appending an empty part gives the expected path a trailing separator. Normalising keeps it, so
  // the chosen path must end in one too.
  EXPECT_EQ(fs::path(f.path()).lexically_normal(), (userFolder() / "").lexically_normal());
  std::unique_ptr<eng::Store> s = f.OpenStore();
  EXPECT_TRUE(s->persistent());
  EXPECT_TRUE(fs::exists(eng::StoreFileIn(f.path())));
}

TEST_F(DataFolderTest, AnUnusableFolderIsNamedInOneLineAndPlaysInMemory) {
  // A path below a regular file can't be created even by root, which permission bits would not
  // ensure. The unnamed stream closes the file at the end of the statement.
  std::ofstream(root_ / "a_file") << "not a folder";
  struct Case {
    const char* what;
    std::string dataDir;  // empty: the user folder, with XDG_DATA_HOME below a file
  };
  const std::vector<Case> cases = {
      {"a data dir below a file", (root_ / "a_file" / "data").string()},
      {"a data dir that is a file", (root_ / "a_file").string()},
      {"a user folder that cannot be made", ""},
  };
  for (const Case& c : cases) {
    HostOptions o;
    o.dataDir = c.dataDir;
    if (c.dataDir.empty()) setenv("XDG_DATA_HOME", (root_ / "a_file" / "share").c_str(), 1);
    LogLines log;
    // The DataFolder is gone after this statement while the store is used on, so the store must
    // not depend on it.
    std::unique_ptr<eng::Store> s = DataFolder::Choose(o, app_).OpenStore();
    EXPECT_FALSE(s->persistent()) << c.what;
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    const std::string named = c.dataDir.empty() ? "TestOrg/TestApp" : c.dataDir;
    EXPECT_NE(log.lines[0].find(named), std::string::npos) << c.what << ": " << log.lines[0];
    EXPECT_NE(log.lines[0].find("not being saved"), std::string::npos) << log.lines[0];
    s->SetInt("GAME_LEVEL", 4);  // the game plays on
    EXPECT_EQ(s->GetInt("GAME_LEVEL"), 4);
  }
  EXPECT_TRUE(fs::is_regular_file(root_ / "a_file")) << "nothing written over it";
}

TEST_F(DataFolderTest, TheHostToastsWhenProgressIsNotKept) {
  std::ofstream(root_ / "a_file") << "not a folder";
  const std::string unusable = (root_ / "a_file" / "data").string();
  struct Case {
    std::string dataDir;
    bool scripted;
    int homeAtFrame;  // the game marks its home screen shown; 0: never
    double seconds;
    // Frames are a sixtieth of a second here: 4 s is frame 240, which a 5 s run of 300 frames
    // reaches and a 3 s run of 180 does not.
    int toastFrame;  // the frame whose end shows the toast; 0: none
  };
  const std::vector<Case> cases = {
      {unusable, false, 90, 3.0, 90},  // the player learns it on the first screen
      {unusable, false, 0, 5.0, 240},  // a game without a home screen: after 4 s
      {unusable, false, 0, 3.0, 0},    // not before
      {(root_ / "ok").string(), false, 90, 3.0, 0},
      {"", true, 90, 3.0, 0},  // a test run's temporary store is meant to be thrown away
  };
  for (const Case& c : cases) {
    HostOptions o;
    o.headless = true;
    o.seconds = c.seconds;
    o.dataDir = c.dataDir;
    o.scripted = c.scripted;
    int frames = 0, toastFrame = 0;
    eng::platform::GameHooks hooks;
    hooks.onFrame = [&](eng::Engine&) {
      ++frames;
      // Frames count from 1, so a homeAtFrame of 0 never matches. With 90, the toast is first seen
      // in frame 91 and recorded as 90.
      if (frames == c.homeAtFrame) eng::platform::MarkHomeShown();
      // The toast queued at the end of a frame is on screen from the next one.
      if (!toastFrame && eng::services::CurrentToast() == eng::platform::kNotSavedToast) {
        toastFrame = frames - 1;
      }
    };
    LogLines quiet;
    testing::internal::CaptureStdout();
    EXPECT_EQ(eng::platform::RunHost(o, hooks), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(toastFrame, c.toastFrame) << c.dataDir << ", home at " << c.homeAtFrame;
  }
}

// A write that fails is told at once, once each time writes start failing; a salvage that lost
// keys is told on the first screen.
TEST_F(DataFolderTest, TheHostToastsWhenWritesFailAndWhenKeysWereLost) {
  namespace faults = eng::write_faults;
  faults::Install();
  const std::string full = std::string(eng::platform::kNotSavedToast) + " (the disk is full)";
  {
    HostOptions o;
    o.headless = true;
    o.seconds = 4.0;
    o.dataDir = (root_ / "writes").string();
    int frames = 0;
    std::vector<int> shownAt;
    eng::platform::GameHooks hooks;
    hooks.onFrame = [&](eng::Engine&) {
      ++frames;
      // Full from frame 20 to 80 and again from 150; a write every 10 frames.
      faults::SetDiskFull((frames >= 20 && frames < 80) || frames >= 150);
      if (frames % 10 == 0) eng::store().SetInt("TICK", frames);
      // Holds a frame for each appearance and -1 for each disappearance, so a toast that stays up
      // for many frames counts once. Seen in frame 21 it adds 20, then -1 when it goes, then 150
      // from frame 151.
      if (eng::services::CurrentToast() == full && (shownAt.empty() || shownAt.back() < 0)) {
        shownAt.push_back(frames - 1);
      }
      if (eng::services::CurrentToast() != full && !shownAt.empty() && shownAt.back() >= 0) {
        shownAt.push_back(-1);
      }
    };
    LogLines quiet;
    testing::internal::CaptureStdout();
    EXPECT_EQ(eng::platform::RunHost(o, hooks), 0);
    testing::internal::GetCapturedStdout();
    // The switch outlives the run; left on, it would also fail the writes that prepare the second
    // half.
    faults::SetDiskFull(false);
    std::erase(shownAt, -1);
    EXPECT_EQ(shownAt, (std::vector<int>{20, 150})) << "told at the first failed write of each";
  }
  {
    // A store of ours whose table page's end is wiped: keys are lost.
    const fs::path dir = root_ / "lost";
    fs::create_directories(dir);
    const std::string path = eng::StoreFileIn(dir.string());
    {
      auto s = eng::Store::Open(path);
      for (int i = 0; i < 60; ++i) s->SetInt("KEY_" + std::to_string(i), i + 1);
    }
    {
      // Opening for both reading and writing keeps the contents; writing alone would truncate the
      // file. The store above is already closed, so nothing writes over the damage.
      std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
      // Zeroes bytes 8042 to 8191, the last 150 of the second 4096-byte block.
      f.seekp(2 * 4096 - 150);
      f.write(std::string(150, '\0').data(), 150);
    }
    HostOptions o;
    o.headless = true;
    o.seconds = 2.0;
    o.dataDir = dir.string();
    int frames = 0, toastFrame = 0;
    eng::platform::GameHooks hooks;
    hooks.onFrame = [&](eng::Engine&) {
      if (++frames == 30) eng::platform::MarkHomeShown();
      if (!toastFrame && eng::services::CurrentToast() == eng::platform::kLostToast) {
        toastFrame = frames - 1;
      }
    };
    LogLines quiet;
    testing::internal::CaptureStdout();
    EXPECT_EQ(eng::platform::RunHost(o, hooks), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(toastFrame, 30);
  }
}

}  // namespace
