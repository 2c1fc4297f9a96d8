/*
 * Runs a state machine over a shared, read-only controller: callers write parameters, and Tick
 * advances the state clocks and takes the first transition whose exit time and conditions allow
 * it. current_ is the running state; next_ counts only while inTransition_ is set, and replaces
 * current_ when the blend ends. No poses are blended here: entering a state cross-fades the clip
 * it names in the Animation component on the same object. Tick, Play and CrossFade do nothing
 * until SetController has supplied a controller, but parameters can be written before that.
 */
#include "engine/anim/animator.h"

#include <cmath>
#include <unordered_set>

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

AnimatorController& AnimatorController::AddParameter(std::string n, AnimatorParamType type) {
  AnimatorParameter p;
  p.name = std::move(n);
  p.type = type;
  parameters.push_back(std::move(p));
  return *this;
}
AnimatorController& AnimatorController::AddState(AnimatorState s) {
  states.push_back(std::move(s));
  return *this;
}
AnimatorController& AnimatorController::AddTransition(AnimatorTransition t) {
  transitions.push_back(std::move(t));
  return *this;
}
// Returns the first match, so a later state with the same name is not reachable by name.
const AnimatorState* AnimatorController::FindState(std::string_view n) const {
  for (const auto& s : states) {
    if (s.name == n) return &s;
  }
  return nullptr;
}

namespace {
bool Finite(float v) {
  return std::isfinite(v);
}
}  // namespace

// The type is set only when the parameter is created; later writes leave it alone. ConditionsHold
// uses it to choose between the int and the float field.
Animator::Value& Animator::Slot(std::string_view name, AnimatorParamType type) {
  auto it = params_.find(std::string(name));
  if (it == params_.end()) {
    it = params_.emplace(std::string(name), Value{}).first;
    it->second.type = type;
  }
  return it->second;
}

const Animator::Value* Animator::Find(std::string_view name) const {
  auto it = params_.find(std::string(name));
  return it == params_.end() ? nullptr : &it->second;
}

void Animator::SetBool(std::string_view n, bool v) {
  Slot(n, AnimatorParamType::Bool).b = v;
}
bool Animator::GetBool(std::string_view n) const {
  const Value* v = Find(n);
  return v && v->b;
}
void Animator::SetFloat(std::string_view n, float v) {
  // Rejected before Slot is called, so the old value stays and no parameter is created.
  if (!Finite(v)) {
    log::Warning("Animator: non-finite value for '", n, "' ignored");
    return;
  }
  Slot(n, AnimatorParamType::Float).f = v;
}
float Animator::GetFloat(std::string_view n) const {
  const Value* v = Find(n);
  return v ? v->f : 0.0f;
}
void Animator::SetInteger(std::string_view n, int v) {
  Value& s = Slot(n, AnimatorParamType::Int);
  s.i = v;
}
int Animator::GetInteger(std::string_view n) const {
  const Value* v = Find(n);
  return v ? v->i : 0;
}
void Animator::SetTrigger(std::string_view n) {
  Slot(n, AnimatorParamType::Trigger).b = true;
}
void Animator::ResetTrigger(std::string_view n) {
  Slot(n, AnimatorParamType::Trigger).b = false;
}
bool Animator::HasParameter(std::string_view n) const {
  return Find(n) != nullptr;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  controller_ = std::move(c);
  inTransition_ = false;
  current_ = Running{};
  next_ = Running{};
  if (!controller_) return;
  // Declared parameters take their defaults, even if they were written earlier; all others keep
  // their values.
  for (const auto& p : controller_->parameters) {
    Value& v = Slot(p.name, p.type);
    v.type = p.type;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
  }
  const AnimatorState* s = controller_->FindState(controller_->defaultState);
  if (!s && !controller_->states.empty()) s = &controller_->states.front();
  if (s) EnterState(*s, current_);
}

Animator::Running Animator::MakeRunning(const AnimatorState& s) const {
  Running r;
  r.name = s.name;
  // The length is a divisor in Tick and in the state infos, so a tiny, negative or non-finite one
  // is replaced by 1.
  r.length = s.length > 1e-4f && Finite(s.length) ? s.length : 1.0f;
  r.loop = s.loop;
  r.speed = Finite(s.speed) ? s.speed : 1.0f;
  r.clip = s.clip;
  return r;
}

void Animator::EnterState(const AnimatorState& s, Running& r) {
  r = MakeRunning(s);
  DriveClip(r.clip);
}

void Animator::DriveClip(const std::string& clip) {
  if (clip.empty() || !gameObject()) return;
  // Animation::CrossFade returns early for a clip that is already playing, so two states sharing a
  // clip do not restart it.
  if (Animation* a = gameObject()->GetComponent<Animation>()) a->CrossFade(clip, 0.15f);
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const auto& c : t.conditions) {
    const Value* v = Find(c.parameter);
    // A missing parameter counts as a Float of 0 and false: IfNot holds, and so does Less with a
    // threshold of 0.5.
    Value zero;
    if (!v) v = &zero;
    float num = v->type == AnimatorParamType::Int ? static_cast<float>(v->i) : v->f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorCondition::Mode::If:
        ok = v->b;
        break;
      case AnimatorCondition::Mode::IfNot:
        ok = !v->b;
        break;
      case AnimatorCondition::Mode::Greater:
        ok = num > c.threshold;
        break;
      case AnimatorCondition::Mode::Less:
        ok = num < c.threshold;
        break;
      case AnimatorCondition::Mode::Equals:
        ok = num == c.threshold;
        break;
      case AnimatorCondition::Mode::NotEqual:
        ok = num != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears only the triggers this transition names; others stay set for a later one.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const auto& c : t.conditions) {
    auto it = params_.find(c.parameter);
    if (it != params_.end() && it->second.type == AnimatorParamType::Trigger) it->second.b = false;
  }
}

