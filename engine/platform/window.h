// The SDL window with its GL context (3.3 core, or ES 3.0 where that is all there is), and the
// translation of SDL events into the input subsystem's feed.
#pragma once

#include <memory>
#include <string>

namespace eng {
class Input;
}

namespace eng::platform {

struct WindowEvents {
  bool quit = false;
  bool focusLost = false;
  bool focusGained = false;
  bool resized = false;
};

class Window {
 public:
  ~Window();
  // Opens a window of width x height screen points; nullptr (and a log line) on failure.
  // hidden windows still render (tests, screenshots under the offscreen driver).
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height,
                                      bool hidden = false);

  // Size of the drawable in pixels (HiDPI aware), also pushed to Screen.
  int pixelWidth() const { return pw_; }
  int pixelHeight() const { return ph_; }
  bool vsync() const { return vsync_; }
  int samples() const { return samples_; }
  const std::string& glVersion() const { return glVersion_; }
  // SDL's video driver in use ("x11", "wayland", "offscreen", ...).
  const std::string& driver() const { return driver_; }

  // Polls every pending event, feeding input (may be null) and reporting window events.
  WindowEvents Poll(Input* input);
  void Swap();
  void MakeCurrent();
  // Resizes the window to width x height screen points (the browser's canvas follows the page).
  void SetSize(int width, int height);

 private:
  Window() = default;
  void RefreshSize();
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  int pw_ = 0, ph_ = 0;
  bool vsync_ = false;
  int samples_ = 0;
  std::string glVersion_;
  std::string driver_;
  void* pad_ = nullptr;  // SDL_GameController of the first pad
  int padInstance_ = -1;
};

}  // namespace eng::platform
