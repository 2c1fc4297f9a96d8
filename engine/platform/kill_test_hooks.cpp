/*
 * Records store writes to a trace file and can kill the process at a chosen one, as environment
 * variables ask. The observer sees a write twice: before its commit it raises the count and writes
 * the W line, afterwards it writes the A line under the same number. Key "a" set to 5 as the first
 * write gives "W 1 61 int 5", then "A 1".
 */
#include "engine/platform/kill_test_hooks.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/store.h"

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

}  // namespace

void InstallKillTestHooks(Store& s) {
  const char* trace = std::getenv("BR_KILLTEST_TRACE");
  const char* killAt = std::getenv("BR_KILLTEST_KILL_AT");
  if ((!trace || !*trace) && (!killAt || !*killAt)) return;
  int fd = -1;
  if (trace && *trace) {
    fd = open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) log::Error("BR_KILLTEST_TRACE: cannot open ", trace, ": ", std::strerror(errno));
  }
  // Writes are counted from 1, so 0 matches none and only the trace runs.
  const long at = killAt && *killAt ? std::atol(killAt) : 0;
  const char* when = std::getenv("BR_KILLTEST_KILL_WHEN");
  const bool before = when && std::strcmp(when, "before") == 0;
  // Shared, so that copies of the observer keep one count.
  auto count = std::make_shared<long>(0);
  s.SetWriteObserver(
      [fd, at, before, count](bool committed, std::string_view key, const Store::Value& v) {
        if (!committed) {
          ++*count;
          if (fd >= 0) {
            Line(fd, "W " + std::to_string(*count) + " " + Hex(key) + " " + ValueText(v) + "\n");
          }
          if (before && *count == at) raise(SIGKILL);
          return;
        }
        if (fd >= 0) Line(fd, "A " + std::to_string(*count) + "\n");
        if (!before && *count == at) raise(SIGKILL);
      });
}

}  // namespace eng::platform
