#include "engine/physics/probe_set.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/internal.h"

namespace eng {

using namespace physics_detail;

namespace {

// Longest line a query traces (metres); the world's queries clip to the same length.
constexpr float kMaxRay = 100000.0f;
// Kept bounds are widened by this much, so rounding never drops a shape the line touches.
constexpr float kBoundsSlack = 1e-3f;

bool LayerIn(int mask, const Collider* c) {
  int layer = c->gameObject()->layer & 31;
  return ((static_cast<std::uint32_t>(mask) >> layer) & 1u) != 0;
}

// The segment o + d * t, t in [0, len], against triangle abc: the crossing of its plane
// (a line that starts or ends on the plane does not cross it), inside the triangle with a
// small edge tolerance. The normal faces the side the line comes from.
bool SegmentTriangle(Vec3 o, Vec3 d, float len, Vec3 a, Vec3 b, Vec3 c, float& t, Vec3& normal) {
  const Vec3 n = glm::cross(b - a, c - a);
  const float n2 = glm::dot(n, n);
  if (!(n2 > 0.0f)) return false;
  const Vec3 e = o + d * len;
  const float da = glm::dot(n, o - a);
  const float de = glm::dot(n, e - a);
  if (da * de >= 0.0f) return false;
  const float f = da / (da - de);
  const Vec3 p = o + (e - o) * f;
  // p is inside when it is on the inner side of all three edges.
  const float tol = -1e-4f * n2;
  if (glm::dot(glm::cross(a - p, b - p), n) < tol) return false;
  if (glm::dot(glm::cross(b - p, c - p), n) < tol) return false;
  if (glm::dot(glm::cross(c - p, a - p), n) < tol) return false;
  t = f * len;
  normal = da > 0.0f ? n : -n;
  return true;
}

}  // namespace

struct ProbeSet::Kept {
  const Part* part = nullptr;
  btTransform frame;                       // world frame of the part
  btVector3 leaf[2];                       // the broadphase's box of the part's object
  btVector3 bounds[2];                     // world bounds of the part, widened
  std::uint32_t triBegin = 0, triEnd = 0;  // meshes: range of kept corners
};

ProbeSet::ProbeSet() = default;
ProbeSet::~ProbeSet() = default;

int ProbeSet::keptCount() const {
  return static_cast<int>(kept_.size());
}

void ProbeSet::Gather(Bounds region, const GameObject* exclude) {
  exclude_ = exclude;
  min_ = region.min();
  max_ = region.max();
  active_ = math::IsFinite(min_) && math::IsFinite(max_);
  world_ = CurrentPhysics();
  kept_.clear();
  triangles_.clear();
  // Filled by the first line test, so a gather that no test uses costs nothing.
  filled_ = false;
}

void ProbeSet::Clear() {
  active_ = false;
  world_ = nullptr;
  kept_.clear();
  triangles_.clear();
}

bool ProbeSet::Stale() const {
  const PhysicsWorld::Impl& w = world_->impl();
  return !filled_ || w.entriesVersion != entriesVersion_ || w.placements != placements_;
}

void ProbeSet::Refill() {
  PhysicsWorld::Impl& w = world_->impl();
  ++stats_.gathers;
  filled_ = true;
  kept_.clear();
  triangles_.clear();
  entriesVersion_ = w.entriesVersion;
  placements_ = w.placements;

  // The broadphase visits objects in the order its ray walk would, so equal distances resolve
  // to the same collider as the world's own line test.
  struct Collect : btBroadphaseAabbCallback {
    std::vector<const btBroadphaseProxy*> proxies;
    bool process(const btBroadphaseProxy* proxy) override {
      proxies.push_back(proxy);
      return true;
    }
  } collect;
  const btVector3 mn = ToBt(min_), mx = ToBt(max_);
  w.broadphase->aabbTest(mn, mx, collect);
  const btVector3 slack(kBoundsSlack, kBoundsSlack, kBoundsSlack);
  for (const btBroadphaseProxy* proxy : collect.proxies) {
    const Entry* e = w.EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    const btDbvtNode* leaf = static_cast<const btDbvtProxy*>(proxy)->leaf;
    if (!e || !leaf) continue;
    for (std::uint32_t ps : e->parts) {
      const Part& p = *w.parts[ps];
      if (p.entry == kNone || !p.shape || Excluded(p.collider)) continue;
      Kept k;
      k.part = &p;
      k.leaf[0] = leaf->volume.Mins();
      k.leaf[1] = leaf->volume.Maxs();
      k.frame = w.WorldFrameOf(p);
      p.shape->getAabb(k.frame, k.bounds[0], k.bounds[1]);
      k.bounds[0] -= slack;
      k.bounds[1] += slack;
      const btVector3 &lo = k.bounds[0], &hi = k.bounds[1];
      if (hi.x() < mn.x() || lo.x() > mx.x() || hi.y() < mn.y() || lo.y() > mx.y() ||
          hi.z() < mn.z() || lo.z() > mx.z()) {
        continue;
      }
      if (p.kind == ShapeKind::Mesh) {
        // The region in the mesh's frame, as a box around its corners.
        Vec3 lo(math::kInfinity), hi(-math::kInfinity);
        for (int c = 0; c < 8; ++c) {
          btVector3 corner((c & 1) ? mx.x() : mn.x(), (c & 2) ? mx.y() : mn.y(),
                           (c & 4) ? mx.z() : mn.z());
          Vec3 l = ToVec(k.frame.invXform(corner));
          lo = glm::min(lo, l);
          hi = glm::max(hi, l);
        }
        lo -= Vec3(kBoundsSlack);
        hi += Vec3(kBoundsSlack);
        const auto& tri = static_cast<const MeshCollider*>(p.collider)->triangles();
        const auto& v = p.meshVerts;
        k.triBegin = static_cast<std::uint32_t>(triangles_.size());
        for (size_t i = 0; i + 2 < tri.size(); i += 3) {
          if (tri[i] >= v.size() || tri[i + 1] >= v.size() || tri[i + 2] >= v.size()) continue;
          const Vec3 a = v[tri[i]], b = v[tri[i + 1]], c = v[tri[i + 2]];
          const Vec3 tlo = glm::min(a, glm::min(b, c)), thi = glm::max(a, glm::max(b, c));
          if (glm::any(glm::lessThan(thi, lo)) || glm::any(glm::greaterThan(tlo, hi))) continue;
          triangles_.push_back(a);
          triangles_.push_back(b);
          triangles_.push_back(c);
        }
        k.triEnd = static_cast<std::uint32_t>(triangles_.size());
        if (k.triEnd == k.triBegin) continue;
      }
      kept_.push_back(k);
    }
  }
}

bool ProbeSet::Excluded(const Collider* c) const {
  if (!exclude_ || !c) return false;
  const GameObject* o = c->gameObject();
  return o == exclude_ || (o && o->transform()->IsChildOf(exclude_->transform()));
}

bool ProbeSet::FullQuery(Vec3 from, Vec3 to, RaycastHit* hit, int layerMask,
                         QueryTriggerInteraction q) {
  RaycastHit h;
  if (!physics::Linecast(from, to, &h, layerMask, q)) return false;
  if (Excluded(h.collider)) {
    // The nearest is excluded: the first of all hits that is not.
    const Vec3 d = to - from;
    const float len = glm::length(d);
    bool found = false;
    for (const RaycastHit& a : physics::RaycastAll(from, d / len, len, layerMask, q)) {
      if (Excluded(a.collider)) continue;
      h = a;
      found = true;
      break;
    }
    if (!found) return false;
  }
  if (hit) *hit = h;
  return true;
}

bool ProbeSet::Linecast(Vec3 from, Vec3 to, RaycastHit* hit, int layerMask,
                        QueryTriggerInteraction q) {
  PhysicsWorld* w = CurrentPhysics();
  // Written out, so that a non-finite end is outside too.
  auto in = [this](Vec3 v) {
    return v.x >= min_.x && v.x <= max_.x && v.y >= min_.y && v.y <= max_.y && v.z >= min_.z &&
           v.z <= max_.z;
  };
  const bool inside = active_ && w && w == world_ && in(from) && in(to);
  const Vec3 d = to - from;
  const float len = glm::length(d);
  if (!inside || !(len > 1e-12f) || layerMask == 0) {
    if (active_ && w && math::IsFinite(from) && math::IsFinite(to) && len > 1e-12f &&
        layerMask != 0) {
      ++stats_.fallbacks;
    }
    return FullQuery(from, to, hit, layerMask, q);
  }
  PhysicsWorld::Impl& impl = w->impl();
  impl.Sync();
  if (Stale()) Refill();
  ++stats_.answered;

  const bool triggers = q == QueryTriggerInteraction::Collide ||
                        (q == QueryTriggerInteraction::UseGlobal && impl.hitTriggers);
  const Vec3 dir = d / len;
  const float dist = std::min(len, kMaxRay);
  const btVector3 bFrom = ToBt(from), bDir = ToBt(dir);
  // The broadphase's own ray-box test, so a line that only touches an object's box where the
  // world's query would not visit it (along a face, say) is not reported either.
  btVector3 inv;
  unsigned int signs[3];
  for (int i = 0; i < 3; ++i) {
    inv[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
    signs[i] = inv[i] < 0.0;
  }
  RaycastHit best;
  bool found = false;
  for (const Kept& k : kept_) {
    // The box tests first: they read only the kept copy. The filters read the collider live.
    const float limit = found ? best.distance : dist;
    btScalar enter = 1.0f;
    if (!btRayAabb2(bFrom, inv, signs, k.bounds, enter, 0.0f, limit)) continue;
    if (!btRayAabb2(bFrom, inv, signs, k.leaf, enter, 0.0f, dist)) continue;
    const Part& p = *k.part;
    if (p.trigger && !triggers) continue;
    if (!LayerIn(layerMask, p.collider)) continue;
    if (p.kind == ShapeKind::Controller &&
        !static_cast<const CharacterController*>(p.collider)->detectCollisions) {
      continue;
    }
    float t = 0.0f;
    Vec3 n(0.0f);
    if (p.kind == ShapeKind::Mesh) {
      const btMatrix3x3& basis = k.frame.getBasis();
      const Vec3 o = ToVec((bFrom - k.frame.getOrigin()) * basis);
      const Vec3 ld = ToVec(bDir * basis);
      bool any = false;
      float bestT = limit;
      Vec3 bestN(0.0f);
      for (std::uint32_t i = k.triBegin; i < k.triEnd; i += 3) {
        float ti;
        Vec3 ni;
        if (!SegmentTriangle(o, ld, limit, triangles_[i], triangles_[i + 1], triangles_[i + 2], ti,
                             ni)) {
          continue;
        }
        if (!any || ti < bestT) {
          bestT = ti;
          bestN = ni;
          any = true;
        }
      }
      if (!any) continue;
      t = bestT;
      n = glm::normalize(ToVec(basis * ToBt(bestN)));
    } else if (!impl.RayPart(p, bFrom, bDir, limit, t, n)) {
      continue;
    }
    if (found && !(t < best.distance)) continue;
    best.distance = t;
    best.point = ToVec(bFrom + bDir * t);
    best.normal = n;
    best.collider = p.collider;
    best.isTrigger = p.trigger;
    found = true;
  }
  // The owner check is live, as the full query's is: parenting may change between tests.
  if (found && Excluded(best.collider)) return FullQuery(from, to, hit, layerMask, q);
  if (found && hit) *hit = best;
  return found;
}

}  // namespace eng
