// The game's side of the desktop host: who the app is, its own command-line options (--level,
// --gallery, --autoplay and its modes), the autopilot and screen tours of test runs, the keys
// that pause a race, what happens when the player leaves the app, and the summary fields.
#pragma once

#include "engine/platform/host.h"

namespace content {

// The executable's name, in the usage text and in option errors.
inline constexpr const char* kExecutableName = "balloon_race";

// Hooks for eng::platform::Main. Each call makes a fresh set with its own state.
eng::platform::GameHooks GameHostHooks();

// The number of level slots: every level file, and at least the 21 levels the game needs.
int LevelSlotCount();

}  // namespace content
