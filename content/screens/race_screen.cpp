#include "content/screens/race_screen.h"

#include "content/play_scene.h"
#include "content/race_looks.h"
#include "content/screens/button_names.h"
#include "content/screens/hud_feedback.h"
#include "content/screens/name_tags.h"
#include "content/screens/race_progress.h"
#include "content/screens/screen_kit.h"
#include "engine/anim/animation.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/behaviours/image_open_close.h"
#include "game/flow/saved_store.h"

namespace content {

namespace {
using namespace kit;
using eng::Vec2;
using eng::Vec4;
}  // namespace

// Where the steering stick is: fixed below the runner, or (the player's setting) under the thumb
// wherever it lands on the lower part of the screen.
class StickMode : public eng::Behaviour {
 public:
  eng::ui::FixedJoystick* stick = nullptr;
  void Update() override {
    if (!stick) return;
    const bool floating = game::Get(game::keys::FLOATING_STICK) == 1;
    if (floating == stick->floating) return;
    stick->floating = floating;
    auto* rt = stick->GetComponent<eng::ui::RectTransform>();
    if (floating) {
      rt->SetAnchors(Vec2(0, 0), Vec2(1, 0.42f));
      rt->pivot = Vec2(0.5f);
      rt->anchoredPosition = Vec2(0, 50);  // above the ad banner
      rt->sizeDelta = Vec2(0, -100);
    } else {
      rt->Place(kBottom, kFixedStickPos, kFixedStickSize);
    }
  }
  static constexpr Vec2 kFixedStickPos{0, 120};
  static constexpr Vec2 kFixedStickSize{560, 190};
};

RaceScreenObjects BuildRaceScreen() {
  RaceScreenObjects o;
  eng::GameObject* can = eng::ui::CreateCanvas("PlayArea_Can", 4);
  o.PlayArea_Can = can;
  eng::Transform* root = can->transform();

  // Speed streaks under everything else.
  auto* streaks = eng::ui::CreateUIObject("Speed_Lines", root);
  streaks->GetComponent<eng::ui::RectTransform>()->Stretch();
  o.speedLines = streaks->AddComponent<SpeedLines>();
  o.speedLines->raycastTarget = false;

  // Joystick layer first, so the read-outs draw over it.
  o.Joystic_Can_Obj = eng::ui::CreateUIObject("Joystic_Can_Obj", root);
  o.Joystic_Can_Obj->GetComponent<eng::ui::RectTransform>()->Stretch();
  // Below the runner's feet, above the ad banner: a left-right rail, faint until a thumb is on
  // it. The touch area is larger than what is drawn.
  auto* stick = eng::ui::CreateUIObject("Fixed_Joystick", o.Joystic_Can_Obj->transform(), kBottom,
                                        StickMode::kFixedStickPos, StickMode::kFixedStickSize);
  o.joystick = stick->AddComponent<eng::ui::FixedJoystick>();
  o.joystick->axisOptions = eng::ui::FixedJoystick::Axis::Horizontal;
  o.joystick->handleRange = 0.62f;
  o.joystick->idleAlpha = 0.45f;
  // A dark rail with a light rim reads on ice and on grass alike.
  o.joystick->baseColor = Vec4(0.08f, 0.12f, 0.32f, 0.5f);
  stick->AddComponent<StickMode>()->stick = o.joystick;

  o.Name_Tags = eng::ui::CreateUIObject("Name_Tags", root);
  o.Name_Tags->GetComponent<eng::ui::RectTransform>()->Stretch();
  o.Name_Tags->AddComponent<NameTags>();

  // Level, top centre.
  auto* level = Panel("Level_Pill", root, kTop, Vec2(0, -70), Vec2(300, 82),
                      Vec4(0.08f, 0.12f, 0.32f, 0.72f), 41, Vec4(1, 1, 1, 0.9f));
  level->shadowSize = 8;
  o.TEST_LVL_No_TXT = Label("TEST_LVL_No_TXT", level->transform(), kCenter, Vec2(0, 2),
                            Vec2(280, 72), "LEVEL 1", 44);

  o.progress = BuildRaceProgress(root);

  // Place, top left: the badge is the rank number's own object, hidden until "GO !" is over.
  // Its corner sits at the anchor: clear of the LEVEL pill with its "st" and caption.
  auto* badge =
      eng::ui::CreateUIObject("PlayerRANK_TXT", root, kTopLeft, Vec2(22, -30), Vec2(150, 150));
  auto* badgeBg = badge->AddComponent<eng::ui::Image>();
  badgeBg->color = color::kYellow;
  badgeBg->gradient = true;
  badgeBg->gradientBottom = color::kYellowBottom;
  badgeBg->cornerRadius = 80;
  badgeBg->borderWidth = 7;
  badgeBg->borderColor = color::kWhite;
  badgeBg->shadowSize = 12;
  badgeBg->raycastTarget = false;
  o.PlayerRANK_TXT = badge->AddComponent<eng::ui::Text>();
  o.PlayerRANK_TXT->text = "1";
  o.PlayerRANK_TXT->style.fontSize = 92;
  o.PlayerRANK_TXT->style.bold = true;
  o.PlayerRANK_TXT->style.outline = true;
  o.PlayerRANK_TXT->style.outlineColor = color::kOutline;
  o.PlayerRANK_TXT->style.outlineWidth = 6;
  o.PlayerRANK_TXT->style.horizontalOverflow = eng::ui::HorizontalWrap::Overflow;
  o.PlayerRANK_STR_TXT = Label("PlayerRANK_STR_TXT", badge->transform(), kTopRight, Vec2(22, -30),
                               Vec2(80, 60), "<size=50>st</size>", 50);
  Label("Place_Caption", badge->transform(), kBottom, Vec2(0, -22), Vec2(160, 40), "PLACE", 28);
  auto* placePulse = can->AddComponent<CounterPulse>();
  placePulse->watched = o.PlayerRANK_TXT;
  placePulse->pulse = badge;
  placePulse->anyChange = true;
  badge->SetActive(false);

  // Pause, top right.
  o.Pause = IconButton(buttons::kPause, root, kTopRight, Vec2(-80, -80), 108, "pause",
                       color::kHeader, color::kHeaderBottom);

  // Gas, under the pause button.
  auto* gas = Panel("Gas_Pill", root, kTopRight, Vec2(-120, -200), Vec2(200, 84),
                    Vec4(0.08f, 0.12f, 0.32f, 0.72f), 42, Vec4(0.55f, 1.0f, 0.55f, 0.95f));
  gas->shadowSize = 8;
  Icon("Gas_Icon", gas->transform(), Vec2(0, 0.5f), Vec2(42, 0), Vec2(64, 72), "gas_bottle");
  o.gastext = Label("Gas_TXT", gas->transform(), kCenter, Vec2(28, 2), Vec2(120, 72), "0", 48,
                    Vec4(0.75f, 1.0f, 0.6f, 1));
  // A bottle taken: "+1" with a bottle flies from the runner into the pill, which pops.
  auto* flyer = can->AddComponent<GainFlyer>();
  flyer->watched = o.gastext;
  flyer->counter = gas->gameObject();
  for (int i = 0; i < 3; ++i) {
    auto* f = eng::ui::CreateUIObject("Gas_Gain_Fly", root, Vec2(0, 0), Vec2(0), Vec2(150, 76));
    f->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0.5f);
    Icon("Gas_Gain_Icon", f->transform(), Vec2(0, 0.5f), Vec2(34, 0), Vec2(56, 64), "gas_bottle");
    auto* t = Label("Gas_Gain_TXT", f->transform(), Vec2(1, 0.5f), Vec2(-46, 2), Vec2(92, 70), "+1",
                    54, Vec4(1.0f, 1.0f, 0.55f, 1));
    t->style.outlineColor = Vec4(0.05f, 0.35f, 0.12f, 1);
    t->style.outlineWidth = 6;
    f->SetActive(false);
    flyer->flyers.emplace_back(f);
  }
  o.gasFlyer = flyer;

