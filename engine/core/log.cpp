/*
 * Sends each line to the sink when one is set, otherwise to stderr with a prefix for its level.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace eng::log {

namespace {
bool g_dev = false;
// A local static is built on first use, so logging works during static initialisation too.
Sink& SinkRef() {
  static Sink sink;
  return sink;
}
}  // namespace

void SetDevEnabled(bool on) {
  g_dev = on;
}
bool DevEnabled() {
  return g_dev;
}
void SetSink(Sink sink) {
  SinkRef() = std::move(sink);
}

void Write(Level level, std::string_view message) {
  if (level == Level::Dev && !g_dev) return;
  if (SinkRef()) {
    SinkRef()(level, message);
    return;
  }
  const char* tag = level == Level::Error     ? "error: "
                    : level == Level::Warning ? "warning: "
                    : level == Level::Dev     ? "dev: "
                                              : "";
  // A string_view need not end in a null, so the length is passed.
  std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(message.size()), message.data());
}

}  // namespace eng::log
