// The looks of the game's particle effects. ApplyPreset sets every field of a particle system,
// clears and stops it and turns playOnAwake off (set it again for an effect that should start by
// itself).
#pragma once

#include "engine/render/particles.h"

namespace content {

enum class ParticlePreset {
  PickupBurst,    // quick golden sparkle ring when a bottle is taken
  WinAura,        // rising green glow, looping
  WaterSplash,    // white-blue droplets thrown up, falling back
  Celebration,    // confetti fountain for a level-up
  LandingPuff,    // small dust ring
  GoalFire,       // looping flames
  SplashCrown,    // a crown of spray thrown up and out where a racer falls in
  BalloonShreds,  // a popped balloon: tumbling scraps of skin (tinted by the caller)
};
void ApplyPreset(eng::ParticleSystem& ps, ParticlePreset preset);

}  // namespace content
