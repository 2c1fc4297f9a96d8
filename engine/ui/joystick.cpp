/*
 * Reads a stick position from three sources and draws it. Pointer events set drag_, Update sets
 * keys_ and SetExternal sets ext_; Horizontal and Vertical pick one source, external before drag
 * before keys, and pass it through Filtered. Drawing reads the same two values, so the handle
 * shows what the game gets, whichever source is steering. One-axis sticks are drawn as a rail,
 * free ones as a disc.
 */
#include "engine/ui/joystick.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace eng::ui {

// Limits the length to 1 and keeps the direction: (1, 1) becomes about (0.71, 0.71). The dead zone
// is tested on both axes together, before the locked one is dropped. Values past it are not
// rescaled: with 0.2, a push of 0.19 reads 0 and one of 0.2 reads 0.2.
Vec2 FixedJoystick::Filtered(Vec2 v) const {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {0, 0};
  float m = glm::length(v);
  if (m > 1) v /= m;
  if (m < deadZone) return {0, 0};
  if (axisOptions == Axis::Horizontal) v.y = 0;
  if (axisOptions == Axis::Vertical) v.x = 0;
  return v;
}

float FixedJoystick::Horizontal() const {
  if (external_) return Filtered(ext_).x;
  if (dragging_) return Filtered(drag_).x;
  return Filtered(keys_).x;
}

float FixedJoystick::Vertical() const {
  if (external_) return Filtered(ext_).y;
  if (dragging_) return Filtered(drag_).y;
  return Filtered(keys_).y;
}

void FixedJoystick::SetExternal(float h, float v) {
  external_ = true;
  ext_ = {std::isfinite(h) ? math::Clamp(h, -1.0f, 1.0f) : 0.0f,
          std::isfinite(v) ? math::Clamp(v, -1.0f, 1.0f) : 0.0f};
}

void FixedJoystick::ClearExternal() {
  external_ = false;
  ext_ = {0, 0};
}

void FixedJoystick::DragTo(Vec2 canvasPos) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  // Back into the stick's own space, where layoutRect and centre_ are measured, so a scaled or
  // turned stick still reads correctly.
  Vec3 l = glm::inverse(rt->toCanvas()) * Vec3(canvasPos, 1);
  Rect r = rt->layoutRect();
  // The floor of 0.01 keeps a handleRange of 0 from dividing by zero. With railReach 280 and
  // handleRange 1, a drag of 140 units reads 0.5.
  float radius = (floating ? railReach : Reach(r)) * std::max(handleRange, 0.01f);
  if (radius <= 0) return;
  const Vec2 origin = floating && centred_ ? centre_ : r.center();
  Vec2 d = (Vec2(l.x, l.y) - origin) / radius;
  float m = glm::length(d);
  if (m > 1) d /= m;
  drag_ = d;
}

void FixedJoystick::OnPointerDown(const PointerEvent& e) {
  dragging_ = true;
  centred_ = false;
  if (floating) {
    // The centre must be set before DragTo: a floating stick then starts at 0, while a fixed one
    // jumps to the offset of the press at once.
    if (RectTransform* rt = rectTransform()) {
      const Vec3 l = glm::inverse(rt->toCanvas()) * Vec3(e.position, 1);
      centre_ = Vec2(l.x, l.y);
      centred_ = true;
    }
  }
  DragTo(e.position);
}

void FixedJoystick::OnPointerDrag(const PointerEvent& e) {
  // After OnDisable has cleared dragging_, the rest of that drag is ignored until a new press.
  if (dragging_) DragTo(e.position);
}

void FixedJoystick::OnPointerUp(const PointerEvent&, bool) {
  dragging_ = false;
  centred_ = false;
  drag_ = {0, 0};
}

void FixedJoystick::Update() {
  // Cleared first, so switching useKeyboard off leaves no old key value steering.
  keys_ = {0, 0};
  if (!useKeyboard) return;
  if (UISystem* s = System()) keys_ = s->keyAxes();
}

// Lets go of drag and keys; external steering stays on until ClearExternal.
void FixedJoystick::OnDisable() {
  dragging_ = false;
  drag_ = {0, 0};
  keys_ = {0, 0};
}

// Half the travel, before handleRange. A 400 x 100 rectangle gives 200 to a horizontal stick and
// 50 to a free one.
float FixedJoystick::Reach(const Rect& r) const {
  // A one-axis stick runs the length of its rectangle; a free one is a disc.
  if (axisOptions == Axis::Horizontal) return r.width * 0.5f;
  if (axisOptions == Axis::Vertical) return r.height * 0.5f;
  return std::min(r.width, r.height) * 0.5f;
}

