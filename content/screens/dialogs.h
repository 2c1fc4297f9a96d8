// The small dialogs of the play scene: pause (resume, home), quit (opened by the back key; confirm
// quits), and the rate prompt (rate, later).
#pragma once

#include "engine/core/game_object.h"

namespace eng::ui {
class Button;
}

namespace game {
class RateUS_Share;
}

namespace content {

struct DialogObjects {
  eng::GameObject* DialogCanvas = nullptr;  // above the other screens
  eng::GameObject* Pause_Dialog = nullptr;
  eng::ui::Button* Resume = nullptr;     // "Resume_BTN"
  eng::ui::Button* PauseHome = nullptr;  // "Pause_Home_BTN"
  eng::GameObject* Quit_Dialog = nullptr;
  eng::ui::Button* QuitYes = nullptr;  // "Quit_YES_BTN"
  eng::ui::Button* QuitNo = nullptr;   // "Quit_NO_BTN"
  eng::GameObject* RateUS_Dialog = nullptr;
  eng::ui::Button* RateYes = nullptr;    // "Rate_YES_BTN"
  eng::ui::Button* RateLater = nullptr;  // "Rate_NO_BTN"
  game::RateUS_Share* rateShare = nullptr;
};

// Every dialog starts hidden. The rate buttons count through RateUS_Share and close the prompt;
// the quit dialog's cancel closes it. Pause, home and quit confirm are wired by WirePlayScreens.
DialogObjects BuildDialogs();

}  // namespace content
