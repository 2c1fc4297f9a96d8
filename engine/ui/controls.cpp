/*
 * Turns pointer and keyboard input into presses, slider values and edited text, and draws the
 * slider and the text box. Pointer events arrive through the handler methods in canvas units; the
 * slider maps them back into its own layout rectangle. Typed text and editing keys are polled in
 * the input field's per-frame update, and only while the UI system still names that field as its
 * focus. Listeners run synchronously, after the new state is stored, so they read current values.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace eng::ui {

namespace {
// Unscaled time keeps widget animation independent of game time scaling. The 0.1 s cap stops a
// long frame from making a large jump, and without an engine animations stand still.
float RealDt() {
  return Engine::HasCurrent() ? std::min(eng::time().unscaledDeltaTime, 0.1f) : 0.0f;
}
// Undoes the scale and rotation of the element and its ancestors. The result is in the coordinates
// of layoutRect(), not relative to its corner, so callers still subtract the rectangle's x.
Vec2 ToLocal(const RectTransform* rt, Vec2 canvas) {
  Vec3 l = glm::inverse(rt->toCanvas()) * Vec3(canvas, 1);
  return {l.x, l.y};
}
}  // namespace

// --- Button ------------------------------------------------------------------------------------

bool Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  if (UISystem* ui = System()) ui->NotePress(*this);
  onClick.Invoke();
  return true;
}

bool Button::PressByDevice() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke();
  return true;
}

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled();
}

Vec4 Button::currentTint() const {
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerEvent&) {
  pressed_ = true;
}

// Releasing outside cancels the click. The pressed state is cleared before listeners run, and
// PressByDevice checks again, so a button made non-interactable while held does not fire.
void Button::OnPointerUp(const PointerEvent&, bool inside) {
  pressed_ = false;
  if (inside) PressByDevice();
}

void Button::Update() {
  float target = pressed_ ? pressedScale : 1.0f;
  // Exponential easing makes the speed independent of frame rate. At 60 frames a second k is about
  // 0.39, so a press moves the scale from 1 to about 0.969 in the first frame on its way to 0.92.
  float k = 1.0f - std::exp(-RealDt() * 30.0f);
  visualScale_ += (target - visualScale_) * k;
  if (std::fabs(visualScale_ - target) < 0.002f) visualScale_ = target;
}

// Resets at once, so a button disabled while held does not come back looking pressed.
void Button::OnDisable() {
  pressed_ = false;
  visualScale_ = 1;
}

// --- Slider ------------------------------------------------------------------------------------

float Slider::Clamped(float v) const {
  // NaN and infinities fall back to minValue. Ordering the bounds first lets a reversed range,
  // such as 10 down to 0, work too.
  if (!std::isfinite(v)) v = minValue;
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = math::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::set_value(float v) {
  float c = Clamped(v);
  // Compares after clamping, so dragging on past an end does not notify again.
  if (c == value_) return;
  value_ = c;
  onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamped(v);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Clamps again because the public range may have changed since the value was stored. In a
  // reversed range of 10 to 0, a value of 7.5 gives 0.25.
  return math::Clamp01((Clamped(value_) - minValue) / (maxValue - minValue));
}

bool Slider::IsInteractable() const {
  return interactable && isActiveAndEnabled();
}

void Slider::DragTo(Vec2 canvasPos) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->layoutRect();
  Vec2 l = ToLocal(rt, canvasPos);
  // Half the height is left out at each end, matching the knob's travel in OnDraw. For a 200 by 40
  // bar at x 0 the span is 160, so a press at 60 gives 0.25. A bar no wider than it is tall
  // ignores drags.
  float pad = r.height * 0.5f;
  float span = r.width - 2 * pad;
  if (span <= 0) return;
  set_normalizedValue(math::Clamp01((l.x - r.x - pad) / span));
}

void Slider::OnPointerDown(const PointerEvent& e) {
  DragTo(e.position);
}

void Slider::OnPointerDrag(const PointerEvent& e) {
  DragTo(e.position);
}

void Slider::OnDraw(Painter& painter, const Rect& r) {
  float t = normalizedValue();
  ShapeStyle track;
  track.color = trackColor;
  track.cornerRadius = r.height * 0.5f;
  track.borderWidth = std::max(2.0f, r.height * 0.08f);
  track.borderColor = Vec4(1, 1, 1, 0.9f * color.a);
  painter.Shape(r, track);
  float inset = track.borderWidth + 1;
  Rect inner{r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset};
  if (inner.width > 0 && inner.height > 0) {
    Rect fill = inner;
    // The fill is never narrower than its height, so its rounded ends keep their shape at small
    // values; at zero it is not drawn.
    fill.width = std::max(inner.height, inner.width * t);
    if (t > 0) {
      ShapeStyle fs;
      fs.color = fillColor * color;
      fs.gradient = true;
      fs.gradientBottom = fillColorBottom * color;
      fs.cornerRadius = inner.height * 0.5f;
      painter.Shape(fill, fs);
      // A glossy highlight along the top of the fill.
      Rect gloss{fill.x + fill.height * 0.3f, fill.y + fill.height * 0.55f,
                 std::max(0.0f, fill.width - fill.height * 0.6f), fill.height * 0.22f};
      painter.RoundedRect(gloss, gloss.height * 0.5f, Vec4(1, 1, 1, 0.35f * color.a));
    }
  }
  if (showHandle) {
    float pad = r.height * 0.5f;
    Vec2 c(r.x + pad + (r.width - 2 * pad) * t, r.y + r.height * 0.5f);
    float rad = r.height * 0.72f;
    ShapeStyle knob;
    knob.color = handleColor;
    knob.gradient = true;
    knob.gradientBottom = handleColor * Vec4(0.82f, 0.86f, 0.95f, 1);
    knob.cornerRadius = rad;
    knob.shadowSize = rad * 0.5f;
    knob.shadowOffset = Vec2(0, -rad * 0.15f);
    knob.borderWidth = std::max(2.0f, rad * 0.12f);
    knob.borderColor = fillColorBottom;
    painter.Shape({c.x - rad, c.y - rad, rad * 2, rad * 2}, knob);
  }
}

// --- InputField --------------------------------------------------------------------------------

bool InputField::IsInteractable() const {
  return interactable && isActiveAndEnabled();
}

void InputField::set_caretPosition(int p) {
  caret_ = std::clamp(p, 0, static_cast<int>(Utf8Length(text)));
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  if (!focused_) {
    focused_ = true;
    caret_ = static_cast<int>(Utf8Length(text));
    blink_ = 0;
  }
  if (UISystem* s = System()) s->SetFocus(this);
}

void InputField::DeactivateInputField() {
  // The flag is cleared before the focus is released, so a nested call through OnFocusLost returns
  // here and onEndEdit runs once per edit.
  if (!focused_) return;
  focused_ = false;
  if (UISystem* s = System(); s && s->focus() == this) s->SetFocus(nullptr);
  onEndEdit.Invoke(text);
}

void InputField::OnFocusLost() {
  DeactivateInputField();
}

void InputField::Changed() {
  blink_ = 0;
  onValueChanged.Invoke(text);
}

void InputField::InsertText(std::string_view utf8) {
  if (!focused_) return;
  std::vector<std::uint32_t> cps = DecodeUtf8(text);
  // The text is public and may have been replaced since the caret was set. Caret and limit count
  // code points, not bytes: inserting "é" at caret 1 of "ab" gives "aéb" and caret 2.
  caret_ = std::clamp(caret_, 0, static_cast<int>(cps.size()));
  bool changed = false;
  for (std::uint32_t cp : DecodeUtf8(utf8)) {
    if (cp < 0x20 || cp == 0x7F) continue;  // control characters never enter the text
    if (characterLimit > 0 && static_cast<int>(cps.size()) >= characterLimit) break;
    cps.insert(cps.begin() + caret_, cp);
    ++caret_;
    changed = true;
  }
  if (!changed) return;
  text.clear();
  for (auto cp : cps) AppendUtf8(text, cp);
  Changed();
}

void InputField::Backspace() {
  if (!focused_ || caret_ <= 0) return;
  std::vector<std::uint32_t> cps = DecodeUtf8(text);
  caret_ = std::min(caret_, static_cast<int>(cps.size()));
  if (caret_ <= 0) return;
  cps.erase(cps.begin() + (caret_ - 1));
  --caret_;
  text.clear();
  for (auto cp : cps) AppendUtf8(text, cp);
  Changed();
}

void InputField::Delete() {
  if (!focused_) return;
  std::vector<std::uint32_t> cps = DecodeUtf8(text);
  if (caret_ >= static_cast<int>(cps.size())) return;
  cps.erase(cps.begin() + caret_);
  text.clear();
  for (auto cp : cps) AppendUtf8(text, cp);
  Changed();
}

void InputField::MoveCaret(int delta) {
  set_caretPosition(caret_ + delta);
  blink_ = 0;
}

void InputField::OnPointerDown(const PointerEvent&) {
  ActivateInputField();
}

void InputField::Update() {
  blink_ += RealDt();
  if (!focused_) return;
  UISystem* s = System();
  if (!s) return;
  // Focus may have moved to another element, which ends this edit before any of this frame's keys
  // are applied.
  if (s->focus() != this) {
    DeactivateInputField();
    return;
  }
  const UIInputFrame& in = s->input();
  if (!in.text.empty()) InsertText(in.text);
  if (in.backspace) Backspace();
  if (in.del) Delete();
  if (in.left) MoveCaret(-1);
  if (in.right) MoveCaret(1);
  if (in.home) set_caretPosition(0);
  if (in.end) set_caretPosition(static_cast<int>(Utf8Length(text)));
  // Submit comes last, so text typed in the same frame is included in what onEndEdit receives.
  if (in.submit) DeactivateInputField();
}

void InputField::OnDisable() {
  // Going away with the scene: let go of the keyboard without reporting an edit to code that
  // may already be torn down.
  if (destroyPending() || gameObject()->destroyPending()) {
    focused_ = false;
    if (UISystem* s = System(); s && s->focus() == this) s->SetFocus(nullptr);
    return;
  }
  DeactivateInputField();
}

void InputField::OnDraw(Painter& painter, const Rect& r) {
  Rect area{r.x + padding, r.y, r.width - 2 * padding, r.height};
  if (area.width <= 0) return;
  TextStyle st;
  st.fontSize = fontSize;
  st.richText = false;
  st.horizontalOverflow = HorizontalWrap::Overflow;
  st.alignment = alignment;
  bool empty = text.empty();
  st.color = (empty ? placeholderColor : textColor) * color;
  const std::string& shown = empty ? placeholder : text;
  // Keep the caret in view when the text is wider than the box.
  std::string prefix;
  {
    auto cps = DecodeUtf8(text);
    for (int i = 0; i < std::min(caret_, static_cast<int>(cps.size())); ++i)
      AppendUtf8(prefix, cps[static_cast<size_t>(i)]);
  }
  float caretX = empty ? 0 : MeasureText(prefix, st).x;
  // Scrolls just enough to leave 4 units for the caret: with a 200 wide area and 300 units of text
  // before the caret, the shift is 104. Scrolled text is forced to left alignment so that this
  // offset holds.
  float shift = std::max(0.0f, caretX - area.width + 4);
  Rect textRect = area;
  textRect.x -= shift;
  if (shift > 0) {
    st.alignment = TextAnchor::MiddleLeft;
  }
  painter.SetClip(&area);
  painter.Text(textRect, shown, st);
  // The caret shows for the first 0.6 s of each second. Edits zero the timer, so it stays visible
  // while typing.
  if (focused_ && std::fmod(blink_, 1.0f) < 0.6f) {
    float x = textRect.x + caretX;
    if (!empty && st.alignment != TextAnchor::MiddleLeft) {
      float w = MeasureText(text, st).x;
      int h = static_cast<int>(st.alignment) % 3;
      x = area.x + (h == 1 ? (area.width - w) * 0.5f : area.width - w) + caretX;
    }
    float ch = fontSize * 1.15f;
    painter.FillRect({x, r.y + (r.height - ch) * 0.5f, std::max(2.0f, fontSize * 0.07f), ch},
                     textColor * color);
  }
  painter.SetClip(nullptr);
}

}  // namespace eng::ui
