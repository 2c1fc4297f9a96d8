// The game's sounds, registered with the engine's clip library by name:
//   music (a cheerful loop, 32 s), button_click, purchase, upgrade, results_jingle, fail,
//   coin_credit, crowd_cheer, water_splash, gas_pickup, jump, footstep_run (loop),
//   float_wind (loop), countdown_beep, go_beep,
//   ball_bounce, ball_throw, bat_hit, perfect_shot_load, perfect_shot_hit, diamond_fly, goal,
//   distance_tag, tap_bounce, takeoff_shout, slot_spin_start, slot_spin_stop.
#pragma once

namespace content {

// Registers every sound; each is synthesized when first needed.
void RegisterSounds();

}  // namespace content
