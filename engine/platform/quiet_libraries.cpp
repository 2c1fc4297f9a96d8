#include "engine/platform/quiet_libraries.h"

#include <dlfcn.h>

#include <cstdarg>

namespace eng::platform {

namespace {
// ALSA's error handler type: file, line, function, error number, printf format and arguments.
void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void SilenceLibraryNoise() {
  static bool done = false;
  if (done) return;
  done = true;
  // SDL loads ALSA the same way when it opens the device; the handle stays open so that it
  // finds this copy, with the handler set.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(IgnoreAlsa);
}

}  // namespace eng::platform
