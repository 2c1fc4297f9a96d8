// Screen-space canvases, rect transforms and the UI subsystem: layout, pointer routing and filling
// the 2D draw list after the 3D scene.
//
// Canvas units: the 720x1280 reference, origin at the canvas's bottom-left corner, y up. A window
// of another shape keeps the whole 9:16 reference visible: wider windows are letterboxed left and
// right, taller ones get extra canvas height. Window pixels have their origin top-left, y down.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/draw2d.h"

namespace eng::ui {

class Button;
class Canvas;
class Painter;
class RectTransform;

// An axis-aligned rectangle, canvas units (x, y is the bottom-left corner).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 size() const { return {width, height}; }
  bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  bool operator==(const Rect&) const = default;
};

// Where the canvas sits in a window.
struct CanvasFrame {
  float scale = 1;            // window pixels per canvas unit
  Vec2 originPx{0, 0};        // window pixel of the canvas's top-left corner
  Vec2 sizeUnits{720, 1280};  // canvas size in canvas units (at least the reference)
  Vec2 sizePx{720, 1280};     // canvas size in window pixels

  // Canvas units (y up) to window pixels (y down), and back.
  Vec2 ToWindow(Vec2 canvas) const;
  Vec2 ToCanvas(Vec2 window) const;
};
// The frame for a window of width x height pixels and a reference resolution.
CanvasFrame ComputeCanvasFrame(int windowWidth, int windowHeight, Vec2 reference = Vec2(720, 1280));

// A rectangle laid out inside its parent's: anchors are fractions of the parent rectangle
// (0,0 bottom-left, 1,1 top-right), the pivot a fraction of this one. Put it on every UI object;
// the layout follows the Transform hierarchy, and the Transform's local scale and z rotation
// apply around the pivot.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  // Pivot's offset from the anchor reference point, canvas units.
  Vec2 anchoredPosition{0, 0};
  // Size beyond the anchors' span, canvas units (the size when both anchors coincide).
  Vec2 sizeDelta{100, 100};

  // Lower-left and upper-right corners' offsets from their anchors.
  Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1) - pivot); }
  void set_offsetMin(Vec2 v);
  void set_offsetMax(Vec2 v);

  // Shorthands.
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Anchors on (a, a), pivot at a, placed at pos with size: the usual fixed-size element.
  void Place(Vec2 anchor, Vec2 pos, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = pos;
    sizeDelta = size;
  }
  // Fills the parent, inset by the given margins (canvas units).
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // The laid-out rectangle in the parent-space layout, before scale and rotation, canvas units.
  // Up to date after the UI's layout pass (every frame) or ui::ForceLayout().
  const Rect& layoutRect() const { return rect_; }
  // Size of the laid-out rectangle, canvas units.
  Vec2 size() const { return rect_.size(); }
  // Canvas units of the laid-out rectangle to canvas units after every ancestor's scale and
  // rotation.
  const Mat3& toCanvas() const { return toCanvas_; }
  // The bounding box of the transformed rectangle, canvas units.
  Rect canvasBounds() const;
  // True when the canvas point lies inside the transformed rectangle.
  bool ContainsCanvasPoint(Vec2 p) const;

  // Pure layout: this rectangle inside parent.
  static Rect Resolve(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                      Vec2 anchoredPosition, Vec2 sizeDelta);

 private:
  friend class UISystem;
  Rect rect_;
  Mat3 toCanvas_{1.0f};
  std::uint64_t layoutFrame_ = 0;
  // What the layout looks up on this object every pass, kept while its components and its
  // rotation stay the same.
  std::uint32_t lookupVersion_ = 0;
  bool lookedUp_ = false;
  bool isCanvas_ = false;
  Button* button_ = nullptr;
  Quat angleFrom_{1, 0, 0, 0};
  float angle_ = 0;  // radians about z, read from angleFrom_
};

// Root of a screen-space UI. Its object's RectTransform (added if missing) covers the whole
// canvas. Canvases draw by sortOrder (then creation order); higher draws on top and gets the
// pointer first.
class Canvas : public Component {
 public:
  Canvas();
  ~Canvas() override;
  int sortOrder = 0;
  Vec2 referenceResolution{720, 1280};
  void Awake() override;
};

// One pointer event, as widgets receive it.
struct PointerEvent {
  enum class Phase { Down, Move, Up };
  int id = 0;  // 0 for the mouse, else the touch's id
  Phase phase = Phase::Down;
  Vec2 position;   // canvas units
  Vec2 windowPos;  // window pixels
};

// Implemented by widgets that take pointer input (buttons, sliders, input fields, the joystick).
// The UI picks the topmost element whose handler is interactable and under the pointer.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool IsInteractable() const = 0;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerDrag(const PointerEvent&) {}
  // inside: the pointer is still over the element.
  virtual void OnPointerUp(const PointerEvent&, bool /*inside*/) {}
  // Another element was pressed while this one had the keyboard focus.
  virtual void OnFocusLost() {}
};

// Drawn above every canvas and offered the pointer first: ad screens, toasts.
class Overlay {
 public:
  virtual ~Overlay() = default;
  // Higher draws on top and is asked first.
  virtual int order() const { return 0; }
  // Returns true when it takes the event (then nothing below sees it).
  virtual bool OnPointer(const PointerEvent&) { return false; }
  virtual void Draw(Painter& painter, const CanvasFrame& frame) = 0;
  // True while it covers the canvases whole (a full-screen ad): keys then leave them alone.
  virtual bool coversScreen() const { return false; }
};

