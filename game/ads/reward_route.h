// RewardRoute: which feature asked for a rewarded video. The request is kept in the store under
// "REWARD_ADS_CALL" as these numbers, so a request survives a restart and old stores read the same.
#pragma once

#include <cstdint>

namespace game {

enum class RewardRoute : std::int32_t {
  None = 0,           // no request
  FreeDiamonds = 1,   // the shop's free diamonds: 500 on the home screen
  FreeItem = 2,       // the shop's free item unlock
  DoubleReward = 3,   // the results screen: the race reward paid twice
  BonusSpin = 4,      // the results screen: the bonus slot machine
  NormalCollect = 5,  // the ball mode's score board: a plain collect
  Revive = 6,         // the fail dialog: back in the race
};

// Stores the request a video about to be shown is for; false when the store could not keep it
// (the video's reward would reach no one, so it is not shown).
bool StoreRewardRoute(RewardRoute route);
// The stored request; a number that is none of the above reads as None, with a log line.
RewardRoute StoredRewardRoute();
// The request's stored number.
constexpr std::int32_t RouteCode(RewardRoute route) {
  return static_cast<std::int32_t>(route);
}

}  // namespace game
