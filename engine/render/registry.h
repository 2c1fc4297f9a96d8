// Internal: the live render components, kept in lists so a frame never searches the scene.
#pragma once

#include <algorithm>
#include <vector>

namespace eng {
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class TextMesh;
class BlobShadow;
}  // namespace eng

namespace eng::render::detail {

template <class T>
class LiveList {
 public:
  void Add(T* t, bool& flag) {
    if (flag) return;
    items_.push_back(t);
    flag = true;
  }
  void Remove(T* t, bool& flag) {
    if (!flag) return;
    auto it = std::find(items_.begin(), items_.end(), t);
    if (it != items_.end()) {
      *it = items_.back();
      items_.pop_back();
    }
    flag = false;
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
};

struct Live {
  LiveList<Camera> cameras;
  LiveList<Light> lights;
  LiveList<MeshRenderer> renderers;
  LiveList<ParticleSystem> particles;
  LiveList<TextMesh> texts;
  LiveList<BlobShadow> shadows;
};
Live& live();

}  // namespace eng::render::detail