// What the UI reads from the platform each frame. The default provider reads engine/input.
struct UIInputFrame {
  struct Pointer {
    int id = 0;
    Vec2 windowPos;  // window pixels
    bool down = false, held = false, up = false;
  };
  std::vector<Pointer> pointers;
  std::string text;  // UTF-8 typed this frame
  bool backspace = false, del = false, left = false, right = false, home = false, end = false;
  bool submit = false;         // Return
  float axisH = 0, axisV = 0;  // keyboard and gamepad steering, -1 ... 1
};
using InputProvider = std::function<void(UIInputFrame&)>;

// The UI subsystem. Installed by InstallUI after the input subsystem, so that it reads this
// frame's input in its BeginFrame.
class UISystem : public Subsystem {
 public:
  UISystem();
  ~UISystem() override;

  // Window size in pixels (the host sets it when the window changes; 720x1280 by default).
  void SetScreenSize(int width, int height);
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  const CanvasFrame& frame() const { return frame_; }

  // Replaces the platform input read (tests, tools). {} restores the default.
  void SetInputProvider(InputProvider provider);
  // Queued for the next frame, merged with what the provider gives. Canvas units.
  void InjectPointerDown(Vec2 canvasPos, int id = 0);
  void InjectPointerMove(Vec2 canvasPos, int id = 0);
  void InjectPointerUp(Vec2 canvasPos, int id = 0);
  void InjectText(std::string utf8);
  // Keyboard steering axes; persists until changed.
  void InjectAxes(float h, float v);

  // True when the pointer went to UI this frame (pressed on UI, or is dragging a UI element):
  // game code that reads raw touches checks this before acting on a tap.
  bool pointerOverUI(int id = -1) const;
  // Steering axes read this frame (keyboard and gamepad).
  Vec2 keyAxes() const { return {input_.axisH, input_.axisV}; }
  // Text and editing keys read this frame (the focused input field consumes them).
  const UIInputFrame& input() const { return input_; }

  // Overlays are not owned.
  void AddOverlay(Overlay* o);
  void RemoveOverlay(Overlay* o);
  // An overlay covers the canvases now.
  bool overlayCoversScreen() const;

  // The element that owns the keyboard (an input field being edited), or nullptr.
  PointerHandler* focus() const { return focus_; }
  void SetFocus(PointerHandler* h);

  // Lays out every canvas now.
  void Layout();
  // Fills the draw list for the current window; called by Render, public for tools and tests.
  void BuildDrawList();
  const render::DrawList2D& drawList() const { return drawList_; }
  render::DrawList2D& mutableDrawList() { return drawList_; }
  // UI objects drawn by the last BuildDrawList (a cheap check for tests).
  int drawnElements() const { return drawnElements_; }

  // The object that a press at this canvas point would reach, or nullptr.
  GameObject* HitTest(Vec2 canvasPos) const;

  void BeginFrame() override;
  void Render() override;
  void BeforeSceneUnload() override;

 private:
  struct Capture {
    int id;
    Ref<Component> target;  // the handler's component
    PointerHandler* handler;
    Ref<RectTransform> rt;
  };
  void Route(const UIInputFrame::Pointer& p);
  std::vector<Canvas*> SortedCanvases() const;
  void LayoutNode(Transform* t, const Rect& parentRect, const Mat3& parentToCanvas,
                  std::uint64_t frame);
  void DrawNode(Transform* t, Painter& painter);
  PointerHandler* FindHandler(Vec2 canvasPos, Component** comp, RectTransform** rt) const;

  int screenW_ = 720, screenH_ = 1280;
  CanvasFrame frame_;
  InputProvider provider_;
  UIInputFrame input_;
  std::vector<UIInputFrame::Pointer> injected_;
  std::string injectedText_;
  bool injectedAxes_ = false;
  float injH_ = 0, injV_ = 0;
  std::vector<Capture> captures_;
  std::vector<int> overUI_;
  std::vector<Overlay*> overlays_;
  PointerHandler* focus_ = nullptr;
  Ref<Component> focusComp_;
  render::DrawList2D drawList_;
  int drawnElements_ = 0;
  float bleedUnits_ = 0;  // canvas units of window beside the canvas, each side, while drawing
  bool hooked_ = false;   // the renderer's overlay calls BuildDrawList
  std::uint64_t layoutCounter_ = 0;
  // Pointers seen going down and not yet up.
  std::vector<int> downIds_;
};

// Adds the UI subsystem to the engine (and returns it).
UISystem* InstallUI(Engine& engine);
// The current engine's UI subsystem, or nullptr when none is installed.
UISystem* System();
// Shorthands on System(); safe without a UI.
bool IsPointerOverUI(int id = -1);
void ForceLayout();

// Adds a child UI object with a RectTransform placed by Place(anchor, pos, size).
GameObject* CreateUIObject(std::string name, Transform* parent, Vec2 anchor = Vec2(0.5f),
                           Vec2 pos = Vec2(0), Vec2 size = Vec2(100, 100));
// A root object with a Canvas.
GameObject* CreateCanvas(std::string name, int sortOrder = 0);

}  // namespace eng::ui
