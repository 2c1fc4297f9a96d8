#include "engine/ui/key_navigation.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/joystick.h"

namespace eng::ui {

namespace {

// How far the left stick must lean to move the highlight one step (and back to let it go).
constexpr float kStickPush = 0.6f, kStickRelease = 0.3f;

Rect BoundsOf(const Component* c) {
  const RectTransform* rt = c->gameObject()->GetComponent<RectTransform>();
  return rt ? rt->canvasBounds() : Rect{};
}

bool Reachable(const UISystem& ui, const Component* c) {
  if (!c->gameObject()->activeInHierarchy()) return false;
  return ui.HitTest(BoundsOf(c).center()) == c->gameObject();
}

bool JoystickReachable(const UISystem& ui) {
  for (FixedJoystick* j : FindObjectsOfType<FixedJoystick>()) {
    if (j->enabled() && Reachable(ui, j)) return true;
  }
  return false;
}

bool PointerUsed() {
  if (input::GetMouseButtonDown(0) || input::GetMouseButtonDown(1)) return true;
  for (int i = 0; i < input::touchCount(); ++i) {
    if (input::GetTouch(i).phase == TouchPhase::Began) return true;
  }
  return false;
}

bool PressKeyDown() {
  return input::GetKeyDown(Key::Return) || input::GetKeyDown(Key::Space) ||
         input::GetKeyDown(Key::JoystickButton0);
}

}  // namespace

KeyNavigation::~KeyNavigation() {
  if (hooked_) {
    if (UISystem* u = System()) u->RemoveOverlay(this);
  }
}

std::vector<Button*> KeyNavigation::ReachableButtons() {
  std::vector<Button*> out;
  UISystem* ui = System();
  if (!ui) return out;
  for (Button* b : FindObjectsOfType<Button>()) {
    if (b->enabled() && b->IsInteractable() && Reachable(*ui, b)) out.push_back(b);
  }
  return out;
}

Button* KeyNavigation::Neighbour(const Button* from, Move move,
                                 const std::vector<Button*>& candidates) {
  if (!from || move == Move::None) return nullptr;
  const Vec2 c0 = BoundsOf(from).center();
  Button* best = nullptr;
  float bestScore = 0;
  bool bestInCone = false;
  for (Button* b : candidates) {
    if (b == from) continue;
    const Vec2 d = BoundsOf(b).center() - c0;
    // Canvas y points up.
    float along = 0, across = 0;
    switch (move) {
      case Move::Up:
        along = d.y, across = std::fabs(d.x);
        break;
      case Move::Down:
        along = -d.y, across = std::fabs(d.x);
        break;
      case Move::Left:
        along = -d.x, across = std::fabs(d.y);
        break;
      case Move::Right:
        along = d.x, across = std::fabs(d.y);
        break;
      case Move::None:
        break;
    }
    if (along <= 1.0f) continue;
    // Within 60 degrees of the direction first; past that only when nothing is.
    const bool inCone = across <= along * 1.75f;
    const float score = along + 2.0f * across;
    if (!best || (inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
      best = b;
      bestScore = score;
      bestInCone = inCone;
    }
  }
  return best;
}

Button* KeyNavigation::MainButton(const std::vector<Button*>& candidates) {
  Button* best = nullptr;
  Rect bestRect;
  for (Button* b : candidates) {
    const Rect r = BoundsOf(b);
    if (!best) {
      best = b, bestRect = r;
      continue;
    }
    const float area = r.width * r.height, bestArea = bestRect.width * bestRect.height;
    const bool alike = std::fabs(area - bestArea) <= 0.01f * std::max(area, bestArea);
    if ((!alike && area > bestArea) ||
        (alike && (r.center().y > bestRect.center().y + 0.5f ||
                   (std::fabs(r.center().y - bestRect.center().y) <= 0.5f &&
                    r.center().x < bestRect.center().x)))) {
      best = b, bestRect = r;
    }
  }
  return best;
}

KeyNavigation::Move KeyNavigation::ReadMove() {
  // The stick moves one step per push, like a key.
  const float sx = input::Current() ? input::Current()->padAxis(PadAxis::LeftX) : 0.0f;
  const float sy = input::Current() ? input::Current()->padAxis(PadAxis::LeftY) : 0.0f;
  Move stick = Move::None;
  auto step = [&](float v, int* held, Move neg, Move pos) {
    if (*held != 0 && std::fabs(v) < kStickRelease) *held = 0;
    if (*held == 0 && std::fabs(v) >= kStickPush) {
      *held = v < 0 ? -1 : 1;
      stick = v < 0 ? neg : pos;
    }
  };
  step(sx, &stickX_, Move::Left, Move::Right);
  step(sy, &stickY_, Move::Up, Move::Down);  // the stick's y grows downwards
  if (input::GetKeyDown(Key::UpArrow) || input::GetKeyDown(Key::JoystickButton10)) return Move::Up;
  if (input::GetKeyDown(Key::DownArrow) || input::GetKeyDown(Key::JoystickButton11)) {
    return Move::Down;
  }
  if (input::GetKeyDown(Key::LeftArrow) || input::GetKeyDown(Key::JoystickButton12)) {
    return Move::Left;
  }
  if (input::GetKeyDown(Key::RightArrow) || input::GetKeyDown(Key::JoystickButton13)) {
    return Move::Right;
  }
  return stick;
}

void KeyNavigation::BeginFrame() {
  UISystem* ui = System();
  if (!ui) return;
  if (!hooked_) {
    ui->AddOverlay(this);
    hooked_ = true;
  }
  const Move move = ReadMove();
  const bool press = PressKeyDown();
  if (PointerUsed()) visible_ = false;
  // Keys typed into a text box, and a full-screen ad, are not for the buttons.
  if (ui->focus() || ui->overlayCoversScreen()) return;
  if (move == Move::None && !press) {
    // The highlight follows the screen: when its button can no longer be reached (a dialog
    // opened or closed, a race started), it moves to the new screen's main button.
    if (visible_ && !(focused_ && Reachable(*ui, focused_.get()))) {
      if (JoystickReachable(*ui)) {
        visible_ = false;
      } else {
        focused_ = MainButton(ReachableButtons());
      }
    }
    return;
  }
  if (JoystickReachable(*ui)) {
    visible_ = false;  // the keys steer the race
    return;
  }
  std::vector<Button*> buttons = ReachableButtons();
  Button* current = focused_.get();
  const bool currentOk =
      current && std::find(buttons.begin(), buttons.end(), current) != buttons.end();
  if (!visible_ || !currentOk) {
    // The first key shows where the highlight is; it does not act yet.
    focused_ = MainButton(buttons);
    visible_ = focused_.get() != nullptr;
    return;
  }
  if (move != Move::None) {
    if (Button* next = Neighbour(current, move, buttons)) focused_ = next;
    return;
  }
  current->PressByDevice();
}

void KeyNavigation::BeforeSceneUnload() {
  focused_.reset();
}

void KeyNavigation::Draw(Painter& painter, const CanvasFrame&) {
  Button* b = focused();
  if (!b || !b->gameObject()->activeInHierarchy()) return;
  const float pad = 8.0f, w = 8.0f;
  Rect r = BoundsOf(b);
  r.x -= pad, r.y -= pad, r.width += 2 * pad, r.height += 2 * pad;
  // A frame of four bars with round ends at the corners (a bordered shape fills its inside).
  const Vec4 color(1.0f, 0.84f, 0.1f, 1.0f);
  painter.SetTransform(Mat3(1.0f));
  painter.SetTint(Vec4(1));
  painter.RoundedRect({r.x, r.y, r.width, w}, w * 0.5f, color);
  painter.RoundedRect({r.x, r.y + r.height - w, r.width, w}, w * 0.5f, color);
  painter.RoundedRect({r.x, r.y, w, r.height}, w * 0.5f, color);
  painter.RoundedRect({r.x + r.width - w, r.y, w, r.height}, w * 0.5f, color);
}

KeyNavigation* InstallKeyNavigation(Engine& engine) {
  if (auto* k = engine.GetSubsystem<KeyNavigation>()) return k;
  return engine.AddSubsystem(std::make_unique<KeyNavigation>());
}

}  // namespace eng::ui
