// Many short line tests near one place, answered from one broadphase query.
//
// Gather() asks the broadphase once for the colliders whose bounds touch a region and keeps
// their shapes and world frames; Linecast() then tests only those, in closed form (boxes,
// spheres, capsules, and the triangles of meshes that lie in the region). The answers are the
// ones the world's own Linecast gives (same hit rules, layer mask, trigger setting, and the same
// collider on equal distances), except that colliders on the excluded object and its children
// are never reported. The kept set goes stale when anything in the world is made, freed or
// moved; the next line test then gathers again. A line that leaves the region goes to the full
// query, and is counted.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics.h"

namespace eng {

class PhysicsWorld;

class ProbeSet {
 public:
  struct Stats {
    std::int64_t gathers = 0;    // broadphase queries made
    std::int64_t answered = 0;   // line tests answered from the kept set
    std::int64_t fallbacks = 0;  // line tests that left the region (full query)
  };

  ProbeSet();
  ~ProbeSet();
  ProbeSet(const ProbeSet&) = delete;
  ProbeSet& operator=(const ProbeSet&) = delete;

  // Keeps the colliders of the current physics world near region (world axes); those on
  // exclude and its children are left out. Without a physics world every test misses.
  void Gather(Bounds region, const GameObject* exclude);
  // Forgets the region: every later test goes to the full query until the next Gather.
  void Clear();

  // The nearest hit on the segment from..to that is not on the excluded object, as
  // physics::Linecast reports it.
  bool Linecast(Vec3 from, Vec3 to, RaycastHit* hit, int layerMask,
                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

  const Stats& stats() const { return stats_; }
  void ResetStats() { stats_ = Stats{}; }
  // Colliders kept now (a part of a compound counts once).
  int keptCount() const;

  struct Kept;

 private:
  bool FullQuery(Vec3 from, Vec3 to, RaycastHit* hit, int layerMask, QueryTriggerInteraction q);
  bool Excluded(const Collider* c) const;
  void Refill();
  bool Stale() const;

  PhysicsWorld* world_ = nullptr;
  const GameObject* exclude_ = nullptr;
  bool active_ = false;
  bool filled_ = false;
  Vec3 min_{0.0f}, max_{0.0f};
  std::uint64_t entriesVersion_ = 0;
  std::uint64_t placements_ = 0;
  std::vector<Kept> kept_;
  std::vector<Vec3> triangles_;  // three corners each, in their part's frame
  Stats stats_;
};

}  // namespace eng
