// Pointer, touches, keys, gamepad, and named virtual buttons and axes.
//
// The host feeds events between frames (the Feed* calls); the Input subsystem turns them into
// this frame's state in its BeginFrame (engine frame step 1), so "down this frame" and "up this
// frame" hold for exactly one frame, even for a press and release that both came in between two
// frames. Pointer positions are window pixels, origin top-left, y down (as the 2D draw list).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace eng {

enum class Key : int {
  None = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  Delete,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Mouse0,
  Mouse1,
  Mouse2,
  // Buttons of the first gamepad, numbered A 0, B 1, X 2, Y 3, left shoulder 4, right shoulder 5,
  // back 6, start 7, left stick 8, right stick 9, d-pad up 10, down 11, left 12, right 13.
  JoystickButton0,
  JoystickButton1,
  JoystickButton2,
  JoystickButton3,
  JoystickButton4,
  JoystickButton5,
  JoystickButton6,
  JoystickButton7,
  JoystickButton8,
  JoystickButton9,
  JoystickButton10,
  JoystickButton11,
  JoystickButton12,
  JoystickButton13,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;          // 0 is the mouse acting as a finger; real fingers count from 1
  Vec2 position{0.0f};       // pixels, top-left origin
  Vec2 deltaPosition{0.0f};  // since last frame
  TouchPhase phase = TouchPhase::Began;
};

// Gamepad axes of the first pad, -1..1 (triggers 0..1).
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// A named button: any of its keys held holds it.
struct VirtualButton {
  std::string name;
  std::vector<Key> keys;
};

// A named axis: keys pull it to -1 / +1 with Unity-like gravity and sensitivity; a pad axis or
// the mouse delta feeds it directly.
struct VirtualAxis {
  std::string name;
  std::vector<Key> negative, positive;
  float gravity = 3.0f;      // units per second back to 0 when no key is held
  float sensitivity = 3.0f;  // units per second towards the held direction
  bool snap = true;          // jumps to 0 when the opposite direction is pressed
  int padAxis = -1;          // PadAxis index, or -1
  bool invertPad = false;
  int mouseAxis = -1;       // 0: horizontal motion, 1: vertical motion (up is positive)
  float mouseScale = 0.1f;  // per pixel of motion
  float deadZone = 0.19f;
};

// One event a host fed, as data: a recording keeps it and a replay feeds it again (Input::Feed).
struct InputEvent {
  enum class Kind : std::uint8_t {
    Key,           // code: Key, state: 1 down / 0 up
    KeyRepeat,     // code: Key
    MouseMove,     // position
    MouseButton,   // code: button, state: 1 down / 0 up, position
    MouseWheel,    // value
    Touch,         // code: finger id, state: TouchPhase, position
    PadAxis,       // code: PadAxis, value
    PadButton,     // code: button, state: 1 down / 0 up
    PadConnected,  // state: 1 connected / 0 not
    Text,          // text
    ReleaseAll,    // nothing
  };
  Kind kind = Kind::Key;
  int code = 0;
  int state = 0;
  Vec2 position{0.0f};
  float value = 0.0f;
  std::string text;
  bool operator==(const InputEvent&) const = default;
};

class Input : public Subsystem {
 public:
  Input();

  // --- Host event feed --------------------------------------------------------------------
  void FeedKey(Key k, bool down);
  // The key is held and the system repeats it: it reads as down again (editing keys in text
  // fields).
  void FeedKeyRepeat(Key k);
  void FeedMouseMove(Vec2 position);
  void FeedMouseButton(int button, bool down, Vec2 position);
  void FeedMouseWheel(float dy);
  // Real touches; positions in window pixels.
  void FeedTouch(int fingerId, TouchPhase phase, Vec2 position);
  void FeedPadAxis(PadAxis axis, float value);
  void FeedPadButton(int button, bool down);
  void FeedPadConnected(bool connected);
  void FeedText(std::string_view utf8);
  // Lets go of everything held (window focus lost).
  void ReleaseAll();
  // Any of the above, from its data.
  void Feed(const InputEvent& e);
  // Hears every event fed from outside (the Feed calls above and the Inject functions below),
  // once each, in the order they came; empty: none.
  using FeedListener = std::function<void(const InputEvent&)>;
  void SetFeedListener(FeedListener listener) { listener_ = std::move(listener); }

  // When set (default), the left mouse button acts as touch 0 while no real touch is down.
  bool mouseActsAsTouch = true;

