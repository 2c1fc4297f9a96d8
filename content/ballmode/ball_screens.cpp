#include "content/ballmode/ball_screens.h"

#include <string>

#include "content/screens/screen_kit.h"
#include "engine/ui/ui.h"
#include "game/ballmode/score_board.h"
#include "game/behaviours/stamp_anim.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/frontend/sound_manager.h"
#include "game/shop/slot_machine_manager.h"

namespace content {

namespace {
using namespace kit;
using eng::Vec2;
using eng::Vec4;

// Backing colour shared by the aim dial and the distance pill; the last component is the opacity,
// so the field shows through.
constexpr Vec4 kPill{0.08f, 0.12f, 0.32f, 0.72f};

// A banner across the screen: a ribbon-coloured pill with a big outlined word; starts hidden.
eng::GameObject* Banner(const std::string& name, eng::Transform* root, Vec2 anchor, Vec2 pos,
                        const std::string& text, Vec4 top, Vec4 bottom, eng::ui::Text** label) {
  auto* panel = Panel(name, root, anchor, pos, Vec2(620, 150), top, 60, color::kWhite);
  panel->gradient = true;
  panel->gradientBottom = bottom;
  panel->borderWidth = 8;
  panel->raycastTarget = false;
  panel->gameObject()->AddComponent<eng::ui::PopInOnEnable>();
  auto* t = Label(name + "_TXT", panel->transform(), kCenter, Vec2(0, 4), Vec2(600, 140), text, 88);
  t->style.bold = true;
  if (label) *label = t;
  panel->gameObject()->SetActive(false);
  return panel->gameObject();
}

void Click() {
  if (game::Ctx().sound.get()) game::Ctx().sound.get()->BT_CLICK_Sound();
}

template <class Fn>
void OnArea(eng::ui::Button* b, Fn fn) {
  if (!b) return;
  b->onClick.AddListener([fn] {
    Click();
    if (game::playArea* a = game::Ctx().area.get()) fn(*a);
  });
}

}  // namespace

BallHudObjects BuildBallHud() {
  BallHudObjects o;
  o.Canvas = eng::ui::CreateCanvas("Canvas", 5);
  eng::Transform* root = o.Canvas->transform();

  // Tap anywhere on the lower screen to stop the arrow.
  o.TapToHit = Button(ball_buttons::kTapToHit, root, kBottom, Vec2(0, 150), Vec2(520, 130),
                      "TAP TO HIT!", color::kGreen, color::kGreenBottom, "bat", 60);
  eng::ui::Pulse(o.TapToHit->gameObject(), 0.05f, 0.9f);

  // The aim dial: the arrow copy turns with the arrow in the field (mirrored, so that it turns
  // the way the field's arrow does as seen from behind the batter).
  // Beside the field's arrow (which the batting view keeps above the lower third), not over it.
  auto* dial = Panel("Aim_Dial", root, kBottomLeft, Vec2(30, 250), Vec2(240, 150), kPill, 75,
                     Vec4(1, 1, 1, 0.9f));
  dial->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0, 0);
  dial->raycastTarget = false;
  o.AimPanel = dial->gameObject();
  auto* perfect = Panel("Aim_Perfect_Zone", dial->transform(), kBottom, Vec2(0, 16), Vec2(22, 128),
                        Vec4(1.0f, 0.85f, 0.22f, 0.8f), 13, Vec4(1, 1, 1, 0));
  perfect->raycastTarget = false;
  perfect->shadowSize = 0;
  auto* mirror =
      eng::ui::CreateUIObject("UI_Arrow_Mirror", dial->transform(), kBottom, Vec2(0, 24), Vec2(0));
  mirror->transform()->SetLocalScale(eng::Vec3(-1, 1, 1));
  auto* arrow =
      Icon("UI_Arrow_Obj", mirror->transform(), kCenter, Vec2(0, 0), Vec2(76, 136), "arrow_up");
  arrow->raycastTarget = false;
  auto* art = arrow->gameObject()->GetComponent<eng::ui::RectTransform>();
  art->pivot = Vec2(0.5f, 0.0f);
  o.UI_Arrow_Obj = arrow->gameObject();

  // Swallows taps once the aim is frozen.
  o.Touch_Stop_BG = eng::ui::CreateUIObject("Touch_Stop_BG", root);
  o.Touch_Stop_BG->GetComponent<eng::ui::RectTransform>()->Stretch();
  o.Touch_Stop_BG->AddComponent<eng::ui::Image>()->color = Vec4(0, 0, 0, 0);
  o.Touch_Stop_BG->SetActive(false);

