/*
 * Forwards the ball mode's calls to the flow functions, or to members of the score board that
 * flow::BallScoreBoard() returns. The board is looked up afresh on each call and no pointer is
 * kept here, so a banner, slider or score board call made while there is no board does nothing.
 */
#include "game/ballmode/ball_links.h"

#include "engine/core/game_object.h"
#include "engine/ui/controls.h"
#include "game/ballmode/score_board.h"
#include "game/flow/flow_links.h"

namespace game::ball_links {

namespace {
ScoreBoard* Board() {
  return flow::BallScoreBoard();
}
void Show(eng::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

bool ControllerPresent() {
  return flow::Present();
}

void ShowTouchStop(bool on) {
  flow::ShowTouchStop(on);
}

void SetDistanceSlider(float value) {
  if (ScoreBoard* b = Board(); b && b->Distance_Slider) b->Distance_Slider->set_value(value);
}

void ShowDistanceBanner(bool on) {
  if (ScoreBoard* b = Board()) Show(b->Distance_Anim_Obj.get(), on);
}

void ShowBestDistanceBanner(bool on) {
  if (ScoreBoard* b = Board()) Show(b->Best_Dist_Obj.get(), on);
}

void ShowPerfectBanner(bool on) {
  if (ScoreBoard* b = Board()) Show(b->Perfect_Anim_Obj.get(), on);
}

void ShowGoalBanner(bool on) {
  if (ScoreBoard* b = Board()) Show(b->Goal_Success_Anim.get(), on);
}

void HideDiamondPopup() {
  flow::HideInPlayDiamonds();
}

void SetWaterInBall(bool in) {
  // BT_Collect_Reward reads this flag to decide on the interstitial, so it has to be set before
  // the player collects.
  if (ScoreBoard* b = Board()) b->IS_Water_IN_BALL = in;
}

void DiamondPopup(int val) {
  flow::InPlayDiamonds(val);
}

void ShowScoreBoard() {
  if (ScoreBoard* b = Board()) b->Show_ScoreBoard();
}

}  // namespace game::ball_links