void Animator::BeginTransition(const AnimatorState& to, float seconds) {
  // Written as a negation so that NaN also takes the immediate switch.
  if (!(seconds > 0.0f) || !Finite(seconds)) {
    EnterState(to, current_);
    inTransition_ = false;
    return;
  }
  EnterState(to, next_);
  inTransition_ = true;
  transitionTime_ = 0.0f;
  transitionLength_ = seconds;
}

void Animator::CrossFade(std::string_view state, float normalizedDuration) {
  if (!controller_) return;
  const AnimatorState* s = controller_->FindState(state);
  if (!s) {
    static std::unordered_set<std::string> warned;
    if (warned.insert(std::string(state)).second) {
      log::Warning("Animator on '", gameObject() ? gameObject()->name : "?", "' has no state '",
                   state, "'");
    }
    return;
  }
  if (inTransition_ && next_.name == s->name) return;
  if (inTransition_) {
    // Interrupting: the blend target becomes the state we blend from.
    current_ = next_;
    inTransition_ = false;
  }
  float d = Finite(normalizedDuration) ? std::max(0.0f, normalizedDuration) : 0.0f;
  // Measured against current_ as it stands after any interruption: 0.25 of a 2 s state gives a 0.5
  // s blend.
  BeginTransition(*s, d * current_.length);
}

void Animator::Play(std::string_view state) {
  if (!controller_) return;
  const AnimatorState* s = controller_->FindState(state);
  if (!s) {
    log::Warning("Animator on '", gameObject() ? gameObject()->name : "?", "' has no state '",
                 state, "'");
    return;
  }
  inTransition_ = false;
  EnterState(*s, current_);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
  // The time of a looping state is not wrapped: 5 s into a 2 s state gives 2.5. During a blend
  // this still describes the source state.
  return {current_.name, current_.time / current_.length, current_.length, current_.loop};
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const {
  if (!inTransition_) return {};
  return {next_.name, next_.time / next_.length, next_.length, next_.loop};
}
bool Animator::IsInTransition(int) const {
  return inTransition_;
}
std::string Animator::GetTransitionName() const {
  return inTransition_ ? current_.name + " -> " + next_.name : std::string();
}
AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int) const {
  if (!inTransition_) return {};
  return {GetTransitionName(),
          transitionLength_ > 0 ? math::Clamp01(transitionTime_ / transitionLength_) : 1.0f};
}

void Animator::Tick(float dt) {
  if (!controller_ || !Finite(dt) || dt < 0.0f) return;
  float sdt = dt * (Finite(speed) ? speed : 1.0f);
  if (inTransition_) {
    current_.time += sdt * current_.speed;
    next_.time += sdt * next_.speed;
    transitionTime_ += sdt;
    if (transitionTime_ >= transitionLength_) {
      // The target keeps the time it gained during the blend. Transitions are not examined until
      // the next Tick, so a trigger set meanwhile waits.
      current_ = next_;
      inTransition_ = false;
    }
    return;
  }
  current_.time += sdt * current_.speed;
  // Holds norm at 1 or below for a state that does not loop.
  if (!current_.loop) current_.time = std::min(current_.time, current_.length);
  float norm = current_.time / current_.length;
  for (const auto& t : controller_->transitions) {
    if (!t.from.empty() && t.from != current_.name) continue;
    // Without this, an any-state transition would re-enter its own target each time its conditions
    // held.
    if (t.from.empty() && t.to == current_.name) continue;
    // Neither an exit time nor a condition: such a transition never fires.
    if (t.conditions.empty() && !t.hasExitTime) continue;
    // For a 2 s state, an exitTime of 0.75 is reached at 1.5 s. In a looping state norm keeps
    // growing, so the test stays passed in later cycles.
    if (t.hasExitTime && norm < t.exitTime) continue;
    if (!ConditionsHold(t)) continue;
    const AnimatorState* to = controller_->FindState(t.to);
    if (!to) continue;
    // Comes after the target lookup, so a transition to an unknown state uses up no triggers.
    ConsumeTriggers(t);
    BeginTransition(*to, std::max(0.0f, t.duration) * current_.length);
    // The order of the list is the priority. Going on would also test the rest against a norm
    // measured before the switch.
    break;
  }
}

void Animator::Awake() {
  // Runs only if no state has been entered yet, since setting the controller again resets its
  // parameters.
  if (controller_ && current_.name.empty()) SetController(controller_);
}

void Animator::Update() {
  if (!gameObject()) return;
  Tick(gameObject()->engine()->time.deltaTime);
}

}  // namespace eng
