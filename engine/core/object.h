// Base of everything a scene owns, and the weak reference that reads as absent once its target
// has been destroyed (never as freed memory).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace eng {

class Transform;
template <class T>
class Ref;
// A transform lives exactly as long as its game object: a reference to one reads that object's
// life (defined with the transform).
std::weak_ptr<const char> LifeOf(const Transform* t);

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique for the life of the process; never reused.
  std::uint64_t instanceId() const { return id_; }
  // Set by Destroy(); the object is removed at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

 protected:
  friend class Engine;
  template <class T>
  friend class Ref;
  friend std::weak_ptr<const char> LifeOf(const Transform* t);
  std::shared_ptr<const char> life_;
  std::uint64_t id_;
  bool destroyPending_ = false;
};

// Weak reference to an Object (or to a Transform, which lives with its game object): get()
// returns nullptr once the object is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* p) : p_(p) {  // NOLINT: implicit on purpose, like a plain pointer
    if (!p) return;
    if constexpr (std::is_base_of_v<Object, T>) {
      life_ = static_cast<const Object*>(p)->life_;
    } else {
      life_ = LifeOf(p);
    }
  }
  T* get() const { return life_.expired() ? nullptr : p_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* other) const { return get() == other; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  void reset() { *this = Ref(); }

 private:
  T* p_ = nullptr;
  std::weak_ptr<const char> life_;
};

}  // namespace eng
