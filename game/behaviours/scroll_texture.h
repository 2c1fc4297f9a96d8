// Texture scrolling on the own renderer's material: ScrollTexture moves the offset by a speed per
// second of frame time; ArrowOffSet sets it from game time, so a pause holds it still and it goes
// on from there without a jump.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {
class MeshRenderer;
}

namespace game {

class ScrollTexture : public eng::Behaviour {
 public:
  float scrollSpeed = 0.05f;  // offset per second
  bool scrollHorizontally = true;
  bool scrollVertically = true;

  void Start() override;
  void Update() override;

 private:
  eng::Vec2 value{0, 0};  // the offset read this frame
  eng::Vec2 startOffset_{0, 0};
};

class ArrowOffSet : public eng::Behaviour {
 public:
  void Start() override;
  void Update() override;

 private:
  float scrollSpeed = 0.05f;  // offset per second of game time
  eng::Ref<eng::MeshRenderer> rend;
};

}  // namespace game
