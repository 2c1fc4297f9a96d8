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
constexpr float kGap = 6.0f;   // canvas units between two pills
constexpr float kLift = 6.0f;  // canvas units between the head and the pill

}  // namespace

void NameTags::Add(eng::TextMesh* source, eng::Transform* parent, eng::Vec4 colour) {
  if (!source || !parent) return;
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
  pill->SetActive(false);
  source->set_enabled(false);  // the pill shows the name instead
  Tag& t = tags.emplace_back();
  t.source = source;
  t.pill = pill;
  t.label = label;
}

void NameTags::LateUpdate() {
  eng::Camera* cam = eng::Camera::main();
  eng::ui::UISystem* ui = eng::ui::System();
  std::vector<Placed>& shown = shown_;
  shown.clear();
  const eng::ui::CanvasFrame frame = ui ? ui->frame() : eng::ui::CanvasFrame{};
  const eng::Vec2 size = frame.sizeUnits;
  for (Tag& t : tags) {
    eng::GameObject* pill = t.pill.get();
    eng::TextMesh* src = t.source.get();
    eng::ui::Text* label = t.label.get();
    if (!pill || !label) continue;
    bool show = cam && ui && src && src->gameObject()->activeInHierarchy() && !src->text.empty();
    eng::Vec3 vp(0.0f);
    if (show) {
      vp = cam->WorldToViewportPoint(src->transform()->position());
      // Beside or behind the runner a racer is under the camera and the HUD: no pill then.
      show = vp.z > minDistance && vp.z < maxDistance;
    }
    if (show) {
      const eng::Vec3 px = cam->ViewportToScreenPoint(vp);
      if (label->text != src->text) label->text = src->text;
      if (!t.hasWidth || t.measured != label->text || t.measuredSize != label->style.fontSize ||
          t.measuredBold != label->style.bold) {
        t.measured = label->text;
        t.measuredSize = label->style.fontSize;
        t.measuredBold = label->style.bold;
        t.width = eng::ui::MeasureText(label->text, label->style).x + 2 * kPadX;
        t.hasWidth = true;
      }
      const float width = t.width;
      // The pill stands on the racer's head.
      eng::Vec2 c = frame.ToCanvas(eng::Vec2(px.x, px.y));
      c.y += kHeight * 0.5f + kLift;
      const float half = width * 0.5f;
      // Whole on screen and clear of the HUD bands, or not at all: a pill pushed aside would
      // name the wrong spot.
      show = c.x - half >= 8.0f && c.x + half <= size.x - 8.0f &&
             c.y - kHeight * 0.5f >= bottomClear && c.y + kHeight * 0.5f <= size.y - topClear;
      if (show) shown.push_back({&t, c, width, vp.z});
    }
    if (!show && pill->activeSelf()) pill->SetActive(false);
  }
  // Nearer racers keep their pill; one that would cover a nearer one's is left out.
  std::sort(shown.begin(), shown.end(),
            [](const Placed& a, const Placed& b) { return a.depth < b.depth; });
  std::vector<const Placed*>& placed = placed_;
  placed.clear();
  for (Placed& p : shown) {
    bool clear = true;
    for (const Placed* q : placed) {
      if (std::abs(p.centre.x - q->centre.x) < (p.width + q->width) * 0.5f + kGap &&
          std::abs(p.centre.y - q->centre.y) < kHeight + kGap) {
        clear = false;
        break;
      }
    }
    eng::GameObject* pill = p.tag->pill.get();
    if (!clear) {
      if (pill->activeSelf()) pill->SetActive(false);
      continue;
    }
    placed.push_back(&p);
    auto* rt = pill->GetComponent<eng::ui::RectTransform>();
    rt->anchoredPosition = p.centre;
    rt->sizeDelta = eng::Vec2(p.width, kHeight);
    if (!pill->activeSelf()) pill->SetActive(true);
  }
}

}  // namespace content
