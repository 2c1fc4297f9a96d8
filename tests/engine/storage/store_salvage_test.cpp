// Damaged stores give back every key that can still be read; log files that are not the store's
// are kept aside unread; a store that cannot be written is played on a copy.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "tests/engine/storage/store_fixture.h"

namespace storetest {
namespace {

using eng::Store;

void Sql(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
}

void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  Sql(db, sql);
  sqlite3_close(db);
}

// A store as a player has it, plus filler rows so that the table spans many pages.
void MakePlayerStore(const std::string& path, int filler = 300) {
  auto s = Store::Open(path);
  s->SetInt("GAME_LEVEL", 7);
  s->SetInt("TOTAL_DIAMOND", 4321);
  s->SetString("Player_NAME", "Ann");
  for (int i = 0; i < filler; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "f_%03d", i);
    s->SetString(key, std::string(200, 'v'));
  }
}

// Replaces the only occurrence of from in the file by to (same length).
void Patch(const std::string& path, const std::string& from, const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  std::string bytes = ReadBytes(path);
  size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  ASSERT_EQ(bytes.find(from, at + 1), std::string::npos) << from << " is not unique";
  bytes.replace(at, from.size(), to);
  WriteBytes(path, bytes);
}

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

struct DamageCase {
  const char* name;
  std::function<void(const std::string& path)> damage;
  std::map<std::string, Store::Value> mustKeep;  // keys the salvage keeps, with their values
  const char* lost;                              // what the line says was lost
};

const std::map<std::string, Store::Value> kProgress{
    {"GAME_LEVEL", std::int32_t{7}},
    {"TOTAL_DIAMOND", std::int32_t{4321}},
    {"Player_NAME", std::string("Ann")},
};

const DamageCase kDamage[] = {
    // One changed byte: a key out of order. The quick check passes it; the full one does not.
    // Its row is lost (f_150 is gone; "f_950" is not a key the player had).
    {"a key changed to one that sorts elsewhere",
     [](const std::string& p) {
       MakePlayerStore(p);
       Patch(p, "f_150", "f_950");
     },
     kProgress, "lost 1 key;"},
    // Writes made to that file by something that does not check it land as a second row.
    {"a key written twice through a broken order",
     [](const std::string& p) {
       MakePlayerStore(p);
       Patch(p, "f_150", "f_950");
       Sql(p,
           "INSERT INTO prefs(key, kind, value) VALUES('f_950', 0, 160) "
           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
     },
     {{"f_950", std::int32_t{160}}, {"GAME_LEVEL", std::int32_t{7}}},
     "lost 1 key;"},
    // A long value under a key the game never reads, its overflow page broken.
    {"a broken overflow page",
     [](const std::string& p) {
       {
         auto s = Store::Open(p);
         s->SetInt("GAME_LEVEL", 7);
         s->SetInt("TOTAL_DIAMOND", 4321);
         s->SetString("Player_NAME", "Ann");
         s->SetString("zz_sdk_blob", std::string(20000, 'Q'));
       }
       std::string bytes = ReadBytes(p);
       const size_t page = 4096;
       bool broke = false;
       for (size_t at = page; at + page <= bytes.size(); at += page) {
         if (Count(bytes.substr(at, page), "QQQQ") > 900) {
           // The next-page number of an overflow page, pointing far outside the file.
           bytes[at] = '\x7f';
           bytes[at + 1] = '\x7f';
           broke = true;
           break;
         }
       }
       ASSERT_TRUE(broke);
       WriteBytes(p, bytes);
     },
     kProgress, "lost 1 key;"},
    {"the file cut in half",
     [](const std::string& p) {
       MakePlayerStore(p);
       fs::resize_file(p, fs::file_size(p) / 2);
     },
     {},
     "on broken pages"},
};

TEST_F(StoreTest, ADamagedStoreKeepsEveryKeyThatCanStillBeRead) {
  for (const DamageCase& c : kDamage) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const std::string path = File();
    c.damage(path);
    const std::string damaged = ReadBytes(path);
    lines_.clear();

    auto s = Store::Open(path);
    ASSERT_TRUE(s->persistent());
    auto problems = Problems();
    ASSERT_EQ(problems.size(), 1u);
    const std::string& line = problems[0].text;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find("damaged"), std::string::npos) << line;
    EXPECT_NE(line.find("saved " + std::to_string(s->Entries().size()) + " key"), std::string::npos)
        << line;
    EXPECT_NE(line.find(c.lost), std::string::npos) << line;
    for (const auto& [key, value] : c.mustKeep) {
      SCOPED_TRACE(key);
      ASSERT_TRUE(s->HasKey(key));
      EXPECT_TRUE(s->Entries().end() !=
                  std::find(s->Entries().begin(), s->Entries().end(), std::pair{key, value}));
    }
    // Nothing is made up: a saved filler row reads as it was written.
    for (const auto& [key, value] : s->Entries()) {
      if (key.rfind("f_", 0) == 0 && key != "f_950") {
        EXPECT_EQ(std::get<std::string>(value), std::string(200, 'v')) << key;
      }
    }
    auto aside = FilesStartingWith("settings.db.corrupt-");
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(ReadBytes((dir_ / aside[0]).string()) == damaged) << "the kept file differs";
    EXPECT_EQ(s->CheckIntegrity(), "ok");

    // The fresh store takes writes and keeps them, and the next start is quiet.
    s->SetInt("TOTAL_DIAMOND", 4481);
    s.reset();
    lines_.clear();
    auto again = Store::Open(path);
    EXPECT_TRUE(Problems().empty());
    EXPECT_EQ(again->GetInt("TOTAL_DIAMOND"), 4481);
  }
}

