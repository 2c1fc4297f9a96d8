// Line segments in world space for looking at what the game probes (ray tests, detectors).
// Behaviours add them during a frame; the GL renderer draws them over the 3D scene, under the 2D
// overlay, through the main camera, then forgets them. Without a GL renderer they are dropped.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw2d.h"

namespace eng::render {

struct DebugLine {
  Vec3 from{0.0f};
  Vec3 to{0.0f};
  Vec4 color{1.0f};
};

// Adds a segment to the current frame's lines (nothing happens without a GL renderer).
void DrawDebugLine(Vec3 from, Vec3 to, Vec4 color);

// Projects lines through viewProjection into a width x height window (origin top-left, y down)
// as quads of thickness pixels. Parts behind the camera are cut off; returns the segments drawn.
int AppendDebugLines(DrawList2D& list, const std::vector<DebugLine>& lines,
                     const Mat4& viewProjection, int width, int height, float thickness = 2.0f);

}  // namespace eng::render
