// Diamond credits shown to the player are paid exactly once: by their own wait, or at the next
// start after a reload, a quit or a kill.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "engine/storage/write_faults.h"
#include "game/flow/diamond_journal.h"
#include "tests/game/flow/flow_scene.h"

namespace {

using flowtest::FlowScene;
namespace journal = game::diamond_journal;
namespace keys = game::keys;

// In the text form, entries are id:amount joined by semicolons, with @base added once an entry is
// marked, so the two entries here cover a plain credit and a marked one. Decode itself accepts the
// negative amount; dropping such credits is left to Settle.
TEST(DiamondJournalTest, EncodesAndRejectsMalformedText) {
  std::vector<journal::Entry> entries{{1, 310, false, 0}, {4, -5, true, 90}};
  std::vector<journal::Entry> back;
  ASSERT_TRUE(journal::Decode(journal::Encode(entries), &back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].id, 4);
  EXPECT_EQ(back[1].amount, -5);
  EXPECT_TRUE(back[1].marked);
  EXPECT_EQ(back[1].base, 90);
  // Each text breaks one rule: a missing part, an empty entry, a stray field, or an id too large
  // for 32 bits.
  for (const char* bad : {"x", "1:", ":5", "1:5@", "1:5;;", "99999999999:1", "1:2:3"}) {
    EXPECT_FALSE(journal::Decode(bad, &back)) << bad;
  }
  // Empty text is a valid journal with no entries, and decoding it must also clear what the vector
  // held before.
  EXPECT_TRUE(journal::Decode("", &back));
  EXPECT_TRUE(back.empty());
}

// A hand-edited journal: credits that pay nothing or take diamonds are dropped, and only the
// first entries a real session could leave are kept, so a start never stalls on it.
TEST(DiamondJournalTest, AHandEditedJournalIsCutToWhatTheGameCouldHaveWritten) {
  struct Case {
    const char* name;
    std::string journal;
    std::int32_t paid;
    const char* line;  // part of the one warning, "" for none
  };
  std::string many;
  // Ids 1 to 10000 pay 1 each, so keeping the first 64 pays 64 and leaves 10000 - 64 = 9936 for
  // the warning.
  for (int i = 1; i <= 10000; ++i) many += (i > 1 ? ";" : "") + std::to_string(i) + ":1";
  // The sound journal pays 50, not 75: its second entry is marked, and the expected total counts
  // nothing for it.
  const Case cases[] = {
      {"a negative credit", "1:50;2:-400;3:25", 75, "dropped 1 of zero or less"},
      {"a zero credit", "1:0", 0, "dropped 1 of zero or less"},
      {"ten thousand entries", many, 64, "and 9936 beyond the first 64"},
      {"a sound journal", "1:50;2:25@1000", 50, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::ScopedStore store;
    eng::Store& st = store.get();
    std::vector<std::string> lines;
    eng::log::SetSink([&](eng::log::Level l, std::string_view m) {
      if (l == eng::log::Level::Warning) lines.emplace_back(m);
    });
    st.SetInt(keys::TOTAL_DIAMOND, 1000);
    st.SetString(keys::PENDING_DIAMOND_CREDITS, c.journal);
    EXPECT_EQ(journal::Settle(), c.paid);
    // The sink holds a reference to lines, so it is replaced before that vector goes out of scope
    // at the end of the case.
    eng::log::SetSink({});
    EXPECT_EQ(st.GetInt(keys::TOTAL_DIAMOND), 1000 + c.paid);
    EXPECT_EQ(st.GetString(keys::PENDING_DIAMOND_CREDITS), "");
    if (*c.line) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
}

TEST(DiamondJournalTest, NewCreditsGetFreeIdsEvenAfterTheLargestOne) {
  eng::ScopedStore store;
  store.get().SetString(keys::PENDING_DIAMOND_CREDITS, "2147483647:5;1:7");
  const int id = journal::Add(9).value_or(-1);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(journal::Add(0), 0);  // nothing to credit
  EXPECT_EQ(journal::Read().size(), 3u);
  EXPECT_EQ(journal::Pay(id), 9);
  EXPECT_EQ(journal::Settle(), 12);
}

// The mark records the balance before payment, which tells a paid entry from an unpaid one. With
// 1:310@1000, a balance of 1000 means the credit is still owed and becomes 1310, while a balance
// of 1310 means only the entry has to go. Unreadable text pays nothing and is cleared.
TEST(DiamondJournalTest, SettlesEveryStateAKillCanLeaveExactlyOnce) {
  // Balance 1000 when the stop came; the entry of 310 was at each of the three writes.
  struct Case {
    const char* name;
    std::string journalText;
    int balance;
    int want;
  };
  for (const Case& c :
       {Case{"not begun", "1:310", 1000, 1310}, Case{"marked, not paid", "1:310@1000", 1000, 1310},
        Case{"paid, not dropped", "1:310@1000", 1310, 1310},
        Case{"two waiting", "1:310;2:20", 1000, 1330},
        Case{"unreadable journal", "garbage", 1000, 1000}}) {
    eng::ScopedStore s;
    s.get().SetInt(keys::TOTAL_DIAMOND, c.balance);
    s.get().SetString(keys::PENDING_DIAMOND_CREDITS, c.journalText);
    journal::Settle();
    EXPECT_EQ(s.get().GetInt(keys::TOTAL_DIAMOND), c.want) << c.name;
    EXPECT_EQ(s.get().GetString(keys::PENDING_DIAMOND_CREDITS), "") << c.name;
    journal::Settle();
    EXPECT_EQ(s.get().GetInt(keys::TOTAL_DIAMOND), c.want) << c.name << " (second settle)";
  }
}

TEST(DiamondJournalTest, PayingTwiceOrAnUnknownIdPaysNothingMore) {
  eng::ScopedStore s;
  int a = journal::Add(40).value_or(-1);
  int b = journal::Add(2).value_or(-1);
  EXPECT_NE(a, b);
  EXPECT_EQ(journal::Pay(a), 40);
  EXPECT_EQ(journal::Pay(a), 0);
  EXPECT_EQ(journal::Pay(12345), 0);
  EXPECT_EQ(s.get().GetInt(keys::TOTAL_DIAMOND), 40);
  EXPECT_EQ(journal::Read().size(), 1u);
}

TEST(DiamondJournalTest, CreditPendingAtAReloadIsPaidByTheNextStartOnce) {
  FlowScene f;
  f.Step(1);
  f.st().SetInt(keys::TOTAL_DIAMOND, 500);
  f.area->Collect_Diamond_Anim_HomeScreen(310.0f);
  f.area->Collect_Diamond_Anim_HomeScreen(20.0f);
  // Half a second is shorter than the wait, so both credits are still only in the journal: 500
  // now, 500 + 310 + 20 = 830 after the restart.
  f.Seconds(0.5);
  EXPECT_EQ(f.Diamonds(), 500);
  f.Reload();  // the waits die with the old controller
  f.Step(1);
  EXPECT_EQ(f.Diamonds(), 830);
  // Long enough for a leftover wait to fire, which would show up as a second payment.
  f.Seconds(2.0);
  EXPECT_EQ(f.Diamonds(), 830);
  f.Reload();
  f.Step(1);
  EXPECT_EQ(f.Diamonds(), 830);
}

// A real process killed during the wait; the next session on the same file pays.
TEST(DiamondJournalTest, CreditSurvivesAKill) {
  // The path is built before the fork, so parent and child use the same file, and the process id
  // keeps parallel runs apart.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("br_flow_kill_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  const std::string path = eng::StoreFileIn(dir.string());

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    {
      flowtest::FlowOptions o;
      o.storePath = path;
      FlowScene f(o);
      f.st().SetInt(keys::TOTAL_DIAMOND, 500);
      f.Step(1);
      f.area->Collect_Diamond_Anim_HomeScreen(310.0f);
      f.Seconds(0.6);
      // SIGKILL cannot be caught, so no destructor or exit handler runs and only what already
      // reached the file survives.
      raise(SIGKILL);
    }
    // Reached only if the kill fails; a normal exit then makes the WIFSIGNALED check fail, and
    // _exit keeps the child from running the rest of the test program.
    _exit(3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  {
    auto st = eng::Store::Open(path);
    ASSERT_TRUE(st->persistent());
    EXPECT_EQ(st->GetInt(keys::TOTAL_DIAMOND), 500);
    // The journal functions take no store argument, so the reopened one is made current first and
    // detached before st is destroyed.
    eng::UseStore(st.get());
    EXPECT_EQ(journal::Settle(), 310);
    EXPECT_EQ(journal::Settle(), 0);
    eng::UseStore(nullptr);
    EXPECT_EQ(st->GetInt(keys::TOTAL_DIAMOND), 810);
  }
  std::filesystem::remove_all(dir);
}

// A full disk at each moment of a credit: nothing is paid twice, nothing lost once space comes
// back, and the next start agrees with what the session showed.
TEST(DiamondJournalTest, ACreditTheStoreCannotTakeIsPaidOnceWhenSpaceReturns) {
  namespace faults = eng::write_faults;
  struct Case {
    const char* name;
    double fullAt;      // seconds after the collect the disk fills (0: at the collect)
    double fullFor;     // seconds it stays full
    bool owedInMemory;  // the journal could not take the entry itself
  };
  const Case cases[] = {
      {"full at the collect", 0.0, 3.0, true},
      {"full at the payment", 1.0, 3.0, false},
      {"full across both", 0.0, 6.0, true},
  };
  faults::Install();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("br_flow_full_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    const std::string path = eng::StoreFileIn(dir.string());
    eng::log::SetSink([](eng::log::Level, std::string_view) {});
    {
      flowtest::FlowOptions o;
      o.storePath = path;
      FlowScene f(o);
      f.Step(1);
      f.st().SetInt(keys::TOTAL_DIAMOND, 500);
      if (c.fullAt == 0.0) faults::SetDiskFull(true);
      f.area->Collect_Diamond_Anim_HomeScreen(310.0f);
      if (c.fullAt > 0.0) {
        f.Seconds(c.fullAt);
        faults::SetDiskFull(true);
      }
      f.Seconds(c.fullFor);
      EXPECT_EQ(f.Diamonds(), 500) << "paid while the disk is full";
      EXPECT_EQ(f.area->owedDiamonds(), c.owedInMemory ? 310 : 0);
      EXPECT_EQ(f.area->journalOwed(), !c.owedInMemory);
      EXPECT_EQ(f.st().writeProblem(), "the disk is full");
      faults::SetDiskFull(false);
      f.Seconds(2.0);  // past the next retry
      EXPECT_EQ(f.Diamonds(), 810);
      EXPECT_EQ(f.area->owedDiamonds(), 0);
      EXPECT_FALSE(f.area->journalOwed());
      EXPECT_EQ(f.st().writeProblem(), "");
      f.Seconds(3.0);
      EXPECT_EQ(f.Diamonds(), 810) << "paid twice";
    }
    eng::log::SetSink({});
    auto st = eng::Store::Open(path);
    EXPECT_EQ(st->GetInt(keys::TOTAL_DIAMOND), 810);
    EXPECT_EQ(st->GetString(keys::PENDING_DIAMOND_CREDITS), "");
    st.reset();
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
