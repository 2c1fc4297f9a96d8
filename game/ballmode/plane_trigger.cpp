/*
 * Makes the batter swing when an object tagged "BALL" enters the volume, through the station in
 * the game context; with no station, no swing is played.
 */
#include "game/ballmode/plane_trigger.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/context.h"

namespace game {

void plane_trigger::OnTriggerEnter(eng::Collider& other) {
  eng::GameObject* o = other.gameObject();
  if (!o || !o->CompareTag("BALL")) return;
  eng::log::Dev("DEtect...");
  if (game::Ctx().station.get()) game::Ctx().station.get()->Player_Bat_Hit_Anim();
}

}  // namespace game
