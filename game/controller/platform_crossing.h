// How the autopilot rides moving platforms: the racer cannot stop (it always runs forward), so it
// cannot wait at the edge; instead it looks ahead at where each deck will be when it gets there
// and shifts sideways onto it, then keeps to the part of the deck nearest the path.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/behaviours/moving_platform.h"

namespace game {

// One deck as the planner sees it, in world space on the ground plane.
struct DeckView {
  eng::Vec3 centre{0.0f};    // top face centre now
  eng::Vec3 axisX{1, 0, 0};  // the deck's right axis
  eng::Vec3 axisZ{0, 0, 1};  // the deck's forward axis
  eng::Vec2 half{1.0f};      // half the deck's size along axisX and axisZ, metres
  MovingPlatform::Movement movement;
  MovingPlatform::Motion motion;  // local motion state now
  eng::Mat4 parentToWorld{1.0f};  // local positions of the motion to world
};

struct CrossingSettings {
  float runSpeed = 6.0f;    // metres per second the racer covers along the path
  float lookAhead = 16.0f;  // metres: decks whose near edge is further are ignored
  float margin = 0.8f;      // metres kept inside a deck's side edges
};

// Metres right of the path (tangent `pathDir`, through `pathPoint`) the racer at `position`
// should aim at so that it stands on the decks it is on or about to reach; 0 when none is near.
// Pure: predicts each deck by stepping its motion at the physics rate.
float PlatformLateralOffset(const std::vector<DeckView>& decks, eng::Vec3 position,
                            eng::Vec3 pathPoint, eng::Vec3 pathDir,
                            const CrossingSettings& settings = {});

// The scene's moving platforms (looked up once a race), and what their decks look like now
// (those active, with a box collider).
std::vector<eng::Ref<MovingPlatform>> FindPlatforms();
std::vector<DeckView> DecksOf(const std::vector<eng::Ref<MovingPlatform>>& platforms);

}  // namespace game
