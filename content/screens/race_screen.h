// The race screen (PlayArea_Can): countdown, rank and suffix, level label, gas read-out, pause
// button, the in-play "+N" pop-up, the joystick layer and the swipe hint.
#pragma once

#include "engine/core/game_object.h"

namespace eng {
class Animation;
namespace ui {
class Button;
class FixedJoystick;
class Image;
class Text;
}  // namespace ui
}  // namespace eng

namespace content {

class GainFlyer;
class SpeedLines;
class RaceProgress;

struct RaceScreenObjects {
  eng::GameObject* PlayArea_Can = nullptr;  // the canvas, starts hidden
  // Countdown text; its object has an Animation whose default clip pops the text.
  eng::ui::Text* Start_Counting_TXT = nullptr;
  eng::Animation* Start_Counting_Anim = nullptr;
  eng::ui::Text* PlayerRANK_TXT = nullptr;      // its object starts hidden
  eng::ui::Text* PlayerRANK_STR_TXT = nullptr;  // child of the rank number's object
  eng::ui::Text* TEST_LVL_No_TXT = nullptr;
  eng::ui::Text* gastext = nullptr;  // the balloon component's number read-out
  eng::ui::Button* Pause = nullptr;  // "BT_Pause"
  eng::GameObject* Diamond_Anim_Obj = nullptr;
  eng::ui::Text* Diamond_Anim_TXT = nullptr;
  eng::GameObject* Joystic_Can_Obj = nullptr;
  eng::ui::FixedJoystick* joystick = nullptr;
  eng::GameObject* Swipe_Tutorial_Obj = nullptr;  // starts hidden
  eng::GameObject* Name_Tags = nullptr;  // opponents' name pills, drawn under the read-outs
  RaceProgress* progress = nullptr;      // the thin bar of racers' dots under the level pill
  GainFlyer* gasFlyer = nullptr;         // "+1" flying into the gas pill (its runner: the scene)
  SpeedLines* speedLines = nullptr;      // streaks at speed (its lens: the scene)
};

RaceScreenObjects BuildRaceScreen();

// The countdown pop: the text grows from large to its size and settles (seconds).
inline constexpr float kCountdownPopSeconds = 0.45f;

}  // namespace content
