/*
 * Forwards a component's requests to its game object and that object's engine, which keep the real
 * state.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"

namespace eng {

Transform* Component::transform() const {
  return owner_ ? owner_->transform() : nullptr;
}

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Unless the object is being built or destroyed, OnEnable or OnDisable runs before this returns.
  if (owner_) owner_->engine()->Refresh(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy();
}

SequenceHandle Component::StartSequence(Routine routine) {
  return owner_->engine()->StartSequence(this, std::move(routine));
}

void Component::StopSequence(SequenceHandle h) {
  owner_->engine()->StopSequence(h);
}

void Component::StopAllSequences() {
  owner_->engine()->StopAllSequences(this);
}

}  // namespace eng
