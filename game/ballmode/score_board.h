// ScoreBoard: the ball mode's half of the results screen: the score board (distance, reward, best
// distance, next target) and the level-up panel with its tips. It reaches the race controller's
// screens and pay-outs through game/flow/flow_links.h, and skips them when there is none.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw2d.h"

namespace eng {
class GameObject;
namespace ui {
class Text;
class Slider;
class RawImage;
}  // namespace ui
}  // namespace eng

namespace game {

class ScoreBoard : public eng::Behaviour {
 public:
  // --- Score board --------------------------------------------------------------------------
  // The board's own screen; the race's results screen serves when it is unset.
  eng::Ref<eng::GameObject> ScoreBord_Can;
  eng::Ref<eng::ui::Text> Distance_TXT;
  eng::Ref<eng::ui::Text> Reward_TXT;
  eng::Ref<eng::ui::Text> Target_UP_TXT;  // optional
  eng::Ref<eng::ui::Slider> Distance_Slider;
  eng::Ref<eng::ui::Slider> Best_Score_Slider;  // optional
  eng::Ref<eng::ui::Text> Best_Score_TXT;       // optional
  eng::Ref<eng::GameObject> Distance_Anim_Obj;
  eng::Ref<eng::GameObject> Best_Dist_Obj;
  eng::Ref<eng::GameObject> Perfect_Anim_Obj;
  eng::Ref<eng::GameObject> Goal_Success_Anim;
  eng::Ref<eng::GameObject> Normal_Score_BTN_Obj;
  eng::Ref<eng::GameObject> Best_Score_BTN_Obj;
  eng::Ref<eng::GameObject> Stamp_Anim_Obj;
  eng::Ref<eng::GameObject> Capture_cam_Obj;  // optional
  eng::Ref<eng::GameObject> Cap_Best_Dist_Obj;

  // --- Level-up panel -----------------------------------------------------------------------
  eng::Ref<eng::GameObject> Level_UP_Dialog;
  eng::Ref<eng::ui::RawImage> LVL_UPG_Icon;  // optional
  std::vector<eng::render::TextureId> LVL_UPG_All_Img;
  eng::Ref<eng::ui::Text> LVL_UPG_Tips_TXT;  // optional
  std::vector<std::string> All_Tips_String;

  // --- Copies of saved values and the collect's state -----------------------------------------
  int Next_Target = 0;    // copy of "NEXT_TARGET_DISTANCE"
  int Best_Distance = 0;  // copy of "BEST_DISTANCE"
  bool ShowLevelUP = false;
  bool Bonanza_reward = false;    // the next collect pays the slot machine's bonus
  bool IS_Water_IN_BALL = false;  // the ball ended in the water: the collect shows no interstitial

  // Run by the race controller's start at the point where it seeds its own keys, so the store sees
  // the same writes in the same order: seeds the first target, copies the saved values, hides the
  // capture camera and shows the stored tip.
  void StartWithRace();
  // Best distance and next-target labels.
  void Update() override;
  // The level-up panel and its tips: the texts and the icons.
  void DeclareWiring(eng::Wiring& w) const override;

  // Score board with the batting station's measured distance (100 without a station).
  void Show_ScoreBoard();
  // Pays the score board (plain, doubled or slot bonus), may open the level-up panel.
  void BT_Collect_Reward();
  void BT_Retry_game();
  void BT_Level_UPDialog__OK_Button();
  void BT_Bonanza_Reward_Collect();
  eng::Routine Wait_For_LevelUP_Dialog();

  // The distance a board opened now shows, metres: the station's measure, 100 without one.
  static float BoardDistance();

 private:
  void ShowBoard(bool on);
};

}  // namespace game
