// Export and import of the whole store: a round trip gives back every key with its kind, and every
// kind of bad file is refused with its reason and leaves the store as it was, even when the
// process is killed in the middle of an import.
#include "game/flow/save_transfer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/store.h"
#include "game/flow/diamond_ledger.h"
#include "game/flow/saved_keys.h"
#include "game/shop/purchase_ball_bat.h"

namespace {

namespace keys = game::keys;
namespace transfer = game::save_transfer;

// A store as a player's looks after some play: the first-run seeding, then progress.
std::unique_ptr<eng::Store> PlayedStore(const std::string& path = "") {
  auto st = path.empty() ? eng::Store::InMemory() : eng::Store::Open(path);
  eng::UseStore(st.get());
  game::Purchase_Ball_Bat::SeedFirstRun();
  eng::UseStore(nullptr);
  st->SetInt(keys::GAME_LEVEL, 7);
  st->SetInt(keys::DISPLAY_LVL_NUMBER, 30);
  st->SetInt(keys::TOTAL_DIAMOND, 1234);
  st->SetInt("BAT_4_BUY", 1);
  st->SetInt(keys::UPG_BALLOON_LVL, 3);
  st->SetFloat(keys::UPG_BALLOON, 1.04f);
  st->SetString(keys::Player_NAME, "Zoë \"Z\" \\ tab\there");
  st->SetInt(keys::GHOST_OFF, 1);
  return st;
}

std::string Sum(std::string_view body) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : body) h = (h ^ c) * 1099511628211ull;
  char buf[40];
  std::snprintf(buf, sizeof buf, "checksum %016" PRIx64 "\n", h);
  return buf;
}

// The file's text with its last line (the checksum) made anew, as a hand edit that knows the
// format would leave it.
std::string Resigned(const std::string& text) {
  const size_t at = text.rfind("checksum ");
  const std::string body = text.substr(0, at);
  return body + Sum(body);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// An import into store s, installed for it as the game's store.
transfer::Outcome ImportInto(eng::Store& s, std::string_view text) {
  eng::UseStore(&s);
  transfer::Outcome o = transfer::Import(text);
  eng::UseStore(nullptr);
  return o;
}
transfer::Outcome ImportFileInto(eng::Store& s, const std::string& path) {
  eng::UseStore(&s);
  transfer::Outcome o = transfer::ImportFile(path);
  eng::UseStore(nullptr);
  return o;
}

TEST(SaveTransferTest, ExportThenImportOnAFreshStoreGivesBackEveryKey) {
  auto played = PlayedStore();
  const std::string text = transfer::ExportText(*played);
  auto fresh = eng::Store::InMemory();
  const transfer::Outcome o = ImportInto(*fresh, text);
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_EQ(o.keys, static_cast<int>(played->Entries().size()));
  EXPECT_EQ(fresh->Entries(), played->Entries());
  EXPECT_NE(o.message.find("level 7, 1234 diamonds"), std::string::npos) << o.message;
  // What it wrote is what it reads: a second export is the same file.
  EXPECT_EQ(transfer::ExportText(*fresh), text);
}

// The balance an import brings is named as the import's, so a watcher of the store can tell it
// from a change nothing accounts for; a refused import names nothing.
TEST(SaveTransferTest, AnImportNamesTheDiamondsItBrings) {
  namespace ledger = game::diamond_ledger;
  auto played = PlayedStore();
  const std::string text = transfer::ExportText(*played);
  auto fresh = eng::Store::InMemory();
  fresh->SetInt(keys::TOTAL_DIAMOND, 100);
  ledger::Take();
  ASSERT_TRUE(ImportInto(*fresh, text).ok);
  const std::vector<ledger::Change> named = ledger::Take();
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].cause, ledger::Cause::Import);
  EXPECT_EQ(named[0].amount, 1234 - 100);

  EXPECT_FALSE(ImportInto(*fresh, text.substr(0, text.size() / 2)).ok);
  EXPECT_TRUE(ledger::Take().empty());
}

