// Position, rotation and scale of a game object relative to its parent, with world-space getters
// and setters. World values are cached and recomputed only after a change up the hierarchy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class GameObject;

enum class Space { Self, World };

// Told when the world pose of a transform it watches may have changed: a write to the
// transform, to an ancestor, or a change of parent. Calls come from inside the write, so a
// watcher only notes the mark there and does its work later.
class TransformWatcher {
 public:
  // mark is the value given to Transform::SetWatcher.
  virtual void TransformMoved(std::uint32_t mark) = 0;
  // The transform is being destroyed; it will not call again.
  virtual void TransformGone(std::uint32_t mark) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  // World space.
  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 eulerAngles() const;  // degrees, each in [0, 360)
  void SetEulerAngles(Vec3 degrees);
  void SetPositionAndRotation(Vec3 p, Quat q);
  Vec3 lossyScale() const;

  // Parent space.
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(Vec3 degrees);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  void SetForward(Vec3 f);  // turns so that +Z points along f, keeping world up
  void SetUp(Vec3 u);       // turns the least so that +Y points along u

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world placement; otherwise the local values are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
  const std::vector<Transform*>& children() const { return children_; }
  // A child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  // Depth-first search of all descendants by name.
  Transform* FindDeep(std::string_view name) const;
  bool IsChildOf(const Transform* other) const;
  Transform* root();
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  void SetAsFirstSibling();
  void SetSiblingIndex(int index);

  // Conversions between local and world space.
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
  Vec3 TransformVector(Vec3 v) const;
  Mat4 localToWorldMatrix() const;

  void Translate(Vec3 delta, Space space = Space::Self);
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
  void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3(0, 1, 0));

  // Grows on every transform write anywhere; lets caches (a renderer's bounds) tell what moved.
  static std::uint64_t WriteEpoch() { return s_writeEpoch; }
  // True when this transform's world pose may have changed after the epoch `since`: written
  // (itself or an ancestor) later, or changed and not read since.
  bool ChangedSince(std::uint64_t since) const { return dirty_ || changeEpoch_ > since; }
  // One watcher per transform (nullptr: none), told of every change that reaches it; physics
  // watches the transforms it places colliders by. Unwatched transforms pay one test per write.
  void SetWatcher(TransformWatcher* w, std::uint32_t mark) {
    watcher_ = w;
    watchMark_ = mark;
  }
  TransformWatcher* watcher() const { return watcher_; }
  std::uint32_t watchMark() const { return watchMark_; }

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty() { MarkDirtyAt(++s_writeEpoch); }
  // Inline, as most calls find the transform dirty already (a bone posed twice a frame).
  void MarkDirtyAt(std::uint64_t epoch) {
    changeEpoch_ = epoch;
    if (watcher_) watcher_->TransformMoved(watchMark_);
    // Descendants of a dirty transform are dirty already, and their watchers were told when
    // they became so (a watcher keeps its note until it reads the transform, which cleans it).
    if (!dirty_) MarkSubtreeDirty(epoch);
  }
  void MarkSubtreeDirty(std::uint64_t epoch);
  void UpdateWorld() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.0f};
  mutable Vec3 worldPosition_{0.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1.0f};
  mutable bool dirty_ = false;
  std::uint64_t changeEpoch_ = 0;  // WriteEpoch() of the last change reaching this transform
  TransformWatcher* watcher_ = nullptr;
  std::uint32_t watchMark_ = 0;
  static inline std::uint64_t s_writeEpoch = 0;
};

}  // namespace eng
