/*
 * Each cue passes two gates, first the saved flag and then the provider pointer; failing either
 * ends the call silently, with nothing kept for later.
 */
#include "game/frontend/haptics.h"

#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "game/flow/saved_keys.h"

namespace game::haptics {

bool Enabled() {
  return eng::store().GetInt(keys::VibrateOnOff) == 0;
}

void Vibrate() {
  if (!Enabled()) return;
  if (auto* h = eng::services::haptics()) h->Vibrate();
}

void Success() {
  if (!Enabled()) return;
  if (auto* h = eng::services::haptics()) h->SuccessPattern();
}

}  // namespace game::haptics
