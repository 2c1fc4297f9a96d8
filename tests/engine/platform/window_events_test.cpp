// The window's event loop: gamepads (SDL's virtual pads stand in for real ones, plugged in
// and out while the window runs) and the fullscreen keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/harness.h"
#include "engine/input/input.h"
#include "engine/platform/host.h"
#include "engine/platform/window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The window brings a GL context: Mesa keeps a few allocations across unloading its driver, in
// code the leak checker can no longer name (as in the screenshot tests).
struct GlLeakScope {
  GlLeakScope() { __lsan_disable(); }
  ~GlLeakScope() { __lsan_enable(); }
};
#else
struct GlLeakScope {};
#endif

namespace {

using eng::Key;

int AttachPad() {
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  return SDL_JoystickAttachVirtualEx(&d);
}

class WindowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's window is hidden and never has the focus, which SDL takes as the app being in
    // the background, where it holds pad events back.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    leaks = std::make_unique<GlLeakScope>();
    window = eng::platform::Window::Open(eng::platform::AppIdentity{}, 270, 480, true);
    if (!window) GTEST_SKIP() << "no offscreen GL window here";
    input = eng::input::Install(h.engine());
  }
  void TearDown() override {
    window.reset();
    leaks.reset();
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
  }
  void Poll() {
    window->Poll(input);
    h.Step();
  }
  // Holds or lets go of a button on the virtual pad at device index `device`.
  void Button(int device, SDL_GameControllerButton b, bool down) {
    SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(j, nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(j, b, down ? 1 : 0), 0) << SDL_GetError();
  }

  eng::Harness h;
  std::unique_ptr<GlLeakScope> leaks;
  std::unique_ptr<eng::platform::Window> window;
  eng::Input* input = nullptr;
};

TEST_F(WindowEventsTest, AnyConnectedPadDrivesTheGameAndASecondTakesOverOnUnplug) {
  const int first = AttachPad();
  ASSERT_GE(first, 0) << SDL_GetError();
  Poll();
  EXPECT_TRUE(input->padConnected());
  const int second = AttachPad();
  ASSERT_GE(second, 0) << SDL_GetError();
  Poll();

  struct Case {
    int device;
    SDL_GameControllerButton button;
    Key key;
  };
  for (const Case& c : {Case{first, SDL_CONTROLLER_BUTTON_A, Key::JoystickButton0},
                        Case{second, SDL_CONTROLLER_BUTTON_B, Key::JoystickButton1},
                        Case{second, SDL_CONTROLLER_BUTTON_START, Key::JoystickButton7}}) {
    Button(c.device, c.button, true);
    Poll();
    EXPECT_TRUE(input->GetKey(c.key)) << "device " << c.device << " button " << c.button;
    Button(c.device, c.button, false);
    Poll();
    EXPECT_FALSE(input->GetKey(c.key));
  }

  // The first pad is unplugged: the second still drives the game.
  ASSERT_EQ(SDL_JoystickDetachVirtual(first), 0) << SDL_GetError();
  Poll();
  EXPECT_TRUE(input->padConnected());
  const int remaining = 0;  // device indexes close up
  Button(remaining, SDL_CONTROLLER_BUTTON_A, true);
  Poll();
  EXPECT_TRUE(input->GetKey(Key::JoystickButton0)) << "the pad left over still counts";
  Button(remaining, SDL_CONTROLLER_BUTTON_A, false);
  Poll();
  ASSERT_EQ(SDL_JoystickDetachVirtual(remaining), 0) << SDL_GetError();
  Poll();
  EXPECT_FALSE(input->padConnected());

  // Plugged in again later: picked up again.
  const int again = AttachPad();
  ASSERT_GE(again, 0);
  Poll();
  EXPECT_TRUE(input->padConnected());
  SDL_JoystickDetachVirtual(again);
  Poll();
}

}  // namespace

namespace {

void PushKey(SDL_Keycode k, Uint16 mod, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = k;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

TEST_F(WindowEventsTest, FullscreenKeysToggleTheWindowAndDoNotReachTheGame) {
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    bool toggles;
    Key seen;  // what the game sees held after the press
  };
  const Case cases[] = {
      {SDLK_F11, KMOD_NONE, true, Key::None},
      {SDLK_RETURN, KMOD_LALT, true, Key::None},
      {SDLK_KP_ENTER, KMOD_RALT, true, Key::None},
      {SDLK_RETURN, KMOD_NONE, false, Key::Return},  // a plain Return presses the highlight
  };
  for (const Case& c : cases) {
    const bool before = window->fullscreen();
    PushKey(c.key, c.mod, true);
    Poll();
    EXPECT_EQ(window->fullscreen() != before, c.toggles) << SDL_GetKeyName(c.key);
    if (c.seen != Key::None) {
      EXPECT_TRUE(input->GetKey(c.seen)) << SDL_GetKeyName(c.key);
    }
    EXPECT_FALSE(input->GetKey(Key::F11));
    PushKey(c.key, c.mod, false);
    Poll();
  }
}

}  // namespace
