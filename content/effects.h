// Object templates by resource name: the gas bottle "GAS_GEN_OBJ", the pickup burst
// "MagicExplosionFire_Collect", the win aura "MagicAuraGreen_Win_Obj", and the landing and
// double-jump puffs "JumpLanding_Effect" and "DoubleJump_Effect". Effects remove themselves once
// they have played.
#pragma once

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace eng {
class Mesh;
}

namespace content {

// Turns its object about the vertical and bobs it, for pickups and bonus objects.
class Spin : public eng::Behaviour {
 public:
  float degreesPerSecond = 90.0f;
  float bobHeight = 0.15f;  // metres
  float bobSpeed = 2.0f;    // cycles per second
  void Start() override;
  void Update() override;

 private:
  eng::Vec3 base_{0.0f};
  float phase_ = 0.0f;
};

// Appends src to dst, placed by xf and painted with colour (vertex colours).
void AppendMesh(eng::Mesh& dst, const eng::Mesh& src, const eng::Mat4& xf, eng::Vec4 colour);
// Placement matrix from a position, yaw/pitch/roll in degrees and a scale.
eng::Mat4 Place(eng::Vec3 position, eng::Vec3 eulerDegrees, eng::Vec3 scale);

void RegisterRaceEffects(eng::Engine& engine);

// Builds a gas bottle at the origin (what "GAS_GEN_OBJ" makes).
eng::GameObject* MakeGasBottle();

}  // namespace content
