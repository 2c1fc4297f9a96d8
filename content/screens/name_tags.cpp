/*
 * Replaces racers' 3D name texts with flat pills on the canvas and keeps those pills from
 * overlapping. Add builds a hidden pill for each text and switches the text's own drawing off, yet
 * the text remains the source of both wording and position. LateUpdate then works in two passes:
 * it collects the names in view with their canvas position, width and depth, then places them from
 * near to far.
 */
#include "content/screens/name_tags.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"

namespace content {

namespace {

constexpr float kFont = 32.0f;
constexpr float kPadX = 22.0f;
constexpr float kHeight = 50.0f;
constexpr float kGap = 6.0f;  // canvas units between two pills

}  // namespace

void NameTags::Add(eng::TextMesh* source, eng::Transform* parent, eng::Vec4 colour) {
  if (!source || !parent) return;
  // Anchored to the parent's bottom-left corner, so the canvas point worked out in LateUpdate can
  // be used directly as the anchored position.
  eng::GameObject* pill = eng::ui::CreateUIObject("Name_Tag", parent, eng::Vec2(0, 0), eng::Vec2(0),
                                                  eng::Vec2(120, kHeight));
  pill->GetComponent<eng::ui::RectTransform>()->pivot = eng::Vec2(0.5f);
  auto* bg = pill->AddComponent<eng::ui::Image>();
  bg->color = eng::Vec4(eng::Vec3(colour) * 0.82f, 0.92f);
  bg->cornerRadius = kHeight * 0.5f;
  bg->borderWidth = 3;
  bg->borderColor = eng::Vec4(1, 1, 1, 0.9f);
  bg->raycastTarget = false;
  eng::GameObject* textObj = eng::ui::CreateUIObject("Name_Tag_TXT", pill->transform());
  textObj->GetComponent<eng::ui::RectTransform>()->Stretch();
  auto* label = textObj->AddComponent<eng::ui::Text>();
  label->style.fontSize = kFont;
  label->style.bold = true;
  label->style.outline = true;
  label->style.outlineColor = eng::Vec4(0.05f, 0.08f, 0.25f, 1);
  label->style.outlineWidth = 3;
  label->style.richText = false;  // a name is shown as typed
  label->style.horizontalOverflow = eng::ui::HorizontalWrap::Overflow;
  // Hidden until LateUpdate has found a place for it.
  pill->SetActive(false);
  source->set_enabled(false);  // the pill shows the name instead
  tags.push_back({source, pill, label});
}

void NameTags::LateUpdate() {
  eng::Camera* cam = eng::Camera::main();
  eng::ui::UISystem* ui = eng::ui::System();
  struct Placed {
    Tag* tag;
    eng::Vec2 centre;
    float width;
    float depth;
  };
  std::vector<Placed> shown;
  // Without a UI system this is an empty frame; nothing is placed with it, because `show` is then
  // false for every tag.
  const eng::ui::CanvasFrame frame = ui ? ui->frame() : eng::ui::CanvasFrame{};
  for (Tag& t : tags) {
    eng::GameObject* pill = t.pill.get();
    eng::TextMesh* src = t.source.get();
    eng::ui::Text* label = t.label.get();
    if (!pill || !label) continue;
    bool show = cam && ui && src && src->gameObject()->activeInHierarchy() && !src->text.empty();
    eng::Vec3 vp(0.0f);
    if (show) {
      vp = cam->WorldToViewportPoint(src->transform()->position());
      // Depth must be over 0.5, which also drops names behind the camera. Sideways, a name may be
      // up to 0.2 of the view outside and is pulled in later. Height is not tested, since the band
      // limits it.
      show = vp.z > 0.5f && vp.z < maxDistance && vp.x > -0.2f && vp.x < 1.2f;
    }
    if (!show) {
      if (pill->activeSelf()) pill->SetActive(false);
      continue;
    }
    const eng::Vec3 px = cam->ViewportToScreenPoint(vp);
    label->text = src->text;
    // Padding counts on both sides: a text 100 wide gives a pill of 144.
    const float width = eng::ui::MeasureText(label->text, label->style).x + 2 * kPadX;
    shown.push_back({&t, frame.ToCanvas(eng::Vec2(px.x, px.y)), width, vp.z});
  }
  // Nearer racers keep their place; each further one takes the nearest free row up or down,
  // inside the band between the HUD and the stick, or is left out when none is free.
  std::sort(shown.begin(), shown.end(),
            [](const Placed& a, const Placed& b) { return a.depth < b.depth; });
  const eng::Vec2 size = frame.sizeUnits;
  const float low = bottomClear + kHeight * 0.5f;
  // std::clamp needs its lower bound to be no greater than the upper, so a band with no room
  // collapses to the single row `low`.
  const float high = std::max(low, size.y - topClear - kHeight * 0.5f);
  std::vector<const Placed*> placed;
  for (Placed& p : shown) {
    const float half = p.width * 0.5f;
    // Keeps 8 units free at each side: on a canvas 720 wide, a 144 pill has its centre between 80
    // and 640. The max protects the clamp when a pill is wider than the canvas.
    p.centre.x = std::clamp(p.centre.x, half + 8.0f, std::max(half + 8.0f, size.x - half - 8.0f));
    const float want = std::clamp(p.centre.y, low, high);
    bool found = false;
    for (int k = 0; k < 9 && !found; ++k) {
      // Integer division pairs the tries: offsets run 0, -56, +56, -112, +112 and so on to 224
      // either way.
      const float step = static_cast<float>((k + 1) / 2) * (kHeight + kGap);
      const float y = k % 2 == 0 ? want + step : want - step;
      if (k > 0 && (y < low || y > high)) continue;
      const float cy = k == 0 ? want : y;
      bool clear = true;
      for (const Placed* q : placed) {
        // Pills collide only when too close on both axes. Widths of 144 and 100 need centres 128
        // apart, or else rows 56 apart.
        if (std::abs(p.centre.x - q->centre.x) < (p.width + q->width) * 0.5f + kGap &&
            std::abs(cy - q->centre.y) < kHeight + kGap) {
          clear = false;
          break;
        }
      }
      if (clear) {
        p.centre.y = cy;
        found = true;
      }
    }
    eng::GameObject* pill = p.tag->pill.get();
    if (!found) {
      if (pill->activeSelf()) pill->SetActive(false);
      continue;
    }
    // Pointing into `shown` is sound because the vector no longer grows or gets sorted after this
    // loop starts.
    placed.push_back(&p);
    auto* rt = pill->GetComponent<eng::ui::RectTransform>();
    rt->anchoredPosition = p.centre;
    rt->sizeDelta = eng::Vec2(p.width, kHeight);
    if (!pill->activeSelf()) pill->SetActive(true);
  }
}

}  // namespace content
