// The level loader on any JSON text, and the builder on every level it accepts. Invariants: a
// rejected level names the file and a field; an accepted one keeps the loader's promises (caps,
// two distinct gas points, palette indices, allowed multipliers) and builds into a scene with one
// volume per marker and the gas path's waypoints. The gas and opponent paths read on their own
// (as start-up reads them) are the accepted level's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/effects.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_loader.h"
#include "engine/core/harness.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "game/race/gas_path.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::log::SetSink([](eng::log::Level, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return -1;
  using namespace content::levels;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto level = ParseLevel(text, "fuzz.json", &error);
  // The paths part read alone (what start-up lays out for every level) is the whole level's.
  if (auto paths = ParseLevelPaths(text, "fuzz.json"); paths && level) {
    Check(paths->gasPath.waypoints == level->gasPath.waypoints &&
              paths->gasPath.extra == level->gasPath.extra &&
              paths->gasPath.itemGenerateValue == level->gasPath.itemGenerateValue,
          "the gas path read alone");
    Check(paths->opponents.size() == level->opponents.size(), "the opponents read alone");
    for (size_t i = 0; i < paths->opponents.size(); ++i) {
      const OpponentPath &a = paths->opponents[i], &b = level->opponents[i];
      Check(
          a.tag == b.tag && a.points == b.points && a.spawn == b.spawn && a.spawnYaw == b.spawnYaw,
          "an opponent path read alone");
    }
  }
  if (!level) {
    Check(error.rfind("fuzz.json: ", 0) == 0, "errors name the file");
    Check(error.find(": ", 11) != std::string::npos, "errors name a field and a problem");
    return 0;
  }
  const LevelData& L = *level;
  Check(L.gasPath.waypoints.size() >= 2 && L.gasPath.waypoints.size() <= 5000, "waypoints");
  Check(std::any_of(L.gasPath.waypoints.begin(), L.gasPath.waypoints.end(),
                    [&](const eng::Vec3& p) { return p != L.gasPath.waypoints.front(); }),
        "two distinct gas points");
  Check(!L.ground.empty() && L.ground.size() <= 1000, "ground");
  Check(L.decorations.size() <= 5000, "decorations");
  Check(L.opponents.size() <= 5, "opponents");
  for (const Decoration& d : L.decorations) {
    Check(d.colour >= 0 && d.colour < static_cast<int>(L.palette.decor.size()), "colour index");
  }
  for (const WinMarker& m : L.winMarkers) {
    Check(m.multiplier >= 1 && m.multiplier <= 10, "multiplier");
  }
  // The builder makes thousands of objects for a large level; the small ones find its faults.
  if (L.decorations.size() + L.ground.size() + L.bonus.size() > 400) return 0;

  eng::Harness h;
  eng::InstallPhysics(h.engine());
  content::RegisterRaceEffects(h.engine());
  BuiltLevel b;
  h.Build([&] {
    SetUpLayers();
    eng::GameObject* env = eng::CreateGameObject("Env");
    eng::GameObject* gas = eng::CreateGameObject("Gas");
    eng::GameObject* ai = eng::CreateGameObject("AI");
    b = BuildLevel(L, 0, env->transform(), gas->transform(), ai->transform(), {});
  });
  h.Step(2);
  Check(b.environment && b.gasPath && b.aiPaths, "every part built");
  Check(eng::engine().FindGameObjectsWithTag("win").size() == L.winMarkers.size(), "markers");
  Check(eng::engine().FindGameObjectsWithTag("win_final").size() == 1, "one final line");
  auto* path = b.gasPath->GetComponent<game::Path_Line_Drow>();
  Check(path && path->_waypointsPositions.size() == L.gasPath.waypoints.size(), "gas waypoints");
  return 0;
}
