// The ball-and-bat mode's screens: the batting HUD (object "Canvas": tap to hit, the layer that
// swallows taps once the aim is frozen, tap to bounce, the live distance and target, the banners,
// the "+N" pop-up, the on-screen aim arrow, home) and its own score board (distance, best, next
// target, reward, collect, retry, bonus spin, stamp).
#pragma once

#include "content/screens/button_names.h"
#include "engine/core/game_object.h"

namespace eng::ui {
class Button;
class Slider;
class Text;
}  // namespace eng::ui

namespace game {
class playArea;
}

namespace content {

struct BallHudObjects {
  eng::GameObject* Canvas = nullptr;  // the HUD, named "Canvas" (the item counter finds it)
  eng::ui::Button* TapToHit = nullptr;
  eng::GameObject* Touch_Stop_BG = nullptr;
  eng::ui::Button* TapToBounce = nullptr;
  eng::ui::Text* BouncesLeft_TXT = nullptr;
  eng::ui::Text* Distance_Live_TXT = nullptr;
  eng::ui::Slider* Distance_Slider = nullptr;
  eng::GameObject* Perfect_Anim_Obj = nullptr;
  eng::GameObject* Best_Dist_Obj = nullptr;
  eng::GameObject* Distance_Anim_Obj = nullptr;
  eng::ui::Text* Distance_Anim_TXT = nullptr;
  eng::GameObject* Goal_Success_Anim = nullptr;
  eng::GameObject* Diamond_Anim_Obj = nullptr;
  eng::GameObject* UI_Arrow_Obj = nullptr;
  eng::GameObject* AimPanel = nullptr;  // the arrow's dial, shown while aiming
  eng::ui::Button* Home = nullptr;
  eng::GameObject* Banners = nullptr;     // parent of the four banners (faded under the board)
  eng::GameObject* HitFlash = nullptr;    // full-screen white flash at the hit, starts hidden
  eng::GameObject* ChaseFrame = nullptr;  // the chase view's frame; its window is the camera's
  eng::GameObject* ChaseWindow = nullptr;
  eng::ui::Text* Target_TXT = nullptr;  // the target under the live distance ("2000 m")
};

struct BallScoreBoardObjects {
  eng::GameObject* ScoreBord_Can = nullptr;  // starts hidden
  eng::ui::Text* Distance_TXT = nullptr;
  eng::ui::Text* Reward_TXT = nullptr;
  eng::ui::Text* Best_Score_TXT = nullptr;
  eng::ui::Slider* Best_Score_Slider = nullptr;
  eng::ui::Text* Target_UP_TXT = nullptr;
  eng::GameObject* Normal_Score_BTN_Obj = nullptr;
  eng::GameObject* Best_Score_BTN_Obj = nullptr;
  eng::GameObject* Stamp_Anim_Obj = nullptr;
  eng::GameObject* Cap_Best_Dist_Obj = nullptr;
  eng::GameObject* WaterNote = nullptr;  // "SPLASH!" line for a throw that ended in the water
  // What the player reads: the distance counting up (the distance line itself stays hidden),
  // the goal bonus, the target in the one unit and, once reached, the next one.
  eng::ui::Text* Count_TXT = nullptr;
  eng::GameObject* GoalNote = nullptr;
  eng::ui::Text* GoalNote_TXT = nullptr;
  eng::ui::Text* Target_TXT = nullptr;
  eng::GameObject* TargetReached = nullptr;
  eng::ui::Text* TargetReached_TXT = nullptr;
  eng::ui::Button* Collect = nullptr;
  eng::ui::Button* Retry = nullptr;
  eng::ui::Button* BonusVideo = nullptr;
};

// Builds the HUD (hidden) and the score board (hidden).
BallHudObjects BuildBallHud();
BallScoreBoardObjects BuildBallScoreBoard();

// Points the race controller's ball-mode fields at the built objects and wires the score board's
// buttons to it.
void AssignBallScreens(game::playArea& area, const BallHudObjects& hud,
                       const BallScoreBoardObjects& board);

}  // namespace content
