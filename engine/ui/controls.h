// Interactive widgets: Button, Slider and InputField.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace eng::ui {

// A list of listeners; Invoke calls a copy, so a listener may add or remove listeners.
template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;
  void AddListener(Fn f) { fns_.push_back(std::move(f)); }
  void RemoveAllListeners() { fns_.clear(); }
  size_t listenerCount() const { return fns_.size(); }
  void Invoke(Args... args) const {
    auto copy = fns_;
    for (auto& f : copy) f(args...);
  }

 private:
  std::vector<Fn> fns_;
};

// A pressable element. Its hit area is its RectTransform; it tints and scales down its target
// graphic (the Image on the same object unless set) while held. Non-interactable buttons take no
// presses at all: a press on one reaches whatever lies below.
class Button : public Behaviour, public PointerHandler {
 public:
  bool interactable = true;
  Event<> onClick;
  Graphic* targetGraphic = nullptr;
  // Tints multiplied into the target graphic's colour.
  Vec4 normalColor{1, 1, 1, 1};
  Vec4 pressedColor{0.82f, 0.82f, 0.82f, 1};
  Vec4 disabledColor{0.62f, 0.62f, 0.62f, 0.75f};
  // Scale of the pressed look.
  float pressedScale = 0.92f;

  // Simulates a click (tests, autopilot): runs onClick when interactable and active.
  // Returns whether it ran. The UI's press listener hears it (UISystem::SetPressListener).
  bool Press();
  // The same for a press the player's own pointer or keys made, which the listener does not
  // hear: a replay feeds that input again instead.
  bool PressByDevice();
  bool Click() { return Press(); }
  bool isPressed() const { return pressed_; }
  // Current scale of the press animation (1 at rest).
  float visualScale() const { return visualScale_; }
  Vec4 currentTint() const;

  bool IsInteractable() const override;
  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&, bool inside) override;
  void Update() override;
  void OnDisable() override;

 private:
  bool pressed_ = false;
  float visualScale_ = 1;
};

// A horizontal bar with a handle, values minValue ... maxValue. Draws itself (track, fill,
// knob); set showHandle false for a plain progress bar.
class Slider : public Graphic, public PointerHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  bool showHandle = true;
  Vec4 trackColor{0.12f, 0.16f, 0.32f, 0.85f};
  Vec4 fillColor{0.36f, 0.86f, 0.30f, 1};
  Vec4 fillColorBottom{0.18f, 0.62f, 0.16f, 1};
  Vec4 handleColor{1, 1, 1, 1};
  Event<float> onValueChanged;

  float value() const { return value_; }
  // Clamped to the range (rounded when wholeNumbers); onValueChanged runs when it changes.
  void set_value(float v);
  // Sets without running onValueChanged.
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void set_normalizedValue(float t) { set_value(minValue + (maxValue - minValue) * t); }

  bool IsInteractable() const override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnDraw(Painter& painter, const Rect& r) override;

 private:
  float Clamped(float v) const;
  void DragTo(Vec2 canvasPos);
  float value_ = 0;
};

// A one-line text box. A press focuses it; typed UTF-8 text goes in at the caret; Backspace and
// Delete remove one code point; Left, Right, Home and End move the caret; Return or a press
// elsewhere ends the edit and runs onEndEdit with the text. Draws its text and caret over the
// object's Image.
class InputField : public Graphic, public PointerHandler {
 public:
  std::string text;
  std::string placeholder = "Enter text...";
  // Most code points kept; 0 for no limit.
  int characterLimit = 0;
  bool interactable = true;
  float fontSize = 36;
  Vec4 textColor{0.15f, 0.15f, 0.25f, 1};
  Vec4 placeholderColor{0.45f, 0.45f, 0.55f, 0.8f};
  TextAnchor alignment = TextAnchor::MiddleLeft;
  float padding = 18;  // canvas units either side
  Event<const std::string&> onEndEdit;
  Event<const std::string&> onValueChanged;

  bool isFocused() const { return focused_; }
  // Caret position in code points from the start.
  int caretPosition() const { return caret_; }
  void set_caretPosition(int p);

  // Editing, as the platform's text input drives it (also for tests).
  void ActivateInputField();
  void DeactivateInputField();  // ends the edit: onEndEdit
  void InsertText(std::string_view utf8);
  void Backspace();
  void Delete();
  void MoveCaret(int delta);
  void Submit() { DeactivateInputField(); }

  bool IsInteractable() const override;
  void OnPointerDown(const PointerEvent&) override;
  void OnFocusLost() override;
  void Update() override;
  void OnDisable() override;
  void OnDraw(Painter& painter, const Rect& r) override;

 private:
  void Changed();
  bool focused_ = false;
  int caret_ = 0;
  float blink_ = 0;
};

}  // namespace eng::ui
