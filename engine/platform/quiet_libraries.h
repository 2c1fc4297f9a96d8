// Keeps the system libraries under the game from writing to its stderr: ALSA prints a line for
// every device it probes and fails to open, which buries the game's own one-line messages.
#pragma once

namespace eng::platform {

// Once, before the audio device is opened; harmless where a library is not there.
void SilenceLibraryNoise();

}  // namespace eng::platform
