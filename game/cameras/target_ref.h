// A camera's target: a Transform held through its object's weak reference, so a target that is
// destroyed (a ball removed at the next throw) reads as absent, never as freed memory.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

class TargetRef {
 public:
  TargetRef() = default;
  TargetRef(eng::Transform* t) : obj_(t ? t->gameObject() : nullptr) {}  // NOLINT: like a pointer
  eng::Transform* get() const {
    auto* o = obj_.get();
    return o && !o->destroyPending() ? o->transform() : nullptr;
  }
  eng::Transform* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const eng::Transform* t) const { return get() == t; }

 private:
  eng::Ref<eng::GameObject> obj_;
};

}  // namespace game
