// The small dialogs of the play scene: pause (resume, home, restart), quit (opened by the back key;
// confirm quits), and the rate prompt (rate, later).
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
  eng::ui::Button* Resume = nullptr;     // "BT_Resume"
  eng::ui::Button* PauseHome = nullptr;  // "BT_Home"
  eng::ui::Button* Restart = nullptr;    // "BT_Restart"
  eng::GameObject* Quit_Dialog = nullptr;
  eng::ui::Button* QuitYes = nullptr;  // "BT_Quit_YES"
  eng::ui::Button* QuitNo = nullptr;   // "BT_Quit_NO"
  eng::GameObject* RateUS_Dialog = nullptr;
  eng::ui::Button* RateYes = nullptr;    // "BT_Rate_YES"
  eng::ui::Button* RateLater = nullptr;  // "BT_Rate_NO"
  game::RateUS_Share* rateShare = nullptr;
};

// Every dialog starts hidden. The rate buttons count through RateUS_Share and close the prompt;
// the quit dialog's cancel closes it. Pause, home and quit confirm are wired by WirePlayScreens.
DialogObjects BuildDialogs();

}  // namespace content
