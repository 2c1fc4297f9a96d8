/*
 * Opens the SDL window and its GL context, and turns SDL's event queue into the game's input and a
 * set of flags for the host loop. Open sets up the SDL subsystems, window and context, and the
 * destructor takes them down again. Poll then drains the queue: keys, pointer, touches and pads go
 * to Input, while quit, focus, resize and background come back in WindowEvents. RefreshSize keeps
 * the drawable size that Poll scales pointer positions by, and shares it through Screen, so a
 * change of window size has to go through it. A run without a window uses PollAppEvents instead,
 * which shares ReadAppEvent with Poll.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/host.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/storage/store.h"

namespace eng::platform {

namespace {
// Letters, digits and function keys are mapped by their distance from the first of their run, so
// Key must keep A to Z, Alpha0 to Alpha9 and F1 to F12 in unbroken order: SDLK_c is 2 past SDLK_a
// and gives Key::A + 2. Keys without a match give Key::None.
Key MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) {
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  }
  if (k >= SDLK_F1 && k <= SDLK_F12) {
    return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  }
  switch (k) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_ESCAPE:
    // The system back key of a phone acts as Escape, as the browser's back button does in the web
    // host.
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    default:
      return Key::None;
  }
}

// The numbers returned are the button indices Input works with, so their order is a contract with
// it. A button not listed gives -1, which Poll passes on as it is.
int MapPadButton(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return 0;
    case SDL_CONTROLLER_BUTTON_B:
      return 1;
    case SDL_CONTROLLER_BUTTON_X:
      return 2;
    case SDL_CONTROLLER_BUTTON_Y:
      return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return 5;
    case SDL_CONTROLLER_BUTTON_BACK:
      return 6;
    case SDL_CONTROLLER_BUTTON_START:
      return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return 9;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return 10;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return 11;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return 12;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return 13;
    default:
      return -1;
  }
}

// SDL's right trigger has no case of its own: it falls to the default with any value not listed.
PadAxis MapPadAxis(int a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
      return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return PadAxis::TriggerLeft;
    default:
      return PadAxis::TriggerRight;
  }
}

// SDL's finger ids are large and arbitrary; the game sees small ones, reused once lifted.
int FingerSlot(SDL_FingerID id, bool release) {
  // The map outlives each call, so a finger keeps its slot from touch down through its moves to
  // its lift.
  static std::unordered_map<SDL_FingerID, int> slots;
  auto it = slots.find(id);
  int slot;
  if (it != slots.end()) {
    slot = it->second;
  } else {
    // Finds the lowest slot no finger holds. With fingers on 0 and 1, lifting the first frees 0;
    // the next finger down takes 0 while the other stays on 1.
    slot = 0;
    for (bool taken = true; taken; ++slot) {
      taken = false;
      for (auto& [k, v] : slots) {
        if (v == slot) taken = true;
      }
      if (!taken) break;
    }
    slots[id] = slot;
  }
  // Erased after the slot was read, so the lifting event still carries the number the finger had.
  if (release) slots.erase(id);
  return slot;
}
}  // namespace

// Gives a 9:16 window within nine tenths of the usable area. A height of 1000 gives h = 900 and w
// = 506; if the area is just 400 wide, maxW is 360, so w becomes 360 and h 640. The minimums are
// applied last and to each side alone, so on a tiny display they win over both the ratio and the
// fit.
std::pair<int, int> FitPortrait(int usableW, int usableH) {
  int h = static_cast<int>(std::floor(usableH * 0.9));
  int w = h * 9 / 16;
  const int maxW = static_cast<int>(std::floor(usableW * 0.9));
  if (w > maxW) {
    w = maxW;
    h = w * 16 / 9;
  }
  return {std::max(w, kMinWindowWidth), std::max(h, kMinWindowHeight)};
}

namespace {

// The events of the app itself (quit, background, foreground), the same with or without a window;
// false for any other event.
bool ReadAppEvent(const SDL_Event& e, WindowEvents& out) {
  // Flags are set here and not cleared, so one drain of the queue can report both background and
  // foreground. The "will" and "did" events of a pair set the same flag.
  switch (e.type) {
    case SDL_QUIT:
      out.quit = true;
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      out.background = true;
      return true;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      out.foreground = true;
      return true;
    default:
      return false;
  }
}

}  // namespace

// For a run with no window. Events other than the app's own are taken off the queue and dropped,
// so while a window is open Poll has to do the reading.
WindowEvents PollAppEvents() {
  WindowEvents out;
  // The event system is started on the first call. The hint has to be set before that start to
  // have effect. If the start fails, empty events are returned and the next call tries again.
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
    // Ctrl+C keeps ending a headless run at once.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return out;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) ReadAppEvent(e, out);
  return out;
}

std::unique_ptr<Window> Window::Open(const AppIdentity& app, int width, int height, bool hidden) {
  // No line here when the video system does not start: the caller says what to do instead,
  // with SDL_GetError() for the cause.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return nullptr;
  // One missing side replaces both: 500 by 0 does not keep the 500. A hidden window takes the
  // default size without asking the display.
  if (width <= 0 || height <= 0) {
    width = kDefaultWindowWidth;
    height = kDefaultWindowHeight;
    SDL_Rect usable{};
    if (!hidden && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      std::tie(width, height) = FitPortrait(usable.w, usable.h);
    }
  }
  // The result is not checked: the window opens even when pads cannot be used.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // Touches are handled as touches; the mouse events SDL would make from them are dropped.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Made after the video system has started, so on each later return of null the destructor gives
  // the subsystems back.
  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  // One GL configuration to try; samples of 0 means no multisampling.
  struct Attempt {
    int profile, major, minor, samples;
  };
  // Without multisampling first: a software renderer (where it costs more than the rest of the
  // frame) then keeps its first window and context. A real GPU is asked again for 4x.
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 0},
                              {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, 0}};
  // BR_GLES=1 asks for the ES 3.0 context first (checks the shaders' ES side on a desktop).
  const char* es = std::getenv("BR_GLES");
  const bool esFirst = es && *es == '1';
  // BR_MSAA=1 asks for multisampling on a software renderer too.
  const char* force = std::getenv("BR_MSAA");
  const bool forceMsaa = force && *force == '1';
  // Tries one configuration. The attributes must be set before the window is made, because SDL
  // picks its pixel format from them; the reset keeps an earlier attempt's values out. On failure
  // nothing is left open and w is untouched, so window_ and context_ are set together or not at
  // all.
  auto open = [&](const Attempt& a) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
    SDL_Window* sw = SDL_CreateWindow(app.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!sw) return false;
    SDL_GLContext ctx = SDL_GL_CreateContext(sw);
    if (!ctx) {
      SDL_DestroyWindow(sw);
      return false;
    }
    w->window_ = sw;
    w->context_ = ctx;
    w->samples_ = a.samples;
    return true;
  };
  // The context goes before its window. The pointers are cleared so that, if no reopening works,
  // the check after the loop sees no window and the destructor frees nothing twice.
  auto close = [&] {
    SDL_GL_DeleteContext(w->context_);
    SDL_DestroyWindow(static_cast<SDL_Window*>(w->window_));
    w->context_ = nullptr;
    w->window_ = nullptr;
  };
  for (int i = 0; i < 2; ++i) {
    // With esFirst the order is turned round: i = 0 picks entry 1 (ES) and i = 1 picks entry 0
    // (core).
    const Attempt& a = attempts[esFirst ? 1 - i : i];
    if (!open(a)) continue;
    // Creating a context also makes it current, so the renderer's name can be read here. The names
    // below are software renderers.
    const std::string rs = render::CurrentGlRenderer();
    const bool software = rs.find("llvmpipe") != std::string::npos ||
                          rs.find("softpipe") != std::string::npos ||
                          rs.find("SwiftShader") != std::string::npos;
    // The sample count is part of the window's pixel format, so 4x needs a new window as well as a
    // new context. An ES context is kept as it is, without multisampling.
    if (a.profile == SDL_GL_CONTEXT_PROFILE_CORE && (!software || forceMsaa)) {
      close();
      Attempt msaa = a;
      msaa.samples = 4;
      // If 4x is refused, the plain configuration that worked a moment ago is opened again; if
      // that fails too, the loop goes on to the next entry.
      if (!open(msaa) && !open(a)) continue;
    }
    break;
  }
  if (!w->window_) {
    log::Error("Cannot open a GL 3.3 window: ", SDL_GetError());
    return nullptr;
  }
  SDL_Window* sw = static_cast<SDL_Window*>(w->window_);
  SDL_SetWindowMinimumSize(sw, kMinWindowWidth, kMinWindowHeight);
  if (app.icon) {
    const int size = 64;
    std::vector<std::uint8_t> px = app.icon(size);
    // The icon must be exactly 64 x 64 RGBA pixels, 16384 bytes; with any other size the window
    // keeps its default one.
    if (px.size() == static_cast<size_t>(size * size * 4)) {
      // The surface borrows px's memory instead of copying it, so it must be freed while px is
      // still alive.
      SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), size, size, 32, size * 4,
                                                             SDL_PIXELFORMAT_RGBA32);
      if (icon) {
        SDL_SetWindowIcon(sw, icon);  // SDL copies the pixels
        SDL_FreeSurface(icon);
      }
    }
  }
  SDL_GL_MakeCurrent(sw, w->context_);
  // Some servers (Xvfb) refuse vsync; the host caps the frame rate itself then.
  w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
  w->glVersion_ = render::CurrentGlVersion();
  const char* d = SDL_GetCurrentVideoDriver();
  // SDL may return null here, which a std::string cannot be built from.
  w->driver_ = d ? d : "";
  // Screen gets the real drawable size before the caller lays anything out.
  w->RefreshSize();
  // SDL sends SDL_TEXTINPUT events, which Poll feeds as text, while text input is on.
  SDL_StartTextInput();
  return w;
}

// The order matters: pads, context and window are released while their subsystems still run. The
// null checks serve an Open that failed before it had a window.
Window::~Window() {
  for (const Pad& p : pads_)
    SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

// On a high-density display the drawable has more pixels than the window has points, so the
// drawable is asked first and the window's size is a fallback. The DPI is taken from display 0 and
// stays as it was when SDL cannot tell.
void Window::RefreshSize() {
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &pw_, &ph_);
  if (pw_ <= 0 || ph_ <= 0) SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &pw_, &ph_);
  Screen::SetSize(pw_, ph_);
  float ddpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::SetDpi(ddpi);
}

// The size is in window points. RefreshSize reads the drawable back from SDL, so a host that wants
// another pixel size, as the web host does, calls SetDrawableSize after this.
void Window::SetSize(int width, int height) {
  SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
  RefreshSize();
}

void Window::MakeCurrent() {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), context_);
}

void Window::Swap() {
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

// The null pointer leaves the event in the queue for the next Poll. 0.25 seconds waits up to 250
// ms; anything under a millisecond is raised to 1.
void Window::WaitEvent(double seconds) {
  SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0)));
}

// Returns 0 when the rate is not known. A failed display lookup gives a negative index, which is
// replaced by display 0.
int Window::refreshRate() const {
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
  if (SDL_GetCurrentDisplayMode(std::max(display, 0), &mode) != 0) return 0;
  return mode.refresh_rate;
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the mode ToggleFullscreen sets is recognised
// too.
bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(static_cast<SDL_Window*>(window_)) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::ToggleFullscreen() {
  SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_),
                          fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  RefreshSize();
}

namespace {
// The window's place between sessions, kept in the settings store.
constexpr const char* kWindowX = "WINDOW_X";
constexpr const char* kWindowY = "WINDOW_Y";
constexpr const char* kWindowW = "WINDOW_W";
constexpr const char* kWindowH = "WINDOW_H";
constexpr const char* kWindowFullscreen = "WINDOW_FULLSCREEN";
}  // namespace

void Window::RestorePlacement() {
  SDL_Window* sw = static_cast<SDL_Window*>(window_);
  Store& st = store();
  const int w = st.GetInt(kWindowW), h = st.GetInt(kWindowH);
  const int x = st.GetInt(kWindowX), y = st.GetInt(kWindowY);
  if (w >= kMinWindowWidth && h >= kMinWindowHeight) {
    // Only where the whole window still lies on one display's usable area (a display may have
    // gone or shrunk since); else the fitted size and place stay.
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
      SDL_Rect u{};
      if (SDL_GetDisplayUsableBounds(d, &u) != 0) continue;
      // A window saved at x = 1500 with width 500 would end at 2000, so it is not restored on a
      // display whose usable area ends at 1920.
      if (x >= u.x && y >= u.y && x + w <= u.x + u.w && y + h <= u.y + u.h) {
        SDL_SetWindowSize(sw, w, h);
        SDL_SetWindowPosition(sw, x, y);
        break;
      }
    }
  }
  // Done after the windowed size and place are set, so leaving fullscreen returns to them.
  if (st.GetInt(kWindowFullscreen) == 1 && !fullscreen()) ToggleFullscreen();
  RefreshSize();
}

void Window::SavePlacement() {
  SDL_Window* sw = static_cast<SDL_Window*>(window_);
  Store& st = store();
  const bool full = fullscreen();
  // Written before the early return, so the flag is stored in both modes.
  st.SetInt(kWindowFullscreen, full ? 1 : 0);
  if (full) return;  // the windowed size and place stay as they were
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(sw, &x, &y);
  SDL_GetWindowSize(sw, &w, &h);
  st.SetInt(kWindowX, x);
  st.SetInt(kWindowY, y);
  st.SetInt(kWindowW, w);
  st.SetInt(kWindowH, h);
}

// Empties the queue in one call. With a null in, the events are still taken, the flags set and the
// pads tracked; just the feeding is left out.
WindowEvents Window::Poll(Input* in) {
  WindowEvents out;
  SDL_Window* sw = static_cast<SDL_Window*>(window_);
  // With a window of 400 x 700 points and a drawable of 800 x 1400 pixels both factors are 2, so a
  // click at (100, 50) reaches the game as (200, 100). A size of zero falls back to a factor of 1.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(sw, &ww, &wh);
  // Mouse events come in screen points; the game works in drawable pixels.
  float sx = ww > 0 ? static_cast<float>(pw_) / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? static_cast<float>(ph_) / static_cast<float>(wh) : 1.0f;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (ReadAppEvent(e, out)) continue;
    switch (e.type) {
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.focusLost = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.focusGained = true;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
          out.exposed = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED) {
          RefreshSize();
          out.resized = true;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        out.input = true;
        const SDL_Keycode k = e.key.keysym.sym;
        const bool toggle = k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) &&
                                              (e.key.keysym.mod & KMOD_ALT) != 0);
        if (toggle) {
          // Repeats are ignored, or holding the key would flip the mode over and over. The break
          // below keeps the shortcut, its release included, from the game.
          if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            ToggleFullscreen();
            out.resized = true;
          }
          break;
        }
        if (in && !e.key.repeat) {
          in->FeedKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        } else if (in && e.type == SDL_KEYDOWN) {
          Key k = MapKey(e.key.keysym.sym);
          // A held key goes on repeating for these editing keys alone; for the others the game
          // sees one press and one release.
          if (k == Key::Backspace || k == Key::Delete || k == Key::LeftArrow ||
              k == Key::RightArrow) {
            in->FeedKeyRepeat(k);
          }
        }
        break;
      }
      case SDL_TEXTINPUT:
        if (in) in->FeedText(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        out.input = true;
        // SDL marks the mouse events it makes from touches with this id. The finger events already
        // feed that touch, so these would count it twice.
        if (in && e.motion.which != SDL_TOUCH_MOUSEID) {
          in->FeedMouseMove(
              Vec2(static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy));
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (in && e.button.which != SDL_TOUCH_MOUSEID) {
          int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                  : e.button.button == SDL_BUTTON_RIGHT  ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                         : -1;
          // Buttons other than left, right and middle are dropped.
          if (b >= 0) {
            in->FeedMouseButton(
                b, e.type == SDL_MOUSEBUTTONDOWN,
                Vec2(static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy));
          }
        }
        break;
      case SDL_MOUSEWHEEL:
        out.input = true;
        if (in) in->FeedMouseWheel(static_cast<float>(e.wheel.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        out.input = true;
        if (in) {
          bool up = e.type == SDL_FINGERUP;
          // The slot is freed on the lift, yet this event still gets its number.
          int slot = FingerSlot(e.tfinger.fingerId, up);
          TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                          : up                     ? TouchPhase::Ended
                                                   : TouchPhase::Moved;
          // SDL gives finger positions as fractions of the window, so they are multiplied by the
          // drawable size and not by sx and sy: 0.5 across 1080 pixels is 540.
          in->FeedTouch(
              slot, ph,
              Vec2(e.tfinger.x * static_cast<float>(pw_), e.tfinger.y * static_cast<float>(ph_)));
        }
        break;
      case SDL_CONTROLLERDEVICEADDED: {
        // SDL also reports the pads that were there at start-up this way.
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) break;
        // An added event carries a device index, while removal, button and axis events carry the
        // instance id. The id is what pads_ keeps, so later events can be matched to it.
        int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        bool known = false;
        for (const Pad& p : pads_) known = known || p.instance == id;
        if (known) {
          SDL_GameControllerClose(c);  // opened twice: give back the extra reference
          break;
        }
        pads_.push_back({c, id});
        // Input sees one pad, whichever device drives it, so a second one joins without another
        // notice.
        if (in && pads_.size() == 1) in->FeedPadConnected(true);
        break;
      }
      case SDL_CONTROLLERDEVICEREMOVED:
        for (size_t i = 0; i < pads_.size(); ++i) {
          if (pads_[i].instance != e.cdevice.which) continue;
          SDL_GameControllerClose(static_cast<SDL_GameController*>(pads_[i].controller));
          // The loop is left after the erase, as the index no longer points at the same pad.
          pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
          // What that pad held is let go; another pad still connected keeps driving.
          if (in) in->FeedPadConnected(false);
          if (in && !pads_.empty()) in->FeedPadConnected(true);
          break;
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        out.input = true;
        // Events from a controller that is not in pads_ are not fed to the game.
        if (in && HasPad(e.cbutton.which)) {
          in->FeedPadButton(MapPadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        out.input = true;
        if (in && HasPad(e.caxis.which)) {
          // Scales SDL's 16-bit value to a fraction: 32767 gives 1.0 and 0 stays 0.
          in->FeedPadAxis(MapPadAxis(e.caxis.axis), static_cast<float>(e.caxis.value) / 32767.0f);
        }
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace eng::platform
