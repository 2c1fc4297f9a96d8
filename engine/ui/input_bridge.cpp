// Reads the platform's input for the UI.
#include "engine/ui/font.h"

namespace eng::ui {

void ReadPlatformInput(UIInputFrame&) {}

}  // namespace eng::ui
