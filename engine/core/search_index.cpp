/*
 * Answers searches by name, tag and type from ready-made lists instead of walking the scene.
 * Adding files an entry at once, while dropping only marks its bucket stale; Settle later removes
 * the dead entries and restores creation order, either when a search reads the bucket or in
 * SweepStale. Objects and components point back at the buckets that list them. Buckets hold raw
 * pointers, so a dropped entry must be settled out before its object is freed.
 */
#include "engine/core/search_index.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace eng {

namespace {

bool Findable(const GameObject* o) {
  return !o->destroyPending() && o->activeInHierarchy();
}

// A component is only as findable as its object, so deactivating the object hides its components
// too.
bool Findable(const Component* c) {
  return !c->destroyPending() && Findable(c->gameObject());
}

// Creation order of objects; components by their object's, then their own.
bool Before(const GameObject* a, const GameObject* b) {
  return a->instanceId() < b->instanceId();
}

bool Before(const Component* a, const Component* b) {
  const GameObject* oa = a->gameObject();
  const GameObject* ob = b->gameObject();
  if (oa != ob) return oa->instanceId() < ob->instanceId();
  return a->instanceId() < b->instanceId();
}

// Lets Named and Tagged return a reference even when nothing matches.
const std::vector<GameObject*> kNoObjects;

}  // namespace

// [SECTION] keeping it right ---------------------------------------------------------------

void SearchIndex::Insert(ObjectMap& map, bool byTag, const std::string& key, GameObject* obj,
                         ObjectBucket*& slot) {
  // A set slot means the object is already listed, so adding it again is harmless.
  if (slot || !Findable(obj)) return;
  auto it = map.find(key);
  if (it == map.end()) {
    it = map.emplace(key, ObjectBucket{}).first;
    // Points at the map's own key, so ForgetIfEmpty can look the bucket up after its objects have
    // gone or changed names.
    it->second.key = &it->first;
    it->second.byTag = byTag;
  }
  ObjectBucket& b = it->second;
  // Ids rise with creation, so appending normally keeps the order. Adding id 6 behind 4 and 9
  // breaks it, and the sort waits until the next Settle.
  if (!b.items.empty() && Before(obj, b.items.back())) b.unsorted = true;
  b.items.push_back(obj);
  slot = &b;
}

void SearchIndex::AddObject(GameObject* obj) {
  Insert(byName_, false, obj->name_, obj, obj->nameBucket_);
  Insert(byTag_, true, obj->tag_, obj, obj->tagBucket_);
  for (auto& c : obj->components_) AddComponent(c.get());
}

// The entries and slots stay in place for now. If the object becomes findable again before the
// bucket is settled, it keeps its entry and no duplicate is made.
void SearchIndex::DropObject(GameObject* obj) {
  if (obj->nameBucket_) MarkStale(obj->nameBucket_, obj->instanceId());
  if (obj->tagBucket_) MarkStale(obj->tagBucket_, obj->instanceId());
  for (auto& c : obj->components_) DropComponent(c.get());
}

void SearchIndex::AddComponent(Component* c) {
  if (c->indexBucket_ || !Findable(c)) return;
  // typeid gives the object's actual class, so a bucket holds one exact class and base-class
  // searches combine several buckets.
  auto [it, made] = byClass_.try_emplace(std::type_index(typeid(*c)));
  ComponentBucket& b = it->second;
  // Only appended to until Clear, because QueryFor remembers how far into this list it has looked.
  if (made) classOrder_.push_back(&b);
  if (b.items.empty()) {
    // Tells QueryFor that a bucket it found empty may now have an item to test.
    ++fills_;
  } else if (Before(c, b.items.back())) {
    b.unsorted = true;
  }
  b.items.push_back(c);
  c->indexBucket_ = &b;
}

void SearchIndex::DropComponent(Component* c) {
  // Passes the owner's id, not the component's, because these buckets are sorted by owner first.
  if (c->indexBucket_) MarkStale(c->indexBucket_, c->gameObject()->instanceId());
}

