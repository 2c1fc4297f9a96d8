/*
 * Turns changes in game state into feedback on the screen. The counters and slot machine pieces
 * are polled: a behaviour remembers what it saw last, a text or whether the machine was spinning,
 * and acts on the difference, so whoever changes the value need not notify it. The counter
 * watchers take the current text as their baseline in OnEnable, so reappearing causes no pop.
 * SlotWinMoment and SlotReel follow the same startClicked flag on separate timers, so their delays
 * have to be set to match. GateCallout starts from a trigger instead and passes its words to the
 * Callout it looks up by name.
 */
#include "content/screens/hud_feedback.h"

#include <cmath>
#include <cstdlib>

#include "content/particle_looks.h"
#include "content/race_looks.h"
#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui.h"
#include "game/behaviours/particle_lifetime.h"
#include "game/shop/slot_machine_manager.h"

namespace content {

namespace {

// The first whole number in a text ("12", "3rd" -> 3); false when it has none.
bool NumberIn(const std::string& s, long& out) {
  // A sign or separator is not understood: "-5" reads as 5 and "1,250" as 1. With no digit, out is
  // left untouched.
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
  // Stored before the early returns, so a text without a number still becomes the baseline, and
  // the change after it is not counted as a gain.
  last_ = t->text;
  if (!numbers) return;
  const bool rose = now > before;
  if (!rose && !anyChange) return;
  if (eng::GameObject* p = pulse.get()) eng::ui::PopIn(p, 0.3f, anyChange ? 1.35f : 1.25f);
  if (rose && gainLabel && gainPop) {
    gainLabel->text = "+" + std::to_string(now - before);
    // Stopping first makes a gain that arrives during the previous pop-up start it from the
    // beginning.
    gainPop->Stop();
    gainPop->Play();
  }
}

void FailPanelFit::Update() {
  eng::ui::RectTransform* p = panel.get();
  eng::GameObject* o = offer.get();
  if (!p || !o) return;
  // activeSelf reads the offer's own switch, so the height is right even while a parent is hidden.
  p->sizeDelta.y = o->activeSelf() ? withOffer : retryOnly;
}

// The 50 is fixed in the text, so it has to be changed together with what Collect pays.
std::string SlotWinMoment::WinText(int slotValue) {
  return "<color=#1f9d55><b>Won " + std::to_string(slotValue) + " + 50 diamonds!</b></color>";
}

void SlotWinMoment::OnEnable() {
  spinning_ = false;
  revealIn_ = -1.0f;
  if (caption) caption->text = offerText;
}

void SlotWinMoment::Update() {
  game::SlotMachine_Manager* s = slot.get();
  if (!s) return;
  // A new spin also cancels a reveal still counting down, so an old win can't appear over moving
  // reels.
  if (s->startClicked) {
    if (!spinning_ && caption) caption->text = offerText;
    spinning_ = true;
    revealIn_ = -1.0f;
    return;
  }
  if (spinning_) {
    spinning_ = false;
    // To come after the last reel, revealDelay must cover that reel's stopDelay plus kLandSeconds:
    // 0.8 + 0.45 gives 1.25. A delay of 0 reveals in this same frame, since only a negative value
    // means idle.
    revealIn_ = revealDelay;
  }
  if (revealIn_ < 0.0f) return;
  revealIn_ -= eng::time().deltaTime;
  if (revealIn_ > 0.0f) return;
  revealIn_ = -1.0f;
  // Collect pays the slot's value and 50 more.
  if (caption) {
    caption->text = WinText(s->Slot_Value);
    eng::ui::PopIn(caption->gameObject(), 0.35f, 1.6f);
  }
  if (eng::GameObject* f = frame.get()) eng::ui::PopIn(f, 0.4f, 1.2f);
}

// Hides through alpha rather than by deactivating, because an inactive object would no longer get
// the LateUpdate that brings it back. The group is added the first time a dialog covers the
// object; from then on its alpha is overwritten every frame, so no other fade can share it.
void HiddenUnderDialogs::LateUpdate() {
  bool covered = false;
  for (const auto& d : dialogs) covered = covered || (d && d->activeInHierarchy());
  auto* group = GetComponent<eng::ui::CanvasGroup>();
  if (!group) {
    if (!covered) return;
    group = gameObject()->AddComponent<eng::ui::CanvasGroup>();
  }
  group->alpha = covered ? 0.0f : 1.0f;
}

void SlotReel::OnEnable() {
  state_ = State::Landed;
  clock_ = 0.0f;
}

void SlotReel::Update() {
  game::SlotMachine_Manager* s = slot.get();
  const float dt = eng::time().deltaTime;
  if (s && s->startClicked) {
    state_ = State::Rolling;
    clock_ = 0.0f;
  } else if (state_ == State::Rolling) {
    // startClicked going false is the stop signal. The strip keeps rolling at full speed through
    // Waiting, which lets reels with different stopDelay values stop one after another.
    state_ = State::Waiting;
    clock_ = 0.0f;
  }
  switch (state_) {
    case State::Rolling:
      // Wrapping at 1000, a multiple of 10, leaves the shown digit unchanged and keeps the float
      // small enough for smooth fractions.
      pos_ = std::fmod(pos_ + digitsPerSecond * dt, 1000.0f);
      break;
    case State::Waiting:
      pos_ = std::fmod(pos_ + digitsPerSecond * dt, 1000.0f);
      clock_ += dt;
      if (clock_ >= stopDelay) {
        // Land on the machine's digit at least a few digits on, so the slowing shows.
        long d = 0;
        eng::ui::Text* t = digit.get();
        if (t && !t->text.empty() && t->text[0] >= '0' && t->text[0] <= '9') d = t->text[0] - '0';
        from_ = pos_;
        // From 23.4 with digit 2, base is 27 and off is (2 - 7 + 10) mod 10 = 5, so to_ is 32,
        // which shows 2. The travel is always more than 3 digits and at most 13. A text that
        // doesn't start with a digit lands on 0.
        const float base = std::floor(pos_) + 4.0f;
        float off = std::fmod(static_cast<float>(d) - std::fmod(base, 10.0f) + 10.0f, 10.0f);
        to_ = base + off;
        state_ = State::Landing;
        clock_ = 0.0f;
      }
      break;
    case State::Landing: {
      clock_ += dt;
      const float u = std::min(1.0f, clock_ / kLandSeconds);
      // Ease out past the digit and back onto it.
      const float k = 1.7f;
      // e is 0 at u = 0 and 1 at u = 1, peaking near 1.1 at about u = 0.58: a move of 8.6 digits
      // overshoots by roughly 0.86.
      const float e = 1.0f + (k + 1.0f) * std::pow(u - 1.0f, 3.0f) + k * std::pow(u - 1.0f, 2.0f);
      pos_ = from_ + (to_ - from_) * e;
      if (u >= 1.0f) {
        // Set exactly, since a rounding error just below the whole number would make OnDraw's
        // floor pick the digit before.
        pos_ = to_;
        state_ = State::Landed;
      }
      break;
    }
    case State::Landed:
      break;
  }
}

void SlotReel::OnDraw(eng::ui::Painter& painter, const eng::ui::Rect& r) {
  eng::ui::Text* t = digit.get();
  if (!t) return;
  eng::ui::TextStyle st = t->style;
  st.color = t->color * color;
  st.richText = false;
  const float h = r.height * 0.8f;
  painter.SetClip(&r);
  const float whole = std::floor(pos_);
  const float frac = pos_ - whole;
  // The strip runs downwards: the next digit comes in from above.
  for (int k = -1; k <= 1; ++k) {
    // At 32.25 this draws 31, 32 and 33 at -1.25, -0.25 and +0.75 cell heights. The double modulo
    // below keeps digits positive: at position 0 the lower neighbour is -1, shown as 9.
    const long n = static_cast<long>(whole) + k;
    const int shown = static_cast<int>(((n % 10) + 10) % 10);
    eng::ui::Rect cell = r;
    cell.y = r.y + (static_cast<float>(k) - frac) * h;
    painter.Text(cell, std::to_string(shown), st);
  }
  painter.SetClip(nullptr);
}
}  // namespace content

namespace content {

Callout* Callout::Find() {
  eng::GameObject* o = eng::Find("Race_Callout");
  return o ? o->GetComponent<Callout>() : nullptr;
}

// A second call replaces the words and restarts the time. seconds must be above zero, or Update
// never clears the text.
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
  // Unscaled time, so the words go away on schedule even when the game is slowed or paused.
  left_ -= eng::time().unscaledDeltaTime;
  if (left_ <= 0 && text) text->text.clear();
}

void GateCallout::OnTriggerEnter(eng::Collider& other) {
  eng::GameObject* o = other.gameObject();
  if (shown_ || !o || !o->CompareTag("Player")) return;
  // Set before anything else, so a second player collider entering the gate does not repeat the
  // words or the confetti.
  shown_ = true;
  if (Callout* c = Callout::Find()) c->Show(words);
  if (!finish) return;
  for (float side : {-1.0f, 1.0f}) {
    eng::GameObject* g = eng::CreateGameObject("Finish_Confetti");
    g->transform()->SetPosition(transform()->position() +
                                transform()->right() * side * confettiHeight * 0.6f +
                                eng::Vec3(0, confettiHeight, 0));
    g->transform()->SetRotation(eng::math::Euler(0, 0, -side * 30.0f));
    auto* ps = g->AddComponent<eng::ParticleSystem>();
    // The preset goes first because the lines after it override its looping and emission, leaving
    // just two bursts.
    ApplyPreset(*ps, ParticlePreset::Celebration);
    ps->loop = false;
    ps->rateOverTime = 0.0f;
    ps->bursts = {{0.0f, 90}, {0.25f, 60}};
    ps->Play();
    g->AddComponent<game::AutoDestroyParticleSystem>();
  }
  if (RaceLens* lens = eng::FindObjectOfType<RaceLens>()) lens->CloseLook(1.4f);
}

}  // namespace content

