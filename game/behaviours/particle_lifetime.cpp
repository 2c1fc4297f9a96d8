/*
 * Destroys the whole object once its particle system is no longer alive; without one, nothing
 * happens.
 */
#include "game/behaviours/particle_lifetime.h"

#include "engine/core/engine.h"
#include "engine/render/particles.h"

namespace game {

void AutoDestroyParticleSystem::Update() {
  auto* ps = GetComponent<eng::ParticleSystem>();
  if (ps && !ps->IsAlive()) eng::Destroy(gameObject());
}

}  // namespace game
