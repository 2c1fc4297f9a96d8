/*
 * Assembles the ball mode once and joins its parts by plain pointers. The field, the HUD and the
 * score board are built first, because the director, the show component and the race controller
 * are then all pointed at the same objects. Button taps go to the station found in the shared
 * context, while the show component follows the director's state each frame.
 */
#include "content/ballmode/ball_mode.h"

#include "content/ballmode/ball_show.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/ballmode/goal_and_water.h"
#include "game/cameras/camera_follow.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/frontend/sound_manager.h"

namespace content {

BallModeDirector* FindBallMode() {
  return eng::FindObjectOfType<BallModeDirector>();
}

BallModeDirector* BuildBallMode(game::playArea& area, eng::Camera* raceCamera) {
  eng::GameObject* obj = eng::CreateGameObject("BallMode");
  auto* d = obj->AddComponent<BallModeDirector>();
  const BallField field = BuildBallField();
  const BallHudObjects hud = BuildBallHud();
  const BallScoreBoardObjects board = BuildBallScoreBoard();
  d->fieldRoot = field.root;
  d->cameraRoot = field.cameraRoot;
  d->station = field.station;
  d->chaseCamera = field.chaseCamera;
  d->chase = field.chase;
  d->raceCamera = raceCamera;
  // Captures the field by value: the local one is gone once this function returns, but the
  // callback runs later.
  d->refillCoins = [field] { RefillCoins(field); };
  for (game::Golf_Detect* h : field.holes) d->holes.push_back(h);
  d->hudCanvas = hud.Canvas;
  d->aimPanel = hud.AimPanel;
  d->tapToHit = hud.TapToHit;
  d->tapToBounce = hud.TapToBounce;
  d->bouncesLeftText = hud.BouncesLeft_TXT;
  d->distanceLiveText = hud.Distance_Live_TXT;
  d->distanceBannerText = hud.Distance_Anim_TXT;
  d->distanceSlider = hud.Distance_Slider;
  d->diamondPopup = hud.Diamond_Anim_Obj;
  d->banners = {hud.Perfect_Anim_Obj, hud.Best_Dist_Obj, hud.Distance_Anim_Obj,
                hud.Goal_Success_Anim};
  d->boardCanvas = board.ScoreBord_Can;
  d->waterNote = board.WaterNote;
  d->bestSlider = board.Best_Score_Slider;
  if (field.station) field.station->UI_Arrow_Obj = hud.UI_Arrow_Obj;
  // Shares the director's object, apart from the canvases that start hidden, and does its
  // per-frame work only while the director is active.
  auto* show = obj->AddComponent<BallShow>();
  show->director = d;
  show->field = field;
  show->hud = hud;
  show->board = board;
  AssignBallScreens(area, hud, board);
  if (hud.TapToHit) {
    hud.TapToHit->onClick.AddListener([] {
      // Looked up at each tap rather than captured, so a tap with no current station does nothing.
      if (game::Ctx().station.get()) {
        game::Ctx().station.get()->Tap_To_Ball_Throw();
      }
    });
  }
  if (hud.TapToBounce) {
    hud.TapToBounce->onClick.AddListener([] {
      if (game::Ctx().station.get()) {
        game::Ctx().station.get()->BT_TAP_TO_Bounce();
      }
    });
  }
  if (hud.Home) {
    hud.Home->onClick.AddListener([] {
      // Only the click needs the sound manager; the mode ends without it too.
      if (game::Ctx().sound.get()) game::Ctx().sound.get()->BT_CLICK_Sound();
      game::EndMode();
    });
  }
  return d;
}

}  // namespace content
