#include "engine/platform/kill_test_hooks.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "engine/storage/write_faults.h"

namespace eng::platform {

namespace {

std::string Hex(std::string_view s) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  out.reserve(s.size() * 2 + 1);
  for (unsigned char c : s) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out.empty() ? "-" : out;  // never an empty field
}

std::string ValueText(const Store::Value& v) {
  if (const std::int32_t* i = std::get_if<std::int32_t>(&v)) return "int " + std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) {
    char buf[32];
    // Nine significant digits are enough to get exactly the same float back from the text.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*f));
    return std::string("float ") + buf;
  }
  return "string " + Hex(std::get<std::string>(v));
}

// One write(2) per line: the kernel has the line even if the process dies right after.
void Line(int fd, const std::string& s) {
  // A trace with a line lost would mislead its reader, so a failed write ends the process at once,
  // without destructors or exit handlers.
  if (write(fd, s.data(), s.size()) < 0) _exit(90);
}

long EnvNumber(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::atol(v) : 0;
}

}  // namespace

void PrepareKillTestHooks() {
  if (EnvNumber("BR_KILLTEST_FAIL_AT") > 0) write_faults::Install();
}

void InstallKillTestHooks(Store& s) {
  const char* trace = std::getenv("BR_KILLTEST_TRACE");
  const char* killAt = std::getenv("BR_KILLTEST_KILL_AT");
  const long failAt = EnvNumber("BR_KILLTEST_FAIL_AT");
  const long failFor = EnvNumber("BR_KILLTEST_FAIL_FOR");
  if ((!trace || !*trace) && (!killAt || !*killAt) && failAt <= 0) return;
  int fd = -1;
  if (trace && *trace) {
    fd = open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) log::Error("BR_KILLTEST_TRACE: cannot open ", trace, ": ", std::strerror(errno));
  }
  const long at = killAt && *killAt ? std::atol(killAt) : 0;
  const char* when = std::getenv("BR_KILLTEST_KILL_WHEN");
  const bool before = when && std::strcmp(when, "before") == 0;
  // Numbers of the writes staged and not yet committed or dropped, oldest first: a batch stages
  // all of its writes before it commits any.
  struct Count {
    long last = 0;
    std::deque<long> open;
  };
  auto count = std::make_shared<Count>();
  s.SetWriteObserver([fd, at, before, failAt, failFor, count](
                         Store::WriteStep step, std::string_view key, const Store::Value& v) {
    if (step == Store::WriteStep::Staged) {
      const long n = ++count->last;
      // The disk is full for a whole commit when any of its writes is in the failing range
      // (a batch writes to the file only when it commits).
      if (failAt > 0) {
        const bool failing = n >= failAt && (failFor <= 0 || n < failAt + failFor);
        write_faults::SetDiskFull(failing || (!count->open.empty() && write_faults::DiskFull()));
      }
      count->open.push_back(n);
      if (fd >= 0) Line(fd, "W " + std::to_string(n) + " " + Hex(key) + " " + ValueText(v) + "\n");
      if (before && n == at) raise(SIGKILL);
      return;
    }
    if (count->open.empty()) return;
    const long n = count->open.front();
    count->open.pop_front();
    if (step == Store::WriteStep::Dropped) {
      if (fd >= 0) Line(fd, "F " + std::to_string(n) + "\n");
      return;
    }
    if (fd >= 0) Line(fd, "A " + std::to_string(n) + "\n");
    if (!before && n == at) raise(SIGKILL);
  });
}

}  // namespace eng::platform
