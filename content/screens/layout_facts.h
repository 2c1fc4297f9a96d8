// Layout facts of what is on the screen, measured with the UI's own layout and text layout:
// for the layout tests and for the explorer's per-frame checks.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace content::layout {

// Rectangles that share less than this (canvas units) in either direction only touch.
inline constexpr float kTouch = 0.5f;

// Calls fn on every active object under (and including) root.
template <typename Fn>
void ForEachShown(eng::GameObject* root, const Fn& fn) {
  if (!root || !root->activeInHierarchy()) return;
  fn(root);
  for (eng::Transform* c : root->transform()->children()) ForEachShown(c->gameObject(), fn);
}

std::string Str(const eng::ui::Rect& r);
eng::ui::Rect Union(const eng::ui::Rect& a, const eng::ui::Rect& b);
bool Overlap(const eng::ui::Rect& a, const eng::ui::Rect& b);
bool Inside(const eng::ui::Rect& inner, const eng::ui::Rect& outer);
// The canvas-space box of everything shown under root (root included).
eng::ui::Rect ShownBounds(eng::GameObject* root);
// One line per shown text under root that does not fit its own rectangle.
std::vector<std::string> TextsThatDoNotFit(eng::GameObject* root);
// The whole window in canvas units.
eng::ui::Rect WindowInCanvas();
// The ad banner's height in canvas units.
float BannerHeight();

}  // namespace content::layout
