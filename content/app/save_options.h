// The desktop's way to carry progress: --export-save FILE writes the whole store to FILE and
// --import-save FILE checks FILE and takes it into the store, each in a run without a window that
// says in one line what it did and exits (1 when the file was refused).
#pragma once

#include "engine/platform/host.h"

namespace content {

// Adds the two options to hooks, chaining its configure, setup, onExit and exitCode.
void AddSaveTransferOptions(eng::platform::GameHooks& hooks);

}  // namespace content
