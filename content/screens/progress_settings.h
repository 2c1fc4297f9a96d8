// The settings panel's progress row: the ghost switch (race the ghost of the level's best race,
// or not), EXPORT (the whole store to a file for another device: in the browser a download, on
// the desktop a file in the data folder) and IMPORT (the same file back: in the browser from the
// file picker, on the desktop from the data folder). Each says in a toast what it did.
#pragma once

#include <string>

namespace eng {
class Transform;
}

namespace content {

// The file EXPORT writes and IMPORT reads on the desktop, next to the store file.
inline constexpr const char* kSaveFileName = "balloon-race-save.txt";

// Adds the row's three buttons to the settings panel at height y (canvas units from its centre).
void AddProgressSettings(eng::Transform* panel, float y);

// What the buttons do, for tests: the toast each ends with.
std::string ToggleGhost();
std::string ExportProgress();
// Imports the desktop file (or, in the browser, opens the picker and imports once a file is
// chosen); a taken file reloads the play scene so every screen shows it.
std::string ImportProgress();

}  // namespace content
