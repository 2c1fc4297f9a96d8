/*
 * Keeps each transform's local pose as the truth and derives the world pose from it on demand. A
 * write changes local values and marks the transform and its descendants dirty; a world read calls
 * UpdateWorld, which cleans the ancestors first and then this transform. Everything rests on one
 * rule: below a dirty transform all are dirty, so a clean one can use its cached values without
 * looking up. World-space setters convert their argument into the parent's space before storing
 * it.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace eng {

// The life token is the game object's, not the transform's own; without a transform or owner the
// result is an empty pointer, which reads as expired.
std::weak_ptr<const char> LifeOf(const Transform* t) {
  if (!t || !t->gameObject()) return {};
  return static_cast<const Object*>(t->gameObject())->life_;
}

Transform::~Transform() {
  if (watcher_) watcher_->TransformGone(watchMark_);
}

void Transform::MarkSubtreeDirty(std::uint64_t epoch) {
  dirty_ = true;
  // The whole subtree gets the epoch of the one write. A child that is dirty already takes the
  // epoch too but stops the descent there.
  for (Transform* c : children_) c->MarkDirtyAt(epoch);
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  if (parent_) {
    // The parent's cached fields are read directly below, so they must be fresh first. The
    // recursion ends at the nearest clean ancestor.
    parent_->UpdateWorld();
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldScale_ = parent_->worldScale_ * localScale_;
    // Scale, then rotate, then move: under an unrotated parent at x 10 with scale 2, local x 1
    // lands at 10 + 2 * 1 = 12.
    worldPosition_ =
        parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  dirty_ = false;
}

Vec3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}

void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

Quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void Transform::SetRotation(Quat q) {
  q = glm::normalize(q);
  // World rotation is parent times local, so the parent's inverse goes on the left to get the
  // local part back.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  MarkDirty();
}

Vec3 Transform::eulerAngles() const {
  return math::EulerAngles(rotation());
}
void Transform::SetEulerAngles(Vec3 d) {
  SetRotation(math::Euler(d));
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}

Vec3 Transform::localEulerAngles() const {
  return math::EulerAngles(localRotation_);
}
void Transform::SetLocalEulerAngles(Vec3 d) {
  SetLocalRotation(math::Euler(d));
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::SetForward(Vec3 f) {
  SetRotation(math::LookRotation(f, Vec3(0, 1, 0)));
}

void Transform::SetUp(Vec3 u) {
  // Starts from the world's up axis rather than the current one, so the result depends on u alone
  // and the earlier heading is not kept.
  SetRotation(math::FromToRotation(Vec3(0, 1, 0), u));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // The world pose has to be read before the link changes, while the old parent still defines it.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
      Vec3 ps = parent_->lossyScale();
      // Divides the parent's scale out: world 3 under parent 2 gives local 1.5. Where the parent's
      // scale is 0 no factor could restore it, so the world value is stored as it is.
      localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                         ps.z != 0 ? ws.z / ps.z : ws.z);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // MarkDirty descends to the children only from a clean transform.
  dirty_ = false;
  MarkDirty();
  owner_->OnParentChanged();
}

// An empty path returns this transform. At each level the first child of that name is taken for
// good: a later sibling with the same name is not tried if the rest of the path fails.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      if (c->owner_->name == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// Direct children are tested before any subtree, but then each subtree is searched to its end:
// with children A and B, a match deep under A comes before a direct child of B.
Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->owner_->name == name) return c;
  }
  for (Transform* c : children_) {
    if (Transform* t = c->FindDeep(name)) return t;
  }
  return nullptr;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  // Taken out first, so index counts positions among the other siblings and their number means
  // last place.
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  // Any index beyond the sibling count works here, as SetSiblingIndex clamps it.
  SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
  SetSiblingIndex(0);
}

Vec3 Transform::TransformPoint(Vec3 p) const {
  UpdateWorld();
  return worldPosition_ + worldRotation_ * (worldScale_ * p);
}

// Undoes TransformPoint in reverse order: position, rotation, scale. An axis with world scale 0
// gives 0 instead of a division by zero.
Vec3 Transform::InverseTransformPoint(Vec3 p) const {
  UpdateWorld();
  Vec3 local = glm::inverse(worldRotation_) * (p - worldPosition_);
  auto safe = [](float a, float s) { return s != 0.0f ? a / s : 0.0f; };
  return Vec3(safe(local.x, worldScale_.x), safe(local.y, worldScale_.y),
              safe(local.z, worldScale_.z));
}

Vec3 Transform::TransformVector(Vec3 v) const {
  UpdateWorld();
  return worldRotation_ * (worldScale_ * v);
}

Mat4 Transform::localToWorldMatrix() const {
  UpdateWorld();
  Mat4 m = glm::mat4_cast(worldRotation_);
  // Scaling the rotation's columns equals rotation times scale, so the matrix maps points as
  // TransformPoint does.
  m[0] *= worldScale_.x;
  m[1] *= worldScale_.y;
  m[2] *= worldScale_.z;
  m[3] = Vec4(worldPosition_, 1.0f);
  return m;
}

void Transform::Translate(Vec3 delta, Space space) {
  // The delta is turned into world axes but not scaled, so its length stays in world units.
  if (space == Space::Self) delta = rotation() * delta;
  SetPosition(position() + delta);
}

void Transform::Rotate(Vec3 e, Space space) {
  Quat q = math::Euler(e);
  if (space == Space::Self) {
    // Multiplying on the right turns about the transform's own axes; the world case multiplies on
    // the left to turn about the world's.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
  Quat q = math::AngleAxis(degrees, axis);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (math::SqrMagnitude(d) < 1e-12f) return;
  SetRotation(math::LookRotation(d, worldUp));
}

}  // namespace eng
