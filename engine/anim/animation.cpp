/*
 * Advances one named clip at a time and lets the clip's function pose the object. Play, CrossFade
 * and Rewind choose the clip, reset the clock and call Sample(0), so the first pose does not wait
 * for a frame; from then on Update feeds Sample with the frame time. A cross-fade blends from a
 * stored snapshot of transforms, not from a second running clip, so the old clip stops advancing
 * when the fade starts.
 */
#include "engine/anim/animation.h"

#include <cmath>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace eng {

namespace {
// Maps the unbounded clock into the clip's range. The minimum length keeps Repeat from getting a
// zero period.
float WrapTime(float t, const AnimationClip& c) {
  float len = c.length > 1e-4f ? c.length : 1e-4f;
  switch (c.wrapMode) {
    case WrapMode::Loop:
      return math::Repeat(t, len);
    case WrapMode::PingPong: {
      // For a 2 s clip at t = 3, r is 3 and the result is 4 - 3 = 1, on the way back.
      float r = math::Repeat(t, len * 2.0f);
      return r > len ? len * 2.0f - r : r;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
      return math::Clamp(t, 0.0f, len);
  }
  return t;
}
void Collect(Transform* t, std::vector<Transform*>& out) {
  for (Transform* c : t->children()) {
    out.push_back(c);
    Collect(c, out);
  }
}
}  // namespace

void Animation::AddClip(AnimationClip c) {
  if (c.name.empty()) {
    log::Warning("Animation on '", gameObject() ? gameObject()->name : "?",
                 "': clip without a name ignored");
    return;
  }
  // Has to run before c is moved from below.
  if (clip.empty()) clip = c.name;
  for (auto& existing : clips_) {
    if (existing.name == c.name) {
      existing = std::move(c);
      return;
    }
  }
  clips_.push_back(std::move(c));
}

void Animation::AddClip(std::string name, AnimationClip c) {
  c.name = std::move(name);
  AddClip(std::move(c));
}

// The pointer leads into clips_, so adding a clip may invalidate it.
const AnimationClip* Animation::GetClip(std::string_view name) const {
  for (const auto& c : clips_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

bool Animation::HasClip(std::string_view name) const {
  return GetClip(name) != nullptr;
}

bool Animation::Play() {
  if (clip.empty()) return false;
  return Play(clip);
}

bool Animation::Play(std::string_view name) {
  const AnimationClip* c = GetClip(name);
  if (!c) {
    // Shared by all Animation components, so a missing name is logged once, not once per object.
    static std::unordered_set<std::string> warned;
    if (warned.insert(std::string(name)).second) {
      log::Warning("Animation on '", gameObject() ? gameObject()->name : "?", "' has no clip '",
                   name, "'");
    }
    return false;
  }
  if (playing_ && current_ == name) return true;  // continues where it is
  current_ = c->name;
  time_ = 0.0f;
  playing_ = true;
  fadeFrom_.clear();
  Sample(0.0f);
  return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength) {
  const AnimationClip* c = GetClip(name);
  if (!c) return Play(name);
  if (playing_ && current_ == name) return true;
  // Must come before Sample(0), which overwrites the transforms being captured.
  TakeSnapshot();
  fadeLength_ = std::isfinite(fadeLength) && fadeLength > 0.0f ? fadeLength : 0.0f;
  fadeTime_ = 0.0f;
  current_ = c->name;
  time_ = 0.0f;
  playing_ = true;
  Sample(0.0f);
  return true;
}

bool Animation::Rewind(std::string_view name) {
  const AnimationClip* c = GetClip(name);
  if (!c) return false;
  current_ = c->name;
  time_ = 0.0f;
  playing_ = true;
  fadeFrom_.clear();
  Sample(0.0f);
  return true;
}

void Animation::Stop() {
  playing_ = false;
  fadeFrom_.clear();
}

void Animation::TakeSnapshot() {
  fadeFrom_.clear();
  if (!gameObject()) return;
  std::vector<Transform*> all{transform()};
  Collect(transform(), all);
  for (Transform* t : all) {
    fadeFrom_.push_back({t->gameObject(), t->localPosition(), t->localRotation(), t->localScale()});
  }
}

void Animation::Sample(float dt) {
  if (!playing_ || !gameObject()) return;
  const AnimationClip* c = GetClip(current_);
  if (!c) {
    playing_ = false;
    return;
  }
  if (std::isfinite(dt) && std::isfinite(speed)) time_ += dt * speed;
  if (c->pose) c->pose(WrapTime(time_, *c), *transform());
  if (!fadeFrom_.empty()) {
    fadeTime_ += dt;
    // With a 0.3 s fade, 0.15 s in gives w = 0.5. A zero length gives 1, which ends the fade
    // within CrossFade's own Sample(0).
    float w = fadeLength_ > 0.0f ? math::Clamp01(fadeTime_ / fadeLength_) : 1.0f;
    if (w >= 1.0f) {
      fadeFrom_.clear();
    } else {
      for (const Snapshot& s : fadeFrom_) {
        GameObject* o = s.o.get();
        if (!o) continue;
        Transform* t = o->transform();
        // The clip's function has just written the new pose, so the current local values are the
        // target of the mix.
        t->SetLocalPosition(glm::mix(s.p, t->localPosition(), w));
        t->SetLocalRotation(math::Slerp(s.r, t->localRotation(), w));
        t->SetLocalScale(glm::mix(s.s, t->localScale(), w));
      }
    }
  }
  // Tested after posing, so the end pose is applied before the clip stops.
  if (c->wrapMode == WrapMode::Once && time_ >= c->length) playing_ = false;
}

void Animation::OnEnable() {
  if (playAutomatically && !clip.empty() && !playing_) Play(clip);
}

void Animation::Update() {
  if (!gameObject()) return;
  Sample(gameObject()->engine()->time.deltaTime);
}

}  // namespace eng
