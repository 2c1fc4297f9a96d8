/*
 * Measures what the UI has laid out, in canvas units, and reports it as rectangles, yes-or-no
 * answers and readable lines. The tree walks go through ForEachShown, which skips inactive
 * branches, and comparisons allow kTouch of slack so that rounding is not reported. The window and
 * banner sizes need a running UI system.
 */
#include "content/screens/layout_facts.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/services/ads.h"
#include "engine/ui/ui.h"

namespace content::layout {

using eng::Vec2;
using eng::ui::Rect;

std::string Str(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(x %.1f, y %.1f, w %.1f, h %.1f)", r.x, r.y, r.width, r.height);
  return buf;
}

Rect Union(const Rect& a, const Rect& b) {
  const Vec2 lo(std::min(a.x, b.x), std::min(a.y, b.y));
  const Vec2 hi(std::max(a.max().x, b.max().x), std::max(a.max().y, b.max().y));
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool Overlap(const Rect& a, const Rect& b) {
  // The shared span is negative when the boxes are apart. Boxes spanning 0 to 10 and 9.7 to 20
  // share 0.3, below kTouch, so they only touch.
  const float w = std::min(a.max().x, b.max().x) - std::max(a.x, b.x);
  const float h = std::min(a.max().y, b.max().y) - std::max(a.y, b.y);
  return w > kTouch && h > kTouch;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - kTouch && inner.y >= outer.y - kTouch &&
         inner.max().x <= outer.max().x + kTouch && inner.max().y <= outer.max().y + kTouch;
}

Rect ShownBounds(eng::GameObject* root) {
  Rect box;
  bool any = false;
  ForEachShown(root, [&](eng::GameObject* o) {
    auto* rt = o->GetComponent<eng::ui::RectTransform>();
    if (!rt) return;
    const Rect b = rt->canvasBounds();
    // The first box is taken as it is; merging it with the default one would stretch the result
    // towards that box. With nothing shown, the default Rect comes back.
    box = any ? Union(box, b) : b;
    any = true;
  });
  return box;
}

std::vector<std::string> TextsThatDoNotFit(eng::GameObject* root) {
  std::vector<std::string> faults;
  ForEachShown(root, [&](eng::GameObject* o) {
    auto* t = o->GetComponent<eng::ui::Text>();
    if (!t || !t->enabled() || t->text.empty()) return;
    const Rect box = t->rectTransform()->layoutRect();
    const eng::ui::TextLayout l = t->Layout();
    float widest = 0;
    for (const eng::ui::TextLine& line : l.lines) widest = std::max(widest, line.width);
    // Cut text counts as a fault even when the lines that remain fit the box.
    if (l.truncated || widest > box.width + kTouch || l.size.y > box.height + kTouch) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "needs %.1f x %.1f at size %.1f, has %.1f x %.1f%s", widest,
                    l.size.y, l.fontSize, box.width, box.height, l.truncated ? " (cut)" : "");
      faults.push_back(o->name + " \"" + t->text + "\" " + buf);
    }
  });
  return faults;
}

Rect WindowInCanvas() {
  eng::ui::UISystem* ui = eng::ui::System();
  const eng::ui::CanvasFrame& f = ui->frame();
  const Vec2 topLeft = f.ToCanvas(Vec2(0, 0));
  const Vec2 bottomRight = f.ToCanvas(
      Vec2(static_cast<float>(ui->screenWidth()), static_cast<float>(ui->screenHeight())));
  // Screen y grows downwards and canvas y upwards, so the lower edge comes from the bottom-right
  // corner and the height is top minus bottom.
  return {topLeft.x, bottomRight.y, bottomRight.x - topLeft.x, topLeft.y - bottomRight.y};
}

float BannerHeight() {
  // Counts the canvas width as 360 dp: on a canvas 1080 wide, a 50 dp banner is 150 units high.
  return eng::ads::settings().bannerHeightDp * eng::ui::System()->frame().sizeUnits.x / 360.0f;
}

}  // namespace content::layout
