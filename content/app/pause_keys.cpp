#include "content/app/pause_keys.h"

#include "content/autopilot_buttons.h"
#include "content/play_scene.h"
#include "engine/input/input.h"
#include "game/context.h"
#include "game/flow/play_area.h"

namespace content {

namespace {
bool Shown(const eng::GameObject* o) {
  return o && o->activeInHierarchy();
}
}  // namespace

bool PauseKeys::PauseRunningRace() {
  game::playArea* area = game::Ctx().area.get();
  if (!area || !Shown(area->PlayArea_Can) || Shown(area->Pause_Dialog)) return false;
  if (area->IS_WIN_Dialog || Shown(area->LevelFail_Dialog)) return false;
  return PressButton(buttons::kPause);
}

void PauseKeys::OnFrame() {
  if (!eng::input::GetKeyDown(eng::Key::P) && !eng::input::GetKeyDown(eng::Key::JoystickButton7)) {
    return;
  }
  game::playArea* area = game::Ctx().area.get();
  if (area && Shown(area->Pause_Dialog)) {
    PressButton(buttons::kResume);
  } else {
    PauseRunningRace();
  }
}

}  // namespace content
