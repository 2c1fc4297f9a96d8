// The SDL window with its GL context (3.3 core, or ES 3.0 where that is all there is), and the
// translation of SDL events into the input subsystem's feed.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Input;
}

namespace eng::platform {

struct AppIdentity;

struct WindowEvents {
  bool quit = false;
  bool focusLost = false;
  bool focusGained = false;
  bool background = false;  // the app was sent to the background (a phone's home button)
  bool foreground = false;  // and came back
  bool resized = false;
  bool exposed = false;  // the window's picture was lost (uncovered, restored): draw again
  bool input = false;    // a key, pointer, touch or pad event came in
};

// For a run without a window: the SDL events that still matter (quit, app background and
// foreground, including ones a test pushed).
WindowEvents PollAppEvents();

// The window's size for a display whose usable area (without panels) is usableW x usableH: the
// largest 9:16 portrait that fits in 90 % of it, never below the minimum size.
std::pair<int, int> FitPortrait(int usableW, int usableH);
// The smallest size the window can be dragged to, in screen points.
inline constexpr int kMinWindowWidth = 180, kMinWindowHeight = 320;
// The size of screenshot runs and of a window whose display size is unknown.
inline constexpr int kDefaultWindowWidth = 540, kDefaultWindowHeight = 960;

class Window {
 public:
  ~Window();
  // Opens a window of width x height screen points (0: FitPortrait of the display, or the
  // default size when hidden); nullptr (and a log line) on failure. Hidden windows still render
  // (tests, screenshots under the offscreen driver).
  static std::unique_ptr<Window> Open(const AppIdentity& app, int width, int height,
                                      bool hidden = false);

  // Size of the drawable in pixels (HiDPI aware), also pushed to Screen.
  int pixelWidth() const { return pw_; }
  int pixelHeight() const { return ph_; }
  bool vsync() const { return vsync_; }
  int samples() const { return samples_; }
  const std::string& glVersion() const { return glVersion_; }
  // SDL's video driver in use ("x11", "wayland", "offscreen", ...).
  const std::string& driver() const { return driver_; }

  // The display's refresh rate in Hz; 0 when it does not say.
  int refreshRate() const;
  bool fullscreen() const;

  // Polls every pending event, feeding input (may be null) and reporting window events. F11 and
  // Alt+Enter toggle fullscreen here and do not reach the game.
  WindowEvents Poll(Input* input);
  void Swap();
  void MakeCurrent();
  // Sleeps until an event comes in or the time has passed.
  void WaitEvent(double seconds);
  void ToggleFullscreen();
  // The size, position and fullscreen state of the player's last session, from the store,
  // where they still fit a display.
  void RestorePlacement();
  // Keeps them in the store for the next session.
  void SavePlacement();
  // Resizes the window to width x height screen points (the browser's canvas follows the page).
  void SetSize(int width, int height);

 private:
  Window() = default;
  void RefreshSize();
  bool HasPad(int instance) const {
    for (const Pad& p : pads_) {
      if (p.instance == instance) return true;
    }
    return false;
  }
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  int pw_ = 0, ph_ = 0;
  bool vsync_ = false;
  int samples_ = 0;
  std::string glVersion_;
  std::string driver_;
  struct Pad {
    void* controller;  // SDL_GameController
    int instance;      // its joystick instance id
  };
  std::vector<Pad> pads_;  // every connected pad drives the game
};

}  // namespace eng::platform