  // Distance and target, top centre.
  auto* pill = Panel("Distance_Pill", root, kTop, Vec2(0, -70), Vec2(340, 96), kPill, 48,
                     Vec4(1, 1, 1, 0.9f));
  pill->shadowSize = 8;
  o.Distance_Live_TXT = Label("Distance_TXT_M", pill->transform(), kCenter, Vec2(0, 2),
                              Vec2(320, 86), "0 m", 60, color::kYellow);
  o.Target_TXT = Label("Ball_Target_TXT", root, kTop, Vec2(70, -150), Vec2(240, 50), "", 36);
  Label("NXT_Target_Caption", root, kTop, Vec2(-110, -150), Vec2(160, 50), "TARGET", 30,
        Vec4(0.75f, 1.0f, 0.6f, 1));
  auto* slider =
      eng::ui::CreateUIObject("Distance_Slider", root, kTop, Vec2(0, -200), Vec2(420, 28));
  o.Distance_Slider = slider->AddComponent<eng::ui::Slider>();
  o.Distance_Slider->interactable = false;
  o.Distance_Slider->showHandle = false;
  o.Distance_Slider->raycastTarget = false;

  // In flight: bounce taps, bottom centre.
  o.TapToBounce = Button(ball_buttons::kTapToBounce, root, kBottom, Vec2(0, 170), Vec2(460, 140),
                         "TAP TO BOUNCE", color::kPink, color::kPinkBottom, "ball", 50);
  auto* badge = Panel("Bounces_Left", o.TapToBounce->transform(), kTopRight, Vec2(16, 22),
                      Vec2(76, 76), color::kYellow, 38, color::kWhite);
  badge->borderWidth = 5;
  badge->raycastTarget = false;
  o.BouncesLeft_TXT = Label("Bounces_Left_TXT", badge->transform(), kCenter, Vec2(0, 2),
                            Vec2(70, 70), "3", 44, color::kInk, false);
  o.TapToBounce->gameObject()->SetActive(false);

  o.Home = IconButton(ball_buttons::kHome, root, kTopLeft, Vec2(80, -80), 108, "home",
                      color::kHeader, color::kHeaderBottom);

  // The banners, in a column that never stacks two on one spot: PERFECT! and GOAL! high up,
  // clear of the batter and of the ball's landing, NEW BEST! above the distance.
  o.Banners = eng::ui::CreateUIObject("Ball_Banners", root);
  o.Banners->GetComponent<eng::ui::RectTransform>()->Stretch();
  o.Banners->AddComponent<eng::ui::CanvasGroup>();
  eng::Transform* banners = o.Banners->transform();
  o.Perfect_Anim_Obj = Banner("Perfect_Anim_Obj", banners, kTop, Vec2(0, -240), "PERFECT!",
                              color::kYellow, color::kYellowBottom, nullptr);
  o.Goal_Success_Anim = Banner("Goal_Success_Anim", banners, kTop, Vec2(0, -240), "GOAL!",
                               color::kGreen, color::kGreenBottom, nullptr);
  // Under the middle: the settling ball is watched from close by above them.
  o.Distance_Anim_Obj = Banner("Distance_Anim_Obj", banners, kCenter, Vec2(0, -260), "0 m",
                               color::kBlue, color::kBlueBottom, &o.Distance_Anim_TXT);
  o.Best_Dist_Obj = Banner("Best_Dist_Obj", banners, kCenter, Vec2(0, -110), "NEW BEST!",
                           color::kPink, color::kPinkBottom, nullptr);
  o.Best_Dist_Obj->transform()->SetLocalScale(eng::Vec3(0.8f));

