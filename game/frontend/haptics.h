// The haptic pattern every part of the game uses: a cue is given only when "VibrateOnOff" reads 0
// (read again at every call) and the platform's haptics provider is present.
#pragma once

namespace game::haptics {

// The plain vibration.
void Vibrate();
// The provider's success pattern.
void Success();
// Whether the saved setting allows haptics right now.
bool Enabled();

}  // namespace game::haptics