  // Countdown.
  // High in the view, over the track ahead rather than the runner.
  auto* count =
      eng::ui::CreateUIObject("Start_Counting_TXT", root, kCenter, Vec2(0, 250), Vec2(600, 280));
  o.Start_Counting_TXT = count->AddComponent<eng::ui::Text>();
  o.Start_Counting_TXT->text = "";
  o.Start_Counting_TXT->style.fontSize = 210;
  o.Start_Counting_TXT->style.bold = true;
  o.Start_Counting_TXT->color = color::kYellow;
  o.Start_Counting_TXT->style.outline = true;
  o.Start_Counting_TXT->style.outlineColor = color::kOutline;
  o.Start_Counting_TXT->style.outlineWidth = 12;
  o.Start_Counting_TXT->style.shadow = true;
  o.Start_Counting_TXT->style.shadowOffset = Vec2(0, -10);
  o.Start_Counting_TXT->style.horizontalOverflow = eng::ui::HorizontalWrap::Overflow;
  o.Start_Counting_Anim = AddShrinkPop(count, kCountdownPopSeconds);

  // What a gate crossed was worth, big in the middle of the view for a moment.
  // Under the HUD, over the track ahead: never over the runner, whatever the view does.
  auto* callout =
      eng::ui::CreateUIObject("Race_Callout", root, kTop, Vec2(0, -370), Vec2(620, 200));
  auto* calloutText = callout->AddComponent<eng::ui::Text>();
  calloutText->style.fontSize = 150;
  calloutText->style.bold = true;
  calloutText->color = color::kYellow;
  calloutText->style.outline = true;
  calloutText->style.outlineColor = color::kOutline;
  calloutText->style.outlineWidth = 10;
  calloutText->style.shadow = true;
  calloutText->style.shadowOffset = Vec2(0, -8);
  calloutText->style.bestFit = true;
  calloutText->style.minSize = 60;
  auto* calloutComp = callout->AddComponent<Callout>();
  calloutComp->text = calloutText;
  calloutComp->pop = AddShrinkPop(callout, 0.35f);