  // The chase view's frame, top right; the chase camera draws into its window.
  auto* frame = Panel("Chase_Frame", root, kTopRight, Vec2(-24, -250), Vec2(270, 330),
                      Vec4(0, 0, 0, 0), 22, Vec4(1, 1, 1, 0));
  frame->raycastTarget = false;
  frame->shadowSize = 0;
  o.ChaseFrame = frame->gameObject();
  auto* windowObj = eng::ui::CreateUIObject("Chase_Window", frame->transform());
  windowObj->GetComponent<eng::ui::RectTransform>()->Stretch(8, 8, 8, 44);
  o.ChaseWindow = windowObj;
  struct Edge {
    Vec2 aMin, aMax, oMin, oMax;
  };
  // Lines, not a bordered panel: a border fills the inside with its colour.
  const Edge edges[] = {{Vec2(0, 0), Vec2(0, 1), Vec2(0, 0), Vec2(8, 0)},
                        {Vec2(1, 0), Vec2(1, 1), Vec2(-8, 0), Vec2(0, 0)},
                        {Vec2(0, 0), Vec2(1, 0), Vec2(0, 0), Vec2(0, 8)},
                        {Vec2(0, 1), Vec2(1, 1), Vec2(0, -44), Vec2(0, 0)}};
  for (const Edge& e : edges) {
    auto* line = eng::ui::CreateUIObject("Chase_Edge", frame->transform());
    auto* rt = line->GetComponent<eng::ui::RectTransform>();
    rt->SetAnchors(e.aMin, e.aMax);
    rt->set_offsetMin(e.oMin);
    rt->set_offsetMax(e.oMax);
    auto* img = line->AddComponent<eng::ui::Image>();
    img->color = Vec4(0.08f, 0.12f, 0.32f, 0.92f);
    img->raycastTarget = false;
  }
  Label("Chase_Caption", frame->transform(), kTop, Vec2(0, -4), Vec2(250, 38), "BALL CAM", 26,
        color::kYellow);
  o.ChaseFrame->SetActive(false);

  // The hit's flash: white over everything for a moment.
  o.HitFlash = eng::ui::CreateUIObject("Hit_Flash", root);
  o.HitFlash->GetComponent<eng::ui::RectTransform>()->Stretch();
  auto* flash = o.HitFlash->AddComponent<eng::ui::Image>();
  flash->color = Vec4(1, 1, 0.92f, 1);
  flash->fullBleed = true;
  flash->raycastTarget = false;
  o.HitFlash->AddComponent<eng::ui::CanvasGroup>()->alpha = 0;
  o.HitFlash->SetActive(false);

  // "+N" pop-up of the diamonds picked up in flight and the goal bonus.
  auto* pop =
      eng::ui::CreateUIObject("Ball_Diamond_Anim_Obj", root, kTop, Vec2(0, -400), Vec2(260, 100));
  auto* body = eng::ui::CreateUIObject("Ball_Diamond_Pop", pop->transform(), kCenter, Vec2(0),
                                       Vec2(260, 100));
  // The icon ends where the text's box begins.
  Icon("Ball_Diamond_Pop_Icon", body->transform(), Vec2(0, 0.5f), Vec2(12, 0), Vec2(74, 74),
       "diamond");
  auto* popText = Label("Ball_Diamond_Pop_TXT", body->transform(), kCenter, Vec2(44, 0),
                        Vec2(164, 90), "+0", 64, color::kYellow);
  popText->style.bestFit = true;
  popText->style.minSize = 30;
  AddRisePop(pop);
  pop->SetActive(false);
  o.Diamond_Anim_Obj = pop;

  o.Canvas->SetActive(false);
  return o;
}

