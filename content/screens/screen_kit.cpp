/*
 * Makes the common UI objects in code and hands back the component a caller most often goes on to
 * adjust, so a screen can take the stock look and then override single fields. The larger builders
 * rest on the smaller ones: a button gets its caption from Label and its picture from Icon, and a
 * ribbon is a recoloured Panel with a Label inside. Two further functions paint pictures pixel by
 * pixel and keep the texture ids in statics, so the painting is done once. The last group attaches
 * one-shot animations that stay idle until the caller plays them.
 */
#include "content/screens/screen_kit.h"

#include <algorithm>
#include <cmath>

#include "content/game_assets.h"
#include "engine/anim/animation.h"
#include "engine/core/transform.h"
#include "engine/ui/ui.h"

namespace content::kit {

namespace {
// The result is used unchecked by Backdrop, so this is meant for objects made by CreateUIObject.
eng::ui::RectTransform* Rt(eng::GameObject* o) {
  return o->GetComponent<eng::ui::RectTransform>();
}
}  // namespace

// The border depends on the alpha of the edge colour: an alpha of 0 gives a panel with no border.
// Whether the panel takes presses is left at the Image default, so purely decorative panels have
// to clear raycastTarget themselves.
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

// Takes no anchor or size because it is stretched over its parent. The caller has to activate it
// to show the dialog built inside.
eng::GameObject* Backdrop(std::string name, eng::Transform* parent) {
  auto* obj = eng::ui::CreateUIObject(std::move(name), parent);
  Rt(obj)->Stretch();
  auto* img = obj->AddComponent<eng::ui::Image>();
  img->color = color::kDim;
  img->raycastTarget = true;  // presses on the dim area go nowhere
  img->fullBleed = true;
  obj->SetActive(false);
  return obj;
}

// The outline flag also switches the drop shadow, so passing false gives flat text, as used for
// dark ink on light panels.
eng::ui::Text* Label(std::string name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                     eng::Vec2 size, std::string text, float fontSize, eng::Vec4 color,
                     bool outline) {
  auto* obj = eng::ui::CreateUIObject(std::move(name), parent, anchor, pos, size);
  auto* t = obj->AddComponent<eng::ui::Text>();
  t->text = std::move(text);
  t->style.fontSize = fontSize;
  t->color = color;
  t->style.bold = true;
  t->style.outline = outline;
  t->style.outlineColor = color::kOutline;
  // Outline and shadow grow with the font but never drop below 2 units: size 44 gives an outline
  // of 3.08, while size 22 would give 1.54 and is raised to 2.
  t->style.outlineWidth = std::max(2.0f, fontSize * 0.07f);
  t->style.shadow = outline;
  t->style.shadowOffset = eng::Vec2(0, -std::max(2.0f, fontSize * 0.06f));
  // Text wider than its box runs past it on one line. Callers that must stay inside the box switch
  // this to Wrap together with bestFit.
  t->style.horizontalOverflow = eng::ui::HorizontalWrap::Overflow;
  return t;
}

// An empty text makes no label at all, which lets a caller fill the button with its own children.
// An empty icon name likewise skips the picture.
eng::ui::Button* Button(std::string name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, std::string text, eng::Vec4 top, eng::Vec4 bottom,
                        std::string_view icon, float fontSize) {
  auto* obj = eng::ui::CreateUIObject(std::move(name), parent, anchor, pos, size);
  auto* img = obj->AddComponent<eng::ui::Image>();
  img->color = top;
  img->gradient = true;
  img->gradientBottom = bottom;
  // Buttons lower than 68 units get fully round ends; taller ones stop at a radius of 34.
  img->cornerRadius = std::min(size.y * 0.5f, 34.0f);
  img->borderWidth = 5;
  img->borderColor = eng::Vec4(1, 1, 1, 0.9f);
  img->shadowSize = 12;
  img->shadowOffset = eng::Vec2(0, -9);
  img->shadowColor = eng::Vec4(0.05f, 0.05f, 0.2f, 0.45f);
  auto* b = obj->AddComponent<eng::ui::Button>();
  b->targetGraphic = img;
  float textX = 0;
  float textW = size.x - 24;
  if (!icon.empty()) {
    // The icon sits at the left; the text is centred in what is left of the button.
    const float s = size.y * 0.62f;
    // The child names are taken from the object because the name argument has already been moved
    // from.
    Icon(std::string(obj->name) + "_Icon", obj->transform(), eng::Vec2(0, 0.5f),
         eng::Vec2(size.y * 0.22f, 0), eng::Vec2(s, s), icon);
    // For a 300x120 button the icon is 74.4 wide and starts 26.4 from the left, so it ends at
    // 100.8. The text box is 175.2 wide and shifted 38.4 right of the middle, so it spans 100.8 to
    // 276 and begins just where the icon ends.
    textX = size.y * 0.32f;
    textW = size.x - size.y * 1.04f;
  }
  if (!text.empty()) {
    auto* t = Label(std::string(obj->name) + "_Label", obj->transform(), kCenter,
                    eng::Vec2(textX, 2), eng::Vec2(textW, size.y), std::move(text), fontSize);
    // A long caption shrinks to as little as half the asked size. Wrap replaces the overflow set
    // by Label, since otherwise the width of the button would not bound the text.
    t->style.bestFit = true;
    t->style.minSize = fontSize * 0.5f;
    t->style.horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
  }
  return b;
}

eng::ui::Button* IconButton(std::string name, eng::Transform* parent, eng::Vec2 anchor,
                            eng::Vec2 pos, float diameter, std::string_view icon, eng::Vec4 top,
                            eng::Vec4 bottom) {
  auto* obj =
      eng::ui::CreateUIObject(std::move(name), parent, anchor, pos, eng::Vec2(diameter, diameter));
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
  // The registration has to come before the lookup by name. It runs for each icon made, so it must
  // stay harmless to repeat.
  RegisterGameAssets();
  auto* obj = eng::ui::CreateUIObject(std::move(name), parent, anchor, pos, size);
  auto* raw = obj->AddComponent<eng::ui::RawImage>();
  raw->texture = eng::ui::Icons::Get(icon);
  // The picture usually lies on a button; without this it could take the press meant for the
  // button below.
  raw->raycastTarget = false;
  return raw;
}

// The object names derive from the panel's name, so the ribbons of different dialogs can be told
// apart. The returned text is the title, a child of the ribbon, and can be changed later.
eng::ui::Text* Ribbon(eng::Transform* panel, std::string title, float width) {
  auto* img = Panel(std::string(panel->gameObject()->name) + "_Ribbon", panel, kTop,
                    eng::Vec2(0, 10), eng::Vec2(width, 104), color::kHeader, 30, color::kWhite);
  img->gradient = true;
  img->gradientBottom = color::kHeaderBottom;
  img->raycastTarget = false;
  return Label(std::string(panel->gameObject()->name) + "_Title", img->transform(), kCenter,
               eng::Vec2(0, 2), eng::Vec2(width - 30, 100), std::move(title), 54);
}

// An id of 0 means not painted yet. Each state is painted on its first request and the same id is
// returned from then on, so callers share the texture and must not destroy or repaint it.
eng::render::TextureId TogglePicture(bool on) {
  static eng::render::TextureId made[2] = {0, 0};
  eng::render::TextureId& id = made[on ? 1 : 0];
  if (id) return id;
  const int w = 128, h = 64;
  eng::render::Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(static_cast<size_t>(w * h * 4), 0);
  const eng::Vec4 track =
      on ? eng::Vec4(0.30f, 0.82f, 0.28f, 1) : eng::Vec4(0.62f, 0.65f, 0.72f, 1);
  const float r = h * 0.5f - 2;
  // The knob's centre is 32 from the end it rests at: x = 96 when on and x = 32 when off.
  const float knobX = on ? w - h * 0.5f : h * 0.5f;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      // Distance to the pill's centre line, for a soft edge.
      const float cx = std::clamp(px, h * 0.5f, w - h * 0.5f);
      const float d = std::hypot(px - cx, py - h * 0.5f);
      // Coverage falls from 1 to 0 over one pixel around the radius of 30: a distance of 29.5
      // gives 1, 30 gives 0.5 and 30.5 gives 0.
      const float a = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
      const float dk = std::hypot(px - knobX, py - h * 0.5f);
      // The same soft edge for the white knob, 5 pixels smaller than the pill, so it is blended
      // over the track between distances 24.5 and 25.5.
      const float k = std::clamp(r - 5 - dk + 0.5f, 0.0f, 1.0f);
      eng::Vec4 c = track * (1 - k) + eng::Vec4(1, 1, 1, 1) * k;
      // A darker rim around the knob.
      if (k <= 0 && dk < r - 3) c *= eng::Vec4(0.85f, 0.85f, 0.85f, 1);
      const size_t o = static_cast<size_t>((y * w + x) * 4);
      // The colour is stored without multiplying it by the alpha, so the half-covered edge pixels
      // keep the full track colour and do not darken.
      img.rgba[o + 0] = static_cast<std::uint8_t>(c.r * 255);
      img.rgba[o + 1] = static_cast<std::uint8_t>(c.g * 255);
      img.rgba[o + 2] = static_cast<std::uint8_t>(c.b * 255);
      img.rgba[o + 3] = static_cast<std::uint8_t>(a * 255);
    }
  }
  id = eng::render::CreateTexture(std::move(img));
  return id;
}

