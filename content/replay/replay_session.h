// Races recorded as they are played, and played back from their file.
//
// Recording (every run but a replay): from the start of the game, the store as it is before the
// first scene, every frame's time step, the input the host fed before it, presses and stick moves
// made by code (the autopilot), and the player leaving the app. When a won race is over and back
// home, and it beat the level's kept best (or there is none), the run so far is written as that
// level's best race in the data folder (replays/level-NN.replay, one file a level, at most
// kMaxFileBytes, through a temporary file and a rename). --record FILE writes the whole run at
// exit.
//
// Replaying (--replay FILE): the file is checked against this game (version, level files) and
// refused in one line naming what differs; otherwise the run starts from the file's seed, window
// size and store, feeds its frames (headless or in the window, whose own input is then ignored),
// and ends after its last frame with the summary the recording ended with; "replay" in the
// summary says "as recorded" or what differs.
#pragma once

#include <string>

#include "engine/platform/host.h"

namespace content::replay {

// Adds --replay and --record to hooks, chaining its configure, setup, beforeFrame, onFrame,
// onLeave, onExit and exitCode.
void AddReplayOptions(eng::platform::GameHooks& hooks);

// Where the best race of a level is kept, for the store at storePath ("" when the store has no
// file).
std::string BestRacePath(const std::string& storePath, int level);

}  // namespace content::replay
