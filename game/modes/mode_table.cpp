// The table of modes, and StartMode and EndMode over it. A new mode: its folder, its id in
// GameMode, and its line below.
#include <array>
#include <string>

#include "engine/core/log.h"
#include "game/ballmode/ball_mode.h"
#include "game/flow/flow_links.h"
#include "game/modes/game_mode.h"
#include "game/modes/race/race_mode.h"
#include "game/modes/time_trial/time_trial.h"

namespace game {

namespace {

// The rules are constant and hold no state: what a mode has running lives in the scene.
const RaceMode kRace;
const BallMode kBall;
const TimeTrialMode kTimeTrial;

const std::vector<const Mode*>& Table() {
  static const std::vector<const Mode*> table = {&kRace, &kBall, &kTimeTrial};
  return table;
}

}  // namespace

const std::vector<const Mode*>& Modes() {
  return Table();
}

const Mode& ModeOf(GameMode id) {
  for (const Mode* m : Table()) {
    if (m->id() == id) return *m;
  }
  return kRace;
}

const Mode* ModeNamed(std::string_view name) {
  for (const Mode* m : Table()) {
    if (name == m->name()) return m;
  }
  return nullptr;
}

void StartMode(GameMode id) {
  if (!flow::Present()) return;
  const Mode& mode = ModeOf(id);
  eng::log::Dev("Mode ", ModeOf(flow::CurrentMode()).name(), " -> ", mode.name());
  flow::SetMode(id);
  mode.Enter();
}

void EndMode() {
  if (!flow::Present()) return;
  const Mode& mode = ModeOf(flow::CurrentMode());
  if (mode.id() == GameMode::Race) return;  // the home screen's own mode: nothing to leave
  eng::log::Dev("Mode ", mode.name(), " ends");
  flow::SetMode(GameMode::Race);
  mode.Leave();
}

}  // namespace game