BallScoreBoardObjects BuildBallScoreBoard() {
  BallScoreBoardObjects o;
  o.ScoreBord_Can = eng::ui::CreateCanvas("Ball_ScoreBord_Can", 11);
  eng::Transform* root = o.ScoreBord_Can->transform();
  auto* dim = eng::ui::CreateUIObject("Ball_ScoreBord_Dim", root);
  dim->GetComponent<eng::ui::RectTransform>()->Stretch();
  auto* dimImage = dim->AddComponent<eng::ui::Image>();
  dimImage->color = color::kDim;
  dimImage->fullBleed = true;  // the whole window, not only the canvas's column

  auto* panel = Panel("Ball_ScoreBord_Panel", root, kCenter, Vec2(0, 40), Vec2(640, 1000));
  panel->gameObject()->AddComponent<eng::ui::PopInOnEnable>();
  eng::Transform* p = panel->transform();
  Ribbon(p, "DISTANCE", 440);

  // The score board writes its distance line; the player reads the same distance counting up
  // in the unit the whole mode uses, so the line stays hidden.
  o.Distance_TXT =
      Label("Distance_TXT", p, kTop, Vec2(0, -150), Vec2(600, 150), "0", 120, color::kYellow);
  o.Distance_TXT->style.bold = true;
  o.Distance_TXT->gameObject()->SetActive(false);
  // Its glyphs end above the result line under it (the hidden line's overlapped it).
  o.Count_TXT = Label("Ball_Distance_Count", p, kTop, Vec2(0, -100), Vec2(600, 132), "0 m", 110,
                      color::kYellow);
  o.Count_TXT->style.bold = true;
  o.Count_TXT->style.bestFit = true;
  o.Count_TXT->style.minSize = 60;
  o.Count_TXT->style.horizontalOverflow = eng::ui::HorizontalWrap::Overflow;
  // One line under the distance says how the throw ended: the splash or the goal bonus.
  o.WaterNote = Label("Ball_Water_TXT", p, kTop, Vec2(0, -248), Vec2(560, 44),
                      "Splash! The ball sank.", 32, Vec4(0.25f, 0.55f, 0.95f, 1), false)
                    ->gameObject();
  o.WaterNote->SetActive(false);
  auto* goal = Panel("Ball_Goal_Note", p, kTop, Vec2(0, -246), Vec2(420, 56), color::kGreen, 28,
                     color::kWhite);
  goal->gradient = true;
  goal->gradientBottom = color::kGreenBottom;
  goal->borderWidth = 4;
  goal->shadowSize = 0;
  goal->raycastTarget = false;
  // The text's box ends left of the diamond, so no digit sits on it.
  Icon("Ball_Goal_Diamond", goal->transform(), Vec2(1, 0.5f), Vec2(-16, 0), Vec2(44, 44),
       "diamond");
  o.GoalNote_TXT = Label("Ball_Goal_Note_TXT", goal->transform(), kCenter, Vec2(-30, 2),
                         Vec2(330, 48), "GOAL BONUS +0", 32);
  o.GoalNote_TXT->style.bestFit = true;
  o.GoalNote_TXT->style.minSize = 18;
  o.GoalNote = goal->gameObject();
  o.GoalNote->SetActive(false);

  // Best distance with its badge: the best badge shows on every board, the plain one never.
  auto* best = Panel("Best_Row", p, kTop, Vec2(0, -320), Vec2(560, 90), Vec4(0.92f, 0.95f, 1.0f, 1),
                     30, Vec4(0.70f, 0.78f, 0.95f, 1));
  best->shadowSize = 0;
  best->borderWidth = 4;
  o.Best_Score_BTN_Obj = Icon("Best_Score_BTN_Obj", best->transform(), Vec2(0, 0.5f), Vec2(46, 0),
                              Vec2(64, 64), "trophy")
                             ->gameObject();
  o.Normal_Score_BTN_Obj = Icon("Normal_Score_BTN_Obj", best->transform(), Vec2(0, 0.5f),
                                Vec2(46, 0), Vec2(64, 64), "star")
                               ->gameObject();
  Label("Best_Caption", best->transform(), Vec2(0, 0.5f), Vec2(100, 0), Vec2(140, 60), "BEST", 36,
        color::kInk, false);
  o.Best_Score_TXT = Label("Best_Score_TXT", best->transform(), Vec2(1, 0.5f), Vec2(-80, 0),
                           Vec2(200, 70), "0", 48, color::kHeaderBottom, false);
  o.Best_Score_TXT->style.alignment = eng::ui::TextAnchor::MiddleRight;
  Label("Best_Unit", best->transform(), Vec2(1, 0.5f), Vec2(-30, -4), Vec2(60, 50), "m", 32,
        color::kInk, false);

  // The next target, with the best distance's progress toward it; once this throw reached it,
  // the line says so and names the next one instead.
  o.Target_UP_TXT =
      Label("Target_UP_TXT", p, kTop, Vec2(0, -410), Vec2(580, 56), "", 32, color::kInk, false);
  o.Target_UP_TXT->style.bestFit = true;
  o.Target_UP_TXT->style.minSize = 18;
  o.TargetReached_TXT = Label("Ball_Target_Reached", p, kTop, Vec2(0, -410), Vec2(580, 56),
                              "TARGET REACHED!", 34, color::kGreenBottom, false);
  o.TargetReached_TXT->style.bold = true;
  o.TargetReached_TXT->style.bestFit = true;
  o.TargetReached_TXT->style.minSize = 18;
  o.TargetReached = o.TargetReached_TXT->gameObject();
  o.TargetReached->SetActive(false);
  auto* bar = eng::ui::CreateUIObject("Best_Score_Slider", p, kTop, Vec2(0, -460), Vec2(500, 30));
  o.Best_Score_Slider = bar->AddComponent<eng::ui::Slider>();
  o.Best_Score_Slider->interactable = false;
  o.Best_Score_Slider->showHandle = false;
  o.Best_Score_Slider->raycastTarget = false;
  o.Target_TXT = Label("Ball_Board_Target_TXT", p, kTop, Vec2(120, -500), Vec2(300, 44), "", 30,
                       color::kHeaderBottom, false);
  o.Target_TXT->style.alignment = eng::ui::TextAnchor::MiddleRight;

  // Reward, with the stamp that lands on a new best.
  auto* reward =
      eng::ui::CreateUIObject("Ball_Reward_Block", p, kTop, Vec2(0, -540), Vec2(600, 150));
  Label("Ball_Reward_Caption", reward->transform(), kTop, Vec2(60, -10), Vec2(320, 46),
        "YOUR REWARD", 34, color::kHeaderBottom, false);
  Icon("Ball_Reward_Diamond", reward->transform(), kTop, Vec2(-20, -70), Vec2(80, 80), "diamond");
  o.Reward_TXT = Label("Reward_TXT", reward->transform(), kTop, Vec2(110, -66), Vec2(200, 90), "50",
                       72, color::kYellow);
  auto* stamp = eng::ui::CreateUIObject("Stamp_Anim_Obj", reward->transform(), kTop,
                                        Vec2(-200, -40), Vec2(150, 150));
  auto* stampImg = stamp->AddComponent<eng::ui::RawImage>();
  stampImg->texture = eng::ui::Icons::Get("trophy");
  stampImg->raycastTarget = false;
  o.Stamp_Anim_Obj = stamp;
  stamp->SetActive(false);
  o.Cap_Best_Dist_Obj = Label("Cap_Best_Dist_Obj", p, kTop, Vec2(0, -700), Vec2(400, 40),
                              "NEW BEST DISTANCE", 30, color::kPink, false)
                            ->gameObject();
  o.Cap_Best_Dist_Obj->SetActive(false);

  o.BonusVideo = Button(ball_buttons::kBonusSpin, p, kBottom, Vec2(0, 160), Vec2(470, 110),
                        "BONUS SPIN", color::kPurple, color::kPurpleBottom, "video", 44);
  o.BonusVideo->gameObject()->AddComponent<game::Bonanza_Video_Link>();
  eng::ui::Pulse(o.BonusVideo->gameObject(), 0.04f, 1.1f);
  o.Collect = Button(ball_buttons::kCollect, p, kBottom, Vec2(-150, 36), Vec2(280, 96), "COLLECT",
                     color::kGreen, color::kGreenBottom, "diamond", 36);
  o.Retry = Button(ball_buttons::kRetry, p, kBottom, Vec2(150, 36), Vec2(280, 96), "RETRY",
                   color::kBlue, color::kBlueBottom, "back", 36);

  o.ScoreBord_Can->SetActive(false);
  return o;
}

