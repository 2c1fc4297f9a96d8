// Writes that do not reach the file (a full disk): the store changes nothing, says so, and the
// next start reads exactly what the session read.
#include "engine/storage/write_faults.h"
#include "tests/engine/storage/store_fixture.h"

namespace storetest {
namespace {

using eng::Store;
namespace faults = eng::write_faults;

class StoreWriteFaultTest : public StoreTest {
 public:
  void SetUp() override {
    StoreTest::SetUp();
    faults::Install();
    faults::SetDiskFull(false);
  }
  void TearDown() override {
    faults::SetDiskFull(false);
    StoreTest::TearDown();
  }

  // Every key and value, as the store reads them.
  static std::vector<std::pair<std::string, Store::Value>> Rows(const Store& s) {
    return s.Entries();
  }
  bool Logged(const std::string& part) const {
    for (const LogLine& l : lines_) {
      if (l.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

// One write of each shape, each made while the disk is full: refused whole, the cache as the
// file, the reason given; the same write succeeds once there is space again.
TEST_F(StoreWriteFaultTest, AFailedWriteChangesNothingAndIsTriedAgainLater) {
  struct Case {
    const char* name;
    bool (*write)(Store&);
  };
  const Case cases[] = {
      {"int", [](Store& s) { return s.SetInt("TOTAL_DIAMOND", 310); }},
      {"new key", [](Store& s) { return s.SetInt("BAT_9_BUY", 1); }},
      {"float", [](Store& s) { return s.SetFloat("UPG_POWER", 104.0f); }},
      {"string", [](Store& s) { return s.SetString("Player_NAME", std::string(5000, 'n')); }},
      {"batch",
       [](Store& s) {
         return s.SetAll({{"BAT_9_BUY", std::int32_t{1}},
                          {"BAT_BUY_SLOT", std::int32_t{1}},
                          {"TOTAL_DIAMOND", std::int32_t{100}}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    lines_.clear();
    std::vector<std::pair<std::string, Store::Value>> before, after;
    {
      auto s = Store::Open(File());
      ASSERT_TRUE(s->persistent());
      s->SetInt("TOTAL_DIAMOND", 900);
      s->SetFloat("UPG_POWER", 100.0f);
      s->SetString("Player_NAME", "Ann");
      before = Rows(*s);
      faults::SetDiskFull(true);
      EXPECT_FALSE(c.write(*s));
      EXPECT_EQ(Rows(*s), before) << "the cache ran ahead of the file";
      EXPECT_EQ(s->writeProblem(), "the disk is full");
      EXPECT_EQ(s->failedWrites(), 1);
      EXPECT_FALSE(c.write(*s));  // still full: still nothing
      faults::SetDiskFull(false);
      EXPECT_TRUE(c.write(*s));
      EXPECT_EQ(s->writeProblem(), "");
      after = Rows(*s);
      EXPECT_NE(after, before);
    }
    auto s = Store::Open(File());
    EXPECT_EQ(Rows(*s), after);
    EXPECT_EQ(s->CheckIntegrity(), "ok");
    EXPECT_FALSE(Logged("cannot rollback"));
    EXPECT_TRUE(Logged("could not be saved"));
  }
}

// After each of a run of commits, the disk fills at the next one (once, or for good). The file
// after a restart is what the session read at its end: never a change the session did not see,
// never one it saw that is missing, never part of a batch.
TEST_F(StoreWriteFaultTest, TheNextStartReadsWhatTheSessionRead) {
  const std::vector<std::vector<Store::Change>> commits = {
      {{"TOTAL_DIAMOND", std::int32_t{500}}},
      {{"BAT_2_BUY", std::int32_t{1}},
       {"PLAYER_SELECTED_BAT", std::int32_t{2}},
       {"BAT_BUY_SLOT", std::int32_t{1}},
       {"TOTAL_DIAMOND", std::int32_t{200}}},
      {{"PENDING_DIAMOND_CREDITS", std::string("1:310")}},
      {{"TOTAL_DIAMOND", std::int32_t{510}}, {"PENDING_DIAMOND_CREDITS", std::string()}},
      {{"UPG_POWER_LVL", std::int32_t{2}},
       {"UPG_POWER", 104.0f},
       {"TOTAL_DIAMOND", std::int32_t{410}}},
      {{"Player_NAME", std::string(3000, 'x')}},
  };
  for (size_t failAt = 0; failAt < commits.size(); ++failAt) {
    for (bool forGood : {false, true}) {
      SCOPED_TRACE("commit " + std::to_string(failAt) + (forGood ? ", disk stays full" : ""));
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      std::vector<std::pair<std::string, Store::Value>> seen;
      {
        auto s = Store::Open(File());
        for (size_t i = 0; i < commits.size(); ++i) {
          faults::SetDiskFull(i == failAt || (forGood && i > failAt));
          const auto before = Rows(*s);
          const bool ok = s->SetAll(commits[i]);
          EXPECT_EQ(ok, !faults::DiskFull());
          if (!ok) {
            EXPECT_EQ(Rows(*s), before);
          }
        }
        faults::SetDiskFull(false);
        seen = Rows(*s);
      }
      auto s = Store::Open(File());
      EXPECT_EQ(Rows(*s), seen);
      EXPECT_EQ(s->CheckIntegrity(), "ok");
    }
  }
  EXPECT_FALSE(Logged("cannot rollback"));
}

// The kill tests' trace reads the observer: a batch stages all its changes, then each is
// acknowledged after the commit, or dropped when the commit failed.
TEST_F(StoreWriteFaultTest, TheObserverSeesStagedThenCommittedOrDropped) {
  auto s = Store::Open(File());
  std::string seen;
  s->SetWriteObserver([&](Store::WriteStep step, std::string_view key, const Store::Value&) {
    seen += step == Store::WriteStep::Staged      ? "S"
            : step == Store::WriteStep::Committed ? "C"
                                                  : "D";
    seen += std::string(key) + " ";
  });
  const std::vector<Store::Change> batch = {{"a", std::int32_t{1}}, {"b", std::int32_t{2}}};
  s->SetAll(batch);
  EXPECT_EQ(seen, "Sa Sb Ca Cb ");
  seen.clear();
  faults::SetDiskFull(true);
  s->SetAll({{"a", std::int32_t{3}}, {"b", std::int32_t{4}}});
  s->SetInt("c", 5);
  EXPECT_EQ(seen, "Sa Sb Da Db Sc Dc ");
  seen.clear();
  faults::SetDiskFull(false);
  s->SetAll(batch);  // what the store holds already: nothing to write
  EXPECT_EQ(seen, "");
}

}  // namespace
}  // namespace storetest
