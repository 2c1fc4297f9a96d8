#include "content/screens/home_screen.h"

#include <algorithm>

#include "content/play_scene.h"
#include "content/screens/button_names.h"
#include "content/screens/desktop_settings.h"
#include "content/screens/progress_settings.h"
#include "content/screens/screen_kit.h"
#include "engine/anim/animation.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/flow/saved_store.h"
#include "game/frontend/home_screen.h"
#include "game/frontend/rate_us_share.h"
#include "game/frontend/text_update_label.h"

namespace content {

namespace {

using namespace kit;
using eng::Vec2;
using eng::Vec4;

// Shows the music switch's pill (the home screen keeps second indicators for sound and
// vibration only).
class MusicPill : public eng::Behaviour {
 public:
  eng::ui::RawImage* pill = nullptr;
  void Update() override {
    if (pill) pill->texture = TogglePicture(game::Get(game::keys::MusicOnOff) == 0);
  }
};

// One settings row: a wide button holding the switch's picture, its name and its pill.
eng::ui::Button* SettingRow(const char* name, eng::Transform* panel, float y, const char* title,
                            eng::ui::RawImage** picture, eng::ui::RawImage** pill) {
  // The row itself is the button, and its picture and pill are only decoration inside it. Both are
  // handed back through the two out-parameters, which are written without a check, so the caller
  // must pass valid addresses.
  auto* obj = eng::ui::CreateUIObject(name, panel, kCenter, Vec2(0, y), Vec2(470, 124));
  auto* bg = obj->AddComponent<eng::ui::Image>();
  bg->color = Vec4(0.90f, 0.95f, 1.0f, 1);
  bg->cornerRadius = 30;
  bg->borderWidth = 4;
  bg->borderColor = Vec4(0.62f, 0.74f, 0.96f, 1);
  auto* b = obj->AddComponent<eng::ui::Button>();
  b->targetGraphic = bg;
  b->pressedScale = 0.96f;
  // A radius of 48 is half the side of 96, which turns the square panel into a disc. Change the
  // two together.
  auto* disc = Panel(std::string(name) + "_Disc", obj->transform(), Vec2(0, 0.5f), Vec2(20, 0),
                     Vec2(96, 96), color::kBlue, 48, color::kWhite);
  disc->gradient = true;
  disc->gradientBottom = color::kBlueBottom;
  disc->borderWidth = 4;
  disc->shadowSize = 0;
  // The disc lies over the row's button, so it is kept out of hit testing and a press there still
  // reaches the row.
  disc->raycastTarget = false;
  *picture = Icon(std::string(name) + "_Picture", disc->transform(), kCenter, Vec2(0, 0),
                  Vec2(66, 66), "sound_on");
  auto* t = Label(std::string(name) + "_Title", obj->transform(), Vec2(0, 0.5f), Vec2(138, 0),
                  Vec2(190, 70), title, 36, color::kInk, false);
  t->style.alignment = eng::ui::TextAnchor::MiddleLeft;
  t->style.horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
  *pill = Icon(std::string(name) + "_Pill", obj->transform(), Vec2(1, 0.5f), Vec2(-22, 0),
               Vec2(112, 56), "circle");
  return b;
}

// The home "+N": pops in where it stands, holds, then flies `reach` units right into the balance,
// shrinking and fading as it lands (the same length as the other pop-ups).
void AddFlyIntoBalance(eng::GameObject* container, float reach) {
  eng::Transform* body = container->transform()->GetChild(0);
  body->gameObject()->AddComponent<eng::ui::CanvasGroup>()->alpha = 0;
  auto* anim = container->AddComponent<eng::Animation>();
  anim->playAutomatically = false;
  eng::AnimationClip clip;
  clip.name = "fly";
  clip.length = kRisePopSeconds;
  clip.wrapMode = eng::WrapMode::Once;
  clip.pose = [reach](float t, eng::Transform& root) {
    if (root.childCount() == 0) return;
    eng::Transform* child = root.GetChild(0);
    constexpr float kLeave = 0.8f;  // seconds shown before it flies
    const float pop = eng::ui::ease::OutBack(std::clamp(t / 0.25f, 0.0f, 1.0f));
    const float k = std::clamp((t - kLeave) / (kRisePopSeconds - kLeave), 0.0f, 1.0f);
    const float fly = k * k * k;  // slow away, fast in
    const float s = (0.4f + 0.6f * pop) * (1.0f - 0.55f * fly);
    child->SetLocalScale(eng::Vec3(s, s, 1));
    child->SetLocalPosition(eng::Vec3(reach * fly, 0, 0));
    float a = t < 0.1f ? t / 0.1f : 1.0f - std::max(0.0f, (fly - 0.6f) / 0.4f);
    if (t >= kRisePopSeconds) a = 0;
    if (auto* g = child->gameObject()->GetComponent<eng::ui::CanvasGroup>()) g->alpha = a;
  };
  anim->AddClip(std::move(clip));
  anim->clip = "fly";
}

}  // namespace

RowLayout HomeRowLayout(int count) {
  constexpr float kWidest = 116.0f;  // pitch of a row that fits at full size
  constexpr float kSpan = 700.0f;    // of the 720-unit reference width, the rest is margin
  constexpr float kButton = 100.0f;
  constexpr float kGap = 16.0f;  // between two buttons at least
  RowLayout l;
  const int n = count < 1 ? 1 : count;
  l.pitch = kSpan / static_cast<float>(n) < kWidest ? kSpan / static_cast<float>(n) : kWidest;
  l.button = l.pitch - kGap < kButton ? l.pitch - kGap : kButton;
  l.first = -0.5f * l.pitch * static_cast<float>(n - 1);
  return l;
}

HomeScreenObjects BuildHomeScreen() {
  HomeScreenObjects o;
  eng::GameObject* can = eng::ui::CreateCanvas("HomeScren_Can", 5);
  o.HomeScren_Can = can;
  eng::Transform* root = can->transform();

  // A soft wash at the top and bottom keeps the labels readable over the 3D scene.
  auto* topWash = eng::ui::CreateUIObject("Top_Wash", root, kTop, Vec2(0, 0), Vec2(720, 460));
  topWash->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0.5f, 1);
  auto* tw = topWash->AddComponent<eng::ui::Image>();
  tw->color = Vec4(0.10f, 0.30f, 0.70f, 0.55f);
  tw->gradient = true;
  tw->gradientBottom = Vec4(0.10f, 0.30f, 0.70f, 0.0f);
  tw->raycastTarget = false;
  tw->fullBleed = true;
  auto* bottomWash =
      eng::ui::CreateUIObject("Bottom_Wash", root, kBottom, Vec2(0, 0), Vec2(720, 620));
  bottomWash->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0.5f, 0);
  auto* bw = bottomWash->AddComponent<eng::ui::Image>();
  bw->color = Vec4(0.10f, 0.20f, 0.55f, 0.0f);
  bw->gradient = true;
  bw->gradientBottom = Vec4(0.10f, 0.20f, 0.55f, 0.65f);
  bw->raycastTarget = false;
  bw->fullBleed = true;

  // Top bar: settings, diamond balance.
  o.Settings = IconButton(buttons::kSetting, root, kTopLeft, Vec2(60, -80), 104, "settings",
                          color::kBlue, color::kBlueBottom);
  auto* coins = Panel("Diamond_Counter", root, kTopRight, Vec2(-60, -80), Vec2(250, 84),
                      Vec4(0.08f, 0.12f, 0.32f, 0.72f), 42, Vec4(1, 1, 1, 0.9f));
  coins->shadowSize = 8;
  Icon("Diamond_Icon", coins->transform(), Vec2(0, 0.5f), Vec2(10, 0), Vec2(70, 70), "diamond");
  // Right of the icon, never over it; seven digits shrink to fit (0 to 9,999,999).
  o.Total_Coin_TXT = Label("Total_Coin_TXT", coins->transform(), Vec2(0, 0.5f), Vec2(86, 2),
                           Vec2(152, 70), "0", 44);
  o.Total_Coin_TXT->style.bestFit = true;
  o.Total_Coin_TXT->style.minSize = 22;
  o.Total_Coin_TXT->gameObject()->AddComponent<game::TEXT_Update_Label>();

  // "+N" pop-up in the top bar, left of the balance: it pops up there and flies into it, clear
  // of the title under the bar.
  auto* pop = eng::ui::CreateUIObject("Diamond_Anim_Obj_Home_SC", root, kTopLeft, Vec2(172, -77),
                                      Vec2(230, 90));
  auto* popBody =
      eng::ui::CreateUIObject("Diamond_Pop", pop->transform(), kCenter, Vec2(0, 0), Vec2(230, 90));
  Icon("Diamond_Pop_Icon", popBody->transform(), Vec2(0, 0.5f), Vec2(10, 0), Vec2(66, 66),
       "diamond");
  o.Diamond_Anim_Home_TXT = Label("Diamond_Pop_TXT", popBody->transform(), kCenter, Vec2(40, 0),
                                  Vec2(146, 80), "+0", 56, color::kYellow);
  o.Diamond_Anim_Home_TXT->style.outlineWidth = 5;
  o.Diamond_Anim_Home_TXT->style.bestFit = true;
  o.Diamond_Anim_Home_TXT->style.minSize = 26;
  // From its middle to the balance's icon.
  AddFlyIntoBalance(pop, 168.0f);
  o.Diamond_Anim_Obj_Home_SC = pop;

  // Title and level.
  // Sized so its ends stay clear of the balloons beside it.
  auto* title = Label("Title_TXT", root, kTop, Vec2(0, -215), Vec2(560, 120), "BALLOON RACE", 64,
                      color::kYellow);
  title->style.outlineWidth = 7;
  Icon("Title_Balloon_L", root, kTop, Vec2(-318, -200), Vec2(70, 96), "balloon");
  Icon("Title_Balloon_R", root, kTop, Vec2(318, -200), Vec2(70, 96), "balloon");
  // The level and the player's name side by side under the title, so the runner and his balloon
  // have the height between them and PLAY.
  auto* levelPill = Panel("Level_Banner", root, kTop, Vec2(-205, -330), Vec2(250, 88),
                          color::kPurple, 44, color::kWhite);
  levelPill->gradient = true;
  levelPill->gradientBottom = color::kPurpleBottom;
  o.Current_LEVEL_TXT_Home_SC = Label("Current_LEVEL_TXT_Home_SC", levelPill->transform(), kCenter,
                                      Vec2(0, 2), Vec2(226, 76), "LEVEL 1", 44);
  o.Current_LEVEL_TXT_Home_SC->style.bestFit = true;
  o.Current_LEVEL_TXT_Home_SC->style.minSize = 26;
  auto* nameObj =
      eng::ui::CreateUIObject("Player_Name_Input", root, kTop, Vec2(135, -330), Vec2(390, 70));
  auto* nameBg = nameObj->AddComponent<eng::ui::Image>();
  nameBg->color = color::kWhite;
  nameBg->cornerRadius = 35;
  nameBg->borderWidth = 5;
  nameBg->borderColor = color::kBlue;
  nameBg->shadowSize = 8;
  o.Player_Name_Input = nameObj->AddComponent<eng::ui::InputField>();
  o.Player_Name_Input->placeholder = "Your name";
  o.Player_Name_Input->characterLimit = 14;
  o.Player_Name_Input->fontSize = 34;
  o.Player_Name_Input->alignment = eng::ui::TextAnchor::MiddleCenter;

  // Play.
  o.Play = Button(buttons::kPlay, root, kBottom, Vec2(0, 365), Vec2(410, 136), "PLAY",
                  color::kGreen, color::kGreenBottom, "play", 72);
  eng::ui::Pulse(o.Play->gameObject(), 0.05f, 1.3f);

  // Bottom row.
  struct Round {
    const char* name;
    const char* icon;
    const char* caption;
    Vec4 top, bottom;
    eng::ui::Button** out;
  };
  const Round row[] = {
      {buttons::kShop, "shop", "SHOP", color::kPink, color::kPinkBottom, &o.Shop},
      {buttons::kUpgrades, "arrow_up", "UPGRADE", color::kGreen, color::kGreenBottom, &o.Upgrades},
      {buttons::kBallMode, "bat", "BATTING", color::kBlue, color::kBlueBottom, &o.BallMode},
      {buttons::kShare, "share", "SHARE", color::kYellow, color::kYellowBottom, &o.Share},
      {buttons::kMoreGames, "more", "MORE", color::kPurple, color::kPurpleBottom, &o.MoreGames},
      {buttons::kRateUs, "star", "RATE", color::kHeader, color::kHeaderBottom, &o.Rate},
  };
  constexpr int kRound = static_cast<int>(sizeof(row) / sizeof(row[0]));
  // The row's pitch follows its count, so every button stays on the 720-unit wide canvas however
  // many there are: 116 apart (100 wide) while they fit, closer and smaller beyond.
  const RowLayout rowLayout = HomeRowLayout(kRound);
  for (int i = 0; i < kRound; ++i) {
    const Round& r = row[i];
    const float x = rowLayout.first + rowLayout.pitch * static_cast<float>(i);
    *r.out =
        IconButton(r.name, root, kBottom, Vec2(x, 225), rowLayout.button, r.icon, r.top, r.bottom);
    auto* caption = Label(std::string(r.name) + "_Caption", root, kBottom, Vec2(x, 150),
                          Vec2(rowLayout.pitch - 8.0f, 36), r.caption, 22);
    caption->style.bestFit = true;
    caption->style.minSize = 14;
    caption->style.horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
  }

  // Settings panel.
  o.Setting_Dialog = Backdrop("Setting_Dialog", root);
  auto* panel =
      Panel("Setting_Panel", o.Setting_Dialog->transform(), kCenter, Vec2(0, 0), Vec2(560, 900));
  panel->gameObject()->AddComponent<eng::ui::PopInOnEnable>();
  Ribbon(panel->transform(), "SETTINGS", 400);
  eng::ui::RawImage *musicPic = nullptr, *soundPic = nullptr, *vibPic = nullptr;
  eng::ui::RawImage *musicPill = nullptr, *soundPill = nullptr, *vibPill = nullptr;
  o.MusicSwitch =
      SettingRow(buttons::kMusic, panel->transform(), 270, "MUSIC", &musicPic, &musicPill);
  o.SoundSwitch =
      SettingRow(buttons::kSound, panel->transform(), 120, "SOUND", &soundPic, &soundPill);
  o.VibrateSwitch =
      SettingRow(buttons::kVibrate, panel->transform(), -30, "VIBRATE", &vibPic, &vibPill);
  o.SettingClose = IconButton(buttons::kSettingClose, panel->transform(), kTopRight, Vec2(-10, -10),
                              88, "close", color::kRed, color::kRedBottom);
  Label("Setting_Footer", panel->transform(), kBottom, Vec2(0, 50), Vec2(480, 40),
        "Tap a row to switch it", 28, Vec4(0.45f, 0.5f, 0.65f, 1), false);
  panel->gameObject()->AddComponent<MusicPill>()->pill = musicPill;
  AddDesktopSettings(panel->transform(), -165, root);
  AddProgressSettings(panel->transform(), -290);

  auto* hs = can->AddComponent<game::HomeScreen>();
  hs->Setting_Dialog = o.Setting_Dialog;
  hs->Music_BT = musicPic;
  hs->Sound_BT = soundPic;
  hs->Vibrate_BT = vibPic;
  hs->Sound_BT2 = soundPill;
  hs->Vibrate_BT2 = vibPill;
  hs->Music_ON_IMG = eng::ui::Icons::Get("music_on");
  hs->Music_OFF_IMG = eng::ui::Icons::Get("music_off");
  hs->Sound_ON_IMG = eng::ui::Icons::Get("sound_on");
  hs->Sound_OFF_IMG = eng::ui::Icons::Get("sound_off");
  hs->Vibrate_ON_IMG = eng::ui::Icons::Get("vibration_on");
  hs->Vibrate_OFF_IMG = eng::ui::Icons::Get("vibration_off");
  hs->ON_IMG_2 = TogglePicture(true);
  hs->OFF_IMG_2 = TogglePicture(false);
  o.homeScreen = hs;
  o.rateShare = can->AddComponent<game::RateUS_Share>();

  o.Settings->onClick.AddListener([hs] { hs->BT_Setting(); });
  o.SettingClose->onClick.AddListener([hs] { hs->BT_Setting(); });
  o.MusicSwitch->onClick.AddListener([hs] { hs->BT_Music_ON_OFF(); });
  o.SoundSwitch->onClick.AddListener([hs] { hs->BT_Sound_ON_OFF(); });
  o.VibrateSwitch->onClick.AddListener([hs] { hs->BT_Vibrate_ON_OFF(); });
  game::RateUS_Share* rate = o.rateShare;
  o.Share->onClick.AddListener([hs, rate] {
    hs->BT_Button_Click_Sound();
    rate->User_Share_TextURL();
  });
  o.MoreGames->onClick.AddListener([hs, rate] {
    hs->BT_Button_Click_Sound();
    rate->User_MoreGame_Click();
  });
  o.Rate->onClick.AddListener([hs, rate] {
    hs->BT_Button_Click_Sound();
    rate->User_RateUS_Click();
  });
  // Drawn last, so the "+N" pop-up rises in front of the title rather than behind it.
  pop->transform()->SetAsLastSibling();
  return o;
}

}  // namespace content
