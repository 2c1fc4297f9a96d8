// Playing the menus with the keyboard or a gamepad: a highlight on one button of the open
// screen, moved by the arrow keys, the d-pad or the left stick, and pressed by Return, Space or
// the pad's A, as a tap on it would.
//
// "The open screen" is what a tap could reach: a button counts when a press at its centre would
// land on it, so a dialog over a screen takes the highlight with it. While the on-screen joystick
// can be reached (a race is being steered) the keys steer instead and the highlight hides. The
// highlight appears with the first key or pad press and hides again when the pointer is used;
// the first press shows it on the screen's largest button (its main action) without pressing.
//
// It looks at the screen only on frames with a navigation key, so a run without keys costs
// nothing and plays exactly as before.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace eng::ui {

class Button;

class KeyNavigation : public Subsystem, public Overlay {
 public:
  // The directions the highlight moves in.
  enum class Move { None, Up, Down, Left, Right };

  ~KeyNavigation() override;

  // The highlighted button, or nullptr (none shown).
  Button* focused() const { return visible_ ? focused_.get() : nullptr; }
  // Buttons a tap could reach now, in no particular order.
  static std::vector<Button*> ReachableButtons();
  // The button the highlight goes to from `from` in that direction among `candidates`, or
  // nullptr when none lies that way. Pure geometry on the buttons' canvas rectangles.
  static Button* Neighbour(const Button* from, Move move, const std::vector<Button*>& candidates);
  // The screen's main button: the largest, the upper one of two alike.
  static Button* MainButton(const std::vector<Button*>& candidates);

  void BeginFrame() override;
  void BeforeSceneUnload() override;
  int order() const override { return 900; }  // above the canvases, below ads and toasts
  void Draw(Painter& painter, const CanvasFrame& frame) override;

 private:
  Move ReadMove();
  bool hooked_ = false;
  bool visible_ = false;
  Ref<Button> focused_;
  int stickX_ = 0, stickY_ = 0;  // the left stick's last direction, for one step per push
};

// Adds the subsystem after the UI (engine frame step 1, after the UI has read the pointer).
KeyNavigation* InstallKeyNavigation(Engine& engine);

}  // namespace eng::ui