  // "+N" pop-up while racing.
  auto* pop =
      eng::ui::CreateUIObject("Diamond_Anim_Obj", root, kTop, Vec2(0, -300), Vec2(260, 100));
  auto* popBody =
      eng::ui::CreateUIObject("Diamond_Pop", pop->transform(), kCenter, Vec2(0, 0), Vec2(260, 100));
  Icon("Diamond_Pop_Icon", popBody->transform(), Vec2(0, 0.5f), Vec2(50, 0), Vec2(80, 80),
       "diamond");
  o.Diamond_Anim_TXT = Label("Diamond_Pop_TXT", popBody->transform(), kCenter, Vec2(34, 0),
                             Vec2(180, 90), "+0", 64, color::kYellow);
  AddRisePop(pop);
  o.Diamond_Anim_Obj = pop;

  // Swipe hint.
  // Just above the stick it explains, below the runner.
  o.Swipe_Tutorial_Obj =
      eng::ui::CreateUIObject("Swipe_Tutorial_Obj", root, kBottom, Vec2(0, 300), Vec2(560, 150));
  auto* hintBg = o.Swipe_Tutorial_Obj->AddComponent<eng::ui::Image>();
  hintBg->color = Vec4(0.08f, 0.12f, 0.32f, 0.6f);
  hintBg->cornerRadius = 40;
  hintBg->raycastTarget = false;
  auto* left = Icon("Swipe_Left", o.Swipe_Tutorial_Obj->transform(), Vec2(0, 0.5f), Vec2(18, 0),
                    Vec2(72, 72), "back");
  left->gameObject()->AddComponent<game::Image_Open_Close>();
  auto* right = Icon("Swipe_Right", o.Swipe_Tutorial_Obj->transform(), Vec2(1, 0.5f), Vec2(-18, 0),
                     Vec2(72, 72), "back");
  right->uvRect = Vec4(1, 0, 0, 1);  // mirrored: points right
  right->gameObject()->AddComponent<game::Image_Open_Close>();
  Label("Swipe_TXT", o.Swipe_Tutorial_Obj->transform(), kCenter, Vec2(0, 16), Vec2(380, 60),
        "DRAG TO STEER", 42);
  Label("Swipe_Sub_TXT", o.Swipe_Tutorial_Obj->transform(), kCenter, Vec2(0, -38), Vec2(380, 40),
        "grab gas bottles to fly!", 28, Vec4(0.75f, 1.0f, 0.6f, 1));
  o.Swipe_Tutorial_Obj->SetActive(false);

  can->SetActive(false);
  return o;
}

}  // namespace content
