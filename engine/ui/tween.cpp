/*
 * Runs short timed animations on a game object. The helpers find or add the object's runner and
 * hand it a step function under a kind, a string key that allows one tween at a time; starting the
 * same kind again replaces the old one. Each Update passes the steps their progress from 0 to 1,
 * then calls the completion callbacks. Pop and pulse both drive the scale and share one saved rest
 * scale.
 */
#include "engine/ui/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace eng::ui {

namespace ease {
// Overshoots and settles back: 0 at t = 0, about 1.1 near t = 0.58, then 1.
float OutBack(float t) {
  const float c1 = 1.70158f, c3 = c1 + 1;
  float u = t - 1;
  return 1 + c3 * u * u * u + c1 * u * u;
}
float OutCubic(float t) {
  float u = 1 - t;
  return 1 - u * u * u;
}
float InOutSine(float t) {
  return -(std::cos(math::kPi * t) - 1) / 2;
}
// The ends are pinned because the formula alone gives about 1.0005 at t = 1.
float OutElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float c4 = (2 * math::kPi) / 3;
  return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
}
}  // namespace ease

void TweenRunner::Run(std::string kind, float duration, std::function<void(float)> step,
                      std::function<void()> done, bool loop) {
  Cancel(kind);
  // A zero, negative, NaN or infinite duration becomes a tiny one, so the division in Update stays
  // valid.
  if (!(duration > 0) || !std::isfinite(duration)) duration = 0.0001f;
  items_.push_back({std::move(kind), duration, 0, std::move(step), std::move(done), loop});
  // Applies the starting state at once, without waiting for the next Update.
  if (items_.back().step) items_.back().step(0);
}

// The completion callback is not called, and the object stays as the last step left it.
void TweenRunner::Cancel(const std::string& kind) {
  items_.erase(
      std::remove_if(items_.begin(), items_.end(), [&](const Item& i) { return i.kind == kind; }),
      items_.end());
}

bool TweenRunner::IsRunning(const std::string& kind) const {
  return std::any_of(items_.begin(), items_.end(), [&](const Item& i) { return i.kind == kind; });
}

void TweenRunner::Update() {
  // Unscaled time ignores the game's time scale; the cap keeps one long frame from skipping a
  // whole animation.
  float dt = std::min(eng::time().unscaledDeltaTime, 0.1f);
  // Steps may start or cancel tweens: walk a copy of the kinds.
  std::vector<Item> running = std::move(items_);
  // A moved-from vector has unspecified contents, so it is emptied before steps add to it.
  items_.clear();
  // Callbacks wait until the loop ends, so a tween they start first advances on the next Update.
  std::vector<std::function<void()>> finished;
  for (Item& i : running) {
    i.elapsed += dt;
    float t = std::min(i.elapsed / i.duration, 1.0f);
    if (i.loop) t = std::fmod(i.elapsed / i.duration, 1.0f);
    if (i.step) i.step(t);
    if (!i.loop && i.elapsed >= i.duration) {
      if (i.done) finished.push_back(std::move(i.done));
    } else {
      // A tween of the same kind started by a step replaces this one.
      bool replaced = std::any_of(items_.begin(), items_.end(),
                                  [&](const Item& n) { return n.kind == i.kind; });
      if (!replaced) items_.push_back(std::move(i));
    }
  }
  for (auto& f : finished) f();
}

namespace {
TweenRunner* RunnerOf(GameObject* obj) {
  if (!obj) return nullptr;
  if (auto* r = obj->GetComponent<TweenRunner>()) return r;
  return obj->AddComponent<TweenRunner>();
}
}  // namespace

void PopIn(GameObject* obj, float duration, float from) {
  TweenRunner* r = RunnerOf(obj);
  if (!r) return;
  Transform* t = obj->transform();
  // Saved only when neither is running; otherwise a half-animated scale would become the new rest
  // scale.
  if (!r->IsRunning("pop") && !r->IsRunning("pulse")) r->SaveRestScale(t->localScale());
  Vec3 target = r->restScale();
  r->Run(
      "pop", duration,
      [t, target, from](float k) {
        float s = from + (1 - from) * ease::OutBack(k);
        t->SetLocalScale(target * s);
      },
      [t, target] { t->SetLocalScale(target); });
}

void Pulse(GameObject* obj, float amount, float period) {
  TweenRunner* r = RunnerOf(obj);
  if (!r) return;
  Transform* t = obj->transform();
  if (!r->IsRunning("pop") && !r->IsRunning("pulse")) r->SaveRestScale(t->localScale());
  Vec3 base = r->restScale();
  r->Run(
      "pulse", period,
      [t, base, amount](float k) {
        // Peaks at 1 + amount when k = 0.5 and is back at 1 at both ends, so the loop has no jump.
        t->SetLocalScale(base * (1 + amount * 0.5f * (1 - std::cos(k * 2 * math::kPi))));
      },
      {}, true);
}

void CountUp(Text* text, long long from, long long to, float duration,
             std::function<std::string(long long)> format) {
  if (!text) return;
  TweenRunner* r = RunnerOf(text->gameObject());
  Ref<Text> ref(text);
  auto fmt = format ? format : [](long long v) { return std::to_string(v); };
  r->Run(
      "count", duration,
      [ref, from, to, fmt](float k) {
        if (Text* t = ref.get()) {
          // From 0 to 100, k = 0.5 eases to 0.875 and shows 88.
          double v = from + (to - from) * static_cast<double>(ease::OutCubic(k));
          t->text = fmt(static_cast<long long>(std::llround(v)));
        }
      },
      [ref, to, fmt] {
        if (Text* t = ref.get()) t->text = fmt(to);
      });
}

void Fade(GameObject* obj, float from, float to, float duration) {
  TweenRunner* r = RunnerOf(obj);
  if (!r) return;
  CanvasGroup* g = obj->GetComponent<CanvasGroup>();
  // The group stays afterwards, with alpha at to.
  if (!g) g = obj->AddComponent<CanvasGroup>();
  Ref<CanvasGroup> ref(g);
  r->Run("fade", duration, [ref, from, to](float k) {
    if (CanvasGroup* c = ref.get()) c->alpha = from + (to - from) * k;
  });
}

void PopInOnEnable::OnEnable() {
  PopIn(gameObject(), duration, from);
}

}  // namespace eng::ui
