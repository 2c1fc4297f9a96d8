// The five-second countdown ring of the revive offer: each time it is enabled it counts 5 ... 0 on
// its text and empties its ring in 100 steps; when the ring is empty the revive offer gives way to
// the retry button.
#pragma once

#include "engine/core/component.h"

namespace eng {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace eng

namespace game {

class Fill_Circle : public eng::Behaviour {
 public:
  eng::Ref<eng::ui::Image> Heart_IMG;  // optional ring (fill amount)
  eng::Ref<eng::ui::Text> Count_TXT;   // optional seconds-left text
  float Count_Val = 5;                 // seconds left
  float TMP_Fill = 100;                // ring fill, percent
  eng::Ref<eng::GameObject> Revive_Option_Obj;
  eng::Ref<eng::GameObject> Retry_Button;

  void OnEnable() override;
  void Update() override;

  eng::Routine Wait_Count();
  eng::Routine Wait_Fill();
};

}  // namespace game
