#include "content/app/pause_keys.h"

#include "content/autopilot_buttons.h"
#include "content/ballmode/ball_screens.h"
#include "content/play_scene.h"
#include "content/screens/button_names.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "game/context.h"
#include "game/flow/play_area.h"

namespace content {

namespace {
bool Shown(const eng::GameObject* o) {
  return o && o->activeInHierarchy();
}

// The button of that name when a press on its middle would reach it now.
eng::ui::Button* Pressable(const char* name) {
  eng::GameObject* obj = eng::Find(name);
  if (!obj || !obj->activeInHierarchy()) return nullptr;
  auto* button = obj->GetComponent<eng::ui::Button>();
  if (!button || !button->IsInteractable()) return nullptr;
  auto* ui = eng::engine().GetSubsystem<eng::ui::UISystem>();
  auto* rt = obj->GetComponent<eng::ui::RectTransform>();
  if (ui && rt) {
    eng::GameObject* hit = ui->HitTest(rt->canvasBounds().center());
    if (!hit || !hit->transform()->IsChildOf(obj->transform())) return nullptr;
  }
  return button;
}

// What the back key presses on the dialogs that end a race or a throw, topmost first: the way
// out a player would take (decline, collect, carry on), so that it never does nothing there.
constexpr const char* kBackWays[] = {
    buttons::kLevelUpOk, buttons::kSlotCollect, buttons::kRateNo,       buttons::kNoThanks,
    buttons::kRetry,     buttons::kCollect,     ball_buttons::kCollect,
};
}  // namespace

bool PauseKeys::PauseRunningRace() {
  game::playArea* area = game::Ctx().area.get();
  if (!area || !Shown(area->screens().PlayArea_Can.get()) ||
      Shown(area->screens().Pause_Dialog.get()))
    return false;
  if (area->IS_WIN_Dialog || Shown(area->screens().LevelFail_Dialog.get())) return false;
  return PressButton(buttons::kPause);
}

void PauseKeys::OnFrame() {
  // The back key pauses too, and closes the pause dialog again, so that it never does nothing
  // in a race (the home screen's quit dialog answers it there).
  if (!eng::input::GetKeyDown(eng::Key::P) && !eng::input::GetKeyDown(eng::Key::JoystickButton7) &&
      !eng::input::BackKeyUp()) {
    return;
  }
  game::playArea* area = game::Ctx().area.get();
  if (area && Shown(area->screens().Pause_Dialog.get())) {
    PressButton(buttons::kResume);
    return;
  }
  if (PauseRunningRace() || !eng::input::BackKeyUp()) return;
  for (const char* name : kBackWays) {
    if (eng::ui::Button* b = Pressable(name)) {
      b->Press();
      return;
    }
  }
}

}  // namespace content
