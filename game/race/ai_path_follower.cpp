/*
 * Moves an opponent along a spline by distance, not by physics: each fixed step adds speed times
 * time and asks the path for the matching pose. OnEnable resets the ride and picks speed, start
 * pose and name. FixedUpdate then waits for the race to start, while trigger contacts add gas or
 * end the ride. A separate sequence keeps writing the name at the rank that TEST_Dist on the same
 * object holds.
 */
#include "game/race/ai_path_follower.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "game/flow/flow_links.h"
#include "game/race/distance_tracker.h"
#include "game/race/spline_path.h"

namespace game {

float AIPathFollower::SpeedForDraw(int r) {
  if (r == 0) return 5.8f;
  if (r == 1) return 5.85f;
  return 6.0f;
}

void AIPathFollower::UpdateGauge() {
  // Ten gas units fill the gauge: with gasfull at 3, 2 units give 0.6, and anything above 10 stays
  // at 3.
  gasobjectsize = std::min(AI_GAS * (gasfull / 10.0f), gasfull);
  if (!gasCylinder) return;
  eng::Transform* t = gasCylinder->transform();
  eng::Vec3 s = t->localScale();
  t->SetLocalScale(eng::Vec3(s.x, s.y, gasobjectsize));
}

void AIPathFollower::SetBalloonState(bool inflating) {
  eng::Animator* a = Balloon ? Balloon->GetComponent<eng::Animator>() : nullptr;
  if (!a) return;
  // The opposite flag is cleared first, so the animator never holds both as true.
  a->SetBool(inflating ? "decrement" : "increment", false);
  a->SetBool(inflating ? "increment" : "decrement", true);
}

void AIPathFollower::OnEnable() {
  // If no object carries the tag, or it has no SplinePath, the earlier splinePath is kept.
  if (eng::GameObject* holder = eng::FindWithTag(AI_PATH_ID)) {
    if (SplinePath* p = holder->GetComponent<SplinePath>()) splinePath = p;
  }
  distanceTravelled = 0.0f;
  gameOver = false;
  speed = SpeedForDraw(eng::random().Range(0, 4));
  if (Spwan_POS) {
    eng::Transform* s = Spwan_POS->transform();
    transform()->SetPositionAndRotation(s->position(), s->rotation());
  }
  AI_GAS = 2.0f;
  if (eng::Animator* a = Balloon ? Balloon->GetComponent<eng::Animator>() : nullptr) {
    a->SetBool("increment", false);
    a->SetBool("decrement", false);
  }
  UpdateGauge();
  if (AI_Player_Anim) AI_Player_Anim->Play("idle");
  // With an empty pool the opponent keeps the name it had.
  if (const std::vector<std::string>& pool = flow::OpponentNamePool(); !pool.empty()) {
    AI_PlayerName =
        pool[static_cast<size_t>(eng::random().Range(0, static_cast<int>(pool.size())))];
    if (OP_Name_3D) OP_Name_3D->text = AI_PlayerName;
  }
  StartSequence(Wait_For_AI_NAMESET_RANK_Wise());
}

void AIPathFollower::FixedUpdate() {
  // This runs before the race check, so the balloon has its size while waiting at the start; 2
  // units give a scale of about 1.06.
  if (GAS_BalloonSize) {
    float s = AI_GAS <= 0.0f ? 1.0f : (AI_GAS <= 10.0f ? 1.0f + AI_GAS / 33.0f : 1.3f);
    GAS_BalloonSize->transform()->SetLocalScale(eng::Vec3(s));
  }
  if (!splinePath || gameOver || !flow::RaceStarted()) return;

  const float dt = eng::time().deltaTime;
  distanceTravelled += speed * dt;
  transform()->SetPositionAndRotation(splinePath->GetPointAtDistance(distanceTravelled),
                                      splinePath->GetRotationAtDistance(distanceTravelled));

  const int layer = eng::NameToLayer("Ground");
  // A missing "Ground" layer gives mask 0 instead of a shift by a negative count; the opponent
  // then counts as airborne.
  const int mask = layer >= 0 ? (1 << layer) : 0;
  // The ray reaches 0.5 below the pivot and ignores triggers, so trigger colliders are not taken
  // for ground.
  grounded =
      mask != 0 && eng::physics::Raycast(transform()->position(), eng::Vec3(0, -1, 0), nullptr,
                                         0.5f, mask, eng::QueryTriggerInteraction::Ignore);
  // At 2 units a second, the starting 2 units last one second in the air. Running out only
  // deflates the balloon; the path still sets the height.
  if (!grounded && AI_GAS > 0.0f) {
    AI_GAS -= 2.0f * dt;
    SetBalloonState(true);
  } else {
    SetBalloonState(false);
  }
  Check_Animtioin();
  UpdateGauge();
}

void AIPathFollower::Check_Animtioin() {
  if (!AI_Player_Anim) return;
  AI_Player_Anim->Play(grounded ? "running" : "Idle_fly");
}

void AIPathFollower::OnTriggerEnter(eng::Collider& other) {
  if (!flow::RaceStarted()) return;
  eng::GameObject* go = other.gameObject();
  // A bottle already marked for destruction is skipped, so it can't be counted twice.
  if (!go || go->destroyPending()) return;
  if (go->CompareTag("gas")) {
    AI_GAS += 1.0f;
    eng::Transform* b = go->transform();
    eng::Instantiate("MagicExplosionFire_Collect", b->position(), b->rotation());
    eng::Destroy(go);
    if (Balloon_Scale_Anim) Balloon_Scale_Anim->Play();
    if (GasBottle_Effect) GasBottle_Effect->Play();
  }
  if (go->CompareTag("win")) {
    eng::log::Dev("win");
    // With gameOver set, FixedUpdate returns before Check_Animtioin, so the dance isn't replaced
    // by a running or flying clip.
    gameOver = true;
    if (AI_Player_Anim) AI_Player_Anim->Play("dance");
    eng::Vec3 e = transform()->eulerAngles();
    transform()->SetEulerAngles(eng::Vec3(e.x, e.y + 180.0f, e.z));
  }
}

eng::Routine AIPathFollower::Wait_For_AI_NAMESET_RANK_Wise() {
  for (;;) {
    co_await eng::Seconds(1.0f);
    TEST_Dist* d = GetComponent<TEST_Dist>();
    const int rows = flow::FinisherRows();
    // Rank 0 means not ranked yet; subtracting 1 from it would turn into a huge slot number.
    if (rows < 0 || !d || d->RANK_NUMBER <= 0) continue;
    size_t slot = static_cast<size_t>(d->RANK_NUMBER - 1);
    if (slot < static_cast<size_t>(rows)) {
      flow::SetFinisherName(slot, AI_PlayerName);
    } else if (!warnedSlot_) {
      // The flag is not reset on enable, so this warning appears once per component rather than
      // every second.
      warnedSlot_ = true;
      eng::log::Warning("Opponent rank ", d->RANK_NUMBER, " has no row in the results name table (",
                        rows, " rows); name not written");
    }
  }
}

}  // namespace game
