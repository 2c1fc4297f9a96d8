/*
 * Turns input events into a per-frame snapshot. The feed calls gather events in pending fields,
 * BeginFrame moves those into the published fields, and the queries read the published side, so a
 * key press becomes visible at the next BeginFrame. BeginFrame publishes keys, pointer and pad
 * before it works out the axes, because the axes are computed from them. Axis overrides skip that
 * step and answer at once. The free functions at the end forward to the Input of the current
 * engine and fall back to neutral values without one.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
size_t K(Key k) {
  return static_cast<size_t>(k);
}
// Rejects None (0) as well as Count and above, so a key that passes can index the key arrays.
// MouseKey and PadKey answer None for an unknown button, which FeedKey and the queries then ignore
// through this check.
bool ValidKey(Key k) {
  return static_cast<int>(k) > 0 && static_cast<int>(k) < static_cast<int>(Key::Count);
}
Key MouseKey(int b) {
  return b == 0 ? Key::Mouse0 : b == 1 ? Key::Mouse1 : b == 2 ? Key::Mouse2 : Key::None;
}
// Relies on the fourteen JoystickButton values being consecutive in Key: button 12 becomes
// JoystickButton0 + 12, which is JoystickButton12.
Key PadKey(int b) {
  if (b < 0 || b > 13) return Key::None;
  return static_cast<Key>(static_cast<int>(Key::JoystickButton0) + b);
}
bool FiniteV(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

Input::Input() {
  // Keyboard and pad layout of a desktop build: arrows or A/D steer, Space jumps.
  DefineButton({"Jump", {Key::Space, Key::JoystickButton0}});
  DefineButton({"Fire1", {Key::LeftControl, Key::Mouse0, Key::JoystickButton2}});
  DefineButton({"Fire2", {Key::LeftAlt, Key::Mouse1, Key::JoystickButton1}});
  DefineButton({"Fire3", {Key::LeftShift, Key::Mouse2, Key::JoystickButton3}});
  DefineButton({"Submit", {Key::Return, Key::JoystickButton7}});
  DefineButton({"Cancel", {Key::Escape, Key::JoystickButton6}});
  VirtualAxis h;
  h.name = "Horizontal";
  h.negative = {Key::LeftArrow, Key::A, Key::JoystickButton12};
  h.positive = {Key::RightArrow, Key::D, Key::JoystickButton13};
  h.padAxis = static_cast<int>(PadAxis::LeftX);
  DefineAxis(h);
  VirtualAxis v;
  v.name = "Vertical";
  v.negative = {Key::DownArrow, Key::S, Key::JoystickButton11};
  v.positive = {Key::UpArrow, Key::W, Key::JoystickButton10};
  v.padAxis = static_cast<int>(PadAxis::LeftY);
  v.invertPad = true;  // pads report down as positive
  DefineAxis(v);
  VirtualAxis mx;
  mx.name = "Mouse X";
  // An axis with a mouseAxis takes the unsmoothed path in UpdateAxes, so gravity, sensitivity and
  // snap have no effect on it.
  mx.mouseAxis = 0;
  mx.padAxis = static_cast<int>(PadAxis::RightX);
  mx.deadZone = 0.19f;
  DefineAxis(mx);
  VirtualAxis my;
  my.name = "Mouse Y";
  my.mouseAxis = 1;
  my.padAxis = static_cast<int>(PadAxis::RightY);
  my.invertPad = true;
  DefineAxis(my);
  VirtualAxis wheel;
  wheel.name = "Mouse ScrollWheel";
  wheel.mouseAxis = 2;
  DefineAxis(wheel);
}

// --- Feed ------------------------------------------------------------------------------------

namespace {
InputEvent Event(InputEvent::Kind kind, int code = 0, int state = 0, Vec2 position = Vec2(0.0f),
                 float value = 0.0f, std::string text = {}) {
  InputEvent e;
  e.kind = kind;
  e.code = code;
  e.state = state;
  e.position = position;
  e.value = value;
  e.text = std::move(text);
  return e;
}
}  // namespace

// The depth goes up even with no listener set, to match the decrement in the destructor. Only the
// outermost feed is reported, before it takes effect and before its values are checked. Anything
// the listener itself feeds runs at depth 1 or more and is not reported.
Input::Heard::Heard(Input& in, const InputEvent& e) : in_(in) {
  if (in_.feedDepth_++ == 0 && in_.listener_) in_.listener_(e);
}

// Holds no Heard scope of its own: the handler it calls opens one, so a replayed event is heard
// once, like a direct call.
void Input::Feed(const InputEvent& e) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::Key:
      FeedKey(static_cast<Key>(e.code), e.state != 0);
      break;
    case K::KeyRepeat:
      FeedKeyRepeat(static_cast<Key>(e.code));
      break;
    case K::MouseMove:
      FeedMouseMove(e.position);
      break;
    case K::MouseButton:
      FeedMouseButton(e.code, e.state != 0, e.position);
      break;
    case K::MouseWheel:
      FeedMouseWheel(e.value);
      break;
    case K::Touch:
      // A state outside the TouchPhase range is dropped here, before the cast, and so never
      // reaches the listener.
      if (e.state >= 0 && e.state <= static_cast<int>(TouchPhase::Canceled))
        FeedTouch(e.code, static_cast<TouchPhase>(e.state), e.position);
      break;
    case K::PadAxis:
      FeedPadAxis(static_cast<PadAxis>(e.code), e.value);
      break;
    case K::PadButton:
      FeedPadButton(e.code, e.state != 0);
      break;
    case K::PadConnected:
      FeedPadConnected(e.state != 0);
      break;
    case K::Text:
      FeedText(e.text);
      break;
    case K::ReleaseAll:
      ReleaseAll();
      break;
  }
}

// Records edges only when the held state changes, so a repeated down adds no new press. The
// pressed and released marks stay set until BeginFrame: down, up, down between two frames leaves
// pressed, released and held all true.
void Input::FeedKey(Key k, bool down) {
  Heard heard(*this, Event(InputEvent::Kind::Key, static_cast<int>(k), down ? 1 : 0));
  if (!ValidKey(k)) return;
  PendingKey& p = pending_[K(k)];
  if (down && !p.held) p.pressed = true;
  if (!down && p.held) p.released = true;
  p.held = down;
}

void Input::FeedKeyRepeat(Key k) {
  Heard heard(*this, Event(InputEvent::Kind::KeyRepeat, static_cast<int>(k)));
  if (!ValidKey(k)) return;
  PendingKey& p = pending_[K(k)];
  // Marks a new press without touching held or released, so the next frame reads down again but
  // not up. A repeat for a key that is not held is ignored.
  if (p.held) p.pressed = true;
}

void Input::FeedMouseMove(Vec2 position) {
  Heard heard(*this, Event(InputEvent::Kind::MouseMove, 0, 0, position));
  if (FiniteV(position)) pendingMouse_ = position;
}

void Input::FeedMouseButton(int button, bool down, Vec2 position) {
  Heard heard(*this, Event(InputEvent::Kind::MouseButton, button, down ? 1 : 0, position));
  // Moves the pointer first, since the touch events below take their position from pendingMouse_.
  // If the given position is not finite, they use the last good one.
  FeedMouseMove(position);
  FeedKey(MouseKey(button), down);
  if (button == 0 && mouseActsAsTouch) {
    // Looks in both lists: a finger that landed since the last frame is only in pendingTouches_,
    // while one resting on the screen may be only in live_. Id 0 is the mouse's own touch and does
    // not count.
    bool realTouch =
        std::any_of(pendingTouches_.begin(), pendingTouches_.end(),
                    [](const PendingTouch& t) { return t.id != 0; }) ||
        std::any_of(live_.begin(), live_.end(), [](const Touch& t) { return t.fingerId != 0; });
    if (!realTouch) {
      if (down) {
        mouseTouchActive_ = true;
        pendingTouches_.push_back({0, TouchPhase::Began, pendingMouse_});
      } else if (mouseTouchActive_) {
        mouseTouchActive_ = false;
        pendingTouches_.push_back({0, TouchPhase::Ended, pendingMouse_});
      }
    }
  }
}

void Input::FeedMouseWheel(float dy) {
  Heard heard(*this, Event(InputEvent::Kind::MouseWheel, 0, 0, Vec2(0.0f), dy));
  // Wheel steps add up until BeginFrame, so two events of 1 within one frame read as 2.
  if (std::isfinite(dy)) pendingWheel_ += dy;
}

void Input::FeedTouch(int fingerId, TouchPhase phase, Vec2 position) {
  // The listener gets the finger id as given, not the shifted one, so feeding the recorded event
  // again shifts it just once.
  Heard heard(*this, Event(InputEvent::Kind::Touch, fingerId, static_cast<int>(phase), position));
  if (!FiniteV(position)) return;
  // Real fingers get ids from 1, so the mouse's touch 0 never collides with one.
  int id = std::max(fingerId, 0) + 1;
  pendingTouches_.push_back({id, phase, position});
  // The first finger down also drives the pointer, as on a phone.
  if (pointerFinger_ < 0 && phase == TouchPhase::Began) pointerFinger_ = id;
  // Only a Began claims the pointer, and only while no finger has it (-1). A second finger leaves
  // the pointer alone, and does not inherit it when the first one lifts; the next new touch does.
  if (pointerFinger_ == id) {
    pendingMouse_ = position;
    // Feeds the key directly rather than through FeedMouseButton, which could add a mouse touch 0
    // beside the real one.
    if (phase == TouchPhase::Began) FeedKey(Key::Mouse0, true);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
      FeedKey(Key::Mouse0, false);
      pointerFinger_ = -1;
    }
  }
}

void Input::FeedPadAxis(PadAxis axis, float value) {
  Heard heard(*this,
              Event(InputEvent::Kind::PadAxis, static_cast<int>(axis), 0, Vec2(0.0f), value));
  int i = static_cast<int>(axis);
  if (i < 0 || i >= static_cast<int>(PadAxis::Count) || !std::isfinite(value)) return;
  // The latest value replaces the earlier one, because a stick reports where it is, not how far it
  // moved.
  pendingPad_[static_cast<size_t>(i)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::FeedPadButton(int button, bool down) {
  Heard heard(*this, Event(InputEvent::Kind::PadButton, button, down ? 1 : 0));
  FeedKey(PadKey(button), down);
}

void Input::FeedPadConnected(bool connected) {
  Heard heard(*this, Event(InputEvent::Kind::PadConnected, 0, connected ? 1 : 0));
  padConnected_ = connected;
  // Zeroes the axes and lets go of every pad button on disconnect, so nothing held at that moment
  // keeps steering. Buttons that were up get no release edge.
  if (!connected) {
    pendingPad_.fill(0.0f);
    for (int b = 0; b <= 13; ++b) FeedKey(PadKey(b), false);
  }
}

void Input::FeedText(std::string_view utf8) {
  Heard heard(*this, Event(InputEvent::Kind::Text, 0, 0, Vec2(0.0f), 0.0f, std::string(utf8)));
  pendingText_.append(utf8);
}

// Starts at 1 to skip Key::None. Held keys get a normal release edge and live touches a Canceled
// event, both seen at the next BeginFrame. Clearing mouseTouchActive_ keeps a later mouse-up from
// adding a second end for touch 0.
void Input::ReleaseAll() {
  Heard heard(*this, Event(InputEvent::Kind::ReleaseAll));
  for (size_t i = 1; i < pending_.size(); ++i) FeedKey(static_cast<Key>(i), false);
  for (const Touch& t : live_)
    pendingTouches_.push_back({t.fingerId, TouchPhase::Canceled, t.position});
  mouseTouchActive_ = false;
  pointerFinger_ = -1;
  pendingPad_.fill(0.0f);
}

// --- Frame -----------------------------------------------------------------------------------

void Input::BeginFrame() {
  for (size_t i = 0; i < keys_.size(); ++i) {
    PendingKey& p = pending_[i];
    KeyState& s = keys_[i];
    s.down = p.pressed;
    s.up = p.released;
    s.held = p.held || p.pressed;  // a tap within one frame is held for that frame
    // Clears the edges only; held carries over until a release is fed.
    p.pressed = p.released = false;
  }
  // A key pressed and released between two frames reads down, held and up in one frame.
  mouseDelta_ = pendingMouse_ - lastMouse_;
  // Must come after the delta is taken, which needs the previous frame's position in lastMouse_.
  lastMouse_ = mouse_ = pendingMouse_;
  wheel_ = pendingWheel_;
  pendingWheel_ = 0.0f;
  // Copied but not reset, unlike the wheel: a stick that sends no new event keeps its position.
  pad_ = pendingPad_;
  text_.swap(pendingText_);
  pendingText_.clear();

  // Touches: what ended last frame goes; pending events update or add.
  touches_.clear();
  std::vector<Touch> next;
  // Each touch still down starts the frame as Stationary with no delta, and the pending events
  // below change that.
  for (Touch t : live_) {
    t.deltaPosition = Vec2(0.0f);
    t.phase = TouchPhase::Stationary;
    next.push_back(t);
  }
  std::vector<PendingTouch> carried;
  for (const PendingTouch& e : pendingTouches_) {
    auto it =
        std::find_if(next.begin(), next.end(), [&](const Touch& t) { return t.fingerId == e.id; });
    if (it == next.end()) {
      next.push_back({e.id, e.pos, Vec2(0.0f), TouchPhase::Began});
      continue;
    }
    if (it->phase == TouchPhase::Began &&
        (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)) {
      // Began and ended between two frames: the end shows next frame, so a tap is seen as a
      // press and then a release.
      carried.push_back(e);
      continue;
    }
    // Several moves in one frame add up: from x 10 to 14 to 20 gives a delta of 4 + 6 = 10. A
    // touch that began this frame keeps the phase Began through such moves, so its start is not
    // missed.
    it->deltaPosition += e.pos - it->position;
    it->position = e.pos;
    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
      it->phase = e.phase;
    } else if (it->phase != TouchPhase::Began) {
      it->phase = e.phase == TouchPhase::Began ? TouchPhase::Began : TouchPhase::Moved;
    }
  }
  // The carried ends now stand ahead of whatever is fed before the next frame. For a tap, this
  // frame shows Began, and the next finds the touch in live_ and shows Ended.
  pendingTouches_.swap(carried);
  // The mouse touch follows the pointer while the button is held.
  for (Touch& t : next) {
    // Needs mouse_ to be published already. Only a Stationary touch is moved, so one that began or
    // ended this frame keeps the position and phase of its event.
    if (t.fingerId == 0 && t.phase == TouchPhase::Stationary && t.position != mouse_) {
      t.deltaPosition = mouse_ - t.position;
      t.position = mouse_;
      t.phase = TouchPhase::Moved;
    }
  }
  // Ended and canceled touches stay in touches_ for this one frame but are left out of live_, so
  // they are gone in the next.
  touches_ = next;
  live_.clear();
  for (const Touch& t : touches_) {
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) live_.push_back(t);
  }

  double now = Engine::HasCurrent() ? Engine::Current().time.unscaledTime : 0.0;
  float dt = lastTime_ < 0 ? 1.0f / 60.0f : static_cast<float>(now - lastTime_);
  // Falls back to 1/60 s when time stood still, ran backwards or is NaN (hence the negated test),
  // and after a gap over 0.25 s. At sensitivity 3 a two-second stall thus moves an axis by 0.05
  // rather than straight to its end. Without an engine, time stays 0 and each frame counts as 1/60
  // s.
  if (!(dt > 0.0f) || dt > 0.25f) dt = 1.0f / 60.0f;
  lastTime_ = now;
  UpdateAxes(dt);
}

// Moves each key-driven axis towards the held direction. With sensitivity 3 and 60 frames per
// second it gains 0.05 a frame and reaches 1 after about 20 frames. Both directions held give a
// target of 0, so the axis drifts back by gravity.
void Input::UpdateAxes(float dt) {
  for (const VirtualAxis& a : axes_) {
    float& v = axisValues_[a.name];
    if (a.mouseAxis >= 0 || (a.negative.empty() && a.positive.empty())) {
      v = RawAxis(a);
      continue;
    }
    bool neg = std::any_of(a.negative.begin(), a.negative.end(), [&](Key k) { return GetKey(k); });
    bool pos = std::any_of(a.positive.begin(), a.positive.end(), [&](Key k) { return GetKey(k); });
    float target = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
    if (target != 0.0f) {
      // With snap, an axis at -0.8 restarts from 0 when the positive key is pressed and reads 0.05
      // after one such frame; without it, it would read -0.75.
      if (a.snap && v * target < 0.0f) v = 0.0f;
      v = math::MoveTowards(v, target, a.sensitivity * dt);
    } else {
      v = math::MoveTowards(v, 0.0f, a.gravity * dt);
    }
    // A pad stick overrides the keys when pushed further.
    if (a.padAxis >= 0) {
      float p = pad_[static_cast<size_t>(a.padAxis)] * (a.invertPad ? -1.0f : 1.0f);
      // v refers to the stored value, so a stick let go at 0.9 glides back by gravity from there
      // instead of dropping to 0.
      if (std::fabs(p) > a.deadZone && std::fabs(p) > std::fabs(v)) v = p;
    }
  }
}

// Computes the value without smoothing: mouse motion first, then a single held direction replaces
// it, then the pad wins if it is past the dead zone and larger. Mouse values are not limited to
// -1..1: 20 pixels at scale 0.1 give 2.
float Input::RawAxis(const VirtualAxis& a) const {
  float v = 0.0f;
  if (a.mouseAxis == 0) v = mouseDelta_.x * a.mouseScale;
  if (a.mouseAxis == 1) v = -mouseDelta_.y * a.mouseScale;  // screen y grows downwards
  if (a.mouseAxis == 2) v = wheel_;
  bool neg = std::any_of(a.negative.begin(), a.negative.end(), [&](Key k) { return GetKey(k); });
  bool pos = std::any_of(a.positive.begin(), a.positive.end(), [&](Key k) { return GetKey(k); });
  if (pos != neg) v = pos ? 1.0f : -1.0f;
  if (a.padAxis >= 0) {
    float p = pad_[static_cast<size_t>(a.padAxis)] * (a.invertPad ? -1.0f : 1.0f);
    if (std::fabs(p) > a.deadZone && std::fabs(p) > std::fabs(v)) v = p;
  }
  return v;
}

// --- Queries ---------------------------------------------------------------------------------

bool Input::GetKey(Key k) const {
  return ValidKey(k) && keys_[K(k)].held;
}
bool Input::GetKeyDown(Key k) const {
  return ValidKey(k) && keys_[K(k)].down;
}
bool Input::GetKeyUp(Key k) const {
  return ValidKey(k) && keys_[K(k)].up;
}

// The pointer leads into buttons_, so it must not be kept across a DefineButton, which can move or
// overwrite the elements.
const VirtualButton* Input::FindButton(std::string_view name) const {
  for (const auto& b : buttons_) {
    if (b.name == name) return &b;
  }
  return nullptr;
}
const VirtualAxis* Input::FindAxis(std::string_view name) const {
  for (const auto& a : axes_) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

bool Input::GetButton(std::string_view name) const {
  const VirtualButton* b = FindButton(name);
  return b && std::any_of(b->keys.begin(), b->keys.end(), [&](Key k) { return GetKey(k); });
}
// Looks at each key's own edge, so pressing a second key of a button already held reads as down
// again. GetButtonUp likewise reports a release while another key still holds the button.
bool Input::GetButtonDown(std::string_view name) const {
  const VirtualButton* b = FindButton(name);
  return b && std::any_of(b->keys.begin(), b->keys.end(), [&](Key k) { return GetKeyDown(k); });
}
bool Input::GetButtonUp(std::string_view name) const {
  const VirtualButton* b = FindButton(name);
  return b && std::any_of(b->keys.begin(), b->keys.end(), [&](Key k) { return GetKeyUp(k); });
}

// An override wins, then the smoothed value from the last BeginFrame. A name with neither,
// including a new axis before its first frame, reads 0.
float Input::GetAxis(std::string_view name) const {
  std::string n(name);
  if (auto it = overrides_.find(n); it != overrides_.end()) return it->second;
  auto it = axisValues_.find(n);
  return it == axisValues_.end() ? 0.0f : it->second;
}

float Input::GetAxisRaw(std::string_view name) const {
  std::string n(name);
  if (auto it = overrides_.find(n); it != overrides_.end()) return it->second;
  const VirtualAxis* a = FindAxis(name);
  return a ? RawAxis(*a) : 0.0f;
}

bool Input::GetMouseButton(int b) const {
  return GetKey(MouseKey(b));
}
bool Input::GetMouseButtonDown(int b) const {
  return GetKeyDown(MouseKey(b));
}
bool Input::GetMouseButtonUp(int b) const {
  return GetKeyUp(MouseKey(b));
}

Touch Input::GetTouch(int i) const {
  // The default Touch looks like finger 0 in phase Began, so callers need to compare i with
  // touchCount() rather than inspect the result.
  if (i < 0 || i >= touchCount()) return Touch{};
  return touches_[static_cast<size_t>(i)];
}

// Mouse and pad buttons share this array with the keyboard, so they count as keys here too.
bool Input::anyKey() const {
  return std::any_of(keys_.begin(), keys_.end(), [](const KeyState& s) { return s.held; });
}
bool Input::anyKeyDown() const {
  return std::any_of(keys_.begin(), keys_.end(), [](const KeyState& s) { return s.down; });
}

void Input::DefineButton(VirtualButton b) {
  for (auto& x : buttons_) {
    if (x.name == b.name) {
      x = std::move(b);
      return;
    }
  }
  buttons_.push_back(std::move(b));
}

// Replacing by name keeps names unique, and the current value survives because axisValues_ is
// keyed by name. padAxis must be negative or a valid PadAxis index, since it indexes pad_
// directly.
void Input::DefineAxis(VirtualAxis a) {
  for (auto& x : axes_) {
    if (x.name == a.name) {
      x = std::move(a);
      return;
    }
  }
  axes_.push_back(std::move(a));
}

void Input::SetAxisOverride(std::string_view name, float value) {
  // Takes effect without a BeginFrame, and the name need not belong to a defined axis.
  // Out-of-range values are clamped, so 2 becomes 1, and a non-finite one becomes 0.
  overrides_[std::string(name)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}
// UpdateAxes keeps running under an override, so GetAxis then returns the up-to-date value, not
// the one from before the override.
void Input::ClearAxisOverride(std::string_view name) {
  overrides_.erase(std::string(name));
}
void Input::ClearOverrides() {
  overrides_.clear();
}

// --- Free functions --------------------------------------------------------------------------

namespace input {

Input* Current() {
  return Engine::HasCurrent() ? Engine::Current().GetSubsystem<Input>() : nullptr;
}
Input* Install(Engine& e) {
  if (Input* i = e.GetSubsystem<Input>()) return i;
  return e.AddSubsystem<Input>(std::make_unique<Input>());
}

// Expands to two statements and declares in, so it only works as the whole body of a function.
// expr is evaluated only when there is an Input.
#define BR_INPUT_READ(expr, fallback) \
  Input* in = Current();              \
  return in ? (expr) : (fallback)

bool GetKey(Key k) {
  BR_INPUT_READ(in->GetKey(k), false);
}
bool GetKeyDown(Key k) {
  BR_INPUT_READ(in->GetKeyDown(k), false);
}
bool GetKeyUp(Key k) {
  BR_INPUT_READ(in->GetKeyUp(k), false);
}
bool GetButton(std::string_view n) {
  BR_INPUT_READ(in->GetButton(n), false);
}
bool GetButtonDown(std::string_view n) {
  BR_INPUT_READ(in->GetButtonDown(n), false);
}
bool GetButtonUp(std::string_view n) {
  BR_INPUT_READ(in->GetButtonUp(n), false);
}
float GetAxis(std::string_view n) {
  BR_INPUT_READ(in->GetAxis(n), 0.0f);
}
float GetAxisRaw(std::string_view n) {
  BR_INPUT_READ(in->GetAxisRaw(n), 0.0f);
}
Vec2 mousePosition() {
  BR_INPUT_READ(in->mousePosition(), Vec2(0.0f));
}
bool GetMouseButton(int b) {
  BR_INPUT_READ(in->GetMouseButton(b), false);
}
bool GetMouseButtonDown(int b) {
  BR_INPUT_READ(in->GetMouseButtonDown(b), false);
}
bool GetMouseButtonUp(int b) {
  BR_INPUT_READ(in->GetMouseButtonUp(b), false);
}
int touchCount() {
  BR_INPUT_READ(in->touchCount(), 0);
}
Touch GetTouch(int i) {
  BR_INPUT_READ(in->GetTouch(i), Touch{});
}
bool BackKeyUp() {
  BR_INPUT_READ(in->BackKeyUp(), false);
}
const std::string& inputString() {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string empty;
  BR_INPUT_READ(in->inputString(), empty);
}
#undef BR_INPUT_READ

void InjectKey(Key k, bool down) {
  if (Input* in = Current()) in->FeedKey(k, down);
}
void InjectTap(Vec2 position) {
  if (Input* in = Current()) {
    in->FeedMouseButton(0, true, position);
    in->FeedMouseButton(0, false, position);
  }
}
void InjectPointer(Vec2 position, bool down) {
  if (Input* in = Current()) in->FeedMouseButton(0, down, position);
}
// The finger id is shifted as for a host touch: finger 0 injected here shows up with fingerId 1.
void InjectTouch(int fingerId, TouchPhase phase, Vec2 position) {
  if (Input* in = Current()) in->FeedTouch(fingerId, phase, position);
}
void InjectText(std::string_view utf8) {
  if (Input* in = Current()) in->FeedText(utf8);
}
void InjectBack() {
  if (Input* in = Current()) {
    // Both edges land before the same BeginFrame, so the next frame reads Escape as down, held and
    // up together, and BackKeyUp holds for that one frame.
    in->FeedKey(Key::Escape, true);
    in->FeedKey(Key::Escape, false);
  }
}
void SetAxisOverride(std::string_view name, float value) {
  if (Input* in = Current()) in->SetAxisOverride(name, value);
}
void ClearAxisOverride(std::string_view name) {
  if (Input* in = Current()) in->ClearAxisOverride(name);
}

}  // namespace input
}  // namespace eng
