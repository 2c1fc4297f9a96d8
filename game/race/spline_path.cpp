/*
 * Turns control points into a polyline with running lengths and answers distance queries on it.
 * SetPoints only marks the samples stale; the next length, point or direction query rebuilds them
 * through Sample. Samples stay in local space and are transformed per query, so moving the object
 * needs no resampling. Const queries write the shared cache and search hint, so they are not
 * read-only with respect to threads.
 */
#include "game/race/spline_path.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace game {

namespace {

// Samples per control-point span; enough that the polyline is within centimetres of the curve.
constexpr int kSamplesPerSpan = 16;

// Centripetal Catmull-Rom between p1 and p2 (no loops or cusps on uneven spacing).
eng::Vec3 CatmullRom(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, float t) {
  // A knot advances by the square root of the chord, so a chord of 4 adds 2. The floor keeps steps
  // at 0.01 or more, so coincident points cause no division by zero.
  auto knot = [](float ti, eng::Vec3 a, eng::Vec3 b) {
    float d = std::sqrt(std::max(glm::length(b - a), 1e-4f));
    return ti + d;
  };
  float t0 = 0.0f;
  float t1 = knot(t0, p0, p1);
  float t2 = knot(t1, p1, p2);
  float t3 = knot(t2, p2, p3);
  // Maps t from 0..1 onto t1..t2, so t = 0 yields p1 and t = 1 yields p2.
  float u = t1 + (t2 - t1) * t;
  eng::Vec3 a1 = (t1 - u) / (t1 - t0) * p0 + (u - t0) / (t1 - t0) * p1;
  eng::Vec3 a2 = (t2 - u) / (t2 - t1) * p1 + (u - t1) / (t2 - t1) * p2;
  eng::Vec3 a3 = (t3 - u) / (t3 - t2) * p2 + (u - t2) / (t3 - t2) * p3;
  eng::Vec3 b1 = (t2 - u) / (t2 - t0) * a1 + (u - t0) / (t2 - t0) * a2;
  eng::Vec3 b2 = (t3 - u) / (t3 - t1) * a2 + (u - t1) / (t3 - t1) * a3;
  return (t2 - u) / (t2 - t1) * b1 + (u - t1) / (t2 - t1) * b2;
}

}  // namespace

void SplinePath::SetPoints(std::vector<eng::Vec3> localPoints) {
  points_ = std::move(localPoints);
  sampled_ = false;
}

std::vector<eng::Vec3> SplinePath::waypoints() const {
  std::vector<eng::Vec3> out;
  out.reserve(points_.size());
  for (const eng::Vec3& p : points_) out.push_back(transform()->TransformPoint(p));
  return out;
}

void SplinePath::Sample() const {
  if (sampled_) return;
  sampled_ = true;
  samples_.clear();
  cumulative_.clear();
  length_ = 0.0f;
  const size_t n = points_.size();
  if (n == 0) return;
  if (n == 1) {
    samples_.push_back(points_[0]);
    cumulative_.push_back(0.0f);
    return;
  }
  // Ends are extended by mirroring, so the curve starts and ends on the first and last point.
  auto at = [&](long i) {
    // For first points at 0 and 10, the mirrored neighbour lies at -10.
    if (i < 0) return points_[0] * 2.0f - points_[1];
    if (i >= static_cast<long>(n)) return points_[n - 1] * 2.0f - points_[n - 2];
    return points_[static_cast<size_t>(i)];
  };
  // Three points make two spans, so 2 * 16 + 1 = 33 samples.
  samples_.reserve((n - 1) * kSamplesPerSpan + 1);
  cumulative_.reserve(samples_.capacity());
  samples_.push_back(points_[0]);
  cumulative_.push_back(0.0f);
  for (size_t s = 0; s + 1 < n; ++s) {
    const long i = static_cast<long>(s);
    for (int k = 1; k <= kSamplesPerSpan; ++k) {
      float t = static_cast<float>(k) / kSamplesPerSpan;
      eng::Vec3 p = CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), t);
      // Falls back to the straight line between the two control points, so a failed curve
      // evaluation does not spoil the running length.
      if (!eng::math::IsFinite(p)) p = glm::mix(at(i), at(i + 1), t);
      length_ += glm::length(p - samples_.back());
      samples_.push_back(p);
      cumulative_.push_back(length_);
    }
  }
}

