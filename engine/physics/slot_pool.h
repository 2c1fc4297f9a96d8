// A table of objects addressed by slot and generation. A released slot is reused (the most
// recently released first) one generation on, so a handle kept from before reads as stale
// instead of naming the newcomer. Objects keep their address while their slot lives: pointers
// to them (a collider's impl_) stay valid until the slot is released.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace eng::physics_detail {

// T has public `slot`, `gen` and `live` members and is default-constructible.
template <class T>
class SlotPool {
 public:
  // A fresh T in a free slot, marked live.
  std::uint32_t Acquire() {
    std::uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
    } else {
      slot = static_cast<std::uint32_t>(items_.size());
      items_.push_back(std::make_unique<T>());
    }
    T& t = *items_[slot];
    const std::uint32_t gen = t.gen + 1;
    t = T();
    t.slot = slot;
    t.gen = gen;
    t.live = true;
    return slot;
  }

  // Resets the slot's T (no longer live, same generation) and frees the slot.
  void Release(std::uint32_t slot) {
    T& t = *items_[slot];
    const std::uint32_t gen = t.gen;
    t = T();
    t.slot = slot;
    t.gen = gen;
    free_.push_back(slot);
  }

  // The T in a slot below size(), live or not.
  T* operator[](std::uint32_t slot) const { return items_[slot].get(); }
  // The T in a slot, or nullptr past the end.
  T* At(std::uint32_t slot) const { return slot < items_.size() ? items_[slot].get() : nullptr; }
  // The live T a handle names, or nullptr when the handle is stale or out of range.
  T* Live(std::uint32_t slot, std::uint32_t gen) const {
    T* t = At(slot);
    return t && t->live && t->gen == gen ? t : nullptr;
  }

  std::uint32_t size() const { return static_cast<std::uint32_t>(items_.size()); }
  void Clear() {
    items_.clear();
    free_.clear();
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<T>> items_;
  std::vector<std::uint32_t> free_;
};

}  // namespace eng::physics_detail
