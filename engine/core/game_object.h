// A game object: name, tag, layer, active flag, a transform and its components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/search_index.h"
#include "engine/core/transform.h"

namespace eng {

class Engine;

class GameObject : public Object {
 public:
  explicit GameObject(Engine* engine, std::string name);
  ~GameObject() override;

  // Read-only: SetName and SetTag write them, so the scene's search index follows.
  const std::string& name = name_;
  const std::string& tag = tag_;
  int layer = 0;  // 0 to 31

  void SetName(std::string newName);
  void SetTag(std::string newTag);

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  Engine* engine() const { return engine_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  // Marked by DontDestroyOnLoad: survives scene loads.
  bool persistent() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    // Read before the move, because c is empty afterwards. The object owns the component, so
    // callers must not delete the pointer they get.
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }

  // Matches by dynamic_cast, so T may be a base class. The first match in components_ order wins,
  // whether or not the object is active.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (c->destroyPending()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (c->destroyPending()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }

  // This object first, then its descendants depth-first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // An inactive object ends the search for its whole branch, so its children aren't visited
    // either.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children()) {
      if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    // One vector is passed down the recursion, so results come out in visiting order with no lists
    // to merge.
    CollectInChildren<T>(out, includeInactive);
    return out;
  }

  // Starts at this object itself and climbs until there is no parent, ignoring active flags.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Changes whenever a component is added, marked for destruction or removed: an answer of
  // GetComponent kept aside stays right while this stays the same.
  std::uint32_t componentsVersion() const { return componentsVersion_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class SearchIndex;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_) {
      if (c->destroyPending()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (Transform* c : transform_.children()) {
      c->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
  }
  void Attach(std::unique_ptr<Component> c);
  void OnParentChanged();
  void RefreshHierarchy(bool parentActive);

  std::string name_;
  std::string tag_ = "Untagged";
  // The search buckets that hold this object (null when in none).
  detail::ObjectBucket* nameBucket_ = nullptr;
  detail::ObjectBucket* tagBucket_ = nullptr;
  Engine* engine_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint32_t componentsVersion_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  bool building_ = false;  // Awake held back until the build that made it ends
};

// Defined here because it needs the complete GameObject. A component with no owner finds nothing.
template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace eng
