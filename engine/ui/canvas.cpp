/*
 * Lays out the canvases, sends pointer input to their controls and builds the 2D draw list.
 * BeginFrame runs the layout, gathers real and injected input and passes the pointers to Route,
 * which offers a press to the overlays before the canvases and remembers the control that took it.
 * Drawing is started by the renderer through the callback set in Render: BuildDrawList lays out
 * again, then draws canvases and, above them, overlays. Hit testing and drawing both rely on the
 * rect and matrix that LayoutNode stores in each RectTransform, so a layout has to come first.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/controls.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace eng::ui {

// --- Canvas frame ------------------------------------------------------------------------------

Vec2 CanvasFrame::ToWindow(Vec2 c) const {
  // Canvas y grows upwards and window y downwards, hence the subtraction. In a 1920x1080 window
  // with a 720x1280 reference the scale is 0.84375 and the origin x 656.25, so canvas (0, 0) lands
  // at window (656.25, 1080).
  return {originPx.x + c.x * scale, originPx.y + sizePx.y - c.y * scale};
}

Vec2 CanvasFrame::ToCanvas(Vec2 w) const {
  // A frame without a scale gives the corner instead of dividing by zero.
  if (scale <= 0) return {0, 0};
  return {(w.x - originPx.x) / scale, (originPx.y + sizePx.y - w.y) / scale};
}

// The smaller of the two ratios becomes the scale, so the whole reference area fits. In canvas
// units the width equals the reference width in both branches; only the height can grow. A
// reference with a zero or negative side falls back to 720x1280.
CanvasFrame ComputeCanvasFrame(int windowWidth, int windowHeight, Vec2 reference) {
  CanvasFrame f;
  if (reference.x <= 0 || reference.y <= 0) reference = Vec2(720, 1280);
  float w = static_cast<float>(std::max(windowWidth, 1));
  float h = static_cast<float>(std::max(windowHeight, 1));
  f.scale = std::min(w / reference.x, h / reference.y);
  if (w / h > reference.x / reference.y) {
    // Wider than the reference: the safe area keeps its width, bars left and right.
    f.sizePx = {reference.x * f.scale, h};
    f.originPx = {(w - f.sizePx.x) * 0.5f, 0};
  } else {
    // Taller than the reference, or the same shape: the whole window is used. A 720x1600 window
    // with a 720x1280 reference has scale 1 and is 720x1600 units.
    f.sizePx = {w, h};
    f.originPx = {0, 0};
  }
  f.sizeUnits = f.sizePx / f.scale;
  return f;
}

// --- RectTransform -----------------------------------------------------------------------------

void RectTransform::set_offsetMin(Vec2 v) {
  // The opposite corner is read before sizeDelta and anchoredPosition change, so it stays where it
  // is while this one moves.
  Vec2 max = offsetMax();
  sizeDelta = max - v;
  anchoredPosition = v + sizeDelta * pivot;
}

void RectTransform::set_offsetMax(Vec2 v) {
  Vec2 min = offsetMin();
  sizeDelta = v - min;
  anchoredPosition = min + sizeDelta * pivot;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // The anchors span the whole parent, so the size is a negative inset. Left 10 and right 30 give
  // -40 here and a position of -10; Resolve turns these into offsets of 10 from the left edge and
  // -30 from the right.
  sizeDelta = {-(left + right), -(bottom + top)};
  anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

// Places each corner at its anchor's point in the parent plus an offset from position, size and
// pivot. In a 720x1280 parent with anchors and pivot at 0.5, position (0, 100) and size (200, 80)
// give the rect x 260, y 700, 200 by 80. Nothing is clamped: an inset larger than the parent gives
// a negative size, which HitNode rejects.
Rect RectTransform::Resolve(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                            Vec2 anchoredPosition, Vec2 sizeDelta) {
  Vec2 pmin = parent.min();
  Vec2 psize = parent.size();
  Vec2 offMin = anchoredPosition - sizeDelta * pivot;
  Vec2 offMax = anchoredPosition + sizeDelta * (Vec2(1) - pivot);
  Vec2 mn = pmin + anchorMin * psize + offMin;
  Vec2 mx = pmin + anchorMax * psize + offMax;
  return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

static Vec2 Apply(const Mat3& m, Vec2 p) {
  Vec3 r = m * Vec3(p, 1);
  return {r.x, r.y};
}

// The upright box around the four transformed corners. For a rotated element it is larger than the
// element: a 100x100 square turned by 45 degrees gives about 141x141.
Rect RectTransform::canvasBounds() const {
  Vec2 c[4] = {Apply(toCanvas_, rect_.min()), Apply(toCanvas_, {rect_.x + rect_.width, rect_.y}),
               Apply(toCanvas_, rect_.max()), Apply(toCanvas_, {rect_.x, rect_.y + rect_.height})};
  Vec2 mn = c[0], mx = c[0];
  for (auto& p : c) {
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

// Brings the point back into the element's own unrotated, unscaled space, so a plain rect test is
// exact for turned elements too. Without the determinant check a zero scale would ask for the
// inverse of a matrix that has none.
bool RectTransform::ContainsCanvasPoint(Vec2 p) const {
  float det = glm::determinant(toCanvas_);
  if (std::fabs(det) < 1e-8f) return false;  // scaled to nothing
  Vec2 local = Apply(glm::inverse(toCanvas_), p);
  return rect_.Contains(local);
}

namespace {
// Every live canvas, so the UI finds its roots without scanning the whole scene each pass.
std::vector<Canvas*>& LiveCanvases() {
  // A local static is created at first use, so a canvas constructed early finds the list ready.
  static std::vector<Canvas*> all;
  return all;
}
}  // namespace

Canvas::Canvas() {
  LiveCanvases().push_back(this);
}

// The list holds plain pointers; one left behind would be read by SortedCanvases after the canvas
// is gone.
Canvas::~Canvas() {
  auto& all = LiveCanvases();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Canvas::Awake() {
  // Hit testing and drawing skip an object's own components when it has no RectTransform, so a
  // canvas needs one.
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

// --- UISystem ----------------------------------------------------------------------------------

namespace {
UISystem* g_system = nullptr;
}  // namespace

UISystem::UISystem() {
  frame_ = ComputeCanvasFrame(screenW_, screenH_);
}

UISystem::~UISystem() {
  if (g_system == this) g_system = nullptr;
}

void UISystem::SetScreenSize(int width, int height) {
  // Sizes below 1, such as those of a minimised window, become 1, so the scale stays above zero.
  screenW_ = std::max(width, 1);
  screenH_ = std::max(height, 1);
  frame_ = ComputeCanvasFrame(screenW_, screenH_);
}

void UISystem::SetInputProvider(InputProvider provider) {
  provider_ = std::move(provider);
}

// Stored as window pixels because Route converts every pointer back with ToCanvas, injected or
// real. It waits in injected_ until the next BeginFrame.
void UISystem::InjectPointerDown(Vec2 canvasPos, int id) {
  injected_.push_back({id, frame_.ToWindow(canvasPos), true, true, false});
}
void UISystem::InjectPointerMove(Vec2 canvasPos, int id) {
  injected_.push_back({id, frame_.ToWindow(canvasPos), false, true, false});
}
void UISystem::InjectPointerUp(Vec2 canvasPos, int id) {
  injected_.push_back({id, frame_.ToWindow(canvasPos), false, false, true});
}
void UISystem::InjectText(std::string utf8) {
  injectedText_ += utf8;
}
// BeginFrame does not reset the flag, so the values replace the real axes in later frames too,
// even after InjectAxes(0, 0).
void UISystem::InjectAxes(float h, float v) {
  injectedAxes_ = true;
  injH_ = math::Clamp(h, -1.0f, 1.0f);
  injV_ = math::Clamp(v, -1.0f, 1.0f);
}

// A negative id asks about any pointer. Route adds an id for a press the UI takes and for the
// drags and release that follow on a control; a pointer that merely hovers is not counted.
bool UISystem::pointerOverUI(int id) const {
  if (id < 0) return !overUI_.empty();
  return std::find(overUI_.begin(), overUI_.end(), id) != overUI_.end();
}

// Null and duplicates are ignored. The pointers are used later without a check, so an overlay must
// be removed before it is destroyed.
void UISystem::AddOverlay(Overlay* o) {
  if (o && std::find(overlays_.begin(), overlays_.end(), o) == overlays_.end())
    overlays_.push_back(o);
}
void UISystem::RemoveOverlay(Overlay* o) {
  overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), o), overlays_.end());
}

bool UISystem::overlayCoversScreen() const {
  for (const Overlay* o : overlays_) {
    if (o->coversScreen()) return true;
  }
  return false;
}

// The new focus is stored before the old handler is told, so a callback that asks for the focus
// sees the new state. A handler whose component is already gone gets no call.
void UISystem::SetFocus(PointerHandler* h) {
  if (focus_ == h) return;
  PointerHandler* old = focus_;
  Component* oldComp = focusComp_.get();
  focus_ = h;
  focusComp_ = h ? dynamic_cast<Component*>(h) : nullptr;
  if (old && oldComp) old->OnFocusLost();
}

std::vector<Canvas*> UISystem::SortedCanvases() const {
  std::vector<Canvas*> out;
  if (!Engine::HasCurrent()) return out;
  Engine* current = &engine();
  for (Canvas* c : LiveCanvases()) {
    GameObject* o = c->gameObject();
    if (!o || o->engine() != current || o->destroyPending() || !o->activeInHierarchy()) continue;
    // Only an object's first canvas counts.
    if (o->GetComponent<Canvas>() != c || !c->enabled()) continue;
    // Nested canvases draw with their parent.
    bool nested = false;
    // Looks at all ancestors, not just the nearest parent.
    for (Transform* p = o->transform()->parent(); p; p = p->parent()) {
      if (p->gameObject()->GetComponent<Canvas>()) {
        nested = true;
        break;
      }
    }
    if (!nested) out.push_back(c);
  }
  // By sort order, then by when the object was made.
  std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    // std::sort does not keep the order of equals, so the id decides ties and the order cannot
    // change from frame to frame.
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return a->gameObject()->instanceId() < b->gameObject()->instanceId();
  });
  return out;
}

// Works from parent to child: a child is placed in its parent's rect before scaling, and the
// parent's scale and rotation reach it through the matrix. An object without a RectTransform
// passes both on unchanged.
void UISystem::LayoutNode(Transform* t, const Rect& parentRect, const Mat3& parentM,
                          std::uint64_t frame) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy() || go->destroyPending()) return;
  Rect rect = parentRect;
  Mat3 m = parentM;
  if (RectTransform* rt = go->GetComponent<RectTransform>()) {
    // The component lookups are kept until the object's component version changes, which saves
    // searching on each layout.
    if (!rt->lookedUp_ || rt->lookupVersion_ != go->componentsVersion()) {
      rt->lookedUp_ = true;
      rt->lookupVersion_ = go->componentsVersion();
      rt->isCanvas_ = go->GetComponent<Canvas>() != nullptr;
      rt->button_ = go->GetComponent<Button>();
      rt->angleFrom_ = t->localRotation();
      rt->angle_ = t->localEulerAngles().z * math::kDeg2Rad;
    }
    // A canvas covers its whole frame; everything else lays out inside its parent.
    if (!rt->isCanvas_)
      rect = RectTransform::Resolve(parentRect, rt->anchorMin, rt->anchorMax, rt->pivot,
                                    rt->anchoredPosition, rt->sizeDelta);
    Vec3 s = t->localScale();
    float press = 1;
    if (Button* b = rt->button_) press = b->visualScale();
    // Euler angles are worked out again only when the stored rotation differs bit for bit.
    if (const Quat q = t->localRotation(); std::memcmp(&rt->angleFrom_, &q, sizeof(Quat)) != 0) {
      rt->angleFrom_ = q;
      rt->angle_ = t->localEulerAngles().z * math::kDeg2Rad;
    }
    float angle = rt->angle_;
    Vec2 p = rect.min() + rt->pivot * rect.size();
    // Without scale, rotation or press effect the parent's matrix already fits, and the
    // trigonometry is skipped.
    if (s.x != 1 || s.y != 1 || press != 1 || angle != 0) {
      Mat3 tr(1.0f), rot(1.0f), sc(1.0f), back(1.0f);
      tr[2] = Vec3(p, 1);
      back[2] = Vec3(-p, 1);
      float c = std::cos(angle), sn = std::sin(angle);
      rot[0] = Vec3(c, sn, 0);
      rot[1] = Vec3(-sn, c, 0);
      sc[0][0] = s.x * press;
      sc[1][1] = s.y * press;
      // Read from right to left: move the pivot to the origin, scale, rotate, move back. With the
      // pivot at (100, 50), scale 2 and no rotation, the point (110, 50) becomes (10, 0), then
      // (20, 0), then (120, 50), while the pivot itself stays put.
      m = parentM * tr * rot * sc * back;
    }
    rt->rect_ = rect;
    rt->toCanvas_ = m;
    rt->layoutFrame_ = frame;
  }
  for (Transform* c : t->children()) LayoutNode(c, rect, m, frame);
}

void UISystem::Layout() {
  if (Engine::HasCurrent() && Screen::width() > 0 && Screen::height() > 0 &&
      (Screen::width() != screenW_ || Screen::height() != screenH_)) {
    SetScreenSize(Screen::width(), Screen::height());
  }
  ++layoutCounter_;
  for (Canvas* c : SortedCanvases()) {
    // Uses the canvas's own reference resolution, so canvases in the same window can differ in
    // scale.
    CanvasFrame f = ComputeCanvasFrame(screenW_, screenH_, c->referenceResolution);
    Rect full{0, 0, f.sizeUnits.x, f.sizeUnits.y};
    LayoutNode(c->transform(), full, Mat3(1.0f), layoutCounter_);
  }
}

namespace {
// Starts at the object itself and goes up to the root. One group that is not interactable is
// enough; an interactable group further in does not lift the block.
bool GroupBlocks(GameObject* go) {
  for (Transform* t = go->transform(); t; t = t->parent()) {
    if (auto* g = t->gameObject()->GetComponent<CanvasGroup>())
      if (!g->interactable) return true;
  }
  return false;
}

// Walks the subtree topmost-first; returns true when it found what takes the press.
bool HitNode(Transform* t, Vec2 p, PointerHandler*& handler, Component*& comp,
             RectTransform*& rtOut) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy() || go->destroyPending()) return false;
  // Children are drawn after their parent and later siblings over earlier ones, so the search runs
  // in the opposite order.
  const auto& kids = t->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if (HitNode(*it, p, handler, comp, rtOut)) return true;
  }
  RectTransform* rt = go->GetComponent<RectTransform>();
  // Checked after the children, so an empty container, or one the point misses, still lets its
  // children be hit.
  if (!rt || rt->layoutRect().width <= 0 || rt->layoutRect().height <= 0) return false;
  if (!rt->ContainsCanvasPoint(p)) return false;
  // A handler on this object, or on an ancestor when this is a graphic inside it.
  bool hasBlockingGraphic = false;
  bool hasDisabledHandler = false;
  for (auto& c : go->components()) {
    if (c->destroyPending()) continue;
    if (auto* h = dynamic_cast<PointerHandler*>(c.get())) {
      auto* beh = c.get();
      if (h->IsInteractable() && beh->enabled() && !GroupBlocks(go)) {
        handler = h;
        comp = beh;
        rtOut = rt;
        return true;
      }
      hasDisabledHandler = true;
    }
    if (auto* g = dynamic_cast<Graphic*>(c.get())) {
      if (g->enabled() && g->raycastTarget) hasBlockingGraphic = true;
    }
  }
  // A disabled control, or an object with nothing that blocks, lets the search go on to whatever
  // lies beneath.
  if (hasDisabledHandler || !hasBlockingGraphic) return false;
  // A picture or label inside a button presses the button.
  for (Transform* a = t->parent(); a; a = a->parent()) {
    GameObject* ag = a->gameObject();
    for (auto& c : ag->components()) {
      if (c->destroyPending()) continue;
      if (auto* h = dynamic_cast<PointerHandler*>(c.get())) {
        if (h->IsInteractable() && c->enabled() && !GroupBlocks(ag)) {
          handler = h;
          comp = c.get();
          // The control's own rect, not the label's, so that Route judges a release against the
          // whole button.
          rtOut = ag->GetComponent<RectTransform>();
          return true;
        }
        return false;  // a disabled control and its children swallow nothing
      }
    }
  }
  // A picture in a blocked group lets the press through as well.
  if (GroupBlocks(go)) return false;
  // No handler but a rect: Route takes this as a press on the UI that no control receives.
  handler = nullptr;
  comp = nullptr;
  rtOut = rt;
  return true;  // a plain picture: takes the press, does nothing
}
}  // namespace

// Tries the canvases from the top one down, the reverse of the drawing order. A null result has
// two meanings: with rt set a plain picture was hit, with rt null nothing was.
PointerHandler* UISystem::FindHandler(Vec2 p, Component** comp, RectTransform** rt) const {
  auto canvases = SortedCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    PointerHandler* h = nullptr;
    Component* c = nullptr;
    RectTransform* r = nullptr;
    if (HitNode((*it)->transform(), p, h, c, r)) {
      *comp = c;
      *rt = r;
      return h;
    }
  }
  *comp = nullptr;
  *rt = nullptr;
  return nullptr;
}

GameObject* UISystem::HitTest(Vec2 canvasPos) const {
  Component* c = nullptr;
  RectTransform* rt = nullptr;
  FindHandler(canvasPos, &c, &rt);
  if (c) return c->gameObject();
  return rt ? rt->gameObject() : nullptr;
}

void UISystem::Route(const UIInputFrame::Pointer& in) {
  UIInputFrame::Pointer p = in;
  bool known = std::find(downIds_.begin(), downIds_.end(), p.id) != downIds_.end();
  if (p.up && !p.down && !known) {
    // Pressed and released between two frames: a whole tap.
    UIInputFrame::Pointer press = p;
    press.down = true;
    press.up = false;
    // The press goes through completely first, so the release below finds the capture it made.
    Route(press);
  }
  if (p.down && !known) downIds_.push_back(p.id);
  if (p.up) downIds_.erase(std::remove(downIds_.begin(), downIds_.end(), p.id), downIds_.end());
  if (p.down && p.up) {
    UIInputFrame::Pointer press = p;
    press.up = false;
    Route(press);
    p.down = false;
  }
  PointerEvent e;
  e.id = p.id;
  e.windowPos = p.windowPos;
  e.position = frame_.ToCanvas(p.windowPos);
  auto markOver = [&] {
    if (std::find(overUI_.begin(), overUI_.end(), p.id) == overUI_.end()) overUI_.push_back(p.id);
  };
  // Looked up after the recursive calls above, since those can change captures_ and make an
  // earlier iterator invalid.
  auto capture = std::find_if(captures_.begin(), captures_.end(),
                              [&](const Capture& c) { return c.id == p.id; });
  if (p.down) {
    e.phase = PointerEvent::Phase::Down;
    // Works on a copy, so an overlay that adds or removes overlays in its callback does not
    // disturb the loop.
    std::vector<Overlay*> ov = overlays_;
    std::stable_sort(ov.begin(), ov.end(),
                     [](Overlay* a, Overlay* b) { return a->order() > b->order(); });
    for (Overlay* o : ov) {
      if (o->OnPointer(e)) {
        markOver();
        return;
      }
    }
    // Drops a capture left from an earlier press with the same id whose release did not arrive.
    if (capture != captures_.end()) captures_.erase(capture);
    Component* comp = nullptr;
    RectTransform* rt = nullptr;
    PointerHandler* h = FindHandler(e.position, &comp, &rt);
    // Happens for a press on a plain picture or on empty space too, as h is null then.
    if (focus_ && h != focus_) SetFocus(nullptr);
    if (h) {
      // From here on, drags and the release of this pointer go to this handler, even outside its
      // rect. Stored before the callback, so a callback that clears the captures clears this one
      // too.
      captures_.push_back({p.id, comp, h, rt});
      markOver();
      h->OnPointerDown(e);
    } else if (rt) {
      markOver();
    }
    return;
  }
  if (p.up) {
    e.phase = PointerEvent::Phase::Up;
    // Overlays hear of a release whether or not they took the press, and their answer does not
    // keep it from the captured control.
    for (Overlay* o : std::vector<Overlay*>(overlays_)) o->OnPointer(e);
    if (capture != captures_.end()) {
      // Copied and erased before the callback, which may itself change captures_.
      Capture c = *capture;
      captures_.erase(capture);
      markOver();
      // The target can have been destroyed since BeginFrame cleaned the list, for example by
      // another pointer's callback in the same frame.
      if (c.target) {
        bool inside = c.rt && c.rt->ContainsCanvasPoint(e.position);
        c.handler->OnPointerUp(e, inside);
      }
    }
    return;
  }
  // Moves go to the captured control alone; overlays and other controls are not told.
  if (p.held && capture != captures_.end()) {
    e.phase = PointerEvent::Phase::Move;
    markOver();
    if (capture->target) capture->handler->OnPointerDrag(e);
  }
}

void UISystem::BeginFrame() {
  // Runs before the input, so presses are tested against the places elements have now.
  Layout();
  input_ = UIInputFrame{};
  // A provider replaces the platform's input; injected pointers and text are added to either one.
  if (provider_) {
    provider_(input_);
  } else {
    ReadPlatformInput(input_);
  }
  if (injectedAxes_) {
    input_.axisH = injH_;
    input_.axisV = injV_;
  }
  input_.text += injectedText_;
  // Keys typed into a text box do not steer.
  if (focus_) input_.axisH = input_.axisV = 0;
  injectedText_.clear();
  for (auto& p : injected_) input_.pointers.push_back(p);
  injected_.clear();
  overUI_.clear();
  // Drop captures whose target went away.
  captures_.erase(std::remove_if(captures_.begin(), captures_.end(),
                                 [](const Capture& c) { return !c.target; }),
                  captures_.end());
  // Must come before routing, or SetFocus and the comparison in Route would work with a handler
  // that no longer exists.
  if (focus_ && !focusComp_) focus_ = nullptr;
  for (const auto& p : input_.pointers) Route(p);
}

// Draws the object's own graphics before its children, so children lie on top.
void UISystem::DrawNode(Transform* t, Painter& painter) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy() || go->destroyPending()) return;
  // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. The value saved here is put back at the
  // end, so siblings are not faded.
  float alpha = painter.alpha();
  if (auto* g = go->GetComponent<CanvasGroup>()) painter.SetAlpha(alpha * math::Clamp01(g->alpha));
  // Skips the whole subtree. Hit testing does not look at alpha, so an invisible control can still
  // take a press.
  if (painter.alpha() > 0.002f) {
    RectTransform* rt = go->GetComponent<RectTransform>();
    if (rt) {
      Button* b = go->GetComponent<Button>();
      Graphic* target =
          b ? (b->targetGraphic ? b->targetGraphic : go->GetComponent<Graphic>()) : nullptr;
      for (auto& c : go->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || c->destroyPending() || !g->enabled()) continue;
        painter.SetTransform(rt->toCanvas());
        painter.SetTint(g == target ? b->currentTint() : Vec4(1));
        Rect r = rt->layoutRect();
        // Widens the rect by the side bars. In the 1920x1080 example the bar of 656.25 pixels is
        // about 778 units at scale 0.84375, added on both sides.
        if (g->fullBleed && bleedUnits_ > 0) {
          r.x -= bleedUnits_;
          r.width += 2 * bleedUnits_;
        }
        g->OnDraw(painter, r);
        ++drawnElements_;
      }
      painter.SetTint(Vec4(1));
    }
    for (Transform* c : t->children()) DrawNode(c, painter);
  }
  painter.SetAlpha(alpha);
}

void UISystem::BuildDrawList() {
  drawList_.Clear();
  drawnElements_ = 0;
  // Laid out again, since objects may have moved after BeginFrame.
  Layout();
  for (Canvas* c : SortedCanvases()) {
    CanvasFrame f = ComputeCanvasFrame(screenW_, screenH_, c->referenceResolution);
    Painter painter(drawList_, f);
    // Zero when the window is not wider than the reference, because the origin is 0 then.
    bleedUnits_ = f.scale > 0 ? f.originPx.x / f.scale : 0.0f;
    DrawNode(c->transform(), painter);
  }
  std::vector<Overlay*> ov = overlays_;
  // Low order first, so the highest ends up on top; Route asks in the opposite direction.
  std::stable_sort(ov.begin(), ov.end(),
                   [](Overlay* a, Overlay* b) { return a->order() < b->order(); });
  for (Overlay* o : ov) {
    Painter painter(drawList_, frame_);
    o->Draw(painter, frame_);
  }
  FlushFontAtlas();
}

// Draws nothing itself: it hands the renderer a callback once, and tries again on later calls
// while there is no renderer.
void UISystem::Render() {
  if (!hooked_) {
    if (render::Renderer* r = render::CurrentRenderer()) {
      // The callback holds this object's address, so the system must exist for as long as the
      // renderer may call it.
      r->SetOverlay([this](render::DrawList2D& list, int w, int h) {
        if (w > 0 && h > 0 && (w != screenW_ || h != screenH_)) SetScreenSize(w, h);
        BuildDrawList();
        list = drawList_;
      });
      hooked_ = true;
    }
  }
}

// Forgets controls that are about to go away. OnFocusLost and OnPointerUp are not called.
void UISystem::BeforeSceneUnload() {
  captures_.clear();
  focus_ = nullptr;
  focusComp_.reset();
}

UISystem* InstallUI(Engine& engine) {
  auto* s = engine.AddSubsystem(std::make_unique<UISystem>());
  g_system = s;
  InstallTextLayoutForLabels();
  return s;
}

UISystem* System() {
  if (!Engine::HasCurrent()) return nullptr;
  return engine().GetSubsystem<UISystem>();
}

bool IsPointerOverUI(int id) {
  UISystem* s = System();
  return s && s->pointerOverUI(id);
}

// Lets code that has just moved or created elements read their new rects without waiting for the
// next frame.
void ForceLayout() {
  if (UISystem* s = System()) s->Layout();
}

GameObject* CreateUIObject(std::string name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* go = CreateGameObject(std::move(name), parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->Place(anchor, pos, size);
  return go;
}

GameObject* CreateCanvas(std::string name, int sortOrder) {
  GameObject* go = CreateGameObject(std::move(name));
  // Added before the Canvas, so that Canvas::Awake finds it in place.
  if (!go->GetComponent<RectTransform>()) go->AddComponent<RectTransform>();
  go->AddComponent<Canvas>()->sortOrder = sortOrder;
  return go;
}

}  // namespace eng::ui
