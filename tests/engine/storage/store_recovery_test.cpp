// Store files that cannot be used as they are: damaged, foreign, locked, unwritable.
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "tests/engine/storage/store_fixture.h"

namespace storetest {
namespace {

using eng::Store;

// A fixed seed gives the same bytes on each run, since the sequence of std::mt19937 is set by the
// standard, so a failing case can be repeated. One 32-bit draw is spent per byte and its low 8
// bits are kept.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// A real store with enough rows to span many pages.
void MakeBigStore(const std::string& path) {
  // 300 values of 200 bytes make 60,000 bytes of data, over 14 pages of 4096, so cutting the file
  // in half must cost rows. The store closes when s goes out of scope, before the caller resizes
  // the file.
  auto s = Store::Open(path);
  for (int i = 0; i < 300; ++i) s->SetString("key_" + std::to_string(i), std::string(200, 'v'));
}

// Picks the branch of checks in the test below and also the last check of a case: LeftAlone
// compares the file's bytes once the store is closed, the other two reopen the file and read back
// a key.
enum class Expect {
  Fresh,       // used in place, silently
  MovedAside,  // kept under another name, one warning, a fresh store
  LeftAlone,   // untouched, one error, an in-memory store
};

struct BadFileCase {
  const char* name;
  // Called with a path in a newly emptied directory. It must leave nothing open there, or the open
  // under test would find the file in use instead of bad.
  std::function<void(const std::string& path)> make;
  Expect expect;
  // Empty for the Fresh cases, which expect no line. The exact word "damaged" does a second job:
  // it exempts a case from the check that the new store starts empty, so changing it here changes
  // what is checked.
  const char* wordInLine;  // part of the log line that says what was wrong
};

const BadFileCase kBadFiles[] = {
    {"garbage bytes", [](auto& p) { WriteBytes(p, RandomBytes(4096, 7)); }, Expect::MovedAside,
     "not a database"},
    {"short text file", [](auto& p) { WriteBytes(p, "not a database\n"); }, Expect::MovedAside,
     "not a database"},
    {"database header then garbage",
     [](auto& p) { WriteBytes(p, std::string("SQLite format 3\0", 16) + RandomBytes(8176, 3)); },
     Expect::MovedAside, "not a readable"},
    {"store truncated to half",
     [](auto& p) {
       MakeBigStore(p);
       fs::resize_file(p, fs::file_size(p) / 2);
     },
     Expect::MovedAside, "damaged"},
    {"store truncated inside its header",
     [](auto& p) {
       MakeBigStore(p);
       // 60 bytes keep the 16-byte magic string but end inside SQLite's 100-byte header, before
       // the application id at offset 68.
       fs::resize_file(p, 60);
     },
     Expect::MovedAside, "damaged"},
    {"database of another program",
     [](auto& p) {
       Sql(p,
           "CREATE TABLE scores(player TEXT, points INTEGER); "
           "INSERT INTO scores VALUES('ann', 3);");
     },
     Expect::MovedAside, "another program"},
    {"another program's table named prefs",
     [](auto& p) { Sql(p, "CREATE TABLE prefs(name TEXT, val INTEGER);"); }, Expect::MovedAside,
     "another program"},
    {"our file with a settings table of another shape",
     [](auto& p) {
       // The temporary Store is destroyed at the end of this statement, so the file is closed
       // before Sql opens it. Only the table is then swapped; the rest of what Store put in the
       // file stays, which sets this case apart from a foreign database.
       Store::Open(p)->SetInt("a", 1);
       Sql(p, "DROP TABLE prefs; CREATE TABLE prefs(key TEXT, v);");
     },
     Expect::MovedAside, "expected shape"},
    {"a directory at the path",
     [](auto& p) {
       // The file inside lets the test see that the directory was moved with its contents, not
       // replaced by an empty one.
       fs::create_directory(p);
       WriteBytes(p + "/inside.txt", "keep me");
     },
     Expect::MovedAside, "directory"},
    {"written by a newer version",
     [](auto& p) {
       Store::Open(p)->SetInt("a", 1);
       Sql(p, "PRAGMA user_version=99;");
     },
     Expect::LeftAlone, "newer version"},
    {"zero-length file", [](auto& p) { WriteBytes(p, ""); }, Expect::Fresh, ""},
    {"empty database", [](auto& p) { Sql(p, "CREATE TABLE t(x); DROP TABLE t;"); }, Expect::Fresh,
     ""},
};

TEST_F(StoreTest, BadFilesAreMovedAsideOrLeftAloneAndTheGameGoesOn) {
  for (const BadFileCase& c : kBadFiles) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    lines_.clear();
    const std::string path = File();
    c.make(path);
    const bool wasDir = fs::is_directory(path);
    // Taken before the open, as the reference for both the moved file and the one left alone. A
    // directory has no bytes to compare, so its inner file is checked instead.
    const std::string before = wasDir ? "" : ReadBytes(path);
    // Some cases open a Store while making their file; whatever that logged must not count among
    // the problems of the open under test.
    lines_.clear();

    auto s = Store::Open(path);
    ASSERT_NE(s, nullptr);
    auto problems = Problems();
    auto aside = FilesStartingWith("settings.db.corrupt-");

    switch (c.expect) {
      case Expect::Fresh:
        EXPECT_TRUE(problems.empty());
        EXPECT_TRUE(aside.empty());
        EXPECT_TRUE(s->persistent());
        break;
      case Expect::MovedAside: {
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].level, eng::log::Level::Warning);
        EXPECT_NE(problems[0].text.find(c.wordInLine), std::string::npos) << problems[0].text;
        EXPECT_NE(problems[0].text.find(path), std::string::npos) << problems[0].text;
        // Must stay an ASSERT: aside[0] is indexed right after it.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(problems[0].text.find(aside[0]), std::string::npos) << problems[0].text;
        // The player's file is kept as it was.
        const std::string kept = (dir_ / aside[0]).string();
        if (wasDir) {
          EXPECT_EQ(ReadBytes(kept + "/inside.txt"), "keep me");
        } else {
          EXPECT_TRUE(ReadBytes(kept) == before) << "the kept file differs";
        }
        EXPECT_TRUE(s->persistent());
        // A damaged store of ours gives back what it can (its own tests); nothing else does.
        if (std::string(c.wordInLine) != "damaged") {
          EXPECT_TRUE(s->Entries().empty());
        }
        break;
      }
      case Expect::LeftAlone:
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].level, eng::log::Level::Error);
        EXPECT_NE(problems[0].text.find(c.wordInLine), std::string::npos) << problems[0].text;
        EXPECT_TRUE(aside.empty());
        EXPECT_FALSE(s->persistent());
        break;
    }

    // The game can use whatever it got.
    s->SetInt("GAME_LEVEL", 4);
    EXPECT_EQ(s->GetInt("GAME_LEVEL"), 4);
    EXPECT_EQ(s->CheckIntegrity(), "ok");
    // Closes the store before the file is looked at again. A reopen with s still alive would find
    // the file in use and get an in-memory store, where GAME_LEVEL is not 4.
    s.reset();
    if (c.expect == Expect::LeftAlone) {
      EXPECT_TRUE(ReadBytes(path) == before) << "the file was changed";
    } else {
      EXPECT_EQ(Store::Open(path)->GetInt("GAME_LEVEL"), 4);
    }
  }
}