  // --- Queries (this frame) ---------------------------------------------------------------
  bool GetKey(Key k) const;
  bool GetKeyDown(Key k) const;
  bool GetKeyUp(Key k) const;
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const;
  Vec2 mousePosition() const { return mouse_; }
  Vec2 mouseDelta() const { return mouseDelta_; }
  float mouseWheel() const { return wheel_; }
  bool GetMouseButton(int b) const;
  bool GetMouseButtonDown(int b) const;
  bool GetMouseButtonUp(int b) const;
  int touchCount() const { return static_cast<int>(touches_.size()); }
  Touch GetTouch(int i) const;
  const std::vector<Touch>& touches() const { return touches_; }
  bool anyKey() const;
  bool anyKeyDown() const;
  // Text typed this frame (UTF-8), for input fields.
  const std::string& inputString() const { return text_; }
  bool padConnected() const { return padConnected_; }
  float padAxis(PadAxis a) const { return pad_[static_cast<int>(a)]; }
  // The back key (Escape, Android back, a pad's B or Back) was released this frame.
  bool BackKeyUp() const {
    return GetKeyUp(Key::Escape) || GetKeyUp(Key::JoystickButton1) ||
           GetKeyUp(Key::JoystickButton6);
  }

  // --- Configuration and overrides --------------------------------------------------------
  void DefineButton(VirtualButton b);
  void DefineAxis(VirtualAxis a);
  // Forces an axis value (autopilot, tests) until cleared; GetAxis and GetAxisRaw return it.
  void SetAxisOverride(std::string_view name, float value);
  void ClearAxisOverride(std::string_view name);
  void ClearOverrides();

  void BeginFrame() override;

 private:
  struct KeyState {
    bool held = false, down = false, up = false;
  };
  struct PendingKey {
    bool held = false, pressed = false, released = false;
  };
  struct AxisState {
    float value = 0.0f;
  };
  const VirtualButton* FindButton(std::string_view name) const;
  const VirtualAxis* FindAxis(std::string_view name) const;
  float RawAxis(const VirtualAxis& a) const;
  void UpdateAxes(float dt);
  // Tells the listener about an event fed from outside; false for the calls one feed makes to
  // another, which the listener must not hear twice. Each Feed call holds a Heard scope.
  struct Heard {
    Heard(Input& in, const InputEvent& e);
    ~Heard() { --in_.feedDepth_; }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
    Input& in_;
  };
  FeedListener listener_;
  int feedDepth_ = 0;

  std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
  std::array<PendingKey, static_cast<size_t>(Key::Count)> pending_{};
  std::vector<VirtualButton> buttons_;
  std::vector<VirtualAxis> axes_;
  std::unordered_map<std::string, float> axisValues_;
  std::unordered_map<std::string, float> overrides_;

  Vec2 mouse_{0.0f}, pendingMouse_{0.0f}, lastMouse_{0.0f}, mouseDelta_{0.0f};
  float wheel_ = 0.0f, pendingWheel_ = 0.0f;
  struct PendingTouch {
    int id;
    TouchPhase phase;
    Vec2 pos;
  };
  std::vector<PendingTouch> pendingTouches_;
  std::vector<Touch> touches_;
  std::vector<Touch> live_;  // touches still down after this frame
  bool mouseTouchActive_ = false;
  int pointerFinger_ = -1;  // real finger that moves the pointer
  std::array<float, static_cast<size_t>(PadAxis::Count)> pad_{};
  std::array<float, static_cast<size_t>(PadAxis::Count)> pendingPad_{};
  bool padConnected_ = false;
  std::string text_, pendingText_;
  double lastTime_ = -1.0;
};

// Free functions on the current engine's Input; without one they read as nothing pressed.
namespace input {
Input* Current();
Input* Install(Engine& e);  // once; a second call returns the first

bool GetKey(Key k);
bool GetKeyDown(Key k);
bool GetKeyUp(Key k);
bool GetButton(std::string_view name);
bool GetButtonDown(std::string_view name);
bool GetButtonUp(std::string_view name);
float GetAxis(std::string_view name);
float GetAxisRaw(std::string_view name);
Vec2 mousePosition();
bool GetMouseButton(int b);
bool GetMouseButtonDown(int b);
bool GetMouseButtonUp(int b);
int touchCount();
Touch GetTouch(int i);
bool BackKeyUp();
const std::string& inputString();

// Injection for tests and the autopilot: these act like host events arriving before the next
// frame.
void InjectKey(Key k, bool down);
// Press and release: the next frame sees the touch begin (mouse button down and up), the one
// after sees it end.
void InjectTap(Vec2 position);
void InjectPointer(Vec2 position, bool down);
void InjectTouch(int fingerId, TouchPhase phase, Vec2 position);
void InjectText(std::string_view utf8);
void InjectBack();  // Escape pressed and released
void SetAxisOverride(std::string_view name, float value);
void ClearAxisOverride(std::string_view name);
}  // namespace input

}  // namespace eng