eng::render::TextureId BarPicture() {
  static eng::render::TextureId id = 0;
  if (id) return id;
  const int w = 512, h = 40;
  eng::render::Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(static_cast<size_t>(w * h * 4), 0);
  const float r = h * 0.5f;
  for (int y = 0; y < h; ++y) {
    const float v = (y + 0.5f) / h;  // 0 at the top row
    eng::Vec4 c = color::kGreen * (1 - v) + color::kGreenBottom * v;
    // With 40 rows this picks rows 5 to 14 and mixes in 40 percent white.
    if (v > 0.12f && v < 0.38f) c = c * 0.6f + eng::Vec4(1, 1, 1, 1) * 0.4f;  // the gloss
    for (int x = 0; x < w; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float cx = std::clamp(px, r, w - r);
      // The radius is the full half height, so the bar touches the picture's edges, unlike the
      // toggle, which leaves 2 pixels free.
      const float a = std::clamp(r - std::hypot(px - cx, py - r) + 0.5f, 0.0f, 1.0f);
      // Diagonal bands give the bar some motion when it grows.
      const bool band = static_cast<int>((px + py) / 22.0f) % 2 == 0;
      // Scaling also lowers the alpha of k, but that has no effect because the stored alpha comes
      // from a.
      const eng::Vec4 k = band ? c : c * 0.9f;
      const size_t o = static_cast<size_t>((y * w + x) * 4);
      // The clamp keeps the byte conversion in range even if a palette colour is later set above
      // 1.
      img.rgba[o + 0] = static_cast<std::uint8_t>(std::clamp(k.r, 0.0f, 1.0f) * 255);
      img.rgba[o + 1] = static_cast<std::uint8_t>(std::clamp(k.g, 0.0f, 1.0f) * 255);
      img.rgba[o + 2] = static_cast<std::uint8_t>(std::clamp(k.b, 0.0f, 1.0f) * 255);
      img.rgba[o + 3] = static_cast<std::uint8_t>(a * 255);
    }
  }
  id = eng::render::CreateTexture(std::move(img));
  return id;
}

