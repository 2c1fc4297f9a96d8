// The distance tracker keeps what it read of its waypoints between frames. Whatever happens to
// the waypoints, the racer or the tracker's public fields, it must give bit for bit what walking
// the whole path every frame gives.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/harness.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/race/distance_tracker.h"

namespace {

// The walk the tracker made every frame before it kept its place.
struct Walk {
  int currentPoint = 0;
  float remain = 0.0f;
  bool reached = false;
  // Runs one frame in a fixed order: drop dead waypoints, clamp the index, measure, check for the
  // end, then advance. The distance is thus measured to the waypoint held before this frame's
  // advance.
  void Frame(std::vector<eng::Ref<eng::Transform>>& path, eng::Vec3 here, int rank) {
    // Going backwards keeps the indices still to be visited valid after an erase.
    for (size_t i = path.size(); i-- > 0;) {
      if (path[i]) continue;
      path.erase(path.begin() + static_cast<std::ptrdiff_t>(i));
      // Erasing a waypoint behind the current one shifts it down: index 5 becomes 4 when waypoint
      // 2 goes. If the current waypoint itself goes, the index stays and now names the next one.
      if (static_cast<int>(i) < currentPoint) --currentPoint;
    }
    if (path.empty()) return;
    const int last = static_cast<int>(path.size()) - 1;
    // The index can lie past the end once the last waypoint is erased.
    if (currentPoint < 0 || currentPoint > last) currentPoint = currentPoint < 0 ? 0 : last;
    float rest = 0.0f;
    // Float sums depend on their order, so a bitwise match needs the gaps added from the current
    // waypoint forwards and the racer's own leg added last.
    for (int i = currentPoint; i < last; ++i) {
      rest += glm::distance(path[static_cast<size_t>(i)]->position(),
                            path[static_cast<size_t>(i + 1)]->position());
    }
    // Once the end is reached the distance is frozen, though the index may still advance.
    if (!reached) {
      remain = rest + glm::distance(here, path[static_cast<size_t>(currentPoint)]->position());
    }
    if (remain <= 5.0f) reached = true;
    if (currentPoint < last) {
      if (glm::distance(path[static_cast<size_t>(currentPoint)]->position(), here) <= 30.0f)
        ++currentPoint;
      if (rank >= 2) {
        // Looks over the whole path, not just the next waypoint, and ends on the highest index in
        // reach, even across a gap of waypoints that are out of reach.
        for (int j = 0; j <= last; ++j) {
          if (j > currentPoint &&
              glm::distance(path[static_cast<size_t>(j)]->position(), here) <= 30.0f)
            currentPoint = j;
        }
      }
    }
  }
};

// Stricter than ==, which treats 0 and -0 as equal.
bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The disturbances a case can switch on. A case's list works as a set: only presence counts, not
// order, and None matches no check in the loop.
enum class Change { None, MoveOne, MoveParent, DestroyOne, ReplacePath, ResetPoint, Jump, Rank };

struct Case {
  const char* name;
  eng::Vec3 along;  // the direction the track runs in
  std::vector<Change> changes;
};

TEST(TrackerKeepsItsPlace, MatchesTheWholeWalkEveryFrame) {
  const Case cases[] = {
      {"a straight track along z, left alone", {0, 0, 1}, {Change::None}},
      {"along x, waypoints moved one at a time", {1, 0, 0}, {Change::MoveOne, Change::Rank}},
      {"a diagonal track whose parent moves", {0.7f, 0.1f, 0.7f}, {Change::MoveParent}},
      {"waypoints destroyed ahead and behind", {0, 0, 1}, {Change::DestroyOne, Change::Rank}},
      {"the path replaced by one of the same length",
       {0, 0, 1},
       {Change::ReplacePath, Change::Rank}},
      {"currentPoint reset and the racer teleported",
       {1, 0, 1},
       {Change::ResetPoint, Change::Jump, Change::Rank}},
      {"a trailing racer, everything at once",
       {0, 0.2f, 1},
       {Change::Rank, Change::MoveOne, Change::MoveParent, Change::DestroyOne, Change::ReplacePath,
        Change::ResetPoint, Change::Jump}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Harness h;
    game::playArea area;  // the player's win goes to a race controller
    game::Ctx().area = &area;
    // Seeded afresh for each case, so a failing frame can be reproduced.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> jitter(-6.0f, 6.0f);
    const eng::Vec3 dir = glm::normalize(c.along);
    eng::GameObject* track = nullptr;
    std::vector<eng::GameObject*> points;
    std::vector<eng::GameObject*> spare;
    game::TEST_Dist* tracker = nullptr;
    eng::GameObject* racer = nullptr;
    h.Build([&] {
      track = eng::CreateGameObject("Track");
      for (int i = 0; i < 60; ++i) {
        // Drawn into named values first, because the order in which function arguments are
        // evaluated is not fixed. The spare waypoint swaps the two offsets and sits 1 m higher, so
        // its distances differ.
        const float sx = jitter(rng);
        const float sy = jitter(rng);
        eng::GameObject* w = eng::CreateGameObject("WP_" + std::to_string(i), track->transform());
        w->transform()->SetPosition(dir * (12.0f * static_cast<float>(i)) + eng::Vec3(sx, 0, sy));
        points.push_back(w);
        eng::GameObject* s =
            eng::CreateGameObject("Spare_" + std::to_string(i), track->transform());
        s->transform()->SetPosition(dir * (12.0f * static_cast<float>(i)) + eng::Vec3(sy, 1, sx));
        spare.push_back(s);
      }
      racer = eng::CreateGameObject("Racer");
      tracker = racer->AddComponent<game::TEST_Dist>();
      for (eng::GameObject* w : points) tracker->path.push_back(w->transform());
    });
    // The walk prunes its own list, so a tracker that failed to drop a waypoint would show up as a
    // size mismatch.
    std::vector<eng::Ref<eng::Transform>> walkPath = tracker->path;
    std::vector<bool> gone(points.size(), false);
    Walk walk;
    auto has = [&](Change k) {
      for (Change x : c.changes)
        if (x == k) return true;
      return false;
    };
    // The racer covers 1.9 m a frame, about 758 m in all, while the sixty waypoints, 12 m apart,
    // end near 708 m. The run therefore goes on past the end of the track.
    for (int frame = 0; frame < 400; ++frame) {
      const float travelled = 1.9f * static_cast<float>(frame);
      racer->transform()->SetPosition(dir * travelled + eng::Vec3(jitter(rng) * 0.3f, 0, 0));
      // Switches every 25 frames between trailing and leading, so both ways of advancing are used.
      // No rank manager is built here to overwrite it.
      if (has(Change::Rank)) tracker->RANK_NUMBER = frame % 50 < 25 ? 3 : 1;
      // A destroyed waypoint must be skipped, as the pointer in points is no longer valid.
      if (has(Change::MoveOne) && frame % 7 == 3 && !gone[static_cast<size_t>(frame % 60)]) {
        eng::Transform* t = points[static_cast<size_t>(frame % 60)]->transform();
        t->SetPosition(t->position() + eng::Vec3(0.5f, 0, -0.25f));
      }
      if (has(Change::MoveParent) && frame % 40 == 20) {
        // Moves the waypoints through their parent only; their own local positions do not change.
        track->transform()->SetPosition(track->transform()->position() +
                                        eng::Vec3(0.0f, 0.0f, 3.0f));
      }
      if (has(Change::ReplacePath) && frame == 150) {
        std::vector<eng::Ref<eng::Transform>> other;
        // Matching the current length means the new path cannot be told from the old one by its
        // size.
        for (size_t i = 0; i < tracker->path.size(); ++i) other.push_back(spare[i]->transform());
        tracker->path = other;
        walkPath = other;
      }
      if (has(Change::ResetPoint) && frame == 220) {
        tracker->currentPoint = 0;
        walk.currentPoint = 0;
      }
      if (has(Change::Jump) && frame == 260) {
        // Lasts a single frame, since the next one places the racer by travelled again: from 494 m
        // back to 20 m and then on to about 496 m.
        racer->transform()->SetPosition(dir * 20.0f);
      }
      // Read before the step, so the walk uses the rank the tracker was given for this frame.
      const int rank = tracker->RANK_NUMBER;
      h.Step(1);
      walk.Frame(walkPath, racer->transform()->position(), rank);
      ASSERT_EQ(tracker->path.size(), walkPath.size()) << "frame " << frame;
      ASSERT_EQ(tracker->currentPoint, walk.currentPoint) << "frame " << frame;
      ASSERT_TRUE(SameBits(tracker->Remain_Distance, walk.remain))
          << "frame " << frame << ": " << tracker->Remain_Distance << " vs " << walk.remain;
      ASSERT_EQ(tracker->targetReached(), walk.reached) << "frame " << frame;
      // Gone at once, so the next frame's tracker and walk both find it gone.
      if (has(Change::DestroyOne) && frame % 45 == 10) {
        const size_t i = static_cast<size_t>((frame * 7) % 60);
        // The index repeats: frames 10, 55, 100 and 145 give 10, 25, 40 and 55, and frame 190
        // gives 10 again. The check prevents a second destroy.
        if (!gone[i]) eng::engine().DestroyImmediate(points[i]);
        gone[i] = true;
      }
    }
    game::Ctx().area = nullptr;
  }
}

}  // namespace
