// A smooth path through a list of points (a centripetal Catmull-Rom curve, sampled by arc
// length). Opponents ride it: the point and the rotation at a travelled distance, wrapping back
// to the start past the end.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class SplinePath : public eng::Behaviour {
 public:
  // Control points in the object's local space, in riding order. The curve is sampled when it is
  // first asked about, so the paths of levels nobody rides cost only their points.
  void SetPoints(std::vector<eng::Vec3> localPoints);
  const std::vector<eng::Vec3>& points() const { return points_; }
  // The control points in world space (the path's waypoints).
  std::vector<eng::Vec3> waypoints() const;

  // Length of the curve in metres (local scale ignored).
  float length() const {
    Sample();
    return length_;
  }
  // World point at distance metres along the path; the distance loops past the end.
  eng::Vec3 GetPointAtDistance(float distance) const;
  // World rotation facing along the path at that distance (+Z along the curve, +Y up).
  eng::Quat GetRotationAtDistance(float distance) const;
  // World direction of travel at that distance (unit).
  eng::Vec3 GetDirectionAtDistance(float distance) const;

 private:
  void Sample() const;
  size_t FirstSampleAfter(float distance) const;
  eng::Vec3 LocalPointAt(float distance) const;
  float Wrap(float distance) const;

  std::vector<eng::Vec3> points_;
  // Dense samples of the curve with their running arc length.
  mutable std::vector<eng::Vec3> samples_;
  mutable std::vector<float> cumulative_;
  mutable float length_ = 0.0f;
  mutable bool sampled_ = true;
  // The sample span last looked at: riders ask about nearby distances frame after frame.
  mutable size_t hint_ = 0;
};

}  // namespace game
