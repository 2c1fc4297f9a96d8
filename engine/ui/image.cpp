/*
 * Turns the fields of an image into painter calls. OnDraw first settles the rectangle and the fill
 * amount, then draws the whole image or only the filled part. Without a sprite the look travels as
 * a ShapeStyle built by style(); with one, the texture is drawn with a colour and a matching uv
 * crop.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

// Mirrors style(): a look field added to one has to be added to the other, or a round trip loses
// it.
void Image::SetStyle(const ShapeStyle& s) {
  color = s.color;
  gradient = s.gradient;
  gradientBottom = s.gradientBottom;
  cornerRadius = s.cornerRadius;
  borderWidth = s.borderWidth;
  borderColor = s.borderColor;
  shadowSize = s.shadowSize;
  shadowOffset = s.shadowOffset;
  shadowColor = s.shadowColor;
}

ShapeStyle Image::style() const {
  ShapeStyle s;
  s.color = color;
  s.gradient = gradient;
  s.gradientBottom = gradientBottom;
  s.cornerRadius = cornerRadius;
  s.borderWidth = borderWidth;
  s.borderColor = borderColor;
  s.shadowSize = shadowSize;
  s.shadowOffset = shadowOffset;
  s.shadowColor = shadowColor;
  return s;
}

namespace {
Rect FitAspect(const Rect& r, render::TextureId tex) {
  const render::Image* img = render::GetImage(tex);
  if (!img || img->width <= 0 || img->height <= 0) return r;
  float aspect = static_cast<float>(img->width) / img->height;
  Rect out = r;
  // Too wide for the picture: keep the height and centre across. A square picture in a 200 x 100
  // rectangle becomes 100 x 100, moved right by 50.
  if (r.width / std::max(r.height, 1e-6f) > aspect) {
    out.width = r.height * aspect;
    out.x = r.x + (r.width - out.width) * 0.5f;
  } else {
    out.height = r.width / aspect;
    out.y = r.y + (r.height - out.height) * 0.5f;
  }
  return out;
}
}  // namespace

void Image::OnDraw(Painter& painter, const Rect& rect) {
  Rect r = sprite && preserveAspect ? FitAspect(rect, sprite) : rect;
  // A fill amount that is not finite counts as 0, so a Filled image then draws nothing; a Simple
  // one ignores the amount.
  float amount = std::isfinite(fillAmount) ? math::Clamp01(fillAmount) : 0.0f;
  if (type == Type::Simple || amount >= 1.0f) {
    if (sprite == 0) {
      painter.Shape(r, style());
    } else {
      // A picture's shadow is the same picture tinted and shifted. shadowSize only switches it on
      // here and does not blur it.
      if (shadowSize > 0) {
        Rect sr{r.x + shadowOffset.x, r.y + shadowOffset.y, r.width, r.height};
        painter.Picture(sr, sprite,
                        Vec4(shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * color.a));
      }
      painter.Picture(r, sprite, color);
    }
    return;
  }
  if (amount <= 0) return;
  switch (fillMethod) {
    case FillMethod::Horizontal:
    case FillMethod::Vertical: {
      bool hor = fillMethod == FillMethod::Horizontal;
      Rect part = r;
      Vec4 uv(0, 0, 1, 1);
      // Rectangle and uv shrink together, so the picture is cropped and not squeezed. Filling 0.25
      // from the right shows u 0.75 ... 1.
      if (hor) {
        part.width = r.width * amount;
        if (fillOrigin == 1) part.x = r.x + r.width - part.width;
        uv = fillOrigin == 1 ? Vec4(1 - amount, 0, 1, 1) : Vec4(0, 0, amount, 1);
      } else {
        part.height = r.height * amount;
        if (fillOrigin == 1) part.y = r.y + r.height - part.height;
        // v0 is the top row.
        uv = fillOrigin == 1 ? Vec4(0, 0, 1, amount) : Vec4(0, 1 - amount, 1, 1);
      }
      if (sprite == 0) {
        ShapeStyle s = style();
        s.cornerRadius = std::min(s.cornerRadius, std::min(part.width, part.height) * 0.5f);
        painter.Shape(part, s);
      } else {
        painter.Picture(part, sprite, color, uv);
      }
      break;
    }
    case FillMethod::Radial360:
      // Only texture and colour are passed on, so sprite 0 gives a flat wedge without round
      // corners or border.
      painter.PictureRadialFill(r, sprite, color, amount, fillOrigin, fillClockwise);
      break;
  }
}

void RawImage::OnDraw(Painter& painter, const Rect& r) {
  painter.Picture(r, texture, color, uvRect);
}

}  // namespace eng::ui
