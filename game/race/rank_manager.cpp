#include "game/race/rank_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "game/flow/flow_links.h"
#include "game/race/distance_tracker.h"

namespace game {

void Rank_Manager::Start() {
  scripts.clear();
  for (TEST_Dist* t : eng::FindObjectsOfType<TEST_Dist>()) scripts.emplace_back(t);
  StartSequence(WaitFor_RankUpdate());
}

eng::Routine Rank_Manager::WaitFor_RankUpdate() {
  for (;;) {
    co_await eng::Seconds(0.2f);
    // Ranks freeze once the race is won, and wait for a race controller.
    if (flow::Present() && !flow::GameWon()) RankPass();
  }
}

void Rank_Manager::RankPass() {
  // The racers taking part change with the level (a level fields 3 to 5 opponents), so the
  // trackers are gathered again for every pass; one that sits the race out is not ranked.
  const std::uint64_t version = eng::engine().structureVersion();
  if (!gathered_ || version != gatherVersion_) {
    gathered_ = true;
    gatherVersion_ = version;
    found_.clear();
    for (TEST_Dist* t : eng::FindObjectsOfType<TEST_Dist>()) found_.emplace_back(t);
  }
  scripts.clear();
  for (const auto& ref : found_) {
    TEST_Dist* t = ref.get();
    if (t && !t->destroyPending() && t->enabled() && t->gameObject()->activeInHierarchy())
      scripts.emplace_back(t);
  }
  Dist.resize(scripts.size());
  for (size_t k = 0; k < scripts.size(); ++k) Dist[k] = scripts[k]->Remain_Distance;
  std::sort(Dist.begin(), Dist.end());
  for (size_t j = 0; j < Dist.size(); ++j) {
    for (auto& ref : scripts) {
      if (TEST_Dist* t = ref.get(); t && Dist[j] == t->Remain_Distance) {
        t->RANK_NUMBER = static_cast<int>(j) + 1;
      }
    }
  }
}

}  // namespace game
