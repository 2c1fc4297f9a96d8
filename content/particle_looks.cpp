/*
 * Turns a preset's name into numbers on a particle system the caller owns. Defaults common to the
 * effects are written first, then one switch case overwrites whichever of them its effect needs
 * different, so the defaults must stay above the switch. The one-shot effects emit through timed
 * bursts, the looping ones through a steady rate, and the confetti uses both. Nothing is started
 * here; the system is left stopped for the caller to play.
 */
#include "content/particle_looks.h"

namespace content {

void ApplyPreset(eng::ParticleSystem& ps, ParticlePreset preset) {
  // The system is stopped before its numbers change, so particles born under an earlier look don't
  // carry on under the new one.
  ps.Stop(true);
  ps.playOnAwake = false;
  ps.startDelay = 0.0f;
  // Emission starts from nothing: the looping cases set just a rate and most one-shot cases just
  // bursts, so without these resets a reused system would keep emitting its previous effect's
  // share as well.
  ps.bursts.clear();
  ps.rateOverTime = 0.0f;
  ps.drag = 0.0f;
  ps.worldSpace = true;
  // Roomy for the steady effects: GoalFire's 60 a second living at most 0.9 s is about 54 alive at
  // once, and the largest single burst is 70.
  ps.maxParticles = 300;
  switch (preset) {
    case ParticlePreset::PickupBurst:
      ps.duration = 0.5f;
      ps.loop = false;
      ps.lifetimeMin = 0.35f, ps.lifetimeMax = 0.7f;
      ps.speedMin = 2.5f, ps.speedMax = 5.0f;
      ps.sizeMin = 0.12f, ps.sizeMax = 0.28f;
      ps.startColorA = {1.0f, 0.9f, 0.3f, 1.0f};
      ps.startColorB = {0.4f, 1.0f, 0.9f, 1.0f};
      // Each preset's end colour has alpha 0, so particles fade out over their life instead of
      // vanishing at full strength.
      ps.endColor = {1.0f, 0.6f, 0.2f, 0.0f};
      ps.endSizeFactor = 0.2f;
      ps.gravityModifier = 0.3f;
      // Replaces the zero drag set above: sparks leave at up to 5 and slow quickly, which keeps
      // the burst close to its centre.
      ps.drag = 2.0f;
      ps.blend = eng::ParticleBlend::Additive;
      ps.shape = eng::ParticleShape::Sphere;
      ps.shapeRadius = 0.2f;
      ps.bursts = {{0.0f, 36}};
      break;
    case ParticlePreset::WinAura:
      ps.duration = 2.0f;
      ps.loop = true;
      ps.lifetimeMin = 0.9f, ps.lifetimeMax = 1.6f;
      ps.speedMin = 0.6f, ps.speedMax = 1.6f;
      ps.sizeMin = 0.25f, ps.sizeMax = 0.5f;
      ps.startColorA = {0.3f, 1.0f, 0.4f, 0.9f};
      ps.startColorB = {0.7f, 1.0f, 0.5f, 0.9f};
      ps.endColor = {0.2f, 0.9f, 0.6f, 0.0f};
      ps.endSizeFactor = 0.4f;
      // Negative gravity makes the glow drift upwards.
      ps.gravityModifier = -0.05f;
      ps.blend = eng::ParticleBlend::Additive;
      ps.shape = eng::ParticleShape::Ring;
      ps.shapeRadius = 0.7f;
      // With lives of 0.9 to 1.6 s, 40 a second settles at roughly 36 to 64 particles alive.
      ps.rateOverTime = 40.0f;
      break;
    case ParticlePreset::WaterSplash:
      ps.duration = 0.6f;
      ps.loop = false;
      ps.lifetimeMin = 0.6f, ps.lifetimeMax = 1.1f;
      ps.speedMin = 3.0f, ps.speedMax = 7.0f;
      ps.sizeMin = 0.15f, ps.sizeMax = 0.35f;
      ps.startColorA = {0.85f, 0.95f, 1.0f, 0.95f};
      ps.startColorB = {0.45f, 0.75f, 1.0f, 0.9f};
      ps.endColor = {0.6f, 0.85f, 1.0f, 0.0f};
      ps.endSizeFactor = 0.6f;
      // Full gravity pulls the droplets back down after the cone has thrown them up.
      ps.gravityModifier = 1.0f;
      ps.blend = eng::ParticleBlend::Alpha;
      ps.shape = eng::ParticleShape::Cone;
      ps.coneAngle = 35.0f;
      ps.shapeRadius = 0.5f;
      ps.bursts = {{0.0f, 60}};
      break;
    case ParticlePreset::Celebration:
      ps.duration = 2.5f;
      ps.loop = false;
      ps.lifetimeMin = 1.2f, ps.lifetimeMax = 2.2f;
      ps.speedMin = 5.0f, ps.speedMax = 9.0f;
      ps.sizeMin = 0.12f, ps.sizeMax = 0.22f;
      ps.flakes = true;
      // Pink to cyan at the start, every one turning gold as it falls: a mix of hues, not a
      // cloud of one red.
      ps.startColorA = {1.0f, 0.25f, 0.6f, 1.0f};
      ps.startColorB = {0.15f, 0.85f, 1.0f, 1.0f};
      ps.endColor = {1.0f, 0.9f, 0.2f, 0.0f};
      ps.endSizeFactor = 0.8f;
      ps.gravityModifier = 0.6f;
      ps.drag = 0.4f;
      ps.blend = eng::ParticleBlend::Alpha;
      ps.shape = eng::ParticleShape::Cone;
      ps.coneAngle = 30.0f;
      ps.shapeRadius = 0.3f;
      // Each pair is a time in seconds and a count. The three bursts give 140 flakes and the rate
      // adds about 30 x 2.5 = 75, so some 215 in a run, the last of them fading up to 2.2 s after
      // emission ends.
      ps.bursts = {{0.0f, 60}, {0.5f, 40}, {1.0f, 40}};
      ps.rateOverTime = 30.0f;
      ps.maxParticles = 500;
      break;
    case ParticlePreset::LandingPuff:
      ps.duration = 0.3f;
      ps.loop = false;
      ps.lifetimeMin = 0.35f, ps.lifetimeMax = 0.6f;
      ps.speedMin = 1.0f, ps.speedMax = 2.2f;
      ps.sizeMin = 0.25f, ps.sizeMax = 0.45f;
      ps.startColorA = {0.95f, 0.92f, 0.85f, 0.8f};
      ps.startColorB = {0.85f, 0.8f, 0.72f, 0.8f};
      ps.endColor = {0.9f, 0.88f, 0.8f, 0.0f};
      // The one factor above 1: dust spreads as it fades, a 0.45 puff ending at 0.72.
      ps.endSizeFactor = 1.6f;
      ps.drag = 3.0f;
      ps.blend = eng::ParticleBlend::Alpha;
      ps.shape = eng::ParticleShape::Ring;
      ps.shapeRadius = 0.25f;
      ps.bursts = {{0.0f, 16}};
      break;
    case ParticlePreset::SplashCrown:
      // Duration limits emission, not life: the burst goes off at time 0 and its spray lives on
      // for up to 0.9 s.
      ps.duration = 0.2f;
      ps.loop = false;
      ps.lifetimeMin = 0.55f, ps.lifetimeMax = 0.9f;
      ps.speedMin = 4.5f, ps.speedMax = 7.5f;
      ps.sizeMin = 0.14f, ps.sizeMax = 0.3f;
      ps.startColorA = {1.0f, 1.0f, 1.0f, 0.95f};
      ps.startColorB = {0.6f, 0.88f, 1.0f, 0.9f};
      ps.endColor = {0.75f, 0.92f, 1.0f, 0.0f};
      ps.endSizeFactor = 0.5f;
      ps.gravityModifier = 1.4f;
      ps.blend = eng::ParticleBlend::Alpha;
      ps.shape = eng::ParticleShape::Cone;
      ps.coneAngle = 28.0f;
      ps.shapeRadius = 0.9f;
      ps.bursts = {{0.0f, 70}};
      break;
    case ParticlePreset::BalloonShreds:
      ps.duration = 0.2f;
      ps.loop = false;
      ps.lifetimeMin = 0.5f, ps.lifetimeMax = 1.0f;
      ps.speedMin = 3.0f, ps.speedMax = 6.5f;
      ps.sizeMin = 0.1f, ps.sizeMax = 0.24f;
      ps.flakes = true;
      // These reds overwrite whatever was set before, so a caller's own tint has to be applied
      // after ApplyPreset.
      ps.startColorA = {1.0f, 0.15f, 0.25f, 1.0f};
      ps.startColorB = {1.0f, 0.5f, 0.55f, 1.0f};
      ps.endColor = {0.7f, 0.1f, 0.15f, 0.0f};
      ps.endSizeFactor = 0.6f;
      ps.gravityModifier = 0.8f;
      ps.drag = 2.5f;
      ps.blend = eng::ParticleBlend::Alpha;
      ps.shape = eng::ParticleShape::Sphere;
      ps.shapeRadius = 0.35f;
      ps.bursts = {{0.0f, 40}};
      break;
    case ParticlePreset::GoalFire:
      ps.duration = 1.0f;
      ps.loop = true;
      ps.lifetimeMin = 0.5f, ps.lifetimeMax = 0.9f;
      ps.speedMin = 1.5f, ps.speedMax = 3.0f;
      ps.sizeMin = 0.35f, ps.sizeMax = 0.6f;
      ps.startColorA = {1.0f, 0.85f, 0.3f, 1.0f};
      ps.startColorB = {1.0f, 0.45f, 0.1f, 1.0f};
      ps.endColor = {0.9f, 0.15f, 0.05f, 0.0f};
      ps.endSizeFactor = 0.2f;
      ps.gravityModifier = -0.1f;
      ps.blend = eng::ParticleBlend::Additive;
      ps.shape = eng::ParticleShape::Cone;
      ps.coneAngle = 12.0f;
      ps.shapeRadius = 0.35f;
      ps.rateOverTime = 60.0f;
      break;
  }
}

}  // namespace content
