// TEST_Dist, the distance tracker on every racer.
#include "game/race/distance_tracker.h"

#include <cstddef>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/flow/flow_links.h"

namespace game {

void TEST_Dist::OnEnable() {
  target = transform();
  // Only progress is reset; path and RANK_NUMBER keep their values until their owners write them
  // again.
  currentPoint = 0;
  Target_Reached = false;
  reachDistance = 30.0f;
  eng::log::Dev(gameObject()->CompareTag("Player") ? "Player..." : "Opponent...");
}

void TEST_Dist::DropDestroyedWaypoints() {
  // Walking backwards keeps the indices still to be visited valid after an erase.
  for (size_t i = path.size(); i-- > 0;) {
    if (path[i]) continue;
    path.erase(path.begin() + static_cast<std::ptrdiff_t>(i));
    // With currentPoint 5, losing waypoint 2 makes it 4, the same waypoint as before. If the
    // current one is lost, the index stays and now names its successor.
    if (static_cast<int>(i) < currentPoint) --currentPoint;
  }
}

void TEST_Dist::Update() {
  if (!target) return;
  DropDestroyedWaypoints();
  if (path.empty()) return;
  const int last = static_cast<int>(path.size()) - 1;
  // Losing the final waypoint can leave the index one past the end, so it is clamped before use.
  if (currentPoint < 0 || currentPoint > last) currentPoint = currentPoint < 0 ? 0 : last;
  const eng::Vec3 here = target->position();

  float rest = 0.0f;
  for (int i = currentPoint; i < last; ++i) {
    rest += glm::distance(path[static_cast<size_t>(i)]->position(),
                          path[static_cast<size_t>(i + 1)]->position());
  }
  // Once the target is reached the distance freezes, and ranking goes on using that last value.
  if (!Target_Reached) {
    Remain_Distance =
        rest + glm::distance(here, path[static_cast<size_t>(currentPoint)]->position());
  }
  if (Remain_Distance <= 5.0f && !Target_Reached) {
    if (gameObject()->CompareTag("Player")) flow::ReachedWin();
    Target_Reached = true;
    eng::log::Dev("Target Comp....");
  }

  if (currentPoint < last) {
    if (glm::distance(path[static_cast<size_t>(currentPoint)]->position(), here) <= reachDistance) {
      ++currentPoint;
    }
    // Racers ranked 2 or worse may skip ahead: the loop ends on the highest index within reach.
    // From 3, with 5 and 7 in reach, it lands on 7. The leader and unranked racers advance one
    // waypoint per update.
    if (RANK_NUMBER >= 2) {
      for (int j = 0; j <= last; ++j) {
        if (j > currentPoint &&
            glm::distance(path[static_cast<size_t>(j)]->position(), here) <= reachDistance) {
          currentPoint = j;
        }
      }
    }
  }
}

}  // namespace game
