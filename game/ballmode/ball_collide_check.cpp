/*
 * Drives a ball from collision events and timed sequences that work together through shared flags.
 * OnCollisionEnter picks one response per landing and stamps Ground_Time; OnCollisionStay measures
 * rest from that stamp and starts delay_Distance_Count, which raises Stop_Ball; Update then brakes
 * the ball and starts the score sequence. The goal, settling and water endings share scored_, so a
 * ball is scored at most once. The station has to set IS_Destroy right after creating the pitched
 * ball, before the 0.1 s wait in wait_Collider_Enable is over.
 */
#include "game/ballmode/ball_collide_check.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/storage/store.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/ballmode/ball_links.h"
#include "game/ballmode/goal_and_water.h"
#include "game/cameras/rcc_camera_orbit.h"
#include "game/context.h"
#include "game/flow/saved_store.h"
#include "game/frontend/haptics.h"
#include "game/frontend/sound_manager.h"
#include "game/shop/selected_apply.h"

namespace game {

namespace {

Sound_Manager* Sound() {
  return game::Ctx().sound.get();
}

Ball_Generate_Manager* Station() {
  return game::Ctx().station.get();
}

void Show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

bool Within(eng::Vec3 v, float limit) {
  // The limit is a box per axis, not a length: (0.9, 0.9, 0.9) passes a limit of 1 although its
  // speed is about 1.56.
  return std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit;
}

}  // namespace

eng::Rigidbody* Ball_Collide_Check::Body() const {
  // Start fills rb, so a call made before it falls back to the component lookup.
  if (eng::Rigidbody* b = rb.get()) return b;
  return GetComponent<eng::Rigidbody>();
}

void Ball_Collide_Check::OnEnable() {
  StartSequence(wait_Collider_Enable());
}

eng::Routine Ball_Collide_Check::wait_Collider_Enable() {
  auto* sphere = GetComponent<eng::SphereCollider>();
  if (sphere) sphere->set_enabled(false);
  co_await eng::Seconds(0.1f);
  // Read after the wait because the station sets IS_Destroy only once Instantiate has returned.
  // The pitched ball gets its collider back here, at 0.1 s, since it needs a collision to trigger
  // the hit; the batted ball waits the further 1.9 s.
  if (IS_Destroy) {
    if (sphere) sphere->set_enabled(true);
  } else {
    Ball_Flying = true;
    StartSequence(Random_Diamond_Collect_ON_Flying());
  }
  co_await eng::Seconds(1.9f);
  if (sphere) sphere->set_enabled(true);
}

void Ball_Collide_Check::Start() {
  AirRotete = true;
  AirRotete2 = true;
  Generate_one = true;
  Ball_Flying = false;
  rb = GetComponent<eng::Rigidbody>();
  Show(Trail_Effect_Obj, true);
  if (Power_Effect_Obj) Power_Effect_Obj->SetActive(Station() && Station()->IS_Slow_Motion);
  Fix_POS_X = transform()->position().x;
}

eng::Routine Ball_Collide_Check::Random_Diamond_Collect_ON_Flying() {
  while (true) {
    co_await eng::Seconds(static_cast<float>(eng::random().Range(7, 12)));
    // Checked after the wait, so a first landing during it ends the loop without another pickup.
    if (!Ball_Flying) co_return;
    if (Diamond_Collect_Effect) {
      if (auto* ps = Diamond_Collect_Effect->GetComponentInChildren<eng::ParticleSystem>(true)) {
        ps->Play();
      }
    }
    if (Sound()) Sound()->coin_Collect_On_Fly_Sound();
    ball_links::DiamondPopup(eng::random().Range(35, 70));
  }
}

void Ball_Collide_Check::Update() {
  if (!Animal_Ground && Sub_Rotate_Obj) {
    Sub_Rotate_Obj->transform()->Rotate(eng::Vec3(0, 0, 12.0f), eng::Space::Self);
  }
  eng::Rigidbody* body = Body();
  if (!AirRotete && Stop_Ball && isgrounded && body && !body->isKinematic()) {
    // Takes a tenth of the speed each frame: leaving other forces aside, 10 drops to 0.1 after
    // about 44 frames. Stop_Ball is cleared before the score sequence starts, so later frames do
    // not start it again.
    body->set_velocity(body->velocity() * 0.9f);
    body->AddForce(eng::Vec3(0, -10.0f, 0), eng::ForceMode::Acceleration);
    if (Within(body->velocity(), 0.1f) && isgrounded) {
      Stop_Ball = false;
      StartSequence(Wait_Show_ScoreBoard());
    }
  }
}

void Ball_Collide_Check::FixedUpdate() {
  const float dt = eng::time().deltaTime;
  eng::Transform* t = transform();
  eng::Rigidbody* body = Body();
  // A ball in play never sleeps: its contact reports drive the rest countdown.
  if (body && !body->isKinematic()) body->WakeUp();

  // Nearly still on a hole's base: drawn toward the hole.
  if (body && Hole_Target && !body->isKinematic() && Within(body->velocity(), 1.0f)) {
    // The aim point lies 7 above the hole; at 3 units a second, a 0.02 s step moves the ball 0.06.
    temp_Target = Hole_Target->position() + eng::Vec3(0, 7, 0);
    t->SetPosition(eng::math::MoveTowards(t->position(), temp_Target, 3.0f * dt));
    t->Rotate(eng::Vec3(3, 0, 3), eng::Space::Self);
  }

  const eng::Vec3 p = t->position();
  if (p.x != Fix_POS_X) t->SetPosition(eng::Vec3(Fix_POS_X, p.y, p.z));

  // Written only when it differs: every write moves the body and restarts its contacts.
  auto orient = [t](eng::Vec3 e) {
    const eng::Quat q = eng::math::Euler(e);
    // The absolute value treats q and -q as the same rotation; the threshold leaves differences
    // below about half a degree unwritten.
    if (std::fabs(glm::dot(t->localRotation(), q)) < 0.99999f) t->SetLocalRotation(q);
  };
  if (IS_Destroy) {
    orient(eng::Vec3(180, 0, 0));
  } else if (!Animal_Ground) {
    orient(eng::Vec3(0, 0, 0));
  } else {
    orient(eng::Vec3(-90, 0, 0));
    if (Sub_Rotate_Obj) Sub_Rotate_Obj->transform()->SetLocalEulerAngles(eng::Vec3(0));
    Show(Glow_Effect, false);
  }
}

void Ball_Collide_Check::BounceFeedback() {
  ++cues_;
  if (Sound()) Sound()->Ball_Bounce_Sound();
  Vibrate_Call();
}

void Ball_Collide_Check::Vibrate_Call() {
  haptics::Vibrate();
}

void Ball_Collide_Check::OnCollisionEnter(const eng::Collision& c) {
  eng::GameObject* o = c.gameObject;
  if (!o) return;
  // Returning here leaves Ground_Time and Hole_Target as they were. For a slow ball, a contact
  // lost at 10.0 s and found at 10.2 s is ignored; found at 10.3 s it counts as a landing.
  if (IsContactFlicker(o)) {
    isgrounded = true;
    return;
  }
  eng::Rigidbody* body = Body();
  const float now = static_cast<float>(eng::time().time);

  if (o->CompareTag("Wall_collider")) {
    // A wall hit spends no rebound and makes no puff, but it still restamps Ground_Time and drops
    // the hole target below.
    if (body) {
      body->AddForce(eng::Vec3(0, 0, -1) * eng::random().Range(2.0f, 5.0f),
                     eng::ForceMode::Impulse);
    }
  } else {
    isgrounded = true;
    bool puff = true;
    // One case per landing, in this order. With no dive owed and Touch_ID at 2, the first landing
    // kicks the ball up, the next two kick it up and forward, and later ones give just the cue. A
    // dive's rebound is tested before Touch_ID, so it uses up no forward rebound.
    if (IS_Destroy && Generate_one) {
      // Cleared before the launch so that another contact of this ball cannot bat a second one.
      Generate_one = false;
      if (Station()) Station()->Ball_Generate();
      eng::Destroy(gameObject());
      puff = false;
    } else if (IS_Destroy) {
      puff = false;  // the pitched ball is on its way out
    } else if (AirRotete) {
      AirRotete = false;
      Ball_Flying = false;
      if (body) {
        body->AddForce(eng::math::kUp * eng::random().Range(20.0f, 40.0f), eng::ForceMode::Impulse);
      }
      eng::log::Dev("Collider Detect..");
      if (Station() && Station()->Ball_Follow_Cam) {
        if (auto* orbit = Station()->Ball_Follow_Cam->GetComponent<RCC_CameraOrbit>()) {
          orbit->Height_Speed = 5.0f;
        }
      }
      Show(Power_Effect_Obj, false);
      BounceFeedback();
    } else if (Bounce_Down_ID > 0) {
      --Bounce_Down_ID;
      if (body) {
        body->AddForce(eng::math::kUp * eng::random().Range(20.0f, 30.0f), eng::ForceMode::Impulse);
      }
    } else if (Touch_ID > 0) {
      --Touch_ID;
      if (body) {
        body->AddForce(eng::math::kUp * eng::random().Range(10.0f, 15.0f) +
                           eng::math::kForward * eng::random().Range(14.0f, 18.0f),
                       eng::ForceMode::Impulse);
      }
      BounceFeedback();
    } else if (now >= Ground_Time + 0.5f) {
      // Ground_Time still holds the previous collision here, because it is restamped at the end;
      // contacts less than 0.5 s apart stay silent.
      BounceFeedback();
    }
    if (puff) {
      ++puffs_;
      // Left on the ground where the ball struck: a child of the ball would rebuild the ball's
      // body when it comes and goes, and each rebuild reads as a new landing.
      eng::GameObject* fx = eng::engine().Instantiate(
          "SoulExplosionOrange_GroundHit", transform()->position(), eng::math::kIdentity);
      if (fx) eng::Destroy(fx, 5.0f);
    }
  }

  if (o->CompareTag("Hole_Base_1")) {
    // Searching from the parent also finds a Golf_Detect that sits beside the base; finding none
    // clears the target.
    eng::Transform* parent = o->transform()->parent();
    eng::GameObject* from = parent ? parent->gameObject() : o;
    auto* hole = from->GetComponentInChildren<Golf_Detect>();
    Hole_Target = hole ? hole->transform() : nullptr;
  } else {
    Hole_Target = nullptr;
  }
  Ground_Time = now;
}

void Ball_Collide_Check::OnCollisionStay(const eng::Collision&) {
  isgrounded = true;
  const float now = static_cast<float>(eng::time().time);
  eng::Rigidbody* body = Body();
  if (now >= Ground_Time + 3.0f && AirRotete2) {
    // Cleared so that the countdown starts once per ball; later landings do not start another.
    AirRotete2 = false;
    StartSequence(delay_Distance_Count());
  } else if (body && !body->isKinematic()) {
    body->set_velocity(body->velocity() *
                       (1.0f - eng::math::Clamp01(eng::time().deltaTime * 0.05f)));
  }
  if (Stop_Ball && now >= Ground_Time + 15.0f) {
    // Ends the throw for a ball that the braking has not brought to rest: 15 s after its last
    // collision start it is scored even if it still moves.
    eng::log::Dev("Ball Force Stop When Snow or desert : ");
    Stop_Ball = false;
    Ground_Time = now;
    StartSequence(Wait_Show_ScoreBoard());
  }
}

void Ball_Collide_Check::OnCollisionExit(const eng::Collision& c) {
  // If the ball still touches something else, the next OnCollisionStay sets this back to true.
  isgrounded = false;
  lastExit_ = c.gameObject;
  lastExitTime_ = eng::time().time;
}

bool Ball_Collide_Check::IsContactFlicker(const eng::GameObject* other) const {
  // A ball lying on the ground loses and regains its contact for a step now and then; that is
  // not a landing, and must not restart the rest countdown or spend a rebound.
  const eng::Rigidbody* body = Body();
  return other && lastExit_ == other && eng::time().time - lastExitTime_ <= kFlickerSeconds &&
         body && eng::math::Magnitude(body->velocity()) < kFlickerSpeed;
}

eng::Routine Ball_Collide_Check::delay_Distance_Count() {
  while (true) {
    co_await eng::Seconds(4.0f);
    // Tested every 4 s: a ball in the air or on a hole base gets another 4 s. Stop_Ball hands over
    // to the braking in Update, and Animal_Ground changes the pose in FixedUpdate.
    if (isgrounded && !Hole_Target) {
      Stop_Ball = true;
      Animal_Ground = true;
      co_return;
    }
  }
}

eng::Routine Ball_Collide_Check::Wait_Show_ScoreBoard() {
  // The goal and the settling can both end a throw: only the first one scores it.
  if (scored_) co_return;
  scored_ = true;
  // Undoes the 2.8 that Ball_Generate set for the flight.
  eng::time().timeScale = 1.0f;
  if (ball_links::ControllerPresent()) {
    ball_links::ShowDistanceBanner(true);
    const float d = Station() ? Station()->_Distance : 0.0f;
    // Only a strictly greater distance is a record: 120.4 beats a stored 120, 120.0 does not.
    if (d > static_cast<float>(Get(keys::BEST_DISTANCE))) {
      ball_links::ShowBestDistanceBanner(true);
      if (Sound()) Sound()->Crowd_New_Record_Sound();
    } else {
      ball_links::ShowBestDistanceBanner(false);
      if (Sound()) Sound()->Distance_Tag_Sound();
    }
  }
  if (eng::Rigidbody* body = Body()) body->set_isKinematic(true);
  co_await eng::Seconds(2.0f);
  ball_links::ShowScoreBoard();
}

eng::Routine Ball_Collide_Check::Wait_For_ScoreBoard() {
  // Shares scored_ with the other ending, so a ball that reaches water after being scored brings
  // up no second board.
  if (scored_) co_return;
  scored_ = true;
  co_await eng::Seconds(1.0f);
  if (ball_links::ControllerPresent()) {
    ball_links::SetWaterInBall(true);
    ball_links::ShowScoreBoard();
  }
}

void Ball_Collide_Check::HideModels() {
  Show(Glow_Effect, false);
  // The models the shop's selection chooses from; without that set, everything drawn.
  if (auto* apply = gameObject()->GetComponentInChildren<Selected_Apply>(true)) {
    for (const auto& m : apply->All_Object) {
      if (m) m->SetActive(false);
    }
    return;
  }
  for (auto* r : gameObject()->GetComponentsInChildren<eng::MeshRenderer>(true)) {
    r->gameObject()->SetActive(false);
  }
}

void Ball_Collide_Check::Golf_Success() {
  // The sequence freezes the body itself; if the throw was already scored it ends at once and only
  // the models are hidden.
  StartSequence(Wait_Show_ScoreBoard());
  HideModels();
}

void Ball_Collide_Check::Water_Detect() {
  HideModels();
  if (eng::Rigidbody* body = Body()) body->set_isKinematic(true);
  StartSequence(Wait_For_ScoreBoard());
}

void Ball_Collide_Check::Swipe() {
  eng::Input* in = eng::engine().GetSubsystem<eng::Input>();
  if (!in) return;
  if (in->GetMouseButtonDown(0)) firstPressPos = in->mousePosition();
  if (!in->GetMouseButton(0)) return;
  secondPressPos = in->mousePosition();
  // Pointer y grows downwards; the swipe reads upwards as positive.
  eng::Vec2 d = secondPressPos - firstPressPos;
  // Pressed at (100, 200) and now at (130, 160), d is (30, -40), turned into (30, 40) and scaled
  // to (0.6, 0.8): a swipe to the right.
  d.y = -d.y;
  const float len = glm::length(d);
  currentSwipe = len > 0.0f ? d / len : eng::Vec2(0.0f);
  // With unit length, -0.5 means up to 30 degrees below level still counts; a zero or exactly
  // vertical swipe matches neither side.
  const bool left = currentSwipe.x < 0 && currentSwipe.y > -0.5f;
  const bool right = currentSwipe.x > 0 && currentSwipe.y > -0.5f;
  if (!left && !right) return;
  Show(Trail_Effect_Obj, true);
  const float k = 4.0f * eng::time().deltaTime;
  const eng::Vec3 side = left ? eng::Vec3(-1, 0, 0) : eng::Vec3(1, 0, 0);
  if (eng::Rigidbody* body = Body()) {
    body->AddForce(k * (eng::math::kForward / 10.0f + side), eng::ForceMode::Impulse);
  }
}

}  // namespace game
