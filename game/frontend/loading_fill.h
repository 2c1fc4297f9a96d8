// The loading scene's logic: fills the bar one percent per step (at least one frame each), applies
// the saved music and sound settings, then loads the play scene.
#pragma once

#include "engine/core/component.h"

namespace eng::ui {
class Image;
}

namespace game {

class Loading_Fill : public eng::Behaviour {
 public:
  eng::Ref<eng::ui::Image> Loading_FillBar;  // optional progress bar (fill amount)
  float Fill_Value = 0;                      // percent

  // Name of the scene loaded when the bar is full.
  static constexpr const char* kNextScene = "PlayArea";
  // Steps of the bar (percent at which the scene loads).
  static constexpr float kFullValue = 98;

  void Start() override;
  void Update() override;

  eng::Routine Wait_Fill();
  eng::Routine Wait_Audio();
};

}  // namespace game