// A log file left next to a bad store belongs to it: it goes aside with it rather than being
// replayed into the fresh store.
TEST_F(StoreTest, CompanionFilesGoAsideWithTheBadFile) {
  const std::string path = File();
  WriteBytes(path, RandomBytes(4096, 11));
  const std::string wal = RandomBytes(9000, 12);
  WriteBytes(path + "-wal", wal);
  auto s = Store::Open(path);
  EXPECT_TRUE(s->persistent());
  auto aside = FilesStartingWith("settings.db.corrupt-");
  // The next check takes aside[1] for the log, so it depends on the plain name being listed before
  // the -wal one. The different sizes, 4096 and 9000 bytes, and seeds make a mix-up show.
  ASSERT_EQ(aside.size(), 2u);  // the file and its -wal
  EXPECT_EQ(ReadBytes((dir_ / aside[1]).string()), wal);
  EXPECT_EQ(Problems().size(), 1u);
}

TEST_F(StoreTest, TwoBadStartsKeepBothBadFiles) {
  const std::string path = File();
  WriteBytes(path, "first");
  Store::Open(path).reset();
  // Clears away the fresh store made by the first start. A log left behind would go aside with the
  // second bad file and spoil the count of two.
  fs::remove(path);
  fs::remove(path + "-wal");
  WriteBytes(path, "second");
  Store::Open(path).reset();
  auto aside = FilesStartingWith("settings.db.corrupt-");
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents;
  for (auto& a : aside) contents.push_back(ReadBytes((dir_ / a).string()));
  // The names need not list in the order the files were made, so the contents are sorted before
  // comparing.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

// Paths where no file can be made: the session runs in memory, one error line, nothing moved.
TEST_F(StoreTest, UnwritableLocationsFallBackToMemory) {
  struct Case {
    const char* name;
    // Builds the awkward location and returns the path to open, which need not exist.
    std::function<std::string(StoreTest&)> path;
    bool needsPermissions;  // root ignores file modes
  };
  const Case cases[] = {
      {"a file where the directory should be",
       [](StoreTest& t) {
         WriteBytes(t.File("plain"), "x");
         return t.File("plain") + "/settings.db";
       },
       false},
      {"a directory that takes no files",
       [](StoreTest&) { return std::string("/proc/br-store-test/settings.db"); }, false},
      {"a read-only directory",
       [](StoreTest& t) {
         fs::create_directory(t.dir_ / "ro");
         // Read and execute let the directory be listed and entered, but without write permission
         // no file can be created in it.
         fs::permissions(t.dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
         return (t.dir_ / "ro" / "settings.db").string();
       },
       true},
      {"a read-only store file",
       [](StoreTest& t) {
         std::string p = t.File("ro.db");
         Store::Open(p)->SetInt("GAME_LEVEL", 3);
         fs::permissions(p, fs::perms::owner_read);
         return p;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For root the modes would not stop the open, the store would be persistent and the
    // expectations below would fail.
    if (c.needsPermissions && geteuid() == 0) continue;
    std::string path = c.path(*this);
    // Stays empty where the path holds no file, which also turns off the comparison after the
    // open. The read-only store file is the case that has bytes to compare.
    const std::string before = fs::exists(path) ? ReadBytes(path) : "";
    lines_.clear();
    auto s = Store::Open(path);
    EXPECT_FALSE(s->persistent());
    auto problems = Problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].level, eng::log::Level::Error);
    EXPECT_NE(problems[0].text.find("will not be kept"), std::string::npos) << problems[0].text;
    s->SetInt("GAME_LEVEL", 9);
    EXPECT_EQ(s->GetInt("GAME_LEVEL"), 9);
    if (!before.empty()) {
      EXPECT_TRUE(ReadBytes(path) == before) << "the file was changed";
    }
    EXPECT_TRUE(FilesStartingWith("settings.db.corrupt-").empty());
    EXPECT_TRUE(FilesStartingWith("ro.db.corrupt-").empty());
  }
}

// Another process holds the file: a second copy of the game, or a tool inside a transaction.
// The other process's data must survive; this session runs in memory.
TEST_F(StoreTest, AStoreInUseByAnotherProcessIsLeftAlone) {
  struct Case {
    const char* name;
    // Runs in the child. It takes hold of the file, writes one byte to ready, then blocks on
    // release until the parent has finished its own open. Returning lets go of the file.
    void (*holdInChild)(const std::string& path, int ready, int release);
  };
  const Case cases[] = {
      {"another copy of the game",
       [](const std::string& path, int ready, int release) {
         auto s = Store::Open(path);
         s->SetInt("owner", s->persistent() ? 1 : -1);
         char b = 1;
         if (write(ready, &b, 1) != 1) _exit(3);
         // A result of 0 means the parent's end is closed; the child then carries on and ends
         // instead of waiting for good.
         if (read(release, &b, 1) < 0) _exit(3);
         s->SetInt("after", 2);  // still its file after the other open
       }},
      {"a tool holding a write transaction",
       [](const std::string& path, int ready, int release) {
         sqlite3* db = nullptr;
         if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(3);
         // BEGIN EXCLUSIVE takes the lock at once rather than at the first write, so the file is
         // already held when the ready byte goes out.
         if (sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                          nullptr) != SQLITE_OK)
           _exit(3);
         char b = 1;
         if (write(ready, &b, 1) != 1) _exit(3);
         if (read(release, &b, 1) < 0) _exit(3);
         sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File();
    fs::remove(path);
    { Store::Open(path)->SetInt("GAME_LEVEL", 5); }
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    // No store is open at this point: the block above closed the one that set GAME_LEVEL to 5. An
    // SQLite connection must not be carried across a fork, and the child needs the file free to
    // take it.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      eng::log::SetSink([](eng::log::Level, std::string_view) {});
      close(ready[0]);
      // Without this the child's own copy of the write end would keep the pipe open, and its read
      // on release could not see the parent go away.
      close(release[1]);
      c.holdInChild(path, ready[1], release[0]);
      // _exit skips the exit handlers and stream flushing inherited from the parent, and keeps the
      // child from running on into the rest of the test.
      _exit(0);
    }
    // With the parent's copy closed, a child that dies early makes the read below return 0 and the
    // ASSERT fail, rather than block.
    close(ready[1]);
    close(release[0]);
    char b = 0;
    ASSERT_EQ(read(ready[0], &b, 1), 1);

    lines_.clear();
    auto s = Store::Open(path);
    EXPECT_FALSE(s->persistent());
    EXPECT_EQ(s->GetInt("GAME_LEVEL"), 0);  // a blank session, not a guess
    auto problems = Problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text.find("in use by another process"), std::string::npos)
        << problems[0].text;
    // Goes to memory: the reopen at the end must still read 5, not 99.
    s->SetInt("GAME_LEVEL", 99);
    s.reset();

    // Sent after s is closed, so the other process held the file for the whole of this session.
    // The byte's value does not matter.
    ASSERT_EQ(write(release[1], &b, 1), 1);
    int status = 0;
    // The child must be gone, and its hold on the file with it, before the reopen below can expect
    // a persistent store.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(ready[0]);
    close(release[1]);

    EXPECT_TRUE(FilesStartingWith("settings.db.corrupt-").empty());
    auto again = Store::Open(path);
    EXPECT_TRUE(again->persistent());
    EXPECT_EQ(again->GetInt("GAME_LEVEL"), 5);
    if (std::string(c.name) == "another copy of the game") {
      EXPECT_EQ(again->GetInt("owner"), 1);
      EXPECT_EQ(again->GetInt("after"), 2);
    }
    EXPECT_EQ(again->CheckIntegrity(), "ok");
  }
}

// A case of its own beside the fork test, because POSIX file locks belong to a process and do not
// by themselves stop a second open from within it.
TEST_F(StoreTest, ASecondOpenInTheSameProcessFindsTheFileInUse) {
  auto first = Store::Open(File());
  first->SetInt("GAME_LEVEL", 2);
  auto second = Store::Open(File());
  EXPECT_FALSE(second->persistent());
  EXPECT_EQ(Problems().size(), 1u);
  first->SetInt("GAME_LEVEL", 3);  // the first one keeps its file
  // Both stores are closed before the last open, which has to get the file itself to read back 3.
  first.reset();
  second.reset();
  EXPECT_EQ(Store::Open(File())->GetInt("GAME_LEVEL"), 3);
}

}  // namespace
}  // namespace storetest