TEST(SaveTransferTest, EveryKeyTheGameWritesIsKnown) {
  // A key added to the game but not to the import's table would make every export unimportable.
  auto played = PlayedStore();
  std::vector<eng::Store::Change> changes;
  std::string why;
  EXPECT_TRUE(transfer::ParseText(transfer::ExportText(*played), &changes, &why)) << why;
}

struct BadFile {
  const char* name;
  std::string (*make)(const std::string& good);
  const char* reason;  // part of the refusal line
};

std::string FlipAByte(const std::string& g) {
  std::string t = g;
  t[t.find("TOTAL_DIAMOND i ") + 16] ^= 0x01;
  return t;
}
std::string Truncate(const std::string& g) {
  return g.substr(0, g.size() / 2);
}
std::string DropChecksumDigits(const std::string& g) {
  return g.substr(0, g.size() - 5) + "\n";
}
std::string UnknownKey(const std::string& g) {
  return Resigned(Replace(g, "GAME_LEVEL i 7\n", "GAME_LEVEL i 7\nSECRET_COINS i 9\n"));
}
std::string WrongKind(const std::string& g) {
  return Resigned(Replace(g, "TOTAL_DIAMOND i 1234", "TOTAL_DIAMOND f 1234.5"));
}
std::string OutOfRange(const std::string& g) {
  return Resigned(Replace(g, "GAME_LEVEL i 7", "GAME_LEVEL i 99"));
}
std::string NegativeDiamonds(const std::string& g) {
  return Resigned(Replace(g, "TOTAL_DIAMOND i 1234", "TOTAL_DIAMOND i -5"));
}
std::string UpgradeOffLadder(const std::string& g) {
  return Resigned(Replace(g, "UPG_BALLOON_LVL i 3", "UPG_BALLOON_LVL i 26"));
}
std::string NewerVersion(const std::string& g) {
  return Resigned(Replace(g, "BalloonRaceSave 1\n", "BalloonRaceSave 2\n"));
}
std::string NotASave(const std::string&) {
  return "SQLite format 3\n";
}
std::string KeyTwice(const std::string& g) {
  return Resigned(Replace(g, "GAME_LEVEL i 7\n", "GAME_LEVEL i 7\nGAME_LEVEL i 8\n"));
}
std::string NotANumber(const std::string& g) {
  return Resigned(Replace(g, "GAME_LEVEL i 7", "GAME_LEVEL i 7x"));
}
std::string InfiniteFloat(const std::string& g) {
  return Resigned(Replace(g, "UPG_BALLOON f 1.04", "UPG_BALLOON f inf"));
}
std::string BrokenQuote(const std::string& g) {
  const size_t at = g.find("Player_NAME s ");
  const size_t end = g.find('\n', at);
  std::string t = g;
  t.replace(at, end - at, "Player_NAME s \"unterminated");
  return Resigned(t);
}

TEST(SaveTransferTest, BadFilesAreRefusedWithTheirReasonAndChangeNothing) {
  const BadFile cases[] = {
      {"a flipped byte", FlipAByte, "checksum does not match"},
      {"a truncated file", Truncate, "cut short"},
      {"a checksum line cut", DropChecksumDigits, "cut short"},
      {"an unknown key", UnknownKey, "unknown key 'SECRET_COINS'"},
      {"a wrong kind", WrongKind, "'TOTAL_DIAMOND' should be an integer"},
      {"a level out of range", OutOfRange, "'GAME_LEVEL' is 99, outside 0 to 21"},
      {"negative diamonds", NegativeDiamonds, "'TOTAL_DIAMOND' is -5"},
      {"an upgrade past its last rung", UpgradeOffLadder, "'UPG_BALLOON_LVL' is 26"},
      {"a newer version", NewerVersion, "newer version of the game (save format 2"},
      {"not a save", NotASave, "not a save file"},
      {"a key twice", KeyTwice, "'GAME_LEVEL' twice"},
      {"a malformed number", NotANumber, "not an integer"},
      {"an infinite float", InfiniteFloat, "not a finite number"},
      {"a broken quote", BrokenQuote, "no well-formed quoted text"},
  };
  auto played = PlayedStore();
  const std::string good = transfer::ExportText(*played);
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    auto target = eng::Store::InMemory();
    target->SetInt(keys::GAME_LEVEL, 2);
    target->SetInt(keys::TOTAL_DIAMOND, 55);
    const auto before = target->Entries();
    const transfer::Outcome o = ImportInto(*target, c.make(good));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message.rfind("Import refused, nothing changed: ", 0), 0u) << o.message;
    EXPECT_NE(o.message.find(c.reason), std::string::npos) << o.message;
    EXPECT_EQ(o.message.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(target->Entries(), before);
  }
}