void FixedJoystick::OnDraw(Painter& painter, const Rect& r) {
  if (axisOptions != Axis::Both) {
    DrawRail(painter, r);
    return;
  }
  float radius = std::min(r.width, r.height) * 0.5f;
  Vec2 c = r.center();
  ShapeStyle base;
  base.color = baseColor * color;
  base.gradient = true;
  base.gradientBottom = baseColor * color * Vec4(0.8f, 0.85f, 1.0f, 1.1f);
  base.cornerRadius = radius;
  base.borderWidth = std::max(3.0f, radius * 0.05f);
  base.borderColor = Vec4(1, 1, 1, 0.55f * color.a);
  painter.Shape({c.x - radius, c.y - radius, radius * 2, radius * 2}, base);
  // Direction ticks on the base.
  for (int i = 0; i < 4; ++i) {
    float a = i * 0.5f * math::kPi;
    Vec2 p = c + Vec2(std::cos(a), std::sin(a)) * radius * 0.78f;
    painter.Circle(p, radius * 0.06f, Vec4(1, 1, 1, 0.6f * color.a));
  }
  Vec2 v = Direction();
  float hr = radius * 0.42f;
  // Full travel stops short of the rim: with radius 100 the handle's radius is 42 and its centre
  // goes out to about 85, so it overhangs the base.
  Vec2 hc = c + v * radius * std::max(handleRange, 0.0f) * (1.0f - hr / radius * 0.35f);
  ShapeStyle handle;
  handle.color = handleColor * color;
  handle.gradient = true;
  handle.gradientBottom = handleColor * color * Vec4(0.78f, 0.84f, 0.96f, 1);
  handle.cornerRadius = hr;
  handle.shadowSize = hr * 0.45f;
  handle.shadowOffset = Vec2(0, -hr * 0.18f);
  painter.Shape({hc.x - hr, hc.y - hr, hr * 2, hr * 2}, handle);
  painter.Circle(hc + Vec2(-hr * 0.25f, hr * 0.3f), hr * 0.3f, Vec4(1, 1, 1, 0.5f * color.a));
}

// A one-axis stick: a rounded rail along its axis with arrow heads at both ends and the handle
// riding on it.
void FixedJoystick::DrawRail(Painter& painter, const Rect& r) const {
  const bool across = axisOptions == Axis::Horizontal;
  // Keys alone do not count as use here, so a stick steered by them stays at idleAlpha.
  const float alpha = (dragging_ || external_ ? 1.0f : idleAlpha) * color.a;
  const Vec2 c = floating && centred_ ? centre_ : r.center();
  // A floating stick is as long as a fixed one would be, whatever area it listens on.
  const float reach = (floating ? railReach : Reach(r)) * std::max(handleRange, 0.0f);
  const float thick = (floating ? 190.0f : std::min(r.width, r.height)) * 0.36f;
  const Vec2 axis = across ? Vec2(1, 0) : Vec2(0, 1);
  // Half a thickness beyond the reach at each end, so the handle's centre at full push sits at the
  // centre of the rail's round end.
  const Vec2 half =
      across ? Vec2(reach + thick * 0.5f, thick * 0.5f) : Vec2(thick * 0.5f, reach + thick * 0.5f);
  ShapeStyle rail;
  rail.color = baseColor * Vec4(1, 1, 1, alpha / std::max(color.a, 1e-3f)) * color;
  // Assigned, not multiplied: alpha already contains color.a. The handle below does the same.
  rail.color.a = baseColor.a * alpha;
  rail.cornerRadius = thick * 0.5f;
  rail.borderWidth = std::max(2.0f, thick * 0.06f);
  rail.borderColor = Vec4(1, 1, 1, 0.6f * alpha);
  painter.Shape({c.x - half.x, c.y - half.y, half.x * 2, half.y * 2}, rail);
  // Arrow heads at the two ends, where the handle can go.
  for (float s : {-1.0f, 1.0f}) {
    const Vec2 tip = c + axis * s * (reach + thick * 0.35f);
    // Three dots shrinking towards the middle, with the largest at the tip.
    for (int k = 0; k < 3; ++k) {
      painter.Circle(tip - axis * s * (thick * 0.12f * k), thick * (0.08f - 0.015f * k),
                     Vec4(1, 1, 1, 0.75f * alpha));
    }
  }
  const float v = across ? Horizontal() : Vertical();
  const float hr = thick * 0.78f;
  const Vec2 hc = c + axis * v * reach;
  ShapeStyle handle;
  handle.color = handleColor * color;
  handle.color.a = handleColor.a * alpha;
  handle.gradient = true;
  handle.gradientBottom = handleColor * color * Vec4(0.78f, 0.84f, 0.96f, 1);
  handle.gradientBottom.a = handle.color.a;
  handle.cornerRadius = hr;
  handle.shadowSize = hr * 0.4f * alpha;
  handle.shadowOffset = Vec2(0, -hr * 0.18f);
  painter.Shape({hc.x - hr, hc.y - hr, hr * 2, hr * 2}, handle);
  painter.Circle(hc + Vec2(-hr * 0.25f, hr * 0.3f), hr * 0.3f, Vec4(1, 1, 1, 0.5f * alpha));
}

}  // namespace eng::ui
