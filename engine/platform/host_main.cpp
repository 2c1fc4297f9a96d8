// The one main of both hosts: options, the game's checks of them, then the host's run.
#include <cstdio>
#include <string>

#include "engine/platform/host.h"

namespace eng::platform {

int Main(int argc, char** argv, GameHooks hooks) {
  HostOptions o;
  std::string err;
  const std::string& exe = hooks.app.executable;
  if (!ParseOptions(argc, argv, hooks, &o, &err)) {
    std::fprintf(stderr, "%s: %s\n(%s --help lists every option)\n", exe.c_str(), err.c_str(),
                 exe.c_str());
    return 2;
  }
  if (o.help) {
    std::printf("%s", Usage(hooks).c_str());
    return 0;
  }
  if (hooks.configure && !hooks.configure(o, &err)) {
    std::fprintf(stderr, "%s: %s\n", exe.c_str(), err.c_str());
    return 2;
  }
  return RunHost(o, hooks);
}

}  // namespace eng::platform