namespace storetest {
namespace {

// Something that is not a plain file where the store or its log belongs: moved aside with one
// line, and the next start is quiet, with saving working.
TEST_F(StoreTest, OddFilesInPlaceOfTheStoreOrItsLogAreMovedAside) {
  struct Case {
    const char* name;
    const char* suffix;  // which path is odd: the store's ("") or a log's
    std::function<void(const std::string& at)> make;
    const char* word;  // part of the line
  };
  // A link to nothing looks absent to checks that follow links, although the name is taken, and
  // /dev/zero has no end, so reading it whole would not finish.
  const Case cases[] = {
      {"a directory as the log", "-wal", [](auto& at) { fs::create_directory(at); }, "directory"},
      {"the log a link to /dev/zero", "-wal", [](auto& at) { fs::create_symlink("/dev/zero", at); },
       "device"},
      {"the log a link to nothing", "-wal", [](auto& at) { fs::create_symlink(at + ".gone", at); },
       "missing"},
      {"a directory as the journal", "-journal", [](auto& at) { fs::create_directory(at); },
       "directory"},
      {"the store a link to nothing", "", [](auto& at) { fs::create_symlink(at + ".gone", at); },
       "missing"},
      {"the store a link that loops", "", [](auto& at) { fs::create_symlink(at, at); }, "loops"},
      {"the store a link to /dev/zero", "", [](auto& at) { fs::create_symlink("/dev/zero", at); },
       "device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const std::string path = File();
    const bool storeItself = *c.suffix == '\0';
    // Where a log is the odd one, a real store comes first, and its 7 must survive the move. It is
    // closed again before make runs, which needs the log's name to be free.
    if (!storeItself) Store::Open(path)->SetInt("GAME_LEVEL", 7);
    c.make(path + c.suffix);
    lines_.clear();
    {
      auto s = Store::Open(path);
      ASSERT_TRUE(s->persistent());
      EXPECT_EQ(s->notSavedReason(), "");
      auto problems = Problems();
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].text.find(c.word), std::string::npos) << problems[0].text;
      EXPECT_NE(problems[0].text.find("moved"), std::string::npos) << problems[0].text;
      // The store's own path being odd leaves nothing to read, so the level is 0; with an odd log
      // beside a good store it is still 7.
      EXPECT_EQ(s->GetInt("GAME_LEVEL"), storeItself ? 0 : 7);
      EXPECT_TRUE(s->SetInt("TOTAL_DIAMOND", 900));
    }
    EXPECT_FALSE(FilesStartingWith("settings.db.corrupt-").empty()) << "kept aside";
    lines_.clear();
    // The block above closed the first store, so this stands for the next start: no line, and the
    // 900 saved after the move is there.
    auto s = Store::Open(path);
    EXPECT_TRUE(Problems().empty());
    EXPECT_EQ(s->GetInt("TOTAL_DIAMOND"), 900);
  }
}

}  // namespace
}  // namespace storetest
