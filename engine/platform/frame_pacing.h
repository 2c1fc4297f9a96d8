// How long the windowed host waits after a frame. Where the driver grants vsync the swap itself
// waits for the display; elsewhere (Xvfb, some software GL) nothing would, and a still home
// screen would draw as fast as the machine allows. So the host waits out the rest of each
// frame's time at the display's refresh rate, or at the player's lower limit (30 fps saves
// battery), and a screen on which nothing moves is redrawn only kStillFps times a second.
#pragma once

namespace eng::platform {

// Redraws a second of a screen on which nothing moves (any input wakes it at once).
inline constexpr int kStillFps = 10;
// The refresh rate assumed when the display does not tell.
inline constexpr int kUnknownRefreshHz = 60;

class FramePacer {
 public:
  // displayHz <= 0: unknown (60). vsync: the swap waits for the display.
  FramePacer(int displayHz, bool vsync)
      : displayHz_(displayHz > 0 ? displayHz : kUnknownRefreshHz), vsync_(vsync) {}

  // Frames a second aimed at: limitFps (0 or above the display's rate: the display's rate), or
  // kStillFps when nothing moves.
  int TargetFps(int limitFps, bool still) const;
  // Seconds to wait after a frame that took `spent` seconds (swap included).
  double SecondsToWait(double spent, int limitFps, bool still) const;

  int displayHz() const { return displayHz_; }
  bool vsync() const { return vsync_; }

 private:
  int displayHz_;
  bool vsync_;
};

// A loop the display calls once a refresh (the browser's requestAnimationFrame) reaches
// targetFps by running one frame in this many refreshes: the nearest whole number, at least 1,
// never above the target (30 on a 60 Hz display: 2; on 144 Hz: 5, 28.8 fps).
int RefreshesPerFrame(double displayHz, int targetFps);

}  // namespace eng::platform
