// A process killed at any moment loses no write that a set had returned from.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <random>

#include "tests/engine/storage/store_fixture.h"

namespace storetest {
namespace {

using eng::Store;

// What the writer sets at step i of a round; the parent rebuilds it from the step number alone.
std::string KeyAt(int round, int i) {
  return "r" + std::to_string(round) + "_" + std::to_string(i);
}
Store::Value ValueAt(int i) {
  switch (i % 3) {
    case 0:
      return std::int32_t{i * 7 - 1000};
    case 1:
      return static_cast<float>(i) / 3.0f;
    default:
      return "value " + std::to_string(i) + " ✓";
  }
}

// Runs in the child: sets keys as fast as it can and reports each set once it has returned.
// Step 2i sets a fresh key, step 2i+1 overwrites "counter" with i.
[[noreturn]] void Writer(const std::string& path, int round, int ackFd) {
  eng::log::SetSink([](eng::log::Level, std::string_view) {});
  auto s = Store::Open(path);  // after fork, never before
  for (std::int32_t i = 0; i < 1000000; ++i) {
    const Store::Value v = ValueAt(i);
    const std::string key = KeyAt(round, i);
    if (auto* n = std::get_if<std::int32_t>(&v)) s->SetInt(key, *n);
    if (auto* f = std::get_if<float>(&v)) s->SetFloat(key, *f);
    if (auto* t = std::get_if<std::string>(&v)) s->SetString(key, *t);
    std::int32_t step = 2 * i;
    if (write(ackFd, &step, sizeof step) != sizeof step) _exit(2);
    s->SetInt("counter", i);
    step = 2 * i + 1;
    if (write(ackFd, &step, sizeof step) != sizeof step) _exit(2);
  }
  _exit(0);
}

TEST_F(StoreTest, NoAcknowledgedWriteIsLostWhenTheProcessIsKilled) {
  std::mt19937 rng(1234567);
  const std::string path = File();
  std::map<std::string, Store::Value> expected;  // every acknowledged key so far
  int totalAcks = 0;
  constexpr int kRounds = 36;

  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Most rounds kill among the writes: after a random number of acknowledgements, and a few
    // microseconds more. Every ninth round starts from no file and kills soon after the start,
    // to hit the file's creation too.
    const bool freshFile = round % 9 == 0;
    if (freshFile) {
      fs::remove(path);
      fs::remove(path + "-wal");
      expected.clear();
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      Writer(path, round, fds[1]);
    }
    close(fds[1]);

    int lastCounter = -1, acks = 0;
    auto take = [&](std::int32_t step) {
      ++acks;
      int i = step / 2;
      if (step % 2 == 0) {
        expected[KeyAt(round, i)] = ValueAt(i);
      } else {
        lastCounter = i;
      }
    };
    std::int32_t step;
    const int waitFor = freshFile ? 0 : std::uniform_int_distribution<int>(0, 250)(rng);
    while (acks < waitFor && read(fds[0], &step, sizeof step) == sizeof step) take(step);
    usleep(static_cast<useconds_t>(
        std::uniform_int_distribution<int>(0, freshFile ? 2000 : 300)(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
    ASSERT_GE(acks, waitFor) << "the writer stopped reporting";
    // Everything else it reported, up to the kill.
    while (read(fds[0], &step, sizeof step) == sizeof step) take(step);
    close(fds[0]);
    totalAcks += acks;

    lines_.clear();
    auto s = Store::Open(path);
    ASSERT_TRUE(s->persistent());
    EXPECT_TRUE(Problems().empty()) << Problems()[0].text;
    EXPECT_TRUE(FilesStartingWith("settings.db.corrupt-").empty());
    ASSERT_EQ(s->CheckIntegrity(), "ok");
    for (auto& [key, v] : expected) {
      ASSERT_EQ(s->KindOf(key), static_cast<Store::Kind>(v.index())) << key;
      if (auto* n = std::get_if<std::int32_t>(&v)) {
        ASSERT_EQ(s->GetInt(key), *n) << key;
      } else if (auto* f = std::get_if<float>(&v)) {
        ASSERT_EQ(s->GetFloat(key), *f) << key;
      } else {
        ASSERT_EQ(s->GetString(key), std::get<std::string>(v)) << key;
      }
    }
    // The set in flight at the kill may or may not have landed; nothing older may be missing.
    if (lastCounter >= 0) {
      int got = s->GetInt("counter", -1);
      EXPECT_TRUE(got == lastCounter || got == lastCounter + 1)
          << "counter " << got << ", last acknowledged " << lastCounter;
    }
  }
  EXPECT_GT(totalAcks, kRounds * 50);
}

}  // namespace
}  // namespace storetest
