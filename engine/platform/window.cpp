#include "engine/platform/window.h"

#include <SDL.h>
#include "engine/render/gl_api.h"

#include <cstdlib>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace eng::platform {

namespace {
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
  static std::unordered_map<SDL_FingerID, int> slots;
  auto it = slots.find(id);
  int slot;
  if (it != slots.end()) {
    slot = it->second;
  } else {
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
  if (release) slots.erase(id);
  return slot;
}
}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, bool hidden) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::Error("Cannot start the video system: ", SDL_GetError());
    return nullptr;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // Touches are handled as touches; the mouse events SDL would make from them are dropped.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  struct Attempt {
    int profile, major, minor, samples;
  };
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 4},
                              {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, 0},
                              {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, 0}};
  // BR_GLES=1 asks for the ES 3.0 context first (checks the shaders' ES side on a desktop).
  const char* es = std::getenv("BR_GLES");
  bool esFirst = es && *es == '1';
  for (int i = 0; i < 3; ++i) {
    const Attempt& a = attempts[esFirst ? (i + 2) % 3 : i];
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
    SDL_Window* sw = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height, flags);
    if (!sw) continue;
    SDL_GLContext ctx = SDL_GL_CreateContext(sw);
    if (!ctx) {
      SDL_DestroyWindow(sw);
      continue;
    }
    // Multisampling costs a software renderer more than the rest of the frame; keep it for
    // real GPUs (BR_MSAA=1 forces it).
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string rs = renderer ? renderer : "";
    bool software = rs.find("llvmpipe") != std::string::npos ||
                    rs.find("softpipe") != std::string::npos ||
                    rs.find("SwiftShader") != std::string::npos;
    const char* force = std::getenv("BR_MSAA");
    if (a.samples > 0 && software && !(force && *force == '1')) {
      SDL_GL_DeleteContext(ctx);
      SDL_DestroyWindow(sw);
      continue;
    }
    w->window_ = sw;
    w->context_ = ctx;
    w->samples_ = a.samples;
    break;
  }
  if (!w->window_) {
    log::Error("Cannot open a GL 3.3 window: ", SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(w->window_), w->context_);
  // Some servers (Xvfb) refuse vsync; the host caps the frame rate itself then.
  w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  w->glVersion_ = v ? v : "";
  const char* d = SDL_GetCurrentVideoDriver();
  w->driver_ = d ? d : "";
  w->RefreshSize();
  SDL_StartTextInput();
  return w;
}

Window::~Window() {
  if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

void Window::RefreshSize() {
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &pw_, &ph_);
  if (pw_ <= 0 || ph_ <= 0) SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &pw_, &ph_);
  Screen::SetSize(pw_, ph_);
  float ddpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::SetDpi(ddpi);
}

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

WindowEvents Window::Poll(Input* in) {
  WindowEvents out;
  SDL_Window* sw = static_cast<SDL_Window*>(window_);
  int ww = 1, wh = 1;
  SDL_GetWindowSize(sw, &ww, &wh);
  // Mouse events come in screen points; the game works in drawable pixels.
  float sx = ww > 0 ? static_cast<float>(pw_) / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? static_cast<float>(ph_) / static_cast<float>(wh) : 1.0f;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        out.quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.focusLost = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.focusGained = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED) {
          RefreshSize();
          out.resized = true;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (in && !e.key.repeat) {
          in->FeedKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        } else if (in && e.type == SDL_KEYDOWN) {
          Key k = MapKey(e.key.keysym.sym);
          if (k == Key::Backspace || k == Key::Delete || k == Key::LeftArrow ||
              k == Key::RightArrow) {
            in->FeedKeyRepeat(k);
          }
        }
        break;
      case SDL_TEXTINPUT:
        if (in) in->FeedText(e.text.text);
        break;
      case SDL_MOUSEMOTION:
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
          if (b >= 0) {
            in->FeedMouseButton(
                b, e.type == SDL_MOUSEBUTTONDOWN,
                Vec2(static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy));
          }
        }
        break;
      case SDL_MOUSEWHEEL:
        if (in) in->FeedMouseWheel(static_cast<float>(e.wheel.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        if (in) {
          bool up = e.type == SDL_FINGERUP;
          int slot = FingerSlot(e.tfinger.fingerId, up);
          TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                          : up                     ? TouchPhase::Ended
                                                   : TouchPhase::Moved;
          in->FeedTouch(
              slot, ph,
              Vec2(e.tfinger.x * static_cast<float>(pw_), e.tfinger.y * static_cast<float>(ph_)));
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (!pad_) {
          pad_ = SDL_GameControllerOpen(e.cdevice.which);
          if (pad_) {
            padInstance_ = SDL_JoystickInstanceID(
                SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(pad_)));
            if (in) in->FeedPadConnected(true);
          }
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (pad_ && e.cdevice.which == padInstance_) {
          SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
          pad_ = nullptr;
          padInstance_ = -1;
          if (in) in->FeedPadConnected(false);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (in && e.cbutton.which == padInstance_) {
          in->FeedPadButton(MapPadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (in && e.caxis.which == padInstance_) {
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
