// Two kinds of output. Developer log lines are off unless asked for and never change behaviour.
// Problems with data or input (a broken level file, a corrupt store) are always reported, one
// clear line each, and the caller carries on with a safe fallback.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace eng::log {

enum class Level { Dev, Info, Warning, Error };

// Developer lines are dropped unless enabled.
void SetDevEnabled(bool on);
bool DevEnabled();
// Receives every line that is written; replaces stderr output while set. Pass {} to restore.
using Sink = std::function<void(Level, std::string_view)>;
void SetSink(Sink sink);

void Write(Level level, std::string_view message);

template <class... Args>
std::string Concat(const Args&... args) {
  std::ostringstream os;
  (os << ... << args);
  return os.str();
}

template <class... Args>
void Dev(const Args&... args) {
  if (DevEnabled()) Write(Level::Dev, Concat(args...));
}
template <class... Args>
void Info(const Args&... args) {
  Write(Level::Info, Concat(args...));
}
template <class... Args>
void Warning(const Args&... args) {
  Write(Level::Warning, Concat(args...));
}
template <class... Args>
void Error(const Args&... args) {
  Write(Level::Error, Concat(args...));
}

}  // namespace eng::log
