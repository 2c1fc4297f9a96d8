/*
 * Keeps a game object's name, tag, components and active state in step with the engine and its
 * search index. SetActive and OnParentChanged pass the parent's effective state, true for a root,
 * to RefreshHierarchy. That settles the changed flags of the subtree first and only then calls the
 * engine back, so callbacks start from a consistent hierarchy.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"

namespace eng {

GameObject::GameObject(Engine* engine, std::string n)
    : name_(std::move(n)), engine_(engine), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::persistent() const {
  const Transform* t = &transform_;
  while (t->parent()) t = t->parent();
  // Only the root's flag counts; a child's own persistent_ is ignored.
  return t->gameObject()->persistent_;
}

void GameObject::SetName(std::string newName) {
  if (newName == name_) return;
  name_ = std::move(newName);
  engine_->searchIndex().Renamed(this);
}

void GameObject::SetTag(std::string newTag) {
  if (newTag == tag_) return;
  tag_ = std::move(newTag);
  engine_->searchIndex().Retagged(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  ++componentsVersion_;
  engine_->OnComponentAttached(raw);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* p = transform_.parent();
  RefreshHierarchy(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::OnParentChanged() {
  engine_->NoteStructureChange();
  const Transform* p = transform_.parent();
  RefreshHierarchy(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::RefreshHierarchy(bool parentActive) {
  std::vector<GameObject*> changed;
  // Depth-first: update flags only.
  std::vector<std::pair<GameObject*, bool>> stack{{this, parentActive}};
  while (!stack.empty()) {
    auto [o, pa] = stack.back();
    stack.pop_back();
    bool now = pa && o->activeSelf_;
    // For example, SetActive(false) under an inactive parent yields false again, so nothing below
    // can change.
    if (now == o->activeInHierarchy_) continue;  // this subtree keeps its state
    o->activeInHierarchy_ = now;
    if (now) {
      engine_->searchIndex().AddObject(o);
    } else {
      engine_->searchIndex().DropObject(o);
    }
    changed.push_back(o);
    if (now) engine_->NoteStructureChange();
    const auto& kids = o->transform_.children();
    // The stack pops last first: children A, B go in as B, A, so A's subtree finishes before B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      stack.push_back({(*it)->gameObject(), now});
    }
  }
  // Then the callbacks, parents before children.
  for (GameObject* o : changed) {
    if (!o->activeInHierarchy_) engine_->OnDeactivated(o);
    // Indexing and rereading size() keep the loop valid if Refresh leads to an Attach that
    // reallocates components_.
    for (size_t i = 0; i < o->components_.size(); ++i) engine_->Refresh(o->components_[i].get());
  }
}

}  // namespace eng
