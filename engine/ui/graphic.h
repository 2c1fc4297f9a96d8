// Drawing for the UI: the Painter turns canvas-space shapes, pictures and text into the 2D draw
// list, and Graphic is the base of every widget that draws.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/ui/canvas.h"

namespace eng::ui {

struct TextStyle;

// A filled shape's look. Colours are straight RGBA in 0 ... 1.
struct ShapeStyle {
  Vec4 color{1, 1, 1, 1};
  // Vertical gradient: color at the top, gradientBottom at the bottom.
  bool gradient = false;
  Vec4 gradientBottom{1, 1, 1, 1};
  float cornerRadius = 0;  // canvas units
  float borderWidth = 0;   // canvas units, drawn inside the edge
  Vec4 borderColor{0, 0, 0, 1};
  // Soft drop shadow: blur size and offset in canvas units (y up).
  float shadowSize = 0;
  Vec2 shadowOffset{0, -6};
  Vec4 shadowColor{0, 0, 0, 0.35f};
};

// Draws in canvas units through a transform (set by the UI for each element).
class Painter {
 public:
  Painter(render::DrawList2D& list, const CanvasFrame& frame);

  const CanvasFrame& frame() const { return frame_; }
  render::DrawList2D& list() { return list_; }
  // Element space (the laid-out rect's canvas units) to canvas units after scale and rotation.
  void SetTransform(const Mat3& m) { m_ = m; }
  const Mat3& transform() const { return m_; }
  // Multiplies every colour's alpha (fades).
  void SetAlpha(float a) { alpha_ = a; }
  float alpha() const { return alpha_; }
  // Multiplies every colour (a button's pressed and disabled looks).
  void SetTint(Vec4 t) { tint_ = t; }
  // Clip rectangle in canvas units (axis-aligned); {} clears it.
  void SetClip(const Rect* r);

  // A rounded, optionally bordered and shadowed rectangle.
  void Shape(const Rect& r, const ShapeStyle& s);
  void FillRect(const Rect& r, Vec4 color) {
    ShapeStyle s;
    s.color = color;
    Shape(r, s);
  }
  void RoundedRect(const Rect& r, float radius, Vec4 color) {
    ShapeStyle s;
    s.color = color;
    s.cornerRadius = radius;
    Shape(r, s);
  }
  void Circle(Vec2 center, float radius, Vec4 color);
  // A picture stretched over r; uv is (u0, v0, u1, v1) with v0 at the top.
  void Picture(const Rect& r, render::TextureId tex, Vec4 color, Vec4 uv = Vec4(0, 0, 1, 1));
  // The part of r that a horizontal fill of amount shows, from the left (origin 0) or right.
  void PictureHorizontalFill(const Rect& r, render::TextureId tex, Vec4 color, float amount,
                             int origin, Vec4 uv = Vec4(0, 0, 1, 1));
  // A clockwise (or counter-clockwise) pie of r from the origin (0 bottom, 1 right, 2 top,
  // 3 left), amount 0 ... 1.
  void PictureRadialFill(const Rect& r, render::TextureId tex, Vec4 color, float amount, int origin,
                         bool clockwise, Vec4 uv = Vec4(0, 0, 1, 1));
  // Text laid out inside r.
  void Text(const Rect& r, std::string_view text, const TextStyle& style);
  // Text already laid out (by LayoutText with the same style).
  void Text(const struct TextLayout& layout, const TextStyle& style);
  // Triangles in element space with per-vertex colour (alpha already straight).
  void Triangles(const std::vector<Vec2>& pts, const std::vector<Vec4>& colors,
                 const std::vector<std::uint32_t>& idx, render::TextureId tex = 0,
                 const std::vector<Vec2>* uvs = nullptr, bool alphaTexture = false);

 private:
  Vec2 ToWindow(Vec2 p) const;
  render::DrawList2D& list_;
  CanvasFrame frame_;
  Mat3 m_{1.0f};
  float alpha_ = 1;
  Vec4 tint_{1, 1, 1, 1};
  Vec4 clipPx_{0, 0, 1e9f, 1e9f};
};

// Base of widgets that draw. Drawn in component order within an object, objects in hierarchy
// order (later siblings on top). Disabled graphics draw nothing.
class Graphic : public Behaviour {
 public:
  Vec4 color{1, 1, 1, 1};
  // Takes presses: a press on it goes nowhere else (set false on decoration over the game).
  bool raycastTarget = true;
  // A backdrop: drawn on across the bars beside the canvas when the window is wider than it.
  bool fullBleed = false;

  RectTransform* rectTransform() const;
  // Draws inside r (the laid-out rectangle, element space).
  virtual void OnDraw(Painter& painter, const Rect& r) = 0;
};

// The object's alpha multiplier for itself and its children (fades of whole panels).
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  // False: nothing under this object takes the pointer.
  bool interactable = true;
};

}  // namespace eng::ui