// The child must exist before this call: it is what gets the CanvasGroup, and without one the
// pop-up still moves but cannot fade.
eng::Animation* AddRisePop(eng::GameObject* container) {
  if (container->transform()->childCount() > 0) {
    // Starts invisible, because the pose that sets the alpha does not run until the clip is
    // played.
    container->transform()->GetChild(0)->gameObject()->AddComponent<eng::ui::CanvasGroup>()->alpha =
        0;
  }
  auto* anim = container->AddComponent<eng::Animation>();
  anim->playAutomatically = false;
  eng::AnimationClip clip;
  clip.name = "rise";
  clip.length = kRisePopSeconds;
  clip.wrapMode = eng::WrapMode::Once;
  clip.pose = [](float t, eng::Transform& root) {
    if (root.childCount() == 0) return;
    eng::Transform* child = root.GetChild(0);
    // OutBack overshoots its end value, so the child grows from 0.4 to slightly above full size
    // before settling at 1.
    const float pop = eng::ui::ease::OutBack(std::clamp(t / 0.25f, 0.0f, 1.0f));
    const float s = 0.4f + 0.6f * pop;
    child->SetLocalScale(eng::Vec3(s, s, 1));
    // This overwrites the child's local position each time, so an offset has to be given to the
    // container instead.
    child->SetLocalPosition(eng::Vec3(
        0, 120 * eng::ui::ease::OutCubic(std::clamp(t / kRisePopSeconds, 0.0f, 1.0f)), 0));
    float a = 1;
    if (t < 0.1f) a = t / 0.1f;
    // The fade takes the last 0.4 seconds: at t = 1.2 the alpha is 0.5. The line after it pins the
    // end to exactly 0.
    if (t > 1.0f) a = std::max(0.0f, 1 - (t - 1.0f) / (kRisePopSeconds - 1.0f));
    if (t >= kRisePopSeconds) a = 0;
    if (auto* g = child->gameObject()->GetComponent<eng::ui::CanvasGroup>()) g->alpha = a;
  };
  anim->AddClip(std::move(clip));
  anim->clip = "rise";
  return anim;
}

// The duration must be above zero, since the pose divides by it.
eng::Animation* AddShrinkPop(eng::GameObject* obj, float seconds) {
  auto* anim = obj->AddComponent<eng::Animation>();
  anim->playAutomatically = false;
  eng::AnimationClip clip;
  clip.name = "pop";
  clip.length = seconds;
  clip.wrapMode = eng::WrapMode::Once;
  clip.pose = [seconds](float t, eng::Transform& root) {
    // The motion takes the first 70 percent of the time and the object then rests at scale 1. The
    // overshoot of OutBack makes it dip a little below 1 on the way.
    const float k = eng::ui::ease::OutBack(std::clamp(t / (seconds * 0.7f), 0.0f, 1.0f));
    const float s = 2.2f + (1.0f - 2.2f) * k;
    root.SetLocalScale(eng::Vec3(s, s, 1));
  };
  anim->AddClip(std::move(clip));
  anim->clip = "pop";
  return anim;
}

// Finds a Text among the button's children, so a button built with an empty caption yields null
// unless the caller added a label. Check the result unless the caption is known to be set.
eng::ui::Text* ButtonLabel(eng::ui::Button* b) {
  return b ? b->gameObject()->GetComponentInChildren<eng::ui::Text>(true) : nullptr;
}

}  // namespace content::kit
