// How much of the window's resolution the 3D scene is drawn at. A phone game whose frames miss
// their time draws its scene smaller and stretches it to the screen (the UI stays sharp, drawn
// at the window's own resolution); once frames have room again it steps back up.
#pragma once

#include <cstdint>

namespace eng::render {

inline constexpr float kMinRenderScale = 0.5f;
inline constexpr float kRenderScaleStep = 0.125f;

// A scale within [kMinRenderScale, 1]; anything else (not a number too) becomes 1.
float ClampRenderScale(float scale);

// Picks the scale from frame times. Deterministic: it sees only the times it is given.
class RenderScaleGovernor {
 public:
  // Frames looked at before a step; a quarter of them over their time steps down. At a low frame
  // rate (a phone's browser on a slow GPU) 30 frames are seconds, so a window also closes after
  // kWindowSeconds once it holds kMinWindow frames: one hitch among them is still not enough.
  static constexpr int kWindow = 30;
  static constexpr int kMinWindow = 8;
  static constexpr double kWindowSeconds = 1.0;
  // Frames in a row well inside their time (under kRoomShare of it) before a step up.
  static constexpr int kRoomFrames = 180;
  static constexpr double kRoomShare = 0.6;

  // One frame took `spent` seconds of the `budget` it had. Returns the scale for the next.
  float Note(double spent, double budget);
  float scale() const { return scale_; }
  void Reset(float scale = 1.0f);

 private:
  float scale_ = 1.0f;
  int seen_ = 0;
  int missed_ = 0;
  double windowSeconds_ = 0.0;
  int roomy_ = 0;
};

}  // namespace eng::render
