// The scene's search indexes: objects by name and by tag, components by their class, so a
// search looks only at what can match instead of walking every object.
//
// A search returns what a walk of the object list in creation order would: active objects
// (active in the hierarchy, not destroyed), in creation order; components of one object in
// their own order. Buckets hold their entries sorted that way. Entries are added when an object
// may have become findable (made, activated, renamed, re-tagged, given a component) and dropped
// lazily: whatever may have stopped matching marks its bucket stale, and a stale bucket is swept
// before the next search reads it and before the objects it points at are freed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

class Component;
class GameObject;

namespace detail {
// Objects of one name or one tag, in creation order.
struct ObjectBucket {
  std::vector<GameObject*> items;
  const std::string* key = nullptr;  // its key in the map that owns it
  bool byTag = false;
  bool unsorted = false;                 // an entry was added out of order
  bool stale = false;                    // an entry may no longer match
  bool queued = false;                   // waits for the next sweep
  std::uint64_t staleFrom = UINT64_MAX;  // no entry of an older object may be stale
};
// Components of one exact class, ordered by their object's creation, then their own.
struct ComponentBucket {
  std::vector<Component*> items;
  bool unsorted = false;
  bool stale = false;
  bool queued = false;
  std::uint64_t staleFrom = UINT64_MAX;  // no entry on an older object may be stale
};
}  // namespace detail

class SearchIndex {
 public:
  // Tells whether a component is of the searched class (a dynamic_cast).
  using TypeTest = bool (*)(const Component*);

  SearchIndex() = default;
  SearchIndex(const SearchIndex&) = delete;
  SearchIndex& operator=(const SearchIndex&) = delete;

  // --- Keeping it right (called by the engine and the game object) ------------------------
  // obj may have become findable (made or activated), and with it its components.
  void AddObject(GameObject* obj);
  // obj may have stopped being findable (deactivated or destroyed), and with it its components.
  void DropObject(GameObject* obj);
  void AddComponent(Component* c);
  void DropComponent(Component* c);
  // After obj's name or tag changed from old to the value it now holds.
  void Renamed(GameObject* obj);
  void Retagged(GameObject* obj);
  // Sweeps every stale bucket; runs before destroyed objects and components are freed.
  void SweepStale();
  // Forgets everything (every object is about to go).
  void Clear();

  // --- Searches -----------------------------------------------------------------------------
  const std::vector<GameObject*>& Named(std::string_view name);
  const std::vector<GameObject*>& Tagged(std::string_view tag);
  // Components for which test holds; type names the searched class (the key of its cache).
  Component* FirstOfType(std::type_index type, TypeTest test);
  std::vector<Component*> AllOfType(std::type_index type, TypeTest test);

 private:
  using ObjectBucket = detail::ObjectBucket;
  using ComponentBucket = detail::ComponentBucket;
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using ObjectMap = std::unordered_map<std::string, ObjectBucket, StringHash, std::equal_to<>>;
  // A searched class: the exact component classes that are of it, each decided on a live
  // instance (a class with no instance yet is decided when one appears).
  struct TypeQuery {
    TypeTest test = nullptr;
    std::vector<ComponentBucket*> matches;
    std::vector<ComponentBucket*> undecided;
    size_t classesSeen = 0;
    std::uint64_t fillsSeen = 0;
  };

  void Insert(ObjectMap& map, bool byTag, const std::string& key, GameObject* obj,
              ObjectBucket*& slot);
  void EraseEntry(ObjectBucket*& slot, GameObject* obj);
  // Entries of the object with id `from` (or on it) may have stopped matching.
  void MarkStale(ObjectBucket* b, std::uint64_t from);
  void MarkStale(ComponentBucket* b, std::uint64_t from);
  void Settle(ObjectBucket& b);
  void Settle(ComponentBucket& b);
  void ForgetIfEmpty(ObjectBucket* b);
  TypeQuery& QueryFor(std::type_index type, TypeTest test);

  ObjectMap byName_;
  ObjectMap byTag_;
  // Exact component class -> its components; classOrder_ lists the buckets by first appearance.
  std::unordered_map<std::type_index, ComponentBucket> byClass_;
  std::vector<ComponentBucket*> classOrder_;
  std::uint64_t fills_ = 0;  // times an exact class's bucket went from empty to not
  std::unordered_map<std::type_index, TypeQuery> queries_;
  std::vector<ObjectBucket*> staleObjects_;
  std::vector<ComponentBucket*> staleComponents_;
};

}  // namespace eng
