#include "content/ballmode/ball_mode.h"

#include "content/ballmode/ball_show.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/ballmode/ball_collide_check.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/ballmode/score_board.h"
#include "game/cameras/camera_follow.h"
#include "game/flow/play_area.h"
#include "game/frontend/sound_manager.h"

namespace content {

namespace {

using Phase = game::Ball_Generate_Manager::Phase;

void Show(eng::GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

bool Shown(const eng::GameObject* o) {
  return o && o->activeInHierarchy();
}

std::string Metres(float d) {
  if (!std::isfinite(d) || d < 0.0f) d = 0.0f;
  return std::to_string(static_cast<long long>(std::fmin(d, 1e9f))) + " m";
}

}  // namespace

BallModeDirector* FindBallMode() {
  return eng::FindObjectOfType<BallModeDirector>();
}

void BallModeDirector::Enter() {
  game::playArea* area = game::playArea::instance;
  if (active_ || !area || !field.root) return;
  active_ = true;
  if (raceCamera) raceCamera->set_enabled(false);
  Show(area->HomeScren_Can, false);
  Show(area->PlayArea_Can, false);
  raceDiamondPopup = area->Diamond_Anim_Obj;
  area->Diamond_Anim_Obj = hud.Diamond_Anim_Obj;
  // The field runs for kilometres: push the haze back while it shows.
  eng::RenderSettings& rs = eng::render::Settings();
  savedFogStart_ = rs.fogStartDistance;
  savedFogEnd_ = rs.fogEndDistance;
  rs.fogStartDistance = 400.0f;
  rs.fogEndDistance = 3200.0f;

  const bool started = field.root->activeSelf() || game::Ball_Generate_Manager::instance;
  field.root->SetActive(true);
  if (field.cameraRoot) field.cameraRoot->SetActive(true);
  Show(hud.Canvas, true);
  Show(board.ScoreBord_Can, false);
  // Banners a throw left up when the mode was left mid-way.
  for (eng::GameObject* b :
       {hud.Perfect_Anim_Obj, hud.Best_Dist_Obj, hud.Distance_Anim_Obj, hud.Goal_Success_Anim}) {
    Show(b, false);
  }
  // The station resets itself when it first runs; later entries start a fresh throw.
  if (started && field.station) field.station->Reset_Player();
  RefillCoins(field);
  lastPhase_ = static_cast<int>(Phase::Ready);
  if (board.Best_Score_Slider) {
    board.Best_Score_Slider->maxValue =
        static_cast<float>(std::max((area->scoreBoard() ? area->scoreBoard()->Next_Target : 1), 1));
  }
}

void BallModeDirector::Exit() {
  if (!active_) return;
  active_ = false;
  if (field.station) field.station->Reset_Player();
  if (field.chaseCamera) {
    if (auto* c = field.chaseCamera->GetComponent<eng::Camera>()) c->set_enabled(false);
  }
  Show(hud.Canvas, false);
  Show(board.ScoreBord_Can, false);
  if (field.root) field.root->SetActive(false);
  if (field.cameraRoot) field.cameraRoot->SetActive(false);
  if (raceCamera) raceCamera->set_enabled(true);
  eng::RenderSettings& rs = eng::render::Settings();
  rs.fogStartDistance = savedFogStart_;
  rs.fogEndDistance = savedFogEnd_;
  if (game::playArea* area = game::playArea::instance) {
    area->Diamond_Anim_Obj = raceDiamondPopup;
    Show(area->HomeScren_Can, true);
  }
}

void BallModeDirector::Update() {
  if (!active_) return;
  game::playArea* area = game::playArea::instance;
  game::Ball_Generate_Manager* st = game::Ball_Generate_Manager::instance;
  if (!area) return;

  // The score board's collect and retry go home: the mode ends with them.
  if (Shown(area->HomeScren_Can)) {
    Exit();
    return;
  }
  const bool boardShown = Shown(board.ScoreBord_Can);
  const bool dialogShown =
      Shown(area->Bonanza_Reward_Slot_Dialog) ||
      Shown((area->scoreBoard() ? area->scoreBoard()->Level_UP_Dialog : nullptr));
  eng::Input* in = eng::engine().GetSubsystem<eng::Input>();
  if (in && in->BackKeyUp() && !boardShown && !dialogShown) {
    if (game::Sound_Manager::instance) game::Sound_Manager::instance->BT_CLICK_Sound();
    Exit();
    return;
  }
  if (!st) return;

  const Phase phase = st->phase();
  if (lastPhase_ == static_cast<int>(Phase::Flying) && phase == Phase::Ready) RefillCoins(field);
  lastPhase_ = static_cast<int>(phase);

  Show(hud.TapToHit ? hud.TapToHit->gameObject() : nullptr, phase == Phase::Ready && !boardShown);
  Show(hud.AimPanel, phase != Phase::Flying);
  eng::GameObject* ball = st->TEMP_BALL.get();
  const auto* check = ball ? ball->GetComponent<game::Ball_Collide_Check>() : nullptr;
  const bool flying = phase == Phase::Flying && ball && check && !check->scored();
  // Gone once the ball settles: a tap could no longer carry it on.
  Show(hud.TapToBounce ? hud.TapToBounce->gameObject() : nullptr,
       flying && st->bouncesLeft() > 0 && !boardShown && !check->Animal_Ground);
  if (hud.BouncesLeft_TXT) hud.BouncesLeft_TXT->SetText(std::to_string(st->bouncesLeft()));

  if (hud.Distance_Live_TXT) hud.Distance_Live_TXT->SetText(Metres(st->_Distance));
  if (hud.Distance_Anim_TXT) hud.Distance_Anim_TXT->SetText(Metres(st->_Distance));
  if (hud.Distance_Slider && phase == Phase::Flying) {
    const float target =
        static_cast<float>(std::max((area->scoreBoard() ? area->scoreBoard()->Next_Target : 1), 1));
    hud.Distance_Slider->set_value(eng::math::Clamp01(st->_Distance / target));
  }
  Show(board.WaterNote, (area->scoreBoard() && area->scoreBoard()->IS_Water_IN_BALL));

  // The chase view follows each batted ball while it flies.
  if (field.chase && field.chaseCamera) {
    auto* cam = field.chaseCamera->GetComponent<eng::Camera>();
    const bool on = flying;
    if (on && !(field.chase->target == ball->transform())) field.chase->target = ball->transform();
    if (cam && cam->enabled() != on) cam->set_enabled(on);
  }
}

BallModeDirector* BuildBallMode(game::playArea& area, eng::Camera* raceCamera) {
  eng::GameObject* obj = eng::CreateGameObject("BallMode");
  auto* d = obj->AddComponent<BallModeDirector>();
  d->field = BuildBallField();
  d->hud = BuildBallHud();
  d->board = BuildBallScoreBoard();
  d->raceCamera = raceCamera;
  obj->AddComponent<BallShow>()->director = d;
  if (d->field.station) d->field.station->UI_Arrow_Obj = d->hud.UI_Arrow_Obj;
  AssignBallScreens(area, d->hud, d->board);
  if (d->hud.TapToHit) {
    d->hud.TapToHit->onClick.AddListener([] {
      if (game::Ball_Generate_Manager::instance) {
        game::Ball_Generate_Manager::instance->Tap_To_Ball_Throw();
      }
    });
  }
  if (d->hud.TapToBounce) {
    d->hud.TapToBounce->onClick.AddListener([] {
      if (game::Ball_Generate_Manager::instance) {
        game::Ball_Generate_Manager::instance->BT_TAP_TO_Bounce();
      }
    });
  }
  if (d->hud.Home) {
    d->hud.Home->onClick.AddListener([d] {
      if (game::Sound_Manager::instance) game::Sound_Manager::instance->BT_CLICK_Sound();
      d->Exit();
    });
  }
  return d;
}

}  // namespace content