// The write-ahead log of another database, left beside ours (a copied folder, a restored
// backup): it must not be replayed over our pages.
TEST_F(StoreTest, ALogFileOfAnotherDatabaseIsMovedAsideUnread) {
  struct Case {
    const char* name;
    std::function<std::string(StoreTest&)> makeLog;  // bytes of the foreign log
    const char* suffix;
  };
  // A live write-ahead log of a database that is still open, copied as it stands.
  auto liveWal = [](StoreTest& t, const std::string& sql) {
    const std::string other = t.File("other.db");
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    Sql(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
    Sql(db, sql);
    std::string wal = ReadBytes(other + "-wal");
    sqlite3_close(db);
    return wal;
  };
  const Case cases[] = {
      {"another program's log",
       [&](StoreTest& t) {
         return liveWal(t,
                        "CREATE TABLE scores(player TEXT, points INTEGER);"
                        "INSERT INTO scores VALUES('bob', 99);");
       },
       "-wal"},
      {"another program's log with pages of another size",
       [&](StoreTest& t) {
         return liveWal(t,
                        "PRAGMA page_size=1024; VACUUM; CREATE TABLE t(x); INSERT INTO t "
                        "VALUES(1);");
       },
       "-wal"},
      {"a rollback journal", [](StoreTest&) { return std::string(600, '\x5a'); }, "-journal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const std::string path = File();
    MakePlayerStore(path, 20);
    const std::string log = c.makeLog(*this);
    ASSERT_FALSE(log.empty());
    WriteBytes(path + c.suffix, log);
    lines_.clear();

    auto s = Store::Open(path);
    ASSERT_TRUE(s->persistent());
    EXPECT_EQ(s->GetInt("GAME_LEVEL"), 7);
    EXPECT_EQ(s->GetInt("TOTAL_DIAMOND"), 4321);
    EXPECT_EQ(s->Entries().size(), 23u);
    auto problems = Problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text.find("moved aside unread"), std::string::npos) << problems[0].text;
    EXPECT_EQ(problems[0].text.find('\n'), std::string::npos) << problems[0].text;
    // The log is kept, as it was; the store itself stays in place.
    std::vector<std::string> kept;
    for (auto& n : FilesStartingWith("settings.db.corrupt-")) {
      if (ReadBytes((dir_ / n).string()) == log) kept.push_back(n);
    }
    EXPECT_EQ(kept.size(), 1u);
    s->SetInt("TOTAL_DIAMOND", 4481);
    s.reset();
    EXPECT_EQ(Store::Open(path)->GetInt("TOTAL_DIAMOND"), 4481);
  }
}

// Our own log, holding writes that a kill left unfolded, is replayed as ever.
TEST_F(StoreTest, TheStoresOwnLogIsReplayed) {
  const std::string path = File();
  MakePlayerStore(path, 5);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    eng::log::SetSink([](eng::log::Level, std::string_view) {});
    auto s = Store::Open(path);
    s->SetInt("TOTAL_DIAMOND", 4481);
    _exit(0);  // no close: the write lives in the log only
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_GT(fs::file_size(path + "-wal"), 0u);
  lines_.clear();
  auto s = Store::Open(path);
  EXPECT_EQ(s->GetInt("TOTAL_DIAMOND"), 4481);
  EXPECT_TRUE(Problems().empty());
  EXPECT_TRUE(FilesStartingWith("settings.db.corrupt-").empty());
}

// A kill in the middle of a salvage: a complete rebuilt store is put in place at the next start;
// an incomplete one is dropped and the salvage runs again from the damaged file.
TEST_F(StoreTest, ASalvageCutShortByAKillIsFinishedOrRedone) {
  for (bool complete : {true, false}) {
    SCOPED_TRACE(complete ? "rebuilt store complete" : "rebuilt store unfinished");
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const std::string path = File();
    MakePlayerStore(path, 40);
    Patch(path, "f_015", "f_915");
    if (complete) {
      {
        auto rebuilt = Store::Open(File("rebuilt.db"));
        rebuilt->SetInt("GAME_LEVEL", 7);
        rebuilt->SetInt("TOTAL_DIAMOND", 4321);
      }
      fs::rename(File("rebuilt.db"), path + ".salvage");
    } else {
      WriteBytes(path + ".salvage", std::string("SQLite format 3\0", 16) + std::string(4080, 0));
    }
    lines_.clear();
    auto s = Store::Open(path);
    EXPECT_EQ(s->GetInt("GAME_LEVEL"), 7);
    EXPECT_EQ(s->GetInt("TOTAL_DIAMOND"), 4321);
    EXPECT_EQ(s->HasKey("f_016"), !complete);  // the redone salvage copies the filler too
    EXPECT_FALSE(fs::exists(path + ".salvage"));
    EXPECT_EQ(FilesStartingWith("settings.db.corrupt-").size(), 1u);
    EXPECT_EQ(s->CheckIntegrity(), "ok");
  }
}

TEST_F(StoreTest, ReadCopyReadsEveryKeyAndChangesNothing) {
  const std::string path = File();
  MakePlayerStore(path, 10);
  const std::string before = ReadBytes(path);
  int unreadable = -1;
  auto copy = Store::ReadCopy(path, &unreadable);
  EXPECT_FALSE(copy->persistent());
  EXPECT_EQ(unreadable, 0);
  EXPECT_EQ(copy->GetInt("TOTAL_DIAMOND"), 4321);
  EXPECT_EQ(copy->Entries().size(), 13u);
  copy->SetInt("TOTAL_DIAMOND", 1);
  copy.reset();
  EXPECT_TRUE(ReadBytes(path) == before);
  EXPECT_FALSE(fs::exists(path + "-wal"));
  // Not a store of ours: an empty copy.
  WriteBytes(File("junk.db"), "junk");
  EXPECT_TRUE(Store::ReadCopy(File("junk.db"))->Entries().empty());
}

// What a session sees of a store it may read but not write. Run as an unprivileged user (a
// child process drops root first), since root writes through file modes.
TEST_F(StoreTest, AStoreThatCannotBeWrittenIsPlayedOnACopy) {
  struct Case {
    const char* name;
    std::function<std::string(StoreTest&)> make;  // the store path, readable, not writable
    const char* why;                              // what the line names
  };
  const Case cases[] = {
      {"a read-only file",
       [](StoreTest& t) {
         std::string p = t.File("ro.db");
         MakePlayerStore(p, 3);
         chmod(p.c_str(), 0444);
         return p;
       },
       "the file is read-only"},
      {"a read-only directory",
       [](StoreTest& t) {
         fs::create_directory(t.dir_ / "ro");
         std::string p = (t.dir_ / "ro" / "settings.db").string();
         MakePlayerStore(p, 3);
         chmod(p.c_str(), 0666);
         chmod((t.dir_ / "ro").c_str(), 0555);
         return p;
       },
       "its folder is read-only"},
  };
  chmod(dir_.c_str(), 0755);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make(*this);
    const std::string before = ReadBytes(path);
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipeFd[0]);
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
      std::string lines;
      eng::log::SetSink([&](eng::log::Level l, std::string_view m) {
        if (l == eng::log::Level::Warning || l == eng::log::Level::Error)
          lines += std::string(m) + "\n";
      });
      auto s = Store::Open(path);
      std::string report =
          std::to_string(s->persistent()) + " " + std::to_string(s->GetInt("GAME_LEVEL")) + " " +
          std::to_string(s->GetInt("TOTAL_DIAMOND")) + " [" + s->notSavedReason() + "]\n" + lines;
      s->SetInt("TOTAL_DIAMOND", 1);  // the session plays on; the file is not touched
      if (s->GetInt("TOTAL_DIAMOND") != 1) report += "set lost\n";
      if (write(pipeFd[1], report.data(), report.size()) < 0) _exit(4);
      _exit(0);
    }
    close(pipeFd[1]);
    std::string report;
    char buf[512];
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
    EXPECT_EQ(report.substr(0, report.find(" [")), "0 7 4321") << report;
    EXPECT_NE(report.find("[the store file cannot be written]"), std::string::npos) << report;
    EXPECT_EQ(Count(report, "\n"), 2u) << report;  // the summary and one log line
    EXPECT_NE(report.find("playing on a copy of its 6 keys"), std::string::npos) << report;
    EXPECT_NE(report.find(c.why), std::string::npos) << report;
    EXPECT_EQ(report.find("set lost"), std::string::npos);
    EXPECT_TRUE(ReadBytes(path) == before) << "the file was changed";
  }
}

}  // namespace
}  // namespace storetest