TEST(SaveTransferTest, ImportKeepsTheStoreItReplacedAsAnImportableFile) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("br_transfer_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  const std::string path = eng::StoreFileIn(dir.string());
  const std::string file = (dir / "carried.txt").string();
  {
    auto played = PlayedStore();
    std::string why;
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(transfer::ExportFile(*played, file, &why)) << why;
  }
  std::vector<std::pair<std::string, eng::Store::Value>> before;
  {
    auto st = eng::Store::Open(path);
    st->SetInt(keys::GAME_LEVEL, 3);
    st->SetInt(keys::TOTAL_DIAMOND, 9);
    before = st->Entries();
    const transfer::Outcome o = ImportFileInto(*st, file);
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(st->GetInt(keys::GAME_LEVEL), 7);
    EXPECT_NE(o.message.find(transfer::BackupPath(*st)), std::string::npos) << o.message;
    // The backup takes the player back.
    auto back = eng::Store::InMemory();
    EXPECT_TRUE(ImportFileInto(*back, transfer::BackupPath(*st)).ok);
    EXPECT_EQ(back->Entries(), before);
  }
  {
    auto reopened = eng::Store::Open(path);
    EXPECT_EQ(reopened->GetInt(keys::GAME_LEVEL), 7);
    EXPECT_EQ(reopened->GetString(keys::Player_NAME), "Zoë \"Z\" \\ tab\there");
  }
  auto none = eng::Store::InMemory();
  const transfer::Outcome missing = ImportFileInto(*none, (dir / "nope.txt").string());
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find("cannot read"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// Kills the process at the n-th store write of an import; the store then holds the old keys or
// the new ones, never a mix.
TEST(SaveTransferKill, AKillDuringImportLeavesTheOldOrTheNewStoreWhole) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("br_transfer_kill_" + std::to_string(getpid()));
  std::string text;
  std::vector<std::pair<std::string, eng::Store::Value>> imported;
  {
    auto played = PlayedStore();
    text = transfer::ExportText(*played);
    imported = played->Entries();
  }
  int sawOld = 0, sawNew = 0;
  for (int killAt : {0, 1, 10, 40, 1000}) {
    SCOPED_TRACE(killAt);
    std::filesystem::remove_all(dir);
    const std::string path = eng::StoreFileIn(dir.string());
    std::vector<std::pair<std::string, eng::Store::Value>> old;
    {
      auto st = eng::Store::Open(path);
      st->SetInt(keys::GAME_LEVEL, 2);
      st->SetInt(keys::TOTAL_DIAMOND, 55);
      st->SetInt("BALL_9_BUY", 1);
      old = st->Entries();
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto st = eng::Store::Open(path);
      int writes = 0;
      st->SetWriteObserver([&](eng::Store::WriteStep, std::string_view, const eng::Store::Value&) {
        if (writes++ == killAt) raise(SIGKILL);
      });
      ImportInto(*st, text);
      raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto st = eng::Store::Open(path);
    auto now = st->Entries();
    if (now == old) {
      ++sawOld;
    } else {
      // Every key the old store had is in the file too, so the new store is the file.
      EXPECT_EQ(now, imported);
      ++sawNew;
    }
  }
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
