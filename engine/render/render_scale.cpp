/*
 * Turns a stream of frame times into a resolution scale: misses counted over a window lower it by
 * a step, a long unbroken run of roomy frames raises it by one.
 */
#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace eng::render {

float ClampRenderScale(float scale) {
  if (!std::isfinite(scale) || scale <= 0.0f) return 1.0f;
  return std::clamp(scale, kMinRenderScale, 1.0f);
}

void RenderScaleGovernor::Reset(float scale) {
  scale_ = ClampRenderScale(scale);
  seen_ = missed_ = roomy_ = 0;
  windowSeconds_ = 0.0;
}

float RenderScaleGovernor::Note(double spent, double budget) {
  // The negated test turns away a NaN budget too.
  if (!(budget > 0.0) || !std::isfinite(spent) || spent < 0.0) return scale_;
  ++seen_;
  windowSeconds_ += spent;
  // A little over is not a miss: the pacer's own wake-up is not exact.
  if (spent > budget * 1.05) ++missed_;
  roomy_ = spent < budget * kRoomShare ? roomy_ + 1 : 0;
  if (seen_ >= kWindow || (seen_ >= kMinWindow && windowSeconds_ >= kWindowSeconds)) {
    // Of 30 frames, 8 misses step down (32 >= 30) and 7 do not (28); a window of 8 needs 2.
    if (missed_ * 4 >= seen_ && scale_ > kMinRenderScale) {
      scale_ = std::max(kMinRenderScale, scale_ - kRenderScaleStep);
      roomy_ = 0;
    }
    seen_ = missed_ = 0;
    windowSeconds_ = 0.0;
  }
  if (roomy_ >= kRoomFrames && scale_ < 1.0f) {
    scale_ = std::min(1.0f, scale_ + kRenderScaleStep);
    roomy_ = 0;
    seen_ = missed_ = 0;
    windowSeconds_ = 0.0;
  }
  return scale_;
}

}  // namespace eng::render
