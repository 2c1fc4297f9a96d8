// The few calls the ball-and-bat mode makes into the race controller that hosts its banners, its
// distance slider, the diamond pop-up and the score board. Each one skips silently when the
// controller is absent, so the batting station and the ball also run in scenes of their own.
#pragma once

namespace game::ball_links {

// Whether a race controller is running in the scene.
bool ControllerPresent();

// The layer that swallows taps once the aim is frozen.
void ShowTouchStop(bool on);
// The in-flight distance slider (value 0 at each reset).
void SetDistanceSlider(float value);
// The banners: the distance tag at the end of a throw, the new-best banner, the perfect shot,
// the goal.
void ShowDistanceBanner(bool on);
void ShowBestDistanceBanner(bool on);
void ShowPerfectBanner(bool on);
void ShowGoalBanner(bool on);
// Hides the in-play "+N" pop-up.
void HideDiamondPopup();

// The throw ended in the water.
void SetWaterInBall(bool in);
// Credits val diamonds at once with the in-play "+val" pop-up.
void DiamondPopup(int val);
// Opens the score board that ends a throw.
void ShowScoreBoard();

}  // namespace game::ball_links
