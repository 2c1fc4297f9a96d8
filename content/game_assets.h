// The game's own sounds and pictures, handed to the engine: the clips and icons are registered by
// name (each made when first needed) and the ad stand-in is told which icons to show.
#pragma once

namespace content {

// Registers everything once per process; later calls do nothing. Starts the background
// synthesis of the sounds.
void RegisterGameAssets();

}  // namespace content