// Removes the entry at once rather than marking it, since the slot is about to point to another
// bucket.
void SearchIndex::EraseEntry(ObjectBucket*& slot, GameObject* obj) {
  if (!slot) return;
  auto& v = slot->items;
  // Names and tags are mostly set right after the object is made: look from the back.
  auto it = std::find(v.rbegin(), v.rend(), obj);
  // base() of a reverse iterator points one past its element, so stepping once first makes it
  // point at the match itself.
  if (it != v.rend()) v.erase(std::next(it).base());
  if (v.empty()) MarkStale(slot, obj->instanceId());  // so the next sweep forgets it
  slot = nullptr;
}

// Expects name_ to hold the new name already; the old entry is found through the slot, not by
// name.
void SearchIndex::Renamed(GameObject* obj) {
  EraseEntry(obj->nameBucket_, obj);
  Insert(byName_, false, obj->name_, obj, obj->nameBucket_);
}

void SearchIndex::Retagged(GameObject* obj) {
  EraseEntry(obj->tagBucket_, obj);
  Insert(byTag_, true, obj->tag_, obj, obj->tagBucket_);
}

void SearchIndex::MarkStale(ObjectBucket* b, std::uint64_t from) {
  b->stale = true;
  // Keeps the oldest affected id, so one pass from there covers the marks made so far.
  b->staleFrom = std::min(b->staleFrom, from);
  // One place in the queue per bucket is enough. A search that settles the bucket leaves this flag
  // set, so the sweep still visits it and can forget it if empty.
  if (b->queued) return;
  b->queued = true;
  staleObjects_.push_back(b);
}

void SearchIndex::MarkStale(ComponentBucket* b, std::uint64_t from) {
  b->stale = true;
  b->staleFrom = std::min(b->staleFrom, from);
  if (b->queued) return;
  b->queued = true;
  staleComponents_.push_back(b);
}

void SearchIndex::Settle(ObjectBucket& b) {
  if (b.stale) {
    b.stale = false;
    auto& v = b.items;
    const bool byTag = b.byTag;
    // Sorted, only the entries from the oldest that may be stale on need a look.
    auto from = b.unsorted ? v.begin()
                           : std::lower_bound(v.begin(), v.end(), b.staleFrom,
                                              [](const GameObject* o, std::uint64_t id) {
                                                return o->instanceId() < id;
                                              });
    // Reset only after the search above has used it; the maximum lets the next mark's min take
    // effect.
    b.staleFrom = UINT64_MAX;
    v.erase(std::remove_if(from, v.end(),
                           [byTag](GameObject* o) {
                             if (Findable(o)) return false;
                             (byTag ? o->tagBucket_ : o->nameBucket_) = nullptr;
                             return true;
                           }),
            v.end());
  }
  if (b.unsorted) {
    b.unsorted = false;
    std::sort(b.items.begin(), b.items.end(),
              [](const GameObject* x, const GameObject* y) { return Before(x, y); });
  }
}

void SearchIndex::Settle(ComponentBucket& b) {
  if (b.stale) {
    b.stale = false;
    auto& v = b.items;
    auto from = b.unsorted ? v.begin()
                           : std::lower_bound(v.begin(), v.end(), b.staleFrom,
                                              [](const Component* c, std::uint64_t id) {
                                                return c->gameObject()->instanceId() < id;
                                              });
    b.staleFrom = UINT64_MAX;
    v.erase(std::remove_if(from, v.end(),
                           [](Component* c) {
                             if (Findable(c)) return false;
                             // Clearing the pointer lets AddComponent list the component again
                             // later.
                             c->indexBucket_ = nullptr;
                             return true;
                           }),
            v.end());
  }
  // Comes after the removal, so dead entries aren't sorted. Removal keeps the order of the rest,
  // so a sorted bucket needs no sort.
  if (b.unsorted) {
    b.unsorted = false;
    std::sort(b.items.begin(), b.items.end(),
              [](const Component* x, const Component* y) { return Before(x, y); });
  }
}

