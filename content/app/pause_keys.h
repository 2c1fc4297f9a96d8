// P, the pad's Start and the back key pause a running race and resume it, through the pause
// dialog's own buttons, so that a keyboard or pad player pauses exactly as a tap on the pause
// button would.
#pragma once

namespace content {

class PauseKeys {
 public:
  // Once per frame, after the engine frame.
  void OnFrame();
  // Presses the pause button when a race is on screen, undecided and not paused; false when
  // there was nothing to pause.
  static bool PauseRunningRace();
};

}  // namespace content
