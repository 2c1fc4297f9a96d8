/*
 * Shows diamond amounts and changes the stored balance, as two independent steps: ShowPopup never
 * touches the balance and Credit shows nothing, so a caller that wants both calls both.
 */
#include "game/frontend/diamond_popup.h"

#include <algorithm>
#include <limits>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "game/flow/saved_store.h"

namespace game::diamonds {

std::string PopupText(long long amount) {
  return "+" + std::to_string(amount);
}

void PlayFromStart(eng::GameObject* obj) {
  if (!obj) return;
  if (auto* anim = obj->GetComponent<eng::Animation>()) {
    anim->Stop();
    anim->Play();
  } else {
    eng::ui::PopIn(obj);
  }
}

void ShowPopup(eng::GameObject* popup, const std::string& text) {
  if (!popup) return;
  if (auto* t = popup->GetComponentInChildren<eng::ui::Text>(true)) t->SetText(text);
  popup->SetActive(false);
  popup->SetActive(true);
  PlayFromStart(popup);
}

void Credit(std::int32_t amount, diamond_ledger::Cause cause) {
  const std::int32_t before = Get(keys::TOTAL_DIAMOND);
  // Added in 64 bits, since the int32 sum could overflow before the clamp sees it.
  std::int64_t total = static_cast<std::int64_t>(before) + amount;
  total = std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max());
  Set(keys::TOTAL_DIAMOND, static_cast<std::int32_t>(total));
  // Records what the balance really gained, not the amount asked for: 100 added to 2147483600
  // stops at 2147483647 and is recorded as 47.
  diamond_ledger::Record(cause, total - before);
}

}  // namespace game::diamonds
