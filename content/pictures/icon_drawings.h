// The game's icons, registered with the engine's icon library by name: "diamond", "gas_bottle",
// "lock", "settings", "sound_on", "sound_off", "music_on", "music_off", "vibration_on",
// "vibration_off", "play", "pause", "home", "shop", "video", "star", and helpers "circle", "ring",
// "close", "check", "back", "share", "more", "coin", "trophy", "heart", "arrow_up", "balloon",
// "bat", "ball", "slot".
#pragma once

namespace content {

// Registers every icon; each is drawn when first needed.
void RegisterIcons();

}  // namespace content
