// The ball-and-bat mode's world: a field a few kilometres long with a marker every 100 m, holes
// with their bases, water areas and side walls, the batter and the bowler, the aim arrow, the
// batting station with its pitch trigger, the batting and ball cameras and the chase view, and
// the ball template with its effects (registered by resource name).
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game {
class Ball_Generate_Manager;
class CameraFollow;
class RCC_CameraOrbit;
class Golf_Detect;
class Water_Detect;
}  // namespace game

namespace content {

// Where the field lies: far from every race level, so neither sees the other.
inline constexpr float kBallFieldX = 5000.0f;
// Field length in metres from the batter, and the marker spacing.
inline constexpr float kBallFieldLength = 4000.0f;
inline constexpr float kBallMarkerStep = 100.0f;

// The ball template: its mass, drag and bounciness turn the station's impulses into a flight of
// a few hundred metres at the first-run power and a few kilometres at the last upgrades.
struct BallTuning {
  float radius = 0.6f;       // metres
  float mass = 1.6f;         // kilograms
  float drag = 0.02f;        // share of the speed lost per second
  float bounciness = 0.45f;  // 0 … 1
  float friction = 0.9f;
  float angularDrag = 4.0f;  // rolling comes to rest within a few seconds of the last bounce
};
const BallTuning& DefaultBallTuning();

// "BALL_Prefab" and the effects "SoulExplosionOrange_GroundHit", "SoftFireAdditiveGreen_Golf",
// "WaterSurfaceSplash_Effect" and the floating coin "Ball_Coin".
void RegisterBallModeTemplates(eng::Engine& e);

struct BallField {
  eng::GameObject* root = nullptr;        // starts inactive
  eng::GameObject* cameraRoot = nullptr;  // the cameras, at the world origin; starts inactive
  game::Ball_Generate_Manager* station = nullptr;
  eng::GameObject* battingCamera = nullptr;
  eng::GameObject* ballCamera = nullptr;
  eng::GameObject* chaseCamera = nullptr;
  game::RCC_CameraOrbit* orbit = nullptr;
  game::CameraFollow* chase = nullptr;
  eng::GameObject* coins = nullptr;  // the floating coins' parent
  std::vector<game::Golf_Detect*> holes;
  std::vector<game::Water_Detect*> waters;
  // Goals scored in the holes since the scene was built.
  int goals() const;
};

// Builds the field under a new inactive root at (kBallFieldX, 0, 0).
BallField BuildBallField();

// Puts back the floating coins that earlier throws picked up.
void RefillCoins(const BallField& field);

}  // namespace content
