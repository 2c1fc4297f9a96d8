// Object templates by resource name: the gas bottle "GAS_GEN_OBJ", the pickup burst
// "MagicExplosionFire_Collect", the win aura "MagicAuraGreen_Win_Obj", and the landing and
// double-jump puffs "JumpLanding_Effect" and "DoubleJump_Effect". Effects remove themselves once
// they have played.
#pragma once

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <vector>

namespace eng {
class Mesh;
}

namespace content {

// Turns its object about the vertical and bobs it, for pickups and bonus objects. The turning is
// done for every Spin at once at render time, and only when frames are drawn (see SpinSet): a
// race has hundreds of them, and the motion is only looked at.
class Spin : public eng::Behaviour {
 public:
  float degreesPerSecond = 90.0f;
  float bobHeight = 0.15f;  // metres
  float bobSpeed = 2.0f;    // cycles per second
  void Start() override;
  void OnEnable() override;

 private:
  friend class SpinSet;
  void Advance(float now);
  eng::Vec3 base_{0.0f};
  float phase_ = 0.0f;
  float last_ = 0.0f;   // scaled time it was last turned to
  bool based_ = false;  // Start has read the resting place
  bool listed_ = false;
};

// Turns every enabled Spin before each drawn frame by the scaled time since it was last turned.
// Installed by RegisterRaceEffects; without it, or without a renderer that draws pixels,
// nothing turns.
class SpinSet : public eng::Subsystem {
 public:
  void Add(Spin* s) { spins_.emplace_back(s); }
  void Render() override;
  size_t listed() const { return spins_.size(); }

 private:
  std::vector<eng::Ref<Spin>> spins_;
};

// Appends src to dst, placed by xf and painted with colour (vertex colours).
void AppendMesh(eng::Mesh& dst, const eng::Mesh& src, const eng::Mat4& xf, eng::Vec4 colour);
// Placement matrix from a position, yaw/pitch/roll in degrees and a scale.
eng::Mat4 Place(eng::Vec3 position, eng::Vec3 eulerDegrees, eng::Vec3 scale);

void RegisterRaceEffects(eng::Engine& engine);

// Builds a gas bottle at the origin (what "GAS_GEN_OBJ" makes).
eng::GameObject* MakeGasBottle();

}  // namespace content
