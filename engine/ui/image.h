// Image (a colour shape or a picture, with fills, rounded corners, gradient, border and shadow)
// and RawImage (a texture with a uv rectangle).
#pragma once

#include "engine/ui/graphic.h"

namespace eng::ui {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right,
  // 2 top, 3 left.
  render::TextureId sprite = 0;  // 0: a plain colour shape
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;  // 0 ... 1
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Keeps the picture's aspect inside the rectangle.
  bool preserveAspect = false;
  // Shape looks (ignored by radial fills of pictures).
  float cornerRadius = 0;
  bool gradient = false;
  Vec4 gradientBottom{1, 1, 1, 1};
  float borderWidth = 0;
  Vec4 borderColor{0, 0, 0, 1};
  float shadowSize = 0;
  Vec2 shadowOffset{0, -6};
  Vec4 shadowColor{0, 0, 0, 0.35f};

  // Copies the look from a style (color included).
  void SetStyle(const ShapeStyle& s);
  ShapeStyle style() const;
  void OnDraw(Painter& painter, const Rect& r) override;
};

class RawImage : public Graphic {
 public:
  render::TextureId texture = 0;
  Vec4 uvRect{0, 0, 1, 1};  // u0, v0, u1, v1 (v0 the top row)
  void OnDraw(Painter& painter, const Rect& r) override;
};

}  // namespace eng::ui
