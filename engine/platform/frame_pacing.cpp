#include "engine/platform/frame_pacing.h"

#include <algorithm>

namespace eng::platform {

int FramePacer::TargetFps(int limitFps, bool still) const {
  if (still) return std::min(kStillFps, displayHz_);
  if (limitFps <= 0) return displayHz_;
  return std::min(limitFps, displayHz_);
}

double FramePacer::SecondsToWait(double spent, int limitFps, bool still) const {
  const int fps = TargetFps(limitFps, still);
  // With vsync a frame at the display's rate is already paced by the swap.
  if (vsync_ && fps >= displayHz_) return 0.0;
  return std::max(0.0, 1.0 / static_cast<double>(fps) - std::max(0.0, spent));
}

}  // namespace eng::platform
