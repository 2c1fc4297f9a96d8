/*
 * Recolours the widget from game time every frame, so widgets with this behaviour pulse in step.
 */
#include "game/behaviours/image_open_close.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

float Image_Open_Close::AlphaAt(double t) {
  // The phase folds back after 1: t = 0.5 gives 0.5, and t = 1.5 gives 2 - 1.5 = 0.5.
  const double phase = std::fmod(std::fabs(t), 2.0);
  return static_cast<float>(phase <= 1.0 ? phase : 2.0 - phase);
}

void Image_Open_Close::Update() {
  const float a = AlphaAt(eng::time().time);
  if (RAW_IMG) {
    eng::ui::Graphic* g = GetComponent<eng::ui::RawImage>();
    if (!g) g = GetComponent<eng::ui::Image>();
    if (g) g->color = eng::Vec4(1, 1, 1, a);
  } else if (TXT) {
    if (auto* t = GetComponent<eng::ui::Text>()) t->color = eng::Vec4(1, 0, 0, a);
  }
}

}  // namespace game
