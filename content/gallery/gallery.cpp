/*
 * Builds a single screen that shows the interface widgets side by side. BuildGalleryScene
 * registers the game's assets, creates one canvas and fills it from the top down, with Label,
 * Panel, MakeButton and RoundButton giving the shared styling. Most of what happens over time
 * belongs to GalleryDriver, which sits on the canvas and on Start loads the banner, schedules the
 * toasts, runs the coin counter and plays the music. The driver gets its counter from the builder
 * and finds the AudioSource on its own object.
 */
#include "content/gallery/gallery.h"

#include <memory>
#include <string>

#include "content/game_assets.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/services/ads.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"

namespace content {

namespace {

using eng::Vec2;
using eng::Vec4;
namespace ui = eng::ui;

// Reads 0xRRGGBB and takes alpha separately: 0x4fc3ff becomes 79/255, 195/255 and 1, or about
// 0.31, 0.76 and 1. Bits above the lowest 24 are ignored.
Vec4 Hex(unsigned rgb, float a = 1) {
  return Vec4(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a);
}

ui::Text* Label(eng::Transform* parent, const std::string& name, const std::string& text,
                Vec2 anchor, Vec2 pos, Vec2 size, float fontSize, Vec4 color = Vec4(1),
                bool outline = true) {
  eng::GameObject* go = ui::CreateUIObject(name, parent, anchor, pos, size);
  auto* t = go->AddComponent<ui::Text>();
  t->text = text;
  t->style.fontSize = fontSize;
  t->color = color;
  t->style.bold = true;
  t->style.outline = outline;
  // Colour and width are set even when outline is false, so a caller can switch it on later with
  // the flag alone.
  t->style.outlineColor = Hex(0x1b2a6b);
  t->style.outlineWidth = 3;
  return t;
}

ui::Image* Panel(eng::Transform* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                 Vec4 top, Vec4 bottom) {
  eng::GameObject* go = ui::CreateUIObject(name, parent, anchor, pos, size);
  auto* img = go->AddComponent<ui::Image>();
  img->color = top;
  img->gradient = true;
  img->gradientBottom = bottom;
  img->cornerRadius = 28;
  img->borderWidth = 5;
  img->borderColor = Vec4(1, 1, 1, 0.95f);
  img->shadowSize = 22;
  img->shadowOffset = Vec2(0, -8);
  return img;
}

ui::Button* MakeButton(eng::Transform* parent, const std::string& name, Vec2 pos, Vec2 size,
                       unsigned top, unsigned bottom, const std::string& text,
                       const char* icon = nullptr) {
  eng::GameObject* go = ui::CreateUIObject(name, parent, Vec2(0.5f), pos, size);
  auto* img = go->AddComponent<ui::Image>();
  img->color = Hex(top);
  img->gradient = true;
  img->gradientBottom = Hex(bottom);
  // Sizes here follow the height so that buttons keep their look: 72 gives a radius of about 23,
  // text at about 30 and an icon of about 48.
  img->cornerRadius = size.y * 0.32f;
  img->borderWidth = 4;
  img->borderColor = Vec4(1, 1, 1, 1);
  img->shadowSize = 12;
  img->shadowOffset = Vec2(0, -6);
  auto* b = go->AddComponent<ui::Button>();
  if (!text.empty()) {
    // Room kept for the icon. On a 250 by 72 button it is 50.4, so the text box is 199.6 wide and
    // moves right by 25.2, ending at the button's right edge.
    float iconW = icon ? size.y * 0.7f : 0;
    ui::Text* t = Label(go->transform(), name + "_Text", text, Vec2(0.5f), Vec2(iconW * 0.5f, 0),
                        Vec2(size.x - iconW, size.y), size.y * 0.42f);
    t->style.outlineColor = Hex(bottom) * Vec4(0.5f, 0.5f, 0.5f, 1);
  }
  if (icon) {
    float s = size.y * 0.66f;
    // Without text the icon is centred. With text it goes near the left edge: for 250 by 72, -125
    // + 23.76 + 15.84 = -85.4.
    float x = text.empty() ? 0 : -size.x * 0.5f + s * 0.5f + size.y * 0.22f;
    eng::GameObject* ic =
        ui::CreateUIObject(name + "_Icon", go->transform(), Vec2(0.5f), Vec2(x, 0), Vec2(s, s));
    auto* ii = ic->AddComponent<ui::Image>();
    ii->sprite = ui::Icons::Get(icon);
    // The icon lies over the button, so it must not take presses meant for it.
    ii->raycastTarget = false;
  }
  return b;
}

ui::Button* RoundButton(eng::Transform* parent, const std::string& name, Vec2 pos, float d,
                        unsigned top, unsigned bottom, const char* icon) {
  ui::Button* b = MakeButton(parent, name, pos, Vec2(d, d), top, bottom, "", icon);
  // MakeButton rounds corners by 0.32 of the height; half the diameter turns the square into a
  // circle, 32 for d = 64.
  b->GetComponent<ui::Image>()->cornerRadius = d * 0.5f;
  return b;
}

// Starts a banner once the scene runs, and two toasts a few seconds later.
class GalleryDriver : public eng::Behaviour {
 public:
  // Not owned. BuildGalleryScene sets it right after adding the driver; if it is null, Start
  // leaves out the count-up.
  ui::Text* counter = nullptr;
  void Start() override {
    banner_ = std::make_unique<eng::ads::AdView>("GALLERY_BANNER");
    banner_->Register(gameObject());
    eng::ads::AdView* b = banner_.get();
    // Set before LoadAd, so a load that finishes quickly still finds its handler. The raw pointer
    // is enough because the handler is stored in the AdView it points to.
    banner_->onLoaded = [b] { b->Show(eng::ads::AdPosition::BOTTOM); };
    banner_->LoadAd();
    // The toasts come after a while, so that a look at the widgets first sees them all.
    StartSequence(ShowToasts());
    if (counter)
      ui::CountUp(counter, 0, 12500, 1.2f, [](long long v) { return std::to_string(v); });
    if (auto* src = gameObject()->GetComponent<eng::AudioSource>()) src->Play();
  }

