// The few calls the race actors, the shop and the ball mode make into the race controller, so
// that none of them needs the controller's header. Each call skips (a read gives the value it
// has with no race: not started, not won, no reward) when there is no race controller, so those
// parts also run in scenes without one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace game::flow {

// --- Ball mode's score board ----------------------------------------------------------------
// Shows the results screen.
void ShowResultsScreen();
// Hides the results and in-race screens, shows the home screen.
void ShowHomeScreen();
// A "+val" pop-up on the home screen; the diamonds are credited 1.2 s later.
void CollectOnHomeScreen(float val);
// Whether the next collect pays double; reading it clears it.
bool TakeDoubleReward();
// The slot machine's last bonus.
float SlotReward();
// An interstitial, when the ad manager is present.
void ShowInterstitial();
// The rate-prompt rule.
void RatePrompt();
// The level-up effect.
void PlayCelebration();

// --- Shop's slot machine ----------------------------------------------------------------------
void SetSlotReward(float bonus);
// The bonus request is stored for the video about to be shown; false with no race controller.
bool RequestBonusSpin();
// Opens the slot machine after its video.
void OpenBonusSpin();

}  // namespace game::flow
