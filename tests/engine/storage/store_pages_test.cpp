// Salvage past what SQLite can open: a damaged header, schema text or page-size field keeps every
// key whose page is whole, and the salvage line's counts are the real losses.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "tests/engine/storage/store_fixture.h"

namespace storetest {
namespace {

using eng::Store;
using Rows = std::map<std::string, Store::Value>;

// A store as the game leaves it: the first-run keys, some progress, a name.
Rows PlayerRows() {
  Rows r;
  for (const char* tab : {"BALL", "BAT", "SKIN"}) {
    for (int n = 1; n <= 10; ++n) {
      r[std::string(tab) + "_" + std::to_string(n) + "_BUY"] = std::int32_t{n <= 2 ? 1 : 0};
    }
    r[std::string("PLAYER_SELECTED_") + tab] = std::int32_t{2};
    r[std::string(tab) + "_BUY_SLOT"] = std::int32_t{1};
  }
  for (const char* up : {"POWER", "SPEED", "BOUNCE", "BALLOON", "COINCOUNT"}) {
    r[std::string("UPG_") + up + "_LVL"] = std::int32_t{3};
    r[std::string("UPG_") + up] = 104.5f;
    r[std::string("UPG_") + up + "_MIN"] = 100.0f;
    r[std::string("UPG_") + up + "_MAX"] = 300.0f;
  }
  r["GAME_LEVEL"] = std::int32_t{7};
  r["DISPLAY_LVL_NUMBER"] = std::int32_t{7};
  r["TOTAL_DIAMOND"] = std::int32_t{4321};
  r["NEXT_TARGET_DISTANCE"] = std::int32_t{2000};
  r["FirstTime_SHOP_DEFAULT_Value_NEW"] = std::int32_t{100};
  r["Player_NAME"] = std::string("Ann");
  return r;
}

// Enough rows for a tree of several levels.
Rows BigRows() {
  Rows r = PlayerRows();
  for (int i = 0; i < 300; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "f_%03d", i);
    r[key] = std::string(200, 'v');
  }
  return r;
}

void Write(const std::string& path, const Rows& rows) {
  auto s = Store::Open(path);
  std::vector<Store::Change> all;
  for (const auto& [k, v] : rows) all.push_back({k, v});
  ASSERT_TRUE(s->SetAll(all));
}

// The same rows, left in the write-ahead log only (a process that ended without closing): the
// file and its log as they are while the store is open.
void WriteIntoLog(const std::string& path, const Rows& rows) {
  std::string file, log;
  {
    auto s = Store::Open(path);
    std::vector<Store::Change> all;
    for (const auto& [k, v] : rows) all.push_back({k, v});
    ASSERT_TRUE(s->SetAll(all));
    file = ReadBytes(path);
    log = ReadBytes(path + "-wal");
  }
  WriteBytes(path, file);
  WriteBytes(path + "-wal", log);
}

// Byte offset of text in the file (which must hold it once).
size_t Find(const std::string& path, const std::string& text) {
  const std::string bytes = ReadBytes(path);
  const size_t at = bytes.find(text);
  EXPECT_NE(at, std::string::npos) << text;
  return at;
}

void Poke(const std::string& path, size_t at, const std::string& bytes) {
  std::string all = ReadBytes(path);
  ASSERT_LE(at + bytes.size(), all.size());
  all.replace(at, bytes.size(), bytes);
  WriteBytes(path, all);
}

void FlipAt(const std::string& path, size_t at) {
  std::string all = ReadBytes(path);
  ASSERT_LT(at, all.size());
  all[at] = static_cast<char>(all[at] ^ 0x01);  // not a case change: SQL ignores those
  WriteBytes(path, all);
}

void PageSizeField(const std::string& path, unsigned value) {
  Poke(path, 16, std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xff)});
}

struct Case {
  const char* name;
  Rows (*rows)();
  bool inLog;  // the rows live in the write-ahead log, not yet in the file
  std::function<void(const std::string& path)> damage;
  bool everyKey;  // every key is kept (the table's pages are whole)
};