void SearchIndex::ForgetIfEmpty(ObjectBucket* b) {
  if (!b->items.empty()) return;
  ObjectMap& map = b->byTag ? byTag_ : byName_;
  auto it = map.find(*b->key);
  // Erasing destroys the bucket, so b must not be used after this.
  if (it != map.end() && &it->second == b) map.erase(it);
}

void SearchIndex::SweepStale() {
  std::vector<ObjectBucket*> objects;
  objects.swap(staleObjects_);
  for (ObjectBucket* b : objects) {
    b->queued = false;
    Settle(*b);
  }
  // Each bucket is queued once, so erasing one leaves no second pointer to it in this list.
  for (ObjectBucket* b : objects) ForgetIfEmpty(b);
  std::vector<ComponentBucket*> components;
  components.swap(staleComponents_);
  // Empty component buckets are kept, because classOrder_ and the cached queries hold pointers to
  // them.
  for (ComponentBucket* b : components) {
    b->queued = false;
    Settle(*b);
  }
}

void SearchIndex::Clear() {
  byName_.clear();
  byTag_.clear();
  byClass_.clear();
  classOrder_.clear();
  // Queries must go together with the classes: they hold bucket pointers and a position in
  // classOrder_.
  queries_.clear();
  staleObjects_.clear();
  staleComponents_.clear();
}

// [SECTION] searches -----------------------------------------------------------------------

const std::vector<GameObject*>& SearchIndex::Named(std::string_view name) {
  auto it = byName_.find(name);
  if (it == byName_.end()) return kNoObjects;
  Settle(it->second);
  // This is the live list, not a copy, so later adds, renames or sweeps can change or free it.
  return it->second.items;
}

const std::vector<GameObject*>& SearchIndex::Tagged(std::string_view tag) {
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return kNoObjects;
  Settle(it->second);
  return it->second.items;
}

// Caches which class buckets fit a searched type. Items in a bucket share one class, so testing
// the first item decides for the whole bucket.
SearchIndex::TypeQuery& SearchIndex::QueryFor(std::type_index type, TypeTest test) {
  TypeQuery& q = queries_[type];
  q.test = test;
  auto decide = [&q](ComponentBucket* b) {
    // An empty bucket has nothing to test, so it stays undecided until a fill is counted.
    if (b->items.empty()) return false;
    if (q.test(b->items.front())) q.matches.push_back(b);
    return true;
  };
  if (q.fillsSeen != fills_) {
    q.fillsSeen = fills_;
    q.undecided.erase(std::remove_if(q.undecided.begin(), q.undecided.end(), decide),
                      q.undecided.end());
  }
  // Looks only at classes added since the last call: with 3 seen out of 5, just the buckets at 3
  // and 4 are tested.
  for (; q.classesSeen < classOrder_.size(); ++q.classesSeen) {
    ComponentBucket* b = classOrder_[q.classesSeen];
    if (!decide(b)) q.undecided.push_back(b);
  }
  return q;
}

Component* SearchIndex::FirstOfType(std::type_index type, TypeTest test) {
  Component* best = nullptr;
  for (ComponentBucket* b : QueryFor(type, test).matches) {
    Settle(*b);
    // A settled bucket has its oldest item in front, so comparing the fronts finds the oldest of
    // all matches.
    if (!b->items.empty() && (!best || Before(b->items.front(), best))) best = b->items.front();
  }
  return best;
}

std::vector<Component*> SearchIndex::AllOfType(std::type_index type, TypeTest test) {
  std::vector<Component*> out;
  size_t filled = 0;
  for (ComponentBucket* b : QueryFor(type, test).matches) {
    Settle(*b);
    if (b->items.empty()) continue;
    out.insert(out.end(), b->items.begin(), b->items.end());
    ++filled;
  }
  // Items from a single bucket are already in order; only a mix of several needs sorting.
  if (filled > 1) {
    std::sort(out.begin(), out.end(),
              [](const Component* x, const Component* y) { return Before(x, y); });
  }
  return out;
}

}  // namespace eng
