/*
 * Checks the stored flag first and the provider second, so a cue that lacks either is dropped
 * without any report to the caller.
 */
#include "game/frontend/haptics.h"

#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "game/flow/saved_store.h"

namespace game::haptics {

bool Enabled() {
  return Get(keys::VibrateOnOff) == 0;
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
