/*
 * Ends a throw when a ball reaches the hole or the water. Both handlers accept only objects tagged
 * "BALL", clear their one-time flag at the first contact, set the time scale back to 1, and tell
 * the ball through its Ball_Collide_Check. A sequence then sets the flag again after a delay, so
 * repeated contacts by the same ball do not count twice in the meantime.
 */
#include "game/ballmode/goal_and_water.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/ballmode/ball_collide_check.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/ballmode/ball_links.h"
#include "game/context.h"
#include "game/frontend/haptics.h"
#include "game/frontend/sound_manager.h"

namespace game {

namespace {
Sound_Manager* Sound() {
  return game::Ctx().sound.get();
}
// An effect by resource name, removed after 5 s.
void Effect(const char* resource, eng::Vec3 at) {
  if (eng::GameObject* fx = eng::engine().Instantiate(resource, at, eng::math::Euler(-90, 0, 0))) {
    eng::Destroy(fx, 5.0f);
  }
}
}  // namespace

void Golf_Detect::Start() {
  OneTimeGoal = true;
}

void Golf_Detect::OnTriggerEnter(eng::Collider& other) {
  eng::GameObject* o = other.gameObject();
  if (!o || !o->CompareTag("BALL") || !OneTimeGoal) return;
  OneTimeGoal = false;
  ++goals_;
  // A perfect shot's slow motion may still be in force when the ball drops in.
  eng::time().timeScale = 1.0f;
  eng::log::Dev("Golf Done......");
  Effect("SoftFireAdditiveGreen_Golf", transform()->position() + eng::Vec3(0, 6, 0));
  ball_links::ShowGoalBanner(true);
  if (auto* ball = o->GetComponent<Ball_Collide_Check>()) ball->Golf_Success();
  haptics::Success();
  if (Sound()) {
    Sound()->GoalSuccess_Sound();
    Sound()->Crowd_New_Record_Sound();
  }
  StartSequence(WaitFor_Goal_Reset());
}

// Counted from the goal, the bonus is paid at 0.3 s, the hole takes goals again at 3.3 s and the
// banner goes at 6.3 s.
eng::Routine Golf_Detect::WaitFor_Goal_Reset() {
  co_await eng::Seconds(0.3f);
  const float d = game::Ctx().station.get() ? game::Ctx().station.get()->_Distance : 0;
  // Half the flight distance in diamonds: 241 m gives 120.5, paid as 120. Without a station the
  // distance counts as 0.
  const float bonus = d * 0.5f;
  // Truncated, saturating: a runaway distance must not wrap into a debit.
  ball_links::DiamondPopup(std::isfinite(bonus) && bonus < 1e9f ? static_cast<int>(bonus) : 0);
  co_await eng::Seconds(3.0f);
  OneTimeGoal = true;
  co_await eng::Seconds(3.0f);
  ball_links::ShowGoalBanner(false);
}

void Water_Detect::OnCollisionEnter(const eng::Collision& c) {
  eng::GameObject* o = c.gameObject;
  if (!o || !o->CompareTag("BALL") || !OneTimeWater) return;
  ++splashes_;
  eng::time().timeScale = 1.0f;
  Effect("WaterSurfaceSplash_Effect", o->transform()->position());
  if (auto* ball = o->GetComponent<Ball_Collide_Check>()) ball->Water_Detect();
  OneTimeWater = false;
  StartSequence(Wait_Rearm());
}

eng::Routine Water_Detect::Wait_Rearm() {
  co_await eng::Seconds(3.0f);
  OneTimeWater = true;
}

}  // namespace game
