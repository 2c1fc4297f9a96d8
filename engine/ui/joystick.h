// The fixed on-screen joystick: a base and a handle. A drag that starts on it moves the handle;
// horizontal and vertical values are -1 ... 1 (the handle's offset over the base radius). On the
// desktop the arrow keys, A/D/W/S and a gamepad stick feed the same values while no drag is on.
#pragma once

#include "engine/ui/graphic.h"

namespace eng::ui {

class FixedJoystick : public Graphic, public PointerHandler {
 public:
  enum class Axis { Both, Horizontal, Vertical };
  Axis axisOptions = Axis::Both;
  // How far the handle travels, as a fraction of the base radius.
  float handleRange = 1;
  // Values below this magnitude read 0.
  float deadZone = 0;
  // Read keyboard and gamepad axes when no drag is on.
  bool useKeyboard = true;
  Vec4 baseColor{1, 1, 1, 0.28f};
  Vec4 handleColor{1, 1, 1, 0.95f};
  // Opacity while nobody touches it (1: as bright as in use).
  float idleAlpha = 1;
  // The stick centres itself where a press lands in its rectangle, instead of at the middle;
  // its handle then travels railReach (canvas units) each way.
  bool floating = false;
  float railReach = 280;

  float Horizontal() const;
  float Vertical() const;
  Vec2 Direction() const { return {Horizontal(), Vertical()}; }
  bool dragging() const { return dragging_; }

  // Steers from code (autopilot, tests) until ClearExternal; wins over drags and keys.
  void SetExternal(float h, float v);
  void ClearExternal();
  bool hasExternal() const { return external_; }
  // The value set from code (0, 0 when none).
  Vec2 external() const { return ext_; }

  bool IsInteractable() const override { return isActiveAndEnabled(); }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e, bool inside) override;
  void Update() override;
  void OnDisable() override;
  void OnDraw(Painter& painter, const Rect& r) override;

 private:
  void DragTo(Vec2 canvasPos);
  float Reach(const Rect& r) const;
  void DrawRail(Painter& painter, const Rect& r) const;
  Vec2 Filtered(Vec2 v) const;
  Vec2 drag_{0, 0};
  Vec2 centre_{0, 0};  // where the floating stick's press landed, in its rectangle's space
  bool centred_ = false;
  Vec2 keys_{0, 0};
  Vec2 ext_{0, 0};
  bool external_ = false;
  bool dragging_ = false;
};

}  // namespace eng::ui
