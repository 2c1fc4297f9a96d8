/*
 * Saves and reads back the reward request as a plain number.
 */
#include "game/ads/reward_route.h"

#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "game/flow/saved_store.h"

namespace game {

void StoreRewardRoute(RewardRoute route) {
  Set(keys::REWARD_ADS_CALL, RouteCode(route));
}

RewardRoute StoredRewardRoute() {
  const std::int32_t c = Get(keys::REWARD_ADS_CALL);
  // This range test works only while the codes run without gaps from None to Revive; 7 or -1 reads
  // as None.
  if (c >= RouteCode(RewardRoute::None) && c <= RouteCode(RewardRoute::Revive)) {
    return static_cast<RewardRoute>(c);
  }
  eng::log::Warning(keys::REWARD_ADS_CALL.name, " holds ", c,
                    ", which no feature asks for; ignored");
  return RewardRoute::None;
}

}  // namespace game
