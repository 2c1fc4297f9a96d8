// The "+N" diamond pop-up, and the balance it announces: every place that shows one (the race's
// in-play credit, the home screen's delayed credit, the bonus spin's paid label) goes through here.
#pragma once

#include <cstdint>
#include <string>

#include "game/flow/diamond_ledger.h"

namespace eng {
class GameObject;
}

namespace game::diamonds {

// "+N".
std::string PopupText(long long amount);
// Sets the first text under `popup` (inactive ones included) and restarts it: hidden and shown,
// then its animation played from the start (a pop-in when it has none). Nothing without a popup.
void ShowPopup(eng::GameObject* popup, const std::string& text);
// Plays the object's animation from the start, or pops it in when it has none.
void PlayFromStart(eng::GameObject* obj);
// Adds to "TOTAL_DIAMOND" at once, saturating at the int range, and records why.
void Credit(std::int32_t amount, diamond_ledger::Cause cause);

}  // namespace game::diamonds
