/*
 * Small behaviours that turn changes in race and dialog state into pops, captions and panel sizes.
 * CounterPulse and SlotWinMoment compare the current state with what they remembered from earlier
 * frames and react once to the change, while FailPanelFit simply reapplies a height. A GateCallout
 * finds the one Callout by name and passes it words, which that Callout clears after a time.
 */
#include "content/screens/hud_feedback.h"

#include <cstdlib>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "game/shop/slot_machine_manager.h"

namespace content {

namespace {

// The first whole number in a text ("12", "3rd" -> 3); false when it has none.
bool NumberIn(const std::string& s, long& out) {
  // Skips everything before the first digit, a sign included, so "x12" and "-12" both give 12.
  // `out` is untouched when there is no digit.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      out = std::strtol(s.c_str() + i, nullptr, 10);
      return true;
    }
  }
  return false;
}

}  // namespace

void CounterPulse::OnEnable() {
  // What shows when the HUD appears is where counting starts, not a change.
  last_ = watched ? watched->text : std::string();
}

void CounterPulse::Update() {
  eng::ui::Text* t = watched.get();
  if (!t || t->text == last_) return;
  long before = 0, now = 0;
  const bool numbers = NumberIn(last_, before) && NumberIn(t->text, now);
  // Remembered before the number test, so a text without digits also becomes the new starting
  // point. Going from "" to "5" pops nothing, and "5" to "8" then counts as a rise of 3.
  last_ = t->text;
  if (!numbers) return;
  const bool rose = now > before;
  if (!rose && !anyChange) return;
  if (eng::GameObject* p = pulse.get()) eng::ui::PopIn(p, 0.3f, anyChange ? 1.35f : 1.25f);
  if (rose && gainLabel && gainPop) {
    gainLabel->text = "+" + std::to_string(now - before);
    // Stopping first makes a second gain restart the pop-up from its beginning.
    gainPop->Stop();
    gainPop->Play();
  }
}

void FailPanelFit::Update() {
  eng::ui::RectTransform* p = panel.get();
  eng::GameObject* o = offer.get();
  if (!p || !o) return;
  // Looks at the offer's own flag, so a hidden parent does not change the height.
  p->sizeDelta.y = o->activeSelf() ? withOffer : retryOnly;
}

void SlotWinMoment::OnEnable() {
  spinning_ = false;
  if (caption) caption->text = offerText;
}

void SlotWinMoment::Update() {
  game::SlotMachine_Manager* s = slot.get();
  if (!s) return;
  // While the flag is up the reels count as spinning; the first frame after it drops is the win.
  // Clearing `spinning_` there announces each win once.
  if (s->startClicked) {
    if (!spinning_ && caption) caption->text = offerText;
    spinning_ = true;
    return;
  }
  if (!spinning_) return;
  spinning_ = false;
  // Collect pays 50 at once and the slot's value after it.
  if (caption) {
    // A slot value of 120 reads as 170 diamonds.
    caption->text = "<color=#1f9d55><b>You won " + std::to_string(50 + s->Slot_Value) +
                    " diamonds!</b></color>";
    eng::ui::PopIn(caption->gameObject(), 0.35f, 1.6f);
  }
  if (eng::GameObject* f = frame.get()) eng::ui::PopIn(f, 0.4f, 1.2f);
}

}  // namespace content

namespace content {

Callout* Callout::Find() {
  eng::GameObject* o = eng::Find("Race_Callout");
  return o ? o->GetComponent<Callout>() : nullptr;
}

// A new call replaces the words at once and restarts the full time.
void Callout::Show(const std::string& words) {
  if (!text) return;
  text->text = words;
  left_ = seconds;
  if (pop) {
    pop->Stop();
    pop->Play();
  }
}

void Callout::Update() {
  if (left_ <= 0) return;
  // Unscaled time keeps the countdown in real seconds when game time is slowed or stopped.
  left_ -= eng::time().unscaledDeltaTime;
  if (left_ <= 0 && text) text->text.clear();
}

void GateCallout::OnTriggerEnter(eng::Collider& other) {
  eng::GameObject* o = other.gameObject();
  // Colliders without the Player tag leave before the flag is set, so they do not use up the
  // gate's one showing.
  if (shown_ || !o || !o->CompareTag("Player")) return;
  shown_ = true;
  if (Callout* c = Callout::Find()) c->Show(words);
}

}  // namespace content