void AssignBallScreens(game::playArea& a, const BallHudObjects& hud,
                       const BallScoreBoardObjects& board) {
  a.SetTouchStop(hud.Touch_Stop_BG);
  if (game::ScoreBoard* b = a.scoreBoard()) {
    b->ScoreBord_Can = board.ScoreBord_Can;
    b->Distance_Slider = hud.Distance_Slider;
    b->Distance_Anim_Obj = hud.Distance_Anim_Obj;
    b->Best_Dist_Obj = hud.Best_Dist_Obj;
    b->Perfect_Anim_Obj = hud.Perfect_Anim_Obj;
    b->Goal_Success_Anim = hud.Goal_Success_Anim;
    b->Distance_TXT = board.Distance_TXT;
    b->Reward_TXT = board.Reward_TXT;
    b->Best_Score_TXT = board.Best_Score_TXT;
    b->Best_Score_Slider = board.Best_Score_Slider;
    b->Target_UP_TXT = board.Target_UP_TXT;
    b->Normal_Score_BTN_Obj = board.Normal_Score_BTN_Obj;
    b->Best_Score_BTN_Obj = board.Best_Score_BTN_Obj;
    b->Stamp_Anim_Obj = board.Stamp_Anim_Obj;
    b->Cap_Best_Dist_Obj = board.Cap_Best_Dist_Obj;
  }

  OnArea(board.Collect, [](game::playArea& p) { p.BT_Collect_Reward(); });
  OnArea(board.Retry, [](game::playArea& p) { p.BT_Retry_game(); });
  if (board.BonusVideo) {
    auto* link = board.BonusVideo->GetComponent<game::Bonanza_Video_Link>();
    board.BonusVideo->onClick.AddListener([link] {
      Click();
      if (link) link->BT_Watch_Bonanza_Video();
    });
  }
}

}  // namespace content
