#include "game/ballmode/ball_links.h"

#include "engine/core/game_object.h"
#include "engine/ui/controls.h"
#include "game/ballmode/score_board.h"
#include "game/flow/play_area.h"

namespace game::ball_links {

namespace {
playArea* Area() {
  return playArea::instance;
}
ScoreBoard* Board() {
  return Area() ? Area()->scoreBoard() : nullptr;
}
void Show(eng::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

bool ControllerPresent() {
  return Area() != nullptr;
}

void ShowTouchStop(bool on) {
  if (playArea* a = Area()) Show(a->Touch_Stop_BG, on);
}

void SetDistanceSlider(float value) {
  if (ScoreBoard* b = Board(); b && b->Distance_Slider) b->Distance_Slider->set_value(value);
}

void ShowDistanceBanner(bool on) {
  if (ScoreBoard* b = Board()) Show(b->Distance_Anim_Obj, on);
}

void ShowBestDistanceBanner(bool on) {
  if (ScoreBoard* b = Board()) Show(b->Best_Dist_Obj, on);
}

void ShowPerfectBanner(bool on) {
  if (ScoreBoard* b = Board()) Show(b->Perfect_Anim_Obj, on);
}

void ShowGoalBanner(bool on) {
  if (ScoreBoard* b = Board()) Show(b->Goal_Success_Anim, on);
}

void HideDiamondPopup() {
  if (playArea* a = Area()) Show(a->Diamond_Anim_Obj, false);
}

void SetWaterInBall(bool in) {
  if (ScoreBoard* b = Board()) b->IS_Water_IN_BALL = in;
}

void DiamondPopup(int val) {
  if (playArea* a = Area()) a->Diamond_Anim(val);
}

void ShowScoreBoard() {
  if (playArea* a = Area()) a->Show_ScoreBoard();
}

}  // namespace game::ball_links
