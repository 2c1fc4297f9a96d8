// Values, kinds and persistence of the settings store.
#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "tests/engine/storage/store_fixture.h"

namespace storetest {
namespace {

using eng::Store;

// Floats are compared by their bytes, since == would hide a lost sign: -0.0f == 0.0f is true,
// while the bits are 0x80000000 and 0. The memcpy reads them without breaking the aliasing rules.
std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// One value of each shape worth keeping, under keys that are awkward in their own way.
struct Entry {
  std::string key;
  // The alternative held here picks both the setter and the getter used for the entry.
  Store::Value value;
};

// Keys must stay distinct, because the reopen test compares the number of stored entries with the
// length of this list. The string with a NUL inside is given its length of 3, as it would
// otherwise end after the "a".
std::vector<Entry> AwkwardEntries() {
  return {
      {"GAME_LEVEL", std::int32_t{7}},
      {"int_max", std::numeric_limits<std::int32_t>::max()},
      {"int_min", std::numeric_limits<std::int32_t>::min()},
      {"int_neg", std::int32_t{-1}},
      {"int_zero_written", std::int32_t{0}},
      {"UPG_BALLOON_POWER", 2.1f},
      {"float_third", 1.0f / 3.0f},
      {"float_max", FLT_MAX},
      {"float_lowest", -FLT_MAX},
      {"float_denormal", std::numeric_limits<float>::denorm_min()},
      {"float_neg_zero", -0.0f},
      {"float_whole", 100.0f},
      {"Player_NAME", std::string("Zoë 🎈 名前")},
      {"str_empty", std::string()},
      {"str_nul", std::string("a\0b", 3)},
      {"str_quote", std::string("it's \"quoted\"; DROP TABLE prefs; --")},
      {"str_long", std::string(100000, 'x')},
      {"", std::int32_t{42}},
      {"ключ ✓", std::string("значение")},
      {"key with spaces", 0.5f},
  };
}

// A variant holds one alternative at a time, so one of the three get_if calls gives a pointer and
// one setter runs. The setter's result is not looked at; a refused value shows up in ExpectEntry.
void SetEntry(Store& s, const Entry& e) {
  if (auto* i = std::get_if<std::int32_t>(&e.value)) s.SetInt(e.key, *i);
  if (auto* f = std::get_if<float>(&e.value)) s.SetFloat(e.key, *f);
  if (auto* t = std::get_if<std::string>(&e.value)) s.SetString(e.key, *t);
}

// The fallbacks 99, 99.0f and "def" equal no value in AwkwardEntries, so a key stored under the
// wrong kind cannot pass by accident. A failed ASSERT leaves this helper only; the caller's loop
// goes on to its next entry.
void ExpectEntry(Store& s, const Entry& e) {
  SCOPED_TRACE("key \"" + e.key + "\"");
  ASSERT_TRUE(s.HasKey(e.key));
  if (auto* i = std::get_if<std::int32_t>(&e.value)) {
    EXPECT_EQ(s.GetInt(e.key, 99), *i);
  } else if (auto* f = std::get_if<float>(&e.value)) {
    EXPECT_EQ(Bits(s.GetFloat(e.key, 99.0f)), Bits(*f));
  } else {
    EXPECT_EQ(s.GetString(e.key, "def"), std::get<std::string>(e.value));
  }
}

TEST_F(StoreTest, AbsentKeysReadTheDefaultOfTheirKind) {
  // The unary plus turns each captureless lambda into a plain function pointer. Without it the two
  // would have different types and the list could not be deduced.
  for (auto make : {+[](const std::string&) { return Store::InMemory(); },
                    +[](const std::string& p) { return Store::Open(p); }}) {
    auto s = make(File());
    EXPECT_EQ(s->GetInt("GAME_LEVEL"), 0);
    EXPECT_EQ(s->GetFloat("UPG_POWER"), 0.0f);
    EXPECT_EQ(s->GetString("Player_NAME"), "");
    EXPECT_EQ(s->GetInt("GAME_LEVEL", 5), 5);
    EXPECT_EQ(s->GetFloat("UPG_POWER", 1.5f), 1.5f);
    EXPECT_EQ(s->GetString("Player_NAME", "YOU"), "YOU");
    // Asked after the reads with a fallback: a getter that stored its fallback, such as the 5
    // above, would be caught here.
    EXPECT_FALSE(s->HasKey("GAME_LEVEL"));
    EXPECT_TRUE(s->Entries().empty());
  }
  EXPECT_TRUE(Problems().empty());
}

TEST_F(StoreTest, ValuesReadBackExactlyInSessionAndAfterReopen) {
  auto entries = AwkwardEntries();
  {
    auto s = Store::Open(File());
    ASSERT_TRUE(s->persistent());
    for (auto& e : entries) SetEntry(*s, e);
    // A second loop, after all the sets, so that a set which disturbs an earlier key is noticed.
    for (auto& e : entries) ExpectEntry(*s, e);
  }
  // The first store was destroyed with its block, so these values come from the file and not from
  // the writer's memory.
  auto s = Store::Open(File());
  ASSERT_TRUE(s->persistent());
  for (auto& e : entries) ExpectEntry(*s, e);
  EXPECT_EQ(s->Entries().size(), entries.size());
  EXPECT_EQ(s->CheckIntegrity(), "ok");
  EXPECT_TRUE(Problems().empty());
}

TEST_F(StoreTest, InMemoryStoreKeepsValuesButNoFile) {
  auto s = Store::InMemory();
  for (auto& e : AwkwardEntries()) SetEntry(*s, e);
  for (auto& e : AwkwardEntries()) ExpectEntry(*s, e);
  EXPECT_FALSE(s->persistent());
  EXPECT_TRUE(s->path().empty());
  EXPECT_TRUE(fs::is_empty(dir_));
}

// Each stored kind is read through all three getters, with and without a fallback. Nothing is
// converted: the int 12 read as a float gives 0.0f or the passed 4.0f, and the string "12" read as
// an int gives 0 or -3.
TEST_F(StoreTest, ReadingAnotherKindGivesTheAskedKindsDefault) {
  struct Case {
    const char* name;
    void (*set)(Store&);
  };
  const Case cases[] = {
      {"int", [](Store& s) { s.SetInt("k", 12); }},
      {"float", [](Store& s) { s.SetFloat("k", 12.5f); }},
      {"string", [](Store& s) { s.SetString("k", "12"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's store was closed when its loop pass ended; removing the file makes each
    // case start without its "k".
    fs::remove(File());
    {
      auto s = Store::Open(File());
      c.set(*s);
    }
    auto s = Store::Open(File());
    auto kind = s->KindOf("k");
    // Must stop the test here, as the next line dereferences the optional.
    ASSERT_TRUE(kind.has_value());
    bool isInt = *kind == Store::Kind::Int, isFloat = *kind == Store::Kind::Float;
    EXPECT_EQ(s->GetInt("k"), isInt ? 12 : 0);
    EXPECT_EQ(s->GetInt("k", -3), isInt ? 12 : -3);
    EXPECT_EQ(s->GetFloat("k"), isFloat ? 12.5f : 0.0f);
    EXPECT_EQ(s->GetFloat("k", 4.0f), isFloat ? 12.5f : 4.0f);
    EXPECT_EQ(s->GetString("k"), *kind == Store::Kind::String ? "12" : "");
    EXPECT_EQ(s->GetString("k", "d"), *kind == Store::Kind::String ? "12" : "d");
  }
  EXPECT_TRUE(Problems().empty());
}

TEST_F(StoreTest, ASetOfAnotherKindReplacesTheValueAndItsKind) {
  {
    auto s = Store::Open(File());
    s->SetInt("x", 5);
    s->SetString("x", "five");
    EXPECT_EQ(s->GetInt("x"), 0);
    EXPECT_EQ(s->GetString("x"), "five");
  }
  auto s = Store::Open(File());
  // An empty optional equals no kind, so this also fails if the key did not reach the file.
  EXPECT_EQ(s->KindOf("x"), Store::Kind::String);
  EXPECT_EQ(s->GetString("x"), "five");
  EXPECT_EQ(s->GetInt("x"), 0);
}

TEST_F(StoreTest, KeysAreCaseSensitiveAndTheLastSetWins) {
  {
    auto s = Store::Open(File());
    s->SetString("Player_NAME", "a");
    s->SetString("PLAYER_NAME", "b");
    for (int i = 0; i <= 500; ++i) s->SetInt("TOTAL_DIAMOND", i);
    s->SetInt("TOTAL_DIAMOND", 500);  // unchanged value
  }
  auto s = Store::Open(File());
  EXPECT_EQ(s->GetString("Player_NAME"), "a");
  EXPECT_EQ(s->GetString("PLAYER_NAME"), "b");
  EXPECT_EQ(s->GetString("player_name"), "");
  EXPECT_EQ(s->GetInt("TOTAL_DIAMOND"), 500);
  // Two spellings of the name and one counter: the 502 sets of TOTAL_DIAMOND leave a single entry.
  EXPECT_EQ(s->Entries().size(), 3u);
}

TEST_F(StoreTest, NonFiniteFloatsAreRefusedAndTheOldValueStays) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  {
    auto s = Store::Open(File());
    s->SetFloat("UPG_POWER", 150.0f);
    for (float f : bad) {
      // Cleared for each bad value, so the count of 2 below covers just this pass: one line for
      // each refused set, in call order.
      lines_.clear();
      s->SetFloat("UPG_POWER", f);
      s->SetFloat("never_set", f);
      EXPECT_EQ(s->GetFloat("UPG_POWER"), 150.0f);
      EXPECT_FALSE(s->HasKey("never_set"));
      ASSERT_EQ(Problems().size(), 2u);
      EXPECT_NE(Problems()[0].text.find("UPG_POWER"), std::string::npos);
    }
  }
  auto s = Store::Open(File());
  EXPECT_EQ(s->GetFloat("UPG_POWER"), 150.0f);
}

TEST_F(StoreTest, BatchesLandWholeOrAreRefusedWhole) {
  {
    auto s = Store::Open(File());
    s->SetInt("TOTAL_DIAMOND", 500);
    EXPECT_TRUE(s->SetAll({{"TOTAL_DIAMOND", std::int32_t{400}},
                           {"BAT_6_BUY", std::int32_t{1}},
                           {"UPG_BALLOON", 1.02f},
                           {"Player_NAME", std::string("Ann")}}));
    lines_.clear();
    // One change a single set would refuse: none of them is made.
    EXPECT_FALSE(s->SetAll({{"TOTAL_DIAMOND", std::int32_t{0}},
                            {"UPG_BALLOON", std::numeric_limits<float>::quiet_NaN()}}));
    EXPECT_EQ(Problems().size(), 1u);
    // The valid change to 0 stands before the NaN in the batch, so reading 400 shows that it was
    // not applied on the way to the bad one.
    EXPECT_EQ(s->GetInt("TOTAL_DIAMOND"), 400);
    EXPECT_TRUE(s->SetAll({}));
    // Sets after a batch still commit on their own.
    s->SetInt("BAT_7_BUY", 1);
  }
  auto s = Store::Open(File());
  EXPECT_EQ(s->GetInt("TOTAL_DIAMOND"), 400);
  EXPECT_EQ(s->GetInt("BAT_6_BUY"), 1);
  EXPECT_EQ(s->GetInt("BAT_7_BUY"), 1);
  EXPECT_EQ(s->GetFloat("UPG_BALLOON"), 1.02f);
  EXPECT_EQ(s->GetString("Player_NAME"), "Ann");
  auto m = Store::InMemory();
  EXPECT_TRUE(m->SetAll({{"TOTAL_DIAMOND", std::int32_t{3}}}));
  EXPECT_EQ(m->GetInt("TOTAL_DIAMOND"), 3);
}

TEST_F(StoreTest, OversizedStringsAreRefusedAndTheOldValueStays) {
  auto s = Store::Open(File());
  s->SetString("Player_NAME", "Ann");
  // One byte over the limit of 2^24 = 16777216. It is tried as a value and then as a key, which
  // gives the two problem lines expected below.
  const std::string huge((size_t{1} << 24) + 1, 'x');
  s->SetString("Player_NAME", huge);
  s->SetInt(huge, 1);
  EXPECT_EQ(s->GetString("Player_NAME"), "Ann");
  EXPECT_EQ(s->Entries().size(), 1u);
  EXPECT_EQ(Problems().size(), 2u);
  s->SetString("Player_NAME", std::string(size_t{1} << 24, 'y'));  // the limit itself is fine
  EXPECT_EQ(s->GetString("Player_NAME").size(), size_t{1} << 24);
}

// Set in the order b, c, a and read back as a, b, c. Variants are equal only when they hold the
// same alternative, so each comparison checks the kind along with the value.
TEST_F(StoreTest, EntriesAreSortedWithTheirKinds) {
  auto s = Store::Open(File());
  s->SetString("b", "x");
  s->SetInt("c", 3);
  s->SetFloat("a", 1.5f);
  auto e = s->Entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].first, "a");
  EXPECT_EQ(e[0].second, Store::Value(1.5f));
  EXPECT_EQ(e[1].first, "b");
  EXPECT_EQ(e[1].second, Store::Value(std::string("x")));
  EXPECT_EQ(e[2].first, "c");
  EXPECT_EQ(e[2].second, Store::Value(std::int32_t{3}));
}

TEST_F(StoreTest, OpenMakesMissingDirectories) {
  std::string path = eng::StoreFileIn((dir_ / "a" / "b").string());
  EXPECT_EQ(path, (dir_ / "a" / "b" / "settings.db").string());
  {
    auto s = Store::Open(path);
    EXPECT_TRUE(s->persistent());
    EXPECT_EQ(s->path(), path);
    s->SetInt("n", 1);
  }
  EXPECT_EQ(Store::Open(path)->GetInt("n"), 1);
  // A trailing slash is not doubled, and an empty folder gives a relative name instead of one at
  // the root.
  EXPECT_EQ(eng::StoreFileIn("/x/"), "/x/settings.db");
  EXPECT_EQ(eng::StoreFileIn(""), "settings.db");
}

// A first start makes the store aside and moves it in whole: what lands is a store of ours in
// write-ahead-log mode with nothing else left in the folder, also when an earlier start was
// killed while making one.
TEST_F(StoreTest, AStoreMadeOnAFirstStartIsWholeAndLeavesNothingBehind) {
  const std::string path = eng::StoreFileIn((dir_ / "first").string());
  // The folder has to exist before Open here, so that the leftover file can be put into it.
  fs::create_directories(dir_ / "first");
  // What a start killed halfway through making its store leaves.
  { std::ofstream(path + ".new-1") << "half"; }
  {
    auto s = Store::Open(path);
    ASSERT_TRUE(s->persistent());
    EXPECT_TRUE(s->Entries().empty());
    s->SetInt("n", 1);
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_ / "first")) left.push_back(e.path().filename());
  // Directory iteration has no set order, so the names are sorted before they are compared. The
  // store is closed by now, and the exact list also rules out a remaining log file.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"settings.db"}));
  sqlite3* db = nullptr;
  // Looks at the file through plain SQLite, read-only, so the checks do not depend on what Store
  // says about itself.
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Gives the first column of the last row as text. NULL, no rows and a failed query all come back
  // as an empty string.
  auto one = [&](const char* sql) {
    std::string out;
    sqlite3_exec(
        db, sql,
        [](void* o, int, char** v, char**) {
          *static_cast<std::string*>(o) = v[0] ? v[0] : "";
          // Any other value would make sqlite3_exec abort the query.
          return 0;
        },
        &out, nullptr);
    return out;
  };
  EXPECT_EQ(one("PRAGMA journal_mode"), "wal");
  // SQLite reports 0 for a database on which no application id was set.
  EXPECT_NE(one("PRAGMA application_id"), "0");
  EXPECT_EQ(one("SELECT value FROM prefs WHERE key = 'n'"), "1");
  sqlite3_close(db);
  EXPECT_EQ(Store::Open(path)->GetInt("n"), 1);
}

// Rows a person (or another tool) edited in by hand that do not fit their kind read as the
// default, with one line for all of them; the well-formed rows still load.
TEST_F(StoreTest, HandEditedRowsThatDoNotFitTheirKindReadAsDefault) {
  { Store::Open(File())->SetInt("good", 1); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
  // Written past the store's own checks. 5000000000 is above the int32 limit of 2147483647, and
  // 1e300 is above FLT_MAX, about 3.4e38. Seven rows do not fit; the eighth, a whole number under
  // the float kind, does and reads as 3.0f.
  const char* edits =
      "INSERT INTO prefs VALUES('int_text', 0, 'abc');"
      "INSERT INTO prefs VALUES('int_huge', 0, 5000000000);"
      "INSERT INTO prefs VALUES('float_huge', 1, 1e300);"
      "INSERT INTO prefs VALUES('float_null', 1, NULL);"
      "INSERT INTO prefs VALUES('str_number', 2, 12);"
      "INSERT INTO prefs VALUES('kind_unknown', 9, 1);"
      "INSERT INTO prefs VALUES('kind_text', 'int', 1);"
      "INSERT INTO prefs VALUES('float_as_int', 1, 3);";
  ASSERT_EQ(sqlite3_exec(db, edits, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  auto s = Store::Open(File());
  EXPECT_TRUE(s->persistent());
  EXPECT_EQ(s->GetInt("good"), 1);
  EXPECT_EQ(s->GetFloat("float_as_int"), 3.0f);
  for (const char* k : {"int_text", "int_huge", "float_huge", "float_null", "str_number",
                        "kind_unknown", "kind_text"}) {
    // A row that does not fit counts as absent, not as a key holding a default.
    EXPECT_FALSE(s->HasKey(k)) << k;
  }
  EXPECT_EQ(s->GetInt("int_huge"), 0);
  ASSERT_EQ(Problems().size(), 1u);
  EXPECT_NE(Problems()[0].text.find("7 entries"), std::string::npos) << Problems()[0].text;
  // A set repairs the row.
  s->SetInt("int_huge", 3);
  // Closes the store first, so the next line reads the repaired row from the file.
  s.reset();
  EXPECT_EQ(Store::Open(File())->GetInt("int_huge"), 3);
}

TEST_F(StoreTest, InstalledStoreFallsBackToMemoryAndScopesRestore) {
  // With no store installed, store() still gives a usable one in memory. Its "a" = 1 serves as the
  // marker for each return to it below.
  eng::SetStore(nullptr);
  eng::store().SetInt("a", 1);
  EXPECT_EQ(eng::store().GetInt("a"), 1);
  {
    eng::ScopedStore scoped(Store::Open(File()));
    EXPECT_EQ(&eng::store(), &scoped.get());
    EXPECT_EQ(eng::store().GetInt("a"), 0);
    eng::store().SetInt("a", 2);
    {
      // Without an argument the scope installs an empty store, so neither the 2 of the outer scope
      // nor the 1 of the fallback is visible.
      eng::ScopedStore inner;
      EXPECT_EQ(eng::store().GetInt("a"), 0);
    }
    EXPECT_EQ(eng::store().GetInt("a"), 2);
  }
  EXPECT_EQ(eng::store().GetInt("a"), 1);
  // The outer scope has ended, and its 2 is in the file while the fallback still reads 1.
  EXPECT_EQ(Store::Open(File())->GetInt("a"), 2);

  auto own = Store::InMemory();
  // UseStore gets a raw pointer and own stays the owner, so it is uninstalled before own goes out
  // of scope.
  eng::UseStore(own.get());
  EXPECT_EQ(&eng::store(), own.get());
  eng::UseStore(nullptr);
  // UseStore(nullptr) returns to the earlier fallback with its 1 intact, whereas SetStore(nullptr)
  // below starts an empty one, so "a" reads 0.
  EXPECT_EQ(eng::store().GetInt("a"), 1);
  eng::SetStore(nullptr);
  EXPECT_EQ(eng::store().GetInt("a"), 0);
}

}  // namespace
}  // namespace storetest
