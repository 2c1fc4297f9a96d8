// TEST_Dist, the distance tracker on every racer.
#include "game/race/distance_tracker.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/flow/flow_links.h"

namespace game {

// Every enable restarts progress from waypoint 0 and clears the finish flag; the path, the rank
// and the last distance are kept.
void TEST_Dist::OnEnable() {
  target = transform();
  currentPoint = 0;
  Target_Reached = false;
  reachDistance = 30.0f;
  eng::log::Dev(gameObject()->CompareTag("Player") ? "Player..." : "Opponent...");
}

void TEST_Dist::DropDestroyedWaypoints() {
  // Walks backwards so that an erase shifts only entries already checked.
  for (size_t i = path.size(); i-- > 0;) {
    if (path[i]) continue;
    path.erase(path.begin() + static_cast<std::ptrdiff_t>(i));
    // With currentPoint 3, losing waypoint 1 gives 2, which is the same waypoint. Losing waypoint
    // 3 itself leaves 3, now the one that followed it.
    if (static_cast<int>(i) < currentPoint) --currentPoint;
  }
}

void TEST_Dist::Refresh() {
  bool same = seen_.size() == path.size();
  for (size_t i = 0; same && i < path.size(); ++i) {
    eng::Transform* t = path[i].get();
    same = t && seen_[i] == t && !t->ChangedSince(seenEpoch_);
  }
  if (same) return;
  // Must come before the loop below, which dereferences each path entry without a null check.
  DropDestroyedWaypoints();
  seen_.resize(path.size());
  at_.resize(path.size());
  finite_ = true;
  eng::Vec3 lo(0.0f), hi(0.0f);
  for (size_t i = 0; i < path.size(); ++i) {
    seen_[i] = path[i];
    at_[i] = path[i]->position();
    finite_ = finite_ && eng::math::IsFinite(at_[i]);
    lo = i == 0 ? at_[i] : glm::min(lo, at_[i]);
    hi = i == 0 ? at_[i] : glm::max(hi, at_[i]);
  }
  seenEpoch_ = eng::Transform::WriteEpoch();
  // Forces Update to sum the remaining path again, even when currentPoint has not changed.
  restFrom_ = -1;
  const eng::Vec3 spread = hi - lo;
  axis_ = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
  order_.resize(path.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
  // NaN coordinates would break the ordering std::stable_sort requires, so such a path stays
  // unsorted and FurthestInReach scans it linearly.
  if (finite_) {
    std::stable_sort(order_.begin(), order_.end(),
                     [this](int a, int b) { return at_[a][axis_] < at_[b][axis_]; });
  }
}

int TEST_Dist::FurthestInReach(int after, eng::Vec3 here) const {
  int best = after;
  const int last = static_cast<int>(at_.size()) - 1;
  if (!finite_ || !eng::math::IsFinite(here)) {
    for (int j = after + 1; j <= last; ++j) {
      if (glm::distance(at_[static_cast<size_t>(j)], here) <= reachDistance) best = j;
    }
    return best;
  }
  // A waypoint further along that axis than the reach (with room for rounding) cannot be in it.
  const float slack = reachDistance * 1e-4f + 1e-3f;
  // At coordinate 100 with a reach of 30, slack is 0.004 and the window runs from 69.996 to
  // 130.004.
  const float from = here[axis_] - reachDistance - slack;
  const float to = here[axis_] + reachDistance + slack;
  auto it = std::lower_bound(order_.begin(), order_.end(), from,
                             [this](int i, float v) { return at_[i][axis_] < v; });
  for (; it != order_.end() && at_[*it][axis_] <= to; ++it) {
    const int j = *it;
    // order_ follows the coordinate, not the route, so the whole window is searched for the
    // highest index.
    if (j > best && glm::distance(at_[static_cast<size_t>(j)], here) <= reachDistance) best = j;
  }
  return best;
}

void TEST_Dist::Update() {
  if (!target) return;
  Refresh();
  if (path.empty()) return;
  const int last = static_cast<int>(path.size()) - 1;
  if (currentPoint < 0 || currentPoint > last) currentPoint = currentPoint < 0 ? 0 : last;
  const eng::Vec3 here = target->position();

  // The sum changes only with the path or the current waypoint, so it is reused between frames.
  if (restFrom_ != currentPoint) {
    rest_ = 0.0f;
    for (int i = currentPoint; i < last; ++i) {
      rest_ += glm::distance(at_[static_cast<size_t>(i)], at_[static_cast<size_t>(i + 1)]);
    }
    restFrom_ = currentPoint;
  }
  // Once the target is reached, the distance stays frozen at its final value, which ranking goes
  // on reading.
  if (!Target_Reached) {
    Remain_Distance = rest_ + glm::distance(here, at_[static_cast<size_t>(currentPoint)]);
  }
  if (Remain_Distance <= 5.0f && !Target_Reached) {
    if (gameObject()->CompareTag("Player")) flow::ReachedWin();
    Target_Reached = true;
    eng::log::Dev("Target Comp....");
  }

  if (currentPoint < last) {
    if (glm::distance(at_[static_cast<size_t>(currentPoint)], here) <= reachDistance) {
      ++currentPoint;
    }
    // Racers ranked second or lower may jump several waypoints at once; the leader and unranked
    // racers advance by at most one per update.
    if (RANK_NUMBER >= 2) currentPoint = FurthestInReach(currentPoint, here);
  }
}

}  // namespace game