namespace content {

void GainFlyer::OnEnable() {
  last_ = watched ? watched->text : std::string();
  flights_.assign(flyers.size(), Flight{});
  for (auto& f : flyers) {
    if (f && f->activeSelf()) f->SetActive(false);
  }
}

void GainFlyer::Update() {
  eng::ui::Text* t = watched.get();
  eng::ui::UISystem* ui = eng::ui::System();
  // Flights and flyers are matched by index, so a changed flyer list resets the flights.
  if (flights_.size() != flyers.size()) flights_.assign(flyers.size(), Flight{});
  if (t && t->text != last_) {
    long before = 0, now = 0;
    const bool numbers = NumberIn(last_, before) && NumberIn(t->text, now);
    last_ = t->text;
    eng::Camera* cam = eng::Camera::main();
    if (numbers && now > before && !flights_.empty() && ui && cam && from) {
      const eng::Vec3 vp = cam->WorldToViewportPoint(from->position() + eng::Vec3(0, lift, 0));
      const eng::Vec3 px = cam->ViewportToScreenPoint(vp);
      Flight& f = flights_[next_];
      eng::GameObject* o = flyers[next_].get();
      // Flyers are used in rotation. When gains outnumber them, the oldest is taken back in
      // mid-flight and starts again from the runner.
      next_ = (next_ + 1) % flights_.size();
      if (o && vp.z > 0.0f) {
        f.start = ui->frame().ToCanvas(eng::Vec2(px.x, px.y));
        f.t = 0.0f;
        if (auto* label = o->GetComponentInChildren<eng::ui::Text>()) {
          label->text = "+" + std::to_string(now - before);
        }
        // With the runner behind the camera there is no sensible starting point, so the counter
        // pops at once instead.
        o->SetActive(true);
      } else if (eng::GameObject* c = counter.get()) {
        eng::ui::PopIn(c, 0.3f, 1.25f);
      }
    }
  }
  eng::GameObject* c = counter.get();
  auto* target = c ? c->GetComponent<eng::ui::RectTransform>() : nullptr;
  const float dt = eng::time().deltaTime;
  for (size_t i = 0; i < flights_.size(); ++i) {
    Flight& f = flights_[i];
    eng::GameObject* o = flyers[i].get();
    if (f.t < 0.0f || !o) continue;
    f.t += dt / std::max(0.05f, seconds);
    // A missing counter ends the flight early rather than leaving the flyer hanging on screen.
    if (f.t >= 1.0f || !target) {
      f.t = -1.0f;
      o->SetActive(false);
      popDue_ = true;
      continue;
    }
    const eng::ui::Rect b = target->canvasBounds();
    // Into the bottle icon at the pill's left end, not over the number.
    const eng::Vec2 end(b.x + std::min(42.0f, b.width * 0.5f), b.y + b.height * 0.5f);
    // Up and over in an arc, quick at the start, settling into the counter.
    const float u = eng::ui::ease::OutCubic(f.t);
    const eng::Vec2 mid = (f.start + end) * 0.5f + eng::Vec2(-60.0f, 140.0f);
    // A quadratic curve that bends towards mid without reaching it: at u = 0.5 it is 30 units left
    // of and 70 above the straight line's middle. The result is a canvas position, so flyers must
    // be anchored at the canvas origin.
    const eng::Vec2 p = (1 - u) * (1 - u) * f.start + 2 * (1 - u) * u * mid + u * u * end;
    auto* rt = o->GetComponent<eng::ui::RectTransform>();
    rt->anchoredPosition = p;
    const float s = 1.35f - 0.85f * u;
    o->transform()->SetLocalScale(eng::Vec3(s, s, 1));
    auto* group = o->GetComponent<eng::ui::CanvasGroup>();
    if (!group) group = o->AddComponent<eng::ui::CanvasGroup>();
    // Fades over the last quarter of the flight: at t = 0.9 alpha is 0.4.
    group->alpha = f.t < 0.75f ? 1.0f : (1.0f - f.t) / 0.25f;
  }
  // Handled after the loop so that several landings in one frame give a single pop.
  if (popDue_ && c) {
    popDue_ = false;
    eng::ui::PopIn(c, 0.3f, 1.3f);
  }
}

}  // namespace content
