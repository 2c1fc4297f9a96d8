#include "content/screens/screen_kit.h"

#include <algorithm>

#include "engine/ui/ui.h"

namespace content::kit {

namespace {
eng::ui::RectTransform* Rt(eng::GameObject* o) {
  return o->GetComponent<eng::ui::RectTransform>();
}
}  // namespace

eng::ui::Image* Panel(std::string name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                      eng::Vec2 size, eng::Vec4 color, float radius, eng::Vec4 edge) {
  auto* obj = eng::ui::CreateUIObject(std::move(name), parent, anchor, pos, size);
  auto* img = obj->AddComponent<eng::ui::Image>();
  img->color = color;
  img->cornerRadius = radius;
  img->borderWidth = edge.a > 0 ? 6 : 0;
  img->borderColor = edge;
  img->shadowSize = 18;
  img->shadowOffset = eng::Vec2(0, -10);
  img->shadowColor = eng::Vec4(0, 0, 0, 0.35f);
  return img;
}

eng::GameObject* Backdrop(std::string name, eng::Transform* parent) {
  auto* obj = eng::ui::CreateUIObject(std::move(name), parent);
  Rt(obj)->Stretch();
  auto* img = obj->AddComponent<eng::ui::Image>();
  img->color = color::kDim;
  img->raycastTarget = true;  // presses on the dim area go nowhere
  obj->SetActive(false);
  return obj;
}

eng::ui::Text* Label(std::string name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                     eng::Vec2 size, std::string text, float fontSize, eng::Vec4 color,
                     bool outline) {
  auto* obj = eng::ui::CreateUIObject(std::move(name), parent, anchor, pos, size);
  auto* t = obj->AddComponent<eng::ui::Text>();
  t->text = std::move(text);
  t->fontSize = fontSize;
  t->color = color;
  t->bold = true;
  t->outline = outline;
  t->outlineColor = color::kOutline;
  t->outlineWidth = std::max(2.0f, fontSize * 0.07f);
  t->shadow = outline;
  t->shadowOffset = eng::Vec2(0, -std::max(2.0f, fontSize * 0.06f));
  t->horizontalOverflow = eng::ui::HorizontalWrap::Overflow;
  return t;
}

eng::ui::Button* Button(std::string name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, std::string text, eng::Vec4 top, eng::Vec4 bottom,
                        std::string_view icon, float fontSize) {
  auto* obj = eng::ui::CreateUIObject(std::move(name), parent, anchor, pos, size);
  auto* img = obj->AddComponent<eng::ui::Image>();
  img->color = top;
  img->gradient = true;
  img->gradientBottom = bottom;
  img->cornerRadius = std::min(size.y * 0.5f, 34.0f);
  img->borderWidth = 5;
  img->borderColor = eng::Vec4(1, 1, 1, 0.9f);
  img->shadowSize = 12;
  img->shadowOffset = eng::Vec2(0, -9);
  img->shadowColor = eng::Vec4(0.05f, 0.05f, 0.2f, 0.45f);
  auto* b = obj->AddComponent<eng::ui::Button>();
  b->targetGraphic = img;
  float textX = 0;
  if (!icon.empty()) {
    const float s = size.y * 0.62f;
    Icon(std::string(obj->name) + "_Icon", obj->transform(), eng::Vec2(0, 0.5f),
         eng::Vec2(size.y * 0.55f, 0), eng::Vec2(s, s), icon);
    textX = size.y * 0.3f;
  }
  if (!text.empty()) {
    auto* t = Label(std::string(obj->name) + "_Label", obj->transform(), kCenter,
                    eng::Vec2(textX, 2), eng::Vec2(size.x - 20, size.y), std::move(text), fontSize);
    t->bestFit = true;
    t->minSize = fontSize * 0.5f;
    t->horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
  }
  return b;
}

eng::ui::Button* IconButton(std::string name, eng::Transform* parent, eng::Vec2 anchor,
                            eng::Vec2 pos, float diameter, std::string_view icon, eng::Vec4 top,
                            eng::Vec4 bottom) {
  auto* obj = eng::ui::CreateUIObject(std::move(name), parent, anchor, pos,
                                      eng::Vec2(diameter, diameter));
  auto* img = obj->AddComponent<eng::ui::Image>();
  img->color = top;
  img->gradient = true;
  img->gradientBottom = bottom;
  img->cornerRadius = diameter * 0.5f;
  img->borderWidth = 5;
  img->borderColor = eng::Vec4(1, 1, 1, 0.95f);
  img->shadowSize = 10;
  img->shadowOffset = eng::Vec2(0, -7);
  img->shadowColor = eng::Vec4(0.05f, 0.05f, 0.2f, 0.45f);
  auto* b = obj->AddComponent<eng::ui::Button>();
  b->targetGraphic = img;
  const float s = diameter * 0.6f;
  Icon(std::string(obj->name) + "_Icon", obj->transform(), kCenter, eng::Vec2(0, 0),
       eng::Vec2(s, s), icon);
  return b;
}

eng::ui::RawImage* Icon(std::string name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, std::string_view icon) {
  auto* obj = eng::ui::CreateUIObject(std::move(name), parent, anchor, pos, size);
  auto* raw = obj->AddComponent<eng::ui::RawImage>();
  raw->texture = eng::ui::Icons::Get(icon);
  raw->raycastTarget = false;
  return raw;
}

eng::ui::Text* Ribbon(eng::Transform* panel, std::string title, float width) {
  auto* img = Panel(std::string(panel->gameObject()->name) + "_Ribbon", panel, kTop,
                    eng::Vec2(0, 10), eng::Vec2(width, 104), color::kHeader, 30, color::kWhite);
  img->gradient = true;
  img->gradientBottom = color::kHeaderBottom;
  img->raycastTarget = false;
  return Label(std::string(panel->gameObject()->name) + "_Title", img->transform(), kCenter,
               eng::Vec2(0, 2), eng::Vec2(width - 30, 100), std::move(title), 54);
}

eng::ui::Text* ButtonLabel(eng::ui::Button* b) {
  return b ? b->gameObject()->GetComponentInChildren<eng::ui::Text>(true) : nullptr;
}

}  // namespace content::kit
