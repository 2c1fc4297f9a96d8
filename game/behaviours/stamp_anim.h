// A picture-by-picture animation played once at 20 frames per second each time it is enabled;
// the last picture stays.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw2d.h"

namespace game {

class Stamp_Anim : public eng::Behaviour {
 public:
  std::vector<eng::render::TextureId> All_Anim_img;  // the frames, in order

  // Seconds between frames.
  static constexpr float kFrameSeconds = 0.05f;

  void OnEnable() override;
  eng::Routine Wait_For_Anim();

  int nextFrame() const { return temp_id; }

 private:
  void Show(eng::render::TextureId tex);
  int temp_id = 0;
};

}  // namespace game
