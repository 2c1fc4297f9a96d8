/*
 * Works out how far to the side of the path a runner should aim so as to be standing on moving
 * decks when it gets to them. Scene objects are first turned into plain snapshots, and the
 * planning uses those alone: each deck's motion is stepped ahead to the arrival time, its width
 * becomes an interval across the path, and the intervals are narrowed to one aim point. Snapshots
 * must be taken anew as the platforms move, since a prediction starts from the recorded motion.
 */
#include "game/controller/platform_crossing.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace game {

using eng::Vec3;

namespace {

constexpr float kStep = 0.02f;  // the physics step the platforms move in

// A direction with almost no ground part gives +Z instead of a division by nearly zero.
Vec3 Flat(Vec3 v) {
  v.y = 0.0f;
  const float len = std::hypot(v.x, v.z);
  return len > 1e-6f ? v / len : Vec3(0, 0, 1);
}

// Half the deck's extent along a ground direction.
float Reach(const DeckView& d, Vec3 dir) {
  // At 45 degrees, half sizes of 2 and 3 reach 0.707 * 2 + 0.707 * 3, about 3.5 metres.
  return std::fabs(glm::dot(Flat(d.axisX), dir)) * d.half.x +
         std::fabs(glm::dot(Flat(d.axisZ), dir)) * d.half.y;
}

// Where the deck's centre will be after `seconds`.
Vec3 CentreAfter(const DeckView& d, float seconds) {
  MovingPlatform::Motion m = d.motion;
  const int steps = static_cast<int>(std::lround(seconds / kStep));
  for (int i = 0; i < steps; ++i) MovingPlatform::Step(d.movement, m, kStep);
  // Subtracting two transformed points cancels the parent's translation and keeps its rotation and
  // scale.
  const Vec3 moved = Vec3(d.parentToWorld * eng::Vec4(m.localPosition, 1.0f)) -
                     Vec3(d.parentToWorld * eng::Vec4(d.motion.localPosition, 1.0f));
  return d.centre + moved;
}

struct Interval {
  float lo, hi;
};

}  // namespace

float PlatformLateralOffset(const std::vector<DeckView>& decks, Vec3 position, Vec3 pathPoint,
                            Vec3 pathDir, const CrossingSettings& s) {
  const Vec3 along = Flat(pathDir);
  const Vec3 right(along.z, 0.0f, -along.x);
  std::optional<Interval> on, ahead;
  float aheadDistance = 1e9f;
  for (const DeckView& d : decks) {
    const float halfAlong = Reach(d, along);
    const float toCentre = glm::dot(d.centre - position, along);
    const float toNearEdge = toCentre - halfAlong;
    if (toCentre + halfAlong < 0.0f || toNearEdge > s.lookAhead) continue;  // behind or far
    const float arrive = std::max(0.0f, toNearEdge) / s.runSpeed;
    const Vec3 c = CentreAfter(d, arrive);
    const float lateral = glm::dot(c - pathPoint, right);
    // A deck narrower than twice the margin shrinks to its centre line instead of an inverted
    // interval.
    const float half = std::max(0.0f, Reach(d, right) - s.margin);
    const Interval span{lateral - half, lateral + half};
    if (toNearEdge <= 0.0f) {
      // Decks underfoot that share no part leave lo above hi here, which the max in the final
      // clamp allows for.
      on = on ? Interval{std::max(on->lo, span.lo), std::min(on->hi, span.hi)} : span;
    } else if (toNearEdge < aheadDistance) {
      aheadDistance = toNearEdge;
      ahead = span;
    }
  }
  // Stay on the deck underfoot; near the next one, move into the part both share, or onto the
  // next one when they share none.
  std::optional<Interval> want = on;
  if (ahead && (!on || aheadDistance < 3.0f)) {
    // Underfoot [-2, 1] and next [0.5, 4] share [0.5, 1], which aims at 0.5. With next [2, 5]
    // nothing is shared and that whole interval is taken.
    const Interval both{std::max(want ? want->lo : ahead->lo, ahead->lo),
                        std::min(want ? want->hi : ahead->hi, ahead->hi)};
    want = both.lo <= both.hi ? both : *ahead;
  }
  if (!want) return 0.0f;
  // The point nearest the path: the far shore lies straight on.
  return std::clamp(0.0f, want->lo, std::max(want->lo, want->hi));
}

std::vector<eng::Ref<MovingPlatform>> FindPlatforms() {
  std::vector<eng::Ref<MovingPlatform>> out;
  if (!eng::Engine::HasCurrent()) return out;
  for (MovingPlatform* p : eng::FindObjectsOfType<MovingPlatform>()) out.emplace_back(p);
  return out;
}

std::vector<DeckView> DecksOf(const std::vector<eng::Ref<MovingPlatform>>& platforms) {
  std::vector<DeckView> out;
  for (const eng::Ref<MovingPlatform>& ref : platforms) {
    MovingPlatform* p = ref.get();
    auto* box = p ? p->GetComponent<eng::BoxCollider>() : nullptr;
    // Skipped platforms leave no gap, so indexes in the result need not match the input.
    if (!box || !p->isActiveAndEnabled()) continue;
    const eng::Transform* t = p->transform();
    const Vec3 scale = t->lossyScale();
    DeckView d;
    d.centre = t->position();
    d.axisX = t->right();
    d.axisZ = t->forward();
    d.half =
        eng::Vec2(box->size().x * std::fabs(scale.x), box->size().z * std::fabs(scale.z)) * 0.5f;
    d.movement = p->movement;
    d.motion = p->motion();
    if (const eng::Transform* parent = t->parent()) d.parentToWorld = parent->localToWorldMatrix();
    out.push_back(d);
  }
  return out;
}

}  // namespace game
