/*
 * Runs the ball-and-bat mode as a layer over the race scene. BallMode::Enter and Leave look up the
 * scene's BallModeDirector and pass the call on; its Enter swaps the race camera, pop-up and fog
 * distances for the mode's own and shows the field, and its Exit undoes this with the values saved
 * on entry. In between, Update derives from the station's phase and distance which buttons, labels
 * and camera show. The director affects the throw itself only through Reset_Player on entry and
 * exit.
 */
#include "game/ballmode/ball_mode.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/ui/controls.h"
#include "engine/ui/text.h"
#include "game/ballmode/ball_collide_check.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/ballmode/goal_and_water.h"
#include "game/ballmode/score_board.h"
#include "game/cameras/camera_follow.h"
#include "game/context.h"
#include "game/flow/flow_links.h"
#include "game/frontend/sound_manager.h"

namespace game {

namespace {

using Phase = Ball_Generate_Manager::Phase;

void Show(eng::GameObject* o, bool on) {
  // Update calls this every frame, so SetActive runs only when the state really changes.
  if (o && o->activeSelf() != on) o->SetActive(on);
}

bool Shown(const eng::GameObject* o) {
  return o && o->activeInHierarchy();
}

std::string Metres(float d) {
  // The cap at 1e9 keeps the cast in range. The fraction is cut, not rounded: 123.9 gives "123 m".
  if (!std::isfinite(d) || d < 0.0f) d = 0.0f;
  return std::to_string(static_cast<long long>(std::fmin(d, 1e9f))) + " m";
}

int NextTarget() {
  ScoreBoard* board = flow::BallScoreBoard();
  // Never below 1, because Update divides the distance by this value.
  return std::max(board ? board->Next_Target : 1, 1);
}

BallModeDirector* Director() {
  return eng::FindObjectOfType<BallModeDirector>();
}

}  // namespace

// --- Rules ------------------------------------------------------------------------------------

Payout BallMode::Pay(const PayoutInput& in) const {
  // The payout is a flat 50 whatever the input holds, and the level passes through unchanged.
  Payout out;
  out.diamonds = 50;
  out.nextLevel = in.level;
  return out;
}

void BallMode::Enter() const {
  if (BallModeDirector* d = Director()) d->Enter();
}

void BallMode::Leave() const {
  if (BallModeDirector* d = Director()) d->Exit();
}

// --- Director ---------------------------------------------------------------------------------

void BallModeDirector::Enter() {
  // A second Enter while active would save the mode's own fog distances over the race's, and Exit
  // could then no longer restore them.
  if (active_ || !flow::Present() || !fieldRoot) return;
  active_ = true;
  if (raceCamera) raceCamera->set_enabled(false);
  flow::HideHomeAndRaceScreens();
  raceDiamondPopup_ = flow::UseInPlayPopup(diamondPopup.get());
  // The field runs for kilometres: push the haze back while it shows.
  eng::RenderSettings& rs = eng::render::Settings();
  savedFogStart_ = rs.fogStartDistance;
  savedFogEnd_ = rs.fogEndDistance;
  rs.fogStartDistance = 400.0f;
  rs.fogEndDistance = 3200.0f;

  // Has to be read before the field is switched on, since activeSelf() would be true afterwards in
  // any case.
  const bool started = fieldRoot->activeSelf() || game::Ctx().station.get();
  fieldRoot->SetActive(true);
  if (cameraRoot) cameraRoot->SetActive(true);
  Show(hudCanvas.get(), true);
  Show(boardCanvas.get(), false);
  for (const eng::Ref<eng::GameObject>& b : banners) Show(b.get(), false);
  // The station resets itself when it first runs; later entries start a fresh throw.
  if (started && station) station->Reset_Player();
  if (refillCoins) refillCoins();
  // Starting from Ready keeps the first Update from seeing a change from Flying to Ready and
  // refilling the coins a second time.
  lastPhase_ = static_cast<int>(Phase::Ready);
  if (bestSlider) bestSlider->maxValue = static_cast<float>(NextTarget());
}

void BallModeDirector::Exit() {
  // Without this check, an Exit with no Enter before it would write the initial saved fog
  // distances of 0 into the render settings.
  if (!active_) return;
  active_ = false;
  if (station) station->Reset_Player();
  if (chaseCamera) {
    if (auto* c = chaseCamera->GetComponent<eng::Camera>()) c->set_enabled(false);
  }
  Show(hudCanvas.get(), false);
  Show(boardCanvas.get(), false);
  if (fieldRoot) fieldRoot->SetActive(false);
  if (cameraRoot) cameraRoot->SetActive(false);
  if (raceCamera) raceCamera->set_enabled(true);
  eng::RenderSettings& rs = eng::render::Settings();
  rs.fogStartDistance = savedFogStart_;
  rs.fogEndDistance = savedFogEnd_;
  if (flow::Present()) {
    flow::UseInPlayPopup(raceDiamondPopup_.get());
    flow::ShowHomeScreen();
  }
}

int BallModeDirector::goals() const {
  int n = 0;
  for (const eng::Ref<Golf_Detect>& h : holes) n += h ? h->goals() : 0;
  return n;
}

void BallModeDirector::Update() {
  if (!active_ || !flow::Present()) return;
  Ball_Generate_Manager* st = game::Ctx().station.get();
  ScoreBoard* scores = flow::BallScoreBoard();

  const bool boardShown = Shown(boardCanvas.get());
  const bool dialogShown =
      flow::BonusSpinShown() || Shown(scores ? scores->Level_UP_Dialog.get() : nullptr);
  eng::Input* in = eng::engine().GetSubsystem<eng::Input>();
  // The back key is ignored while the board or a dialog is up, so those have to be closed by their
  // own buttons. Update returns straight after EndMode, because the HUD work below would act on a
  // mode that has just ended.
  if (in && in->BackKeyUp() && !boardShown && !dialogShown) {
    if (game::Ctx().sound.get()) game::Ctx().sound.get()->BT_CLICK_Sound();
    EndMode();
    return;
  }
  if (!st) return;

  const Phase phase = st->phase();
  // Compares with the phase of the previous frame, so the coins come back once, on the frame where
  // a flown throw is first seen reset.
  if (lastPhase_ == static_cast<int>(Phase::Flying) && phase == Phase::Ready && refillCoins) {
    refillCoins();
  }
  lastPhase_ = static_cast<int>(phase);

  Show(tapToHit ? tapToHit->gameObject() : nullptr, phase == Phase::Ready && !boardShown);
  Show(aimPanel.get(), phase != Phase::Flying);
  eng::GameObject* ball = st->TEMP_BALL.get();
  const auto* check = ball ? ball->GetComponent<Ball_Collide_Check>() : nullptr;
  // Turns false as soon as the ball has scored, even though the phase stays Flying until the
  // reset; the bounce button and the chase camera go off with it. It also implies that ball and
  // check are not null, which the uses below rely on.
  const bool flying = phase == Phase::Flying && ball && check && !check->scored();
  // Gone once the ball settles: a tap could no longer carry it on.
  Show(tapToBounce ? tapToBounce->gameObject() : nullptr,
       flying && st->bouncesLeft() > 0 && !boardShown && !check->Animal_Ground);
  if (bouncesLeftText) bouncesLeftText->SetText(std::to_string(st->bouncesLeft()));

  if (distanceLiveText) distanceLiveText->SetText(Metres(st->_Distance));
  if (distanceBannerText) distanceBannerText->SetText(Metres(st->_Distance));
  if (distanceSlider && phase == Phase::Flying) {
    // The share of the way to the next target: 500 m towards 2000 gives 0.25, and anything past
    // the target stays at 1.
    distanceSlider->set_value(eng::math::Clamp01(st->_Distance / static_cast<float>(NextTarget())));
  }
  Show(waterNote.get(), scores && scores->IS_Water_IN_BALL);

  // The chase view follows each batted ball while it flies.
  if (chase && chaseCamera) {
    auto* cam = chaseCamera->GetComponent<eng::Camera>();
    if (flying && !(chase->target == ball->transform())) chase->target = ball->transform();
    if (cam && cam->enabled() != flying) cam->set_enabled(flying);
  }
}

}  // namespace game