 private:
  eng::Routine ShowToasts() {
    co_await eng::RealSeconds(kToastDelay);
    eng::services::ShowToast("Connect to internet");
    eng::services::ShowToast("Video Ad Not Available");
  }
  static constexpr float kToastDelay = 4.0f;  // seconds
  std::unique_ptr<eng::ads::AdView> banner_;
};

}  // namespace

void BuildGalleryScene() {
  RegisterGameAssets();
  eng::GameObject* canvasObj = ui::CreateCanvas("Gallery_Canvas");
  eng::Transform* root = canvasObj->transform();

  // Background: a bright sky gradient over the whole canvas.
  eng::GameObject* bg = ui::CreateUIObject("Background", root);
  bg->GetComponent<ui::RectTransform>()->Stretch();
  auto* bgi = bg->AddComponent<ui::Image>();
  bgi->color = Hex(0x4fc3ff);
  bgi->gradient = true;
  bgi->gradientBottom = Hex(0x7b4dff);
  // It covers the whole canvas, so it must not catch input.
  bgi->raycastTarget = false;

  // From here the sections hang from the top edge. A panel's offset is the previous panel's offset
  // plus its height plus 8: 100 + 316 + 8 = 424, then 596, then 834. Changing one height means
  // moving the panels below it.
  Label(root, "Title", "UI GALLERY", Vec2(0.5f, 1), Vec2(0, -14), Vec2(680, 80), 56, Hex(0xffe14d));

  // Icons.
  ui::Image* icons = Panel(root, "Icons_Panel", Vec2(0.5f, 1), Vec2(0, -100), Vec2(690, 316),
                           Hex(0xffffff, 0.96f), Hex(0xd8e6ff, 0.96f));
  const auto& names = ui::Icons::Names();
  const int perRow = 8;
  for (size_t i = 0; i < names.size(); ++i) {
    int row = static_cast<int>(i) / perRow, col = static_cast<int>(i) % perRow;
    // Eight columns run from -287 to 287, and rows step down by 74. i = 9 has row 1 and col 1,
    // giving x = -205 and y = 38. A fifth row would centre at -184, past the panel's lower edge at
    // -158.
    float x = -287 + col * 82.0f, y = 112 - row * 74.0f;
    eng::GameObject* ic = ui::CreateUIObject("Icon_" + names[i], icons->transform(), Vec2(0.5f),
                                             Vec2(x, y + 8), Vec2(50, 50));
    auto* img = ic->AddComponent<ui::Image>();
    img->sprite = ui::Icons::Get(names[i]);
    // White glyphs sit on a coloured disc, as on the game's round buttons.
    static const char* kGlyphs[] = {"settings",  "sound_on",     "sound_off",     "music_on",
                                    "music_off", "vibration_on", "vibration_off", "play",
                                    "pause",     "home",         "shop",          "video",
                                    "close",     "check",        "back",          "share",
                                    "more",      "arrow_up",     "circle",        "ring"};
    for (const char* g : kGlyphs) {
      if (names[i] == g) {
        img->color = Vec4(1);
        eng::GameObject* disc = ui::CreateUIObject("Disc_" + names[i], icons->transform(),
                                                   Vec2(0.5f), Vec2(x, y + 8), Vec2(60, 60));
        auto* d = disc->AddComponent<ui::Image>();
        d->color = Hex(0x3d8bff);
        d->gradient = true;
        d->gradientBottom = Hex(0x1d4fd8);
        d->cornerRadius = 30;
        // The disc is created after the icon and would draw over it; taking the icon's index moves
        // it behind.
        disc->transform()->SetSiblingIndex(ic->transform()->GetSiblingIndex());
        break;
      }
    }
    ui::Text* t = Label(icons->transform(), "IconName_" + names[i], names[i], Vec2(0.5f),
                        Vec2(x, y - 30), Vec2(80, 18), 13, Hex(0x1b2a6b), false);
    // Long names shrink to stay within 80 units, but not below 8; what still does not fit runs
    // past the box instead of wrapping.
    t->style.bestFit = true;
    t->style.minSize = 8;
    t->style.horizontalOverflow = ui::HorizontalWrap::Overflow;
  }

  // Buttons.
  ui::Image* buttons = Panel(root, "Buttons_Panel", Vec2(0.5f, 1), Vec2(0, -424), Vec2(690, 164),
                             Hex(0xfff3c4, 0.96f), Hex(0xffd36b, 0.96f));
  eng::Transform* bt = buttons->transform();
  MakeButton(bt, "Play_Button", Vec2(-190, 36), Vec2(250, 72), 0x6ee35a, 0x1f9e2c, "PLAY", "play");
  MakeButton(bt, "Shop_Button", Vec2(80, 36), Vec2(250, 72), 0xffb347, 0xf06a00, "SHOP", "shop");
  ui::Button* off =
      MakeButton(bt, "Locked_Button", Vec2(272, 36), Vec2(100, 72), 0x9aa4b8, 0x5b6479, "", "lock");
  off->interactable = false;
  const char* round[] = {"settings", "sound_on", "music_off", "vibration_on",
                         "home",     "video",    "pause"};
  // The 7 must match the length of round. Centres run from -276 to 276 in steps of 92, leaving 28
  // between buttons 64 wide.
  for (int i = 0; i < 7; ++i)
    RoundButton(bt, std::string("Round_") + round[i], Vec2(-276 + i * 92.0f, -42), 64, 0x4aa8ff,
                0x1d5fd8, round[i]);

  // Text.
  ui::Image* texts = Panel(root, "Text_Panel", Vec2(0.5f, 1), Vec2(0, -596), Vec2(690, 230),
                           Hex(0x2b2f77, 0.92f), Hex(0x1a1d4a, 0.92f));
  eng::Transform* tt = texts->transform();
  Label(tt, "Rank_Text", "1<size=50>st</size>", Vec2(0, 1), Vec2(20, -16), Vec2(170, 90), 72,
        Hex(0xffe14d));
  ui::Text* target =
      Label(tt, "Target_Text", "Reach  <color=green>2000</color>  meters to level up", Vec2(0, 1),
            Vec2(200, -16), Vec2(470, 90), 30);
  // Label turned the outline on; this text shows the shadow style by itself.
  target->style.outline = false;
  target->style.shadow = true;
  Label(tt, "Rich_Text",
        "<b>Bold</b> <color=#ff4fa3>pink</color> <i>italic</i> "
        "<color=yellow><size=44>BIG</size></color>",
        Vec2(0.5f, 1), Vec2(0, -108), Vec2(650, 50), 32, Vec4(1), false);
  // Both tags are malformed: a size that is not a number and a bold tag that is never closed. The
  // text itself says how they are expected to appear.
  Label(tt, "Broken_Tag", "Kept as text: <size=abc>x</size> <b>y", Vec2(0.5f, 1), Vec2(0, -156),
        Vec2(650, 30), 22, Hex(0xb8c4ff), false);
  ui::Text* wrapped =
      Label(tt, "Wrapped_Text",
            "Wrapped text flows onto the next line when it runs out of room in its box.",
            Vec2(0.5f, 1), Vec2(0, -186), Vec2(460, 40), 17, Hex(0xdfe6ff), false);
  wrapped->style.bold = false;

  // Sliders, fills, input field, ring, counter.
  ui::Image* inputs = Panel(root, "Inputs_Panel", Vec2(0.5f, 1), Vec2(0, -834), Vec2(690, 190),
                            Hex(0xffffff, 0.96f), Hex(0xd9f3ff, 0.96f));
  eng::Transform* it = inputs->transform();
  eng::GameObject* sl =
      ui::CreateUIObject("Distance_Slider", it, Vec2(0.5f), Vec2(-110, 60), Vec2(400, 30));
  auto* slider = sl->AddComponent<ui::Slider>();
  // The maximum goes first so that 1300 lies inside the range when the value is set.
  slider->maxValue = 2000;
  slider->set_value(1300);
  eng::GameObject* bar =
      ui::CreateUIObject("Loading_FillBar", it, Vec2(0.5f), Vec2(-110, 12), Vec2(400, 28));
  auto* barBg = bar->AddComponent<ui::Image>();
  barBg->color = Hex(0x1b2a6b, 0.85f);
  barBg->cornerRadius = 14;
  eng::GameObject* fill = ui::CreateUIObject("Fill", bar->transform());
  // The 4-unit margins leave 392 by 20 inside the 400 by 28 track, so a corner radius of 10 gives
  // fully round ends, as 14 does for the track.
  fill->GetComponent<ui::RectTransform>()->Stretch(4, 4, 4, 4);
  auto* fi = fill->AddComponent<ui::Image>();
  fi->type = ui::Image::Type::Filled;
  fi->fillAmount = 0.62f;
  fi->color = Hex(0xffd84a);
  fi->gradient = true;
  fi->gradientBottom = Hex(0xff8a00);
  fi->cornerRadius = 10;
  eng::GameObject* field =
      ui::CreateUIObject("Player_Name_Input", it, Vec2(0.5f), Vec2(-110, -50), Vec2(400, 64));
  auto* fieldBg = field->AddComponent<ui::Image>();
  fieldBg->color = Vec4(1);
  fieldBg->cornerRadius = 20;
  fieldBg->borderWidth = 4;
  fieldBg->borderColor = Hex(0x3d8bff);
  auto* input = field->AddComponent<ui::InputField>();
  input->text = "Player 1";
  input->characterLimit = 14;
  input->ActivateInputField();
  eng::GameObject* ring =
      ui::CreateUIObject("Heart_IMG", it, Vec2(0.5f), Vec2(160, 0), Vec2(120, 120));
  // The same ring is used twice: a faint full one behind, and a child drawn over it that is filled
  // to 0.7.
  auto* ringBg = ring->AddComponent<ui::Image>();
  ringBg->sprite = ui::Icons::Get("ring");
  ringBg->color = Hex(0x1b2a6b, 0.25f);
  eng::GameObject* ringFill = ui::CreateUIObject("Ring_Fill", ring->transform());
  ringFill->GetComponent<ui::RectTransform>()->Stretch();
  auto* rf = ringFill->AddComponent<ui::Image>();
  rf->sprite = ui::Icons::Get("ring");
  rf->type = ui::Image::Type::Filled;
  rf->fillMethod = ui::Image::FillMethod::Radial360;
  rf->fillOrigin = 2;
  rf->fillAmount = 0.7f;
  rf->color = Hex(0xff4f6d);
  Label(ring->transform(), "Count_TXT", "5", Vec2(0.5f), Vec2(0), Vec2(90, 90), 48, Hex(0xff4f6d));
  eng::GameObject* dia =
      ui::CreateUIObject("Diamond_Icon", it, Vec2(0.5f), Vec2(280, 30), Vec2(60, 60));
  dia->AddComponent<ui::Image>()->sprite = ui::Icons::Get("diamond");
  ui::Text* count = Label(it, "Total_Coin_TXT", "0", Vec2(0.5f), Vec2(280, -30), Vec2(110, 44), 32,
                          Hex(0x38d3ff));
  count->style.horizontalOverflow = ui::HorizontalWrap::Overflow;

  // The joystick bottom left, a raw image (a checker) bottom right, a dialog between them.
  eng::GameObject* joy =
      ui::CreateUIObject("Fixed_Joystick", root, Vec2(0, 0), Vec2(30, 108), Vec2(140, 140));
  auto* js = joy->AddComponent<ui::FixedJoystick>();
  js->SetExternal(0.55f, 0.35f);
  eng::GameObject* raw =
      ui::CreateUIObject("Raw_Image", root, Vec2(1, 0), Vec2(-40, 113), Vec2(130, 130));
  auto* ri = raw->AddComponent<ui::RawImage>();
  {
    eng::render::Image img;
    img.width = img.height = 64;
    img.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // Squares are 8 pixels wide: x = 9, y = 0 gives 1 + 0, odd, so off; x = 9, y = 8 gives 1 +
        // 1, even, so on.
        bool on = ((x / 8) + (y / 8)) % 2 == 0;
        // Rows follow one another at four bytes per pixel: x = 3, y = 1 is pixel 67 and starts at
        // byte 268.
        std::uint8_t* p = &img.rgba[static_cast<size_t>(y * 64 + x) * 4];
        p[0] = on ? 255 : 90;
        p[1] = on ? 200 : 60;
        p[2] = on ? 80 : 200;
        p[3] = 255;
      }
    ri->texture = eng::render::CreateTexture(img, false, false);
  }