const Case kCases[] = {
    // The header's magic string, one byte at a time.
    {"magic byte 0", PlayerRows, false, [](auto& p) { FlipAt(p, 0); }, true},
    {"magic byte 7", PlayerRows, false, [](auto& p) { FlipAt(p, 7); }, true},
    {"magic byte 15", PlayerRows, false, [](auto& p) { Poke(p, 15, "x"); }, true},
    {"magic byte 3, rows in the log", PlayerRows, true, [](auto& p) { FlipAt(p, 3); }, true},
    {"magic byte 3, many pages", BigRows, false, [](auto& p) { FlipAt(p, 3); }, true},
    // The schema text SQLite parses at open.
    {"schema: CREATE", PlayerRows, false, [](auto& p) { FlipAt(p, Find(p, "CREATE TABLE prefs")); },
     true},
    {"schema: table name", PlayerRows, false,
     [](auto& p) { FlipAt(p, Find(p, "CREATE TABLE prefs") + 13); }, true},
    {"schema: PRIMARY", PlayerRows, false, [](auto& p) { Poke(p, Find(p, "PRIMARY KEY"), "("); },
     true},
    {"schema: WITHOUT ROWID", PlayerRows, false,
     [](auto& p) { FlipAt(p, Find(p, "WITHOUT ROWID") + 2); }, true},
    {"schema: kind column", PlayerRows, false,
     [](auto& p) { Poke(p, Find(p, "kind INTEGER") + 4, "\""); }, true},
    {"schema, many pages", BigRows, false, [](auto& p) { Poke(p, Find(p, "key TEXT") + 3, ","); },
     true},
    // The page-size field.
    {"page size 1024", PlayerRows, false, [](auto& p) { PageSizeField(p, 1024); }, true},
    {"page size 8192", PlayerRows, false, [](auto& p) { PageSizeField(p, 8192); }, true},
    {"page size 1 (65536)", PlayerRows, false, [](auto& p) { PageSizeField(p, 1); }, true},
    {"page size 3000", PlayerRows, false, [](auto& p) { PageSizeField(p, 3000); }, true},
    {"page size 0", PlayerRows, false, [](auto& p) { PageSizeField(p, 0); }, true},
    {"page size 1024, many pages", BigRows, false, [](auto& p) { PageSizeField(p, 1024); }, true},
    {"page size 3000, rows in the log", PlayerRows, true, [](auto& p) { PageSizeField(p, 3000); },
     true},
    // Rows themselves damaged: what is lost is counted, key or no key.
    {"the last 200 bytes of the table's page zeroed", PlayerRows, false,
     [](auto& p) { Poke(p, 2 * 4096 - 200, std::string(200, '\0')); }, false},
    {"a stretch inside the table's page zeroed", PlayerRows, false,
     [](auto& p) { Poke(p, 4096 + 3000, std::string(300, '\0')); }, false},
    {"a stretch of the table's page zeroed, header damaged too", PlayerRows, false,
     [](auto& p) {
       Poke(p, 2 * 4096 - 120, std::string(120, '\0'));
       FlipAt(p, 1);
     },
     false},
    {"the file cut inside the table's page", PlayerRows, false,
     [](auto& p) { fs::resize_file(p, 4096 + 3500); }, false},
    {"a leaf's end zeroed, many pages", BigRows, false,
     [](auto& p) {
       const size_t at = Find(p, "f_150");
       Poke(p, (at / 4096 + 1) * 4096 - 400, std::string(400, '\0'));
     },
     false},
};

// The number right after `word` in line ("saved N", "lost M").
bool NumberAfter(const std::string& line, const std::string& word, size_t* out) {
  const size_t at = line.find(word);
  if (at == std::string::npos) return false;
  const char* p = line.c_str() + at + word.size();
  char* end = nullptr;
  *out = std::strtoul(p, &end, 10);
  return end != p;
}

bool Counts(const std::string& line, size_t* saved, size_t* lost) {
  return NumberAfter(line, "saved ", saved) && NumberAfter(line, "store, lost ", lost);
}

TEST_F(StoreTest, DamageOutsideTheRowsKeepsEveryKeyAndTheCountsAreTheRealLosses) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const std::string path = File();
    const Rows rows = c.rows();
    if (c.inLog) {
      Write(path, {{"GAME_LEVEL", std::int32_t{1}}});
      WriteIntoLog(path, rows);
      ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    } else {
      Write(path, rows);
    }
    c.damage(path);
    lines_.clear();

    auto s = Store::Open(path);
    ASSERT_TRUE(s->persistent());
    auto problems = Problems();
    ASSERT_EQ(problems.size(), 1u);
    const std::string& line = problems[0].text;
    EXPECT_NE(line.find("damaged"), std::string::npos) << line;

    // Nothing made up: every key kept reads as written.
    size_t kept = 0;
    for (const auto& [key, value] : s->Entries()) {
      auto it = rows.find(key);
      ASSERT_NE(it, rows.end()) << "made up: " << key;
      EXPECT_EQ(value, it->second) << key;
      kept += value == it->second;
    }
    const size_t lost = rows.size() - kept;
    size_t saidSaved = 0, saidLost = 0;
    ASSERT_TRUE(Counts(line, &saidSaved, &saidLost)) << line;
    EXPECT_EQ(saidSaved, kept) << line;
    EXPECT_EQ(saidLost, lost) << line;
    EXPECT_EQ(line.find("broken pages"), std::string::npos) << line;
    if (c.everyKey) {
      EXPECT_EQ(lost, 0u);
      EXPECT_FALSE(s->lostProgress());
    } else {
      EXPECT_GT(lost, 0u) << "the damage should have cost rows";
      EXPECT_TRUE(s->lostProgress()) << "the player is told";
    }
    EXPECT_EQ(s->CheckIntegrity(), "ok");
  }
}

// Files that are not ours, damaged or not, are not read as ours.
TEST_F(StoreTest, AForeignFileWithADamagedHeaderIsNotSalvaged) {
  const std::string path = File();
  {
    auto s = Store::Open(path);
    s->SetInt("GAME_LEVEL", 3);
  }
  // Neither the mark nor the schema text: another program's file.
  std::string bytes = ReadBytes(path);
  bytes.replace(68, 4, std::string(4, '\0'));
  const size_t at = bytes.find("CREATE TABLE prefs");
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 18, "CREATE TABLE other");
  const size_t kind = bytes.find("kind INTEGER NOT NULL");
  ASSERT_NE(kind, std::string::npos);
  bytes.replace(kind, 4, "kunz");
  bytes[0] = 'x';
  WriteBytes(path, bytes);
  lines_.clear();
  auto s = Store::Open(path);
  EXPECT_TRUE(s->Entries().empty());
  ASSERT_EQ(Problems().size(), 1u);
  EXPECT_NE(Problems()[0].text.find("not a database"), std::string::npos) << Problems()[0].text;
  EXPECT_FALSE(s->lostProgress());
}

}  // namespace
}  // namespace storetest
