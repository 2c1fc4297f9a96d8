/*
 * Walks the objects of the current engine, lets each component declare its required references
 * into a fresh Wiring, and turns the unset ones into faults that can be logged. Null entries and
 * anything waiting to be destroyed are skipped, so a component on its way out is not reported.
 */
#include "engine/core/wiring.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace eng {

namespace {
// "game::playArea" -> "playArea": the class as the scene author knows it.
std::string ClassName(const Component& c) {
  const char* raw = typeid(c).name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so the holder releases it with std::free. If
  // demangling fails, the raw type name is used instead.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : raw;
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace

std::string WiringFault::Describe() const {
  return component + " on '" + object + "': " + field + " is not wired";
}

std::vector<WiringFault> CheckWiring() {
  std::vector<WiringFault> out;
  for (const std::unique_ptr<GameObject>& o : engine().objects()) {
    if (!o || o->destroyPending()) continue;
    for (const std::unique_ptr<Component>& c : o->components()) {
      if (!c || c->destroyPending()) continue;
      Wiring w;
      c->DeclareWiring(w);
      for (const std::string& field : w.missing()) out.push_back({o->name, ClassName(*c), field});
    }
  }
  return out;
}

int LogWiringFaults(const char* sceneName) {
  const std::vector<WiringFault> faults = CheckWiring();
  for (const WiringFault& f : faults) log::Error("Scene \"", sceneName, "\": ", f.Describe());
  return static_cast<int>(faults.size());
}

}  // namespace eng
