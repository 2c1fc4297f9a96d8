// The scene searches done the slow way, by walking every object in creation order: what the
// engine's indexed searches must return, in the same order.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/engine.h"

namespace test {

inline bool Findable(const eng::GameObject& o) {
  return !o.destroyPending() && o.activeInHierarchy();
}

inline std::vector<eng::GameObject*> WalkNamed(std::string_view name) {
  std::vector<eng::GameObject*> out;
  for (auto& o : eng::engine().objects())
    if (Findable(*o) && o->name == name) out.push_back(o.get());
  return out;
}

inline std::vector<eng::GameObject*> WalkTagged(std::string_view tag) {
  std::vector<eng::GameObject*> out;
  for (auto& o : eng::engine().objects())
    if (Findable(*o) && o->tag == tag) out.push_back(o.get());
  return out;
}

// A path "root/child/..." starts at an active root object.
inline eng::GameObject* WalkFind(std::string_view path) {
  const size_t slash = path.find('/');
  for (auto& o : eng::engine().objects()) {
    if (!Findable(*o)) continue;
    if (slash == std::string_view::npos) {
      if (o->name == path) return o.get();
      continue;
    }
    if (o->transform()->parent() || o->name != path.substr(0, slash)) continue;
    eng::Transform* t = o->transform()->Find(path.substr(slash + 1));
    if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
  }
  return nullptr;
}

template <class T>
std::vector<T*> WalkOfType() {
  std::vector<T*> out;
  for (auto& o : eng::engine().objects()) {
    if (!Findable(*o)) continue;
    for (auto& c : o->components()) {
      if (c->destroyPending()) continue;
      if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  return out;
}

// Compares every search by name and tag in use (and one in use by nothing), and by each of
// Types, against the walk; returns the first that differs, empty when none does.
template <class... Types>
std::string SearchesDifferFromWalk() {
  eng::Engine& e = eng::engine();
  // One walk gives every name's and tag's expected results.
  std::map<std::string, std::vector<eng::GameObject*>> named{{"no such name", {}}};
  std::map<std::string, std::vector<eng::GameObject*>> tagged{{"no such tag", {}}};
  for (auto& o : e.objects()) {
    auto& n = named[o->name];
    auto& t = tagged[o->tag];
    if (!Findable(*o)) continue;
    n.push_back(o.get());
    t.push_back(o.get());
  }
  for (const auto& [n, walked] : named) {
    if (e.Find(n) != (walked.empty() ? nullptr : walked.front())) return "Find(\"" + n + "\")";
  }
  for (const auto& [t, walked] : tagged) {
    if (e.FindGameObjectsWithTag(t) != walked) return "FindGameObjectsWithTag(\"" + t + "\")";
    if (e.FindWithTag(t) != (walked.empty() ? nullptr : walked.front()))
      return "FindWithTag(\"" + t + "\")";
  }
  std::string diff;
  auto check = [&diff, &e](auto* none) {
    using T = std::remove_pointer_t<decltype(none)>;
    if (!diff.empty()) return;
    std::vector<T*> walked = WalkOfType<T>();
    if (e.FindObjectsOfType<T>() != walked) {
      diff = std::string("FindObjectsOfType<") + typeid(T).name() + ">";
    } else if (e.FindObjectOfType<T>() != (walked.empty() ? nullptr : walked.front())) {
      diff = std::string("FindObjectOfType<") + typeid(T).name() + ">";
    }
  };
  (check(static_cast<Types*>(nullptr)), ...);
  return diff;
}

}  // namespace test
