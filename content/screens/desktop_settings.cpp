#include "content/screens/desktop_settings.h"

#include "content/screens/button_names.h"
#include "content/screens/screen_kit.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/flow/saved_store.h"

namespace content {

namespace {

using namespace kit;
using eng::Vec2;
using eng::Vec4;

// The frame rates the switch goes through; 0 is the display's own.
constexpr int kBatteryFps = 30;

// Keeps the switch's label on the stored choice.
class FrameRateLabel : public eng::Behaviour {
 public:
  eng::ui::Text* label = nullptr;
  void Update() override {
    if (!label) return;
    const bool battery = game::Get(game::keys::FRAME_RATE_LIMIT) == kBatteryFps;
    label->text = battery ? "30 FPS" : "60 FPS";
  }
};

// Keeps the stick switch's label on the stored choice.
class StickLabel : public eng::Behaviour {
 public:
  eng::ui::Text* label = nullptr;
  void Update() override {
    if (!label) return;
    const bool floating = game::Get(game::keys::FLOATING_STICK) == 1;
    label->text = floating ? "STICK: UNDER THUMB" : "STICK: FIXED";
  }
};

// The touch gestures first (the phone's own way to play), then what each key and pad button does,
// one line each.
constexpr const char* kControlsText =
    "<color=#e8590c>Touch</color>\n"
    "Drag below the runner: steer\n"
    "Tap a button: press it\n"
    "Batting: tap to hit, tap to bounce\n"
    "<color=#e8590c>Keys and pad</color>\n"
    "Left / Right, A / D, stick: steer\n"
    "Space, pad A: jump\n"
    "P, pad Start: pause and resume\n"
    "Arrows, d-pad: choose a button\n"
    "Return, Space, pad A: press it\n"
    "Escape, pad B or Back: back\n"
    "F11, Alt+Enter: fullscreen";

}  // namespace

DesktopSettings AddDesktopSettings(eng::Transform* panel, float y, eng::Transform* root) {
  DesktopSettings out;
  eng::ui::Button* fps = Button(buttons::kFrameRate, panel, kCenter, Vec2(-120, y), Vec2(225, 96),
                                "60 FPS", color::kPurple, color::kPurpleBottom, {}, 30);
  fps->onClick.AddListener([] {
    const bool battery = game::Get(game::keys::FRAME_RATE_LIMIT) == kBatteryFps;
    game::Set(game::keys::FRAME_RATE_LIMIT, battery ? 0 : kBatteryFps);
  });
  fps->gameObject()->AddComponent<FrameRateLabel>()->label = ButtonLabel(fps);
  eng::ui::Button* open = Button(buttons::kControls, panel, kCenter, Vec2(120, y), Vec2(225, 96),
                                 "CONTROLS", color::kBlue, color::kBlueBottom, {}, 30);

  out.Controls_Dialog = Backdrop("Controls_Dialog", root);
  auto* box = Panel("Controls_Panel", out.Controls_Dialog->transform(), kCenter, Vec2(0, 0),
                    Vec2(620, 820));
  box->gameObject()->AddComponent<eng::ui::PopInOnEnable>();
  Ribbon(box->transform(), "CONTROLS", 420);
  // Right under the ribbon: the list starts at the top of its box, not in its middle.
  eng::ui::Text* list = Label("Controls_List", box->transform(), kTop, Vec2(0, -118),
                              Vec2(560, 560), kControlsText, 28, color::kInk, false);
  // Touch steering: the fixed stick, or one that appears under the thumb.
  eng::ui::Button* stick =
      Button(buttons::kStickMode, box->transform(), kBottom, Vec2(0, 40), Vec2(440, 90),
             "STICK: FIXED", color::kPurple, color::kPurpleBottom, {}, 30);
  stick->onClick.AddListener([] {
    game::Set(game::keys::FLOATING_STICK, game::Get(game::keys::FLOATING_STICK) == 1 ? 0 : 1);
  });
  stick->gameObject()->AddComponent<StickLabel>()->label = ButtonLabel(stick);
  list->style.alignment = eng::ui::TextAnchor::UpperLeft;
  list->style.horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
  list->style.lineSpacing = 1.25f;
  eng::ui::Button* close = IconButton(buttons::kControlsClose, box->transform(), kTopRight,
                                      Vec2(-10, -10), 88, "close", color::kRed, color::kRedBottom);

  eng::GameObject* dialog = out.Controls_Dialog;
  open->onClick.AddListener([dialog] { dialog->SetActive(true); });
  close->onClick.AddListener([dialog] { dialog->SetActive(false); });
  return out;
}

}  // namespace content