  ui::Image* dialog = Panel(root, "Dialog_Panel", Vec2(0.5f, 0), Vec2(0, 108), Vec2(250, 140),
                            Hex(0xff8ad8), Hex(0xb04dff));
  dialog->rectTransform();
  // With the pivot on the lower edge, the offset of 108 measures from the canvas bottom to the
  // dialog's bottom.
  dialog->gameObject()->GetComponent<ui::RectTransform>()->pivot = Vec2(0.5f, 0);
  dialog->gameObject()->AddComponent<ui::PopInOnEnable>();
  Label(dialog->transform(), "Dialog_Title", "YOU WIN!", Vec2(0.5f, 1), Vec2(0, -10), Vec2(230, 50),
        38, Hex(0xffe14d));
  eng::GameObject* star = ui::CreateUIObject("Dialog_Star", dialog->transform(), Vec2(0.5f, 0),
                                             Vec2(0, 10), Vec2(70, 70));
  star->AddComponent<ui::Image>()->sprite = ui::Icons::Get("star");
  ui::Pulse(star, 0.08f, 1.0f);

  auto* driver = canvasObj->AddComponent<GalleryDriver>();
  driver->counter = count;
  auto* music = canvasObj->AddComponent<eng::AudioSource>();
  // Only set up here; GalleryDriver::Start plays it, so the source has to be on the same object as
  // the driver.
  music->clip = eng::audio::Clips::Get("music");
  music->loop = true;
  music->volume = 0.3f;
}

}  // namespace content