float SplinePath::Wrap(float distance) const {
  if (length_ <= 0.0f || !std::isfinite(distance)) return 0.0f;
  return eng::math::Repeat(distance, length_);
}

// Needs at least one sample, as n - 1 would wrap around on an empty list; LocalPointAt returns
// early in that case.
size_t SplinePath::FirstSampleAfter(float d) const {
  // What upper_bound gives: the first sample whose running length is past d. Looked for a few
  // steps from the last answer first.
  const size_t n = cumulative_.size();
  auto fits = [&](size_t i) { return cumulative_[i] > d && (i == 0 || !(cumulative_[i - 1] > d)); };
  constexpr size_t kSteps = 4;
  // The hint may equal n after a search past the end, or stem from an earlier, longer curve, so it
  // is clamped.
  size_t at = std::min(hint_, n - 1);
  for (size_t k = 0; k < kSteps && at < n; ++k, ++at) {
    if (fits(at)) return hint_ = at;
  }
  at = std::min(hint_, n - 1);
  for (size_t k = 0; k < kSteps && at > 0; ++k) {
    if (fits(--at)) return hint_ = at;
  }
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  hint_ = static_cast<size_t>(it - cumulative_.begin());
  return hint_;
}

eng::Vec3 SplinePath::LocalPointAt(float distance) const {
  Sample();
  if (samples_.empty()) return eng::Vec3(0.0f);
  if (samples_.size() == 1) return samples_[0];
  float d = Wrap(distance);
  size_t hi = FirstSampleAfter(d);
  if (hi >= samples_.size()) return samples_.back();
  if (hi == 0) return samples_.front();
  size_t lo = hi - 1;
  float span = cumulative_[hi] - cumulative_[lo];
  // With running lengths 0, 2, 5 and d = 3, hi is 2, lo is 1 and t = (3 - 2) / 3, a third of the
  // way along that span.
  float t = span > 0.0f ? (d - cumulative_[lo]) / span : 0.0f;
  return glm::mix(samples_[lo], samples_[hi], t);
}

eng::Vec3 SplinePath::GetPointAtDistance(float distance) const {
  return transform()->TransformPoint(LocalPointAt(distance));
}

eng::Vec3 SplinePath::GetDirectionAtDistance(float distance) const {
  Sample();
  if (samples_.size() < 2) return transform()->forward();
  float d = Wrap(distance);
  // A short chord around the point; near the ends it looks only inwards.
  constexpr float kHalfChord = 0.25f;
  float a = std::max(0.0f, d - kHalfChord);
  float b = std::min(length_, d + kHalfChord);
  eng::Vec3 dir = LocalPointAt(b) - LocalPointAt(a);
  // LocalPointAt wraps its argument, so the full length could land back at the start. The last
  // sample is read directly instead: on a curve of length 10, d = 9.9 uses the chord from 9.5 to
  // the end.
  if (b >= length_) dir = samples_.back() - LocalPointAt(std::max(0.0f, length_ - 2 * kHalfChord));
  eng::Vec3 world = transform()->TransformDirection(dir);
  eng::Vec3 n = eng::math::Normalize(world);
  // Coincident samples can give a zero chord, which has no direction, so the object's forward
  // stands in.
  return glm::length(n) > 0.0f ? n : transform()->forward();
}

eng::Quat SplinePath::GetRotationAtDistance(float distance) const {
  return eng::math::LookRotation(GetDirectionAtDistance(distance), eng::Vec3(0, 1, 0));
}

}  // namespace game
