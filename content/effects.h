// Object templates by resource name: the gas bottle "GAS_GEN_OBJ", the pickup burst
// "MagicExplosionFire_Collect", the win aura "MagicAuraGreen_Win_Obj", and the landing and
// double-jump puffs "JumpLanding_Effect" and "DoubleJump_Effect". Effects remove themselves once
// they have played.
#pragma once

#include "engine/core/engine.h"

namespace content {

void RegisterRaceEffects(eng::Engine& engine);

// Builds a gas bottle at the origin (what "GAS_GEN_OBJ" makes).
eng::GameObject* MakeGasBottle();

}  // namespace content
