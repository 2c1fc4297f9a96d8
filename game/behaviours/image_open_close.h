// Pulses its widget's alpha on a 2 s triangle wave of game time (0 -> 1 over 1 s, back over 1 s):
// a white picture, or failing that a red text.
#pragma once

#include "engine/core/component.h"

namespace game {

class Image_Open_Close : public eng::Behaviour {
 public:
  bool RAW_IMG = true;  // pulse the own picture widget
  bool TXT = false;     // pulse the own text widget (when RAW_IMG is off)

  void Update() override;

  // Alpha at game time t seconds.
  static float AlphaAt(double t);
};

}  // namespace game
