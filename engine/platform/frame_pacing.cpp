#include "engine/platform/frame_pacing.h"

#include <algorithm>
#include <cmath>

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

int RefreshesPerFrame(double displayHz, int targetFps) {
  if (targetFps <= 0 || !(displayHz > 0.0)) return 1;
  const double ratio = displayHz / static_cast<double>(targetFps);
  // Rounded up where rounding to the nearest would overshoot the target by more than a frame in
  // twenty (a frame limit is a promise to the battery).
  int n = static_cast<int>(std::lround(ratio));
  if (n < 1) n = 1;
  if (displayHz / n > targetFps * 1.05) ++n;
  return n;
}

}  // namespace eng::platform
