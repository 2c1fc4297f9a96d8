// Every screen of the play scene in one call, with the buttons wired to the race controller
// (reached through game::Ctx().area.get() at the moment of the press, so the screens may be built
// before it), the ad manager's video requests and the front-end components.
#pragma once

#include <functional>

#include "content/screens/dialogs.h"
#include "content/screens/home_screen.h"
#include "content/screens/race_screen.h"
#include "content/screens/results_screens.h"
#include "game/context.h"
#include "game/flow/race_screens.h"
#include "game/modes/game_mode.h"

namespace content {

struct PlayScreens {
  HomeScreenObjects home;
  RaceScreenObjects race;
  DialogObjects dialogs;
  ResultScreens ends;
};

// What the home screen's shop and ball-mode buttons open; unset ones only click.
struct PlayScreenHooks {
  std::function<void()> openShop;
  std::function<void()> openBallMode;
};

PlayScreens BuildPlayScreens(int places, const PlayScreenHooks& hooks = {});

// The mode the home screen's PLAY starts (through StartMode): the race, unless the developer
// option --mode names another. Kept for the whole run, across reloads of the play scene.
void SetPlayButtonMode(game::GameMode mode);
game::GameMode PlayButtonMode();

// Wires the buttons of built screens (BuildPlayScreens does this).
void WirePlayScreens(PlayScreens& s, const PlayScreenHooks& hooks = {});

}  // namespace content

namespace game {
class ScoreBoard;
}  // namespace game

namespace content {
// The race controller's screens among the built ones (handed to it once); points the ball
// mode's score board's level-up fields at theirs.
game::RaceScreens::Parts RaceScreenParts(game::ScoreBoard& board, const PlayScreens& s);
}  // namespace content
