// Size of the drawable area. The host sets it from the window (in pixels, HiDPI included); the
// headless host keeps the portrait default.
#pragma once

namespace eng {

struct Screen {
  static int width();
  static int height();
  // Pixels per inch as the window system reports it (96 when unknown).
  static float dpi();
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
};

}  // namespace eng
