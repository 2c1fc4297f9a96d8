/*
 * Runs one throw at a time, from the tap to the reset. Tap_To_Ball_Throw freezes the aim and
 * starts WaitFor_Throwing, which swings the bat and pitches a ball; that ball's collision calls
 * Ball_Generate, which turns aim and power into a force, launches the batted ball and switches
 * cameras. Meanwhile FixedUpdate keeps the aim, the pitched ball's path and the distance current.
 * phase_ moves from Ready to Tapped to Flying, and Reset_Player brings it back to Ready, so
 * another tap does nothing until then.
 */
#include "game/ballmode/ball_generate_manager.h"

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/storage/store.h"
#include "game/ballmode/ball_collide_check.h"
#include "game/ballmode/ball_links.h"
#include "game/behaviours/camera_shake.h"
#include "game/behaviours/item_manager.h"
#include "game/cameras/rcc_camera_orbit.h"
#include "game/context.h"
#include "game/flow/saved_store.h"
#include "game/flow/stored_values.h"
#include "game/frontend/haptics.h"
#include "game/frontend/sound_manager.h"

namespace game {

namespace {

Sound_Manager* Sound() {
  return game::Ctx().sound.get();
}

eng::Camera* CameraOf(const eng::Ref<eng::GameObject>& o) {
  return o ? o->GetComponent<eng::Camera>() : nullptr;
}

void EnableCamera(const eng::Ref<eng::GameObject>& o, bool on) {
  if (eng::Camera* c = CameraOf(o)) c->set_enabled(on);
}

// A shake restarts by turning the component off and on again.
void RestartShake(const eng::Ref<eng::GameObject>& o) {
  if (auto* shake = o ? o->GetComponent<CameraShake>() : nullptr) {
    shake->set_enabled(false);
    shake->set_enabled(true);
  }
}

RCC_CameraOrbit* OrbitOf(const eng::Ref<eng::GameObject>& o) {
  return o ? o->GetComponent<RCC_CameraOrbit>() : nullptr;
}

void SetAnimationEnabled(const eng::Ref<eng::GameObject>& o, bool on) {
  if (auto* a = o ? o->GetComponent<eng::Animation>() : nullptr) a->set_enabled(on);
}

}  // namespace

// ============================================================================================
// Rules
// ============================================================================================

float Ball_Generate_Manager::AimFromYaw(float yaw) {
  // The yaw is made signed before scaling: 350 becomes -10 and then -3, while 40 becomes 12.
  return (yaw > 180.0f ? yaw - 360.0f : yaw) * 0.3f;
}

bool Ball_Generate_Manager::PerfectBanner(float aim, int perfectAngle) {
  const float p = static_cast<float>(perfectAngle);
  // Both ends count here, unlike in ForceFactor: at a perfectAngle of 3, an aim of exactly 3 gets
  // the banner but the 0.85 factor.
  return -p <= aim && aim <= p;
}

float Ball_Generate_Manager::ForceFactor(float d, int perfectAngle) {
  const float p = static_cast<float>(perfectAngle);
  if (-p < d && d < p) return 1.0f;
  struct Band {
    float half;
    float factor;
  };
  static constexpr Band kBands[] = {{4, 0.85f}, {6, 0.8f}, {12, 0.7f}, {20, 0.6f}, {25, 0.5f}};
  // The bands run from narrow to wide and the first match wins, so they must stay sorted. Limits
  // are exclusive: at a perfectAngle of 3, an aim of 4 or 5 gets 0.8, and 25 gets 0.45.
  for (const Band& b : kBands) {
    if (-b.half < d && d < b.half) return b.factor;
  }
  return 0.45f;
}

float Ball_Generate_Manager::DistMultiplyFor(int powerLevel, int speedLevel) {
  // Summed in 64 bits: hand-edited levels near the int limits must not overflow.
  const long long s = static_cast<long long>(powerLevel) + speedLevel;
  // The result does not fall below 1: levels 20 and 30 give 1, levels 40 and 35 give 1.5.
  return s <= 50 ? 1.0f : static_cast<float>(static_cast<double>(s) / 50.0);
}

int Ball_Generate_Manager::MaxBounceFor(int level) {
  return level >= 20 ? 5 : (level >= 10 ? 4 : 3);
}

float Ball_Generate_Manager::BounceFor(float stored) {
  // A stored 0 would leave a tap on the ground without any push, so 20 is used instead.
  return stored == 0.0f ? 20.0f : stored;
}

// ============================================================================================
// Lifecycle
// ============================================================================================

void Ball_Generate_Manager::Start() {
  Ctx().station = this;
  Reset_Player();
}

void Ball_Generate_Manager::OnDestroy() {
  // The test keeps a station that registered later in place.
  if (Ctx().station == this) Ctx().station.reset();
}

void Ball_Generate_Manager::FixedUpdate() {
  const float dt = eng::time().deltaTime;
  eng::Transform* self = transform();

  if (Target_Arrow) {
    const float y = Target_Arrow->transform()->localEulerAngles().y;
    Ball_Dir_Angle = AimFromYaw(y);
    const eng::Vec3 e = self->localEulerAngles();
    self->SetLocalEulerAngles(eng::Vec3(e.x, Ball_Dir_Angle, e.z));
    if (UI_Arrow_Obj) UI_Arrow_Obj->transform()->SetLocalEulerAngles(eng::Vec3(0, 0, y));
  }

  if (eng::GameObject* ball = TEMP_BALL.get()) {
    // Straight-line distance, height included, times the upgrade factor: 100 away at 1.5 reads
    // 150. Without a ball the last value stays.
    _Distance =
        eng::math::Distance(self->position(), ball->transform()->position()) * Dist_Multiply;
  }

  if (eng::GameObject* pitched = TEMP_BALL_Thorow.get()) {
    eng::Transform* t = pitched->transform();
    // Carries the pitch toward the station at 80 units a second on top of its impulse; a 0.02 s
    // step covers 1.6.
    t->SetPosition(eng::math::MoveTowards(t->position(), self->position(), 80.0f * dt));
  }

  if (IS_Slow_Motion) {
    if (eng::Camera* c = CameraOf(Main_Camera)) {
      c->fieldOfView = eng::math::LerpAngle(c->fieldOfView, 65.0f, 10.0f * dt);
    }
  }
}

// ============================================================================================
// The throw
// ============================================================================================

void Ball_Generate_Manager::Stop_Touch() {
  // With the arrow's animation stopped, the banner, the slow motion and the launch force all work
  // from the same aim.
  SetAnimationEnabled(Target_Arrow, false);
  ball_links::ShowTouchStop(true);
}

void Ball_Generate_Manager::Tap_To_Ball_Throw() {
  // One throw per reset: a second tap while the first is under way would pitch a second ball.
  if (phase_ != Phase::Ready) return;
  phase_ = Phase::Tapped;
  Stop_Touch();
  StartSequence(WaitFor_Throwing());
}

eng::Routine Ball_Generate_Manager::WaitFor_Throwing() {
  co_await eng::Seconds(0.1f);
  if (PerfectBanner(Ball_Dir_Angle, Perfect_Angle)) {
    ball_links::ShowPerfectBanner(true);
    if (Sound()) Sound()->BT_upgrade_Sound();
  }
  Player_Bat_Hit_Anim();
  co_await eng::Seconds(0.717f);
  // With the 0.1 s wait before the swing, the pitch leaves about 0.82 s after the tap, into a
  // swing already under way.
  Ball_Throwing();
  if (Sound()) Sound()->Ball_Throwing_Sound();
  co_await eng::Seconds(1.0f);
  ball_links::ShowPerfectBanner(false);
}

void Ball_Generate_Manager::Player_Bat_Hit_Anim() {
  if (Main_Player) Main_Player->Play("hit_ball");
  // The trigger in front of the batter swings again as the pitch passes; once the ball is
  // batted no slow motion starts.
  if (!PerfectBanner(Ball_Dir_Angle, Perfect_Angle) || phase_ == Phase::Flying) return;
  // More than one swing can start a sequence, so every handle is kept for Ball_Generate to stop.
  slowMotions_.push_back(StartSequence(WaitFor_PerfectShot_Slow()));
}

eng::Routine Ball_Generate_Manager::WaitFor_PerfectShot_Slow() {
  if (_Slow_Effect_Obj) _Slow_Effect_Obj->SetActive(true);
  co_await eng::Seconds(0.3f);
  if (Sound()) Sound()->Perfect_Shot_Load_Sound();
  RestartShake(Main_Camera);
  // Stays true after the time scale returns to 1: the batted ball's Start reads it to show the
  // power effect, and FixedUpdate uses it to move the field of view to 65. Reset_Player clears it.
  IS_Slow_Motion = true;
  eng::time().timeScale = 0.3f;
  co_await eng::Seconds(1.0f);
  eng::time().timeScale = 1.0f;
}

void Ball_Generate_Manager::Ball_Throwing() {
  // Without a fire point or a prefab nothing is pitched, and phase_ stays at Tapped until the next
  // Reset_Player.
  if (!firePoint || !Ball_Prefeb.valid()) return;
  eng::Transform* fp = firePoint->transform();
  eng::GameObject* ball = eng::engine().Instantiate(Ball_Prefeb, fp->position(), fp->rotation());
  if (!ball) return;
  if (auto* check = ball->GetComponent<Ball_Collide_Check>()) check->IS_Destroy = true;
  // The pitched ball picks nothing up: only the batted ball's flight counts.
  if (auto* items = ball->GetComponent<ItemManager>()) items->set_enabled(false);
  TEMP_BALL_Thorow = ball;
  if (auto* rb = ball->GetComponent<eng::Rigidbody>()) {
    // Ball_Force is still the 100 from Reset_Player here, so the pitch gets 35 whatever the power
    // upgrade; Ball_Generate replaces the value at the hit.
    rb->AddForce(fp->forward() * (Ball_Force * 0.35f), eng::ForceMode::Impulse);
  }
}

void Ball_Generate_Manager::Ball_Generate() {
  haptics::Vibrate();
  eng::log::Dev("Generate");

  const float power = stored::UpgradeValue(keys::UPG_POWER);
  // A power of 200 with an aim of 5 and a Perfect_Angle of 3 gives 200 * 0.8 = 160. Comparing the
  // factor with exactly 1 works because the perfect case returns that literal and every other
  // factor is smaller.
  const float factor = ForceFactor(Ball_Dir_Angle, Perfect_Angle);
  lastPerfect_ = factor == 1.0f;
  Ball_Force = power * factor;
  if (lastPerfect_) {
    eng::log::Dev("Perfect..");
    RestartShake(Ball_Follow_Cam);
    if (Sound()) Sound()->Perfect_Shot_Hit_Sound();
  }

  if (Sound()) Sound()->Bat_Hit_Sound();
  // The slow motion ends at the hit: left running, its end would drop the flight to scale 1.
  for (eng::SequenceHandle h : slowMotions_) StopSequence(h);
  slowMotions_.clear();
  eng::time().timeScale = 2.8f;

  // The launch always goes straight down the field: the aim changes only the force.
  eng::Transform* self = transform();
  // FixedUpdate turns the station back to the arrow's aim on its next step, so the rotation and
  // forward used for the launch must be read in this call, after this line.
  self->SetLocalEulerAngles(eng::Vec3(self->localEulerAngles().x, 0, 0));

  if (!Ball_Prefeb.valid()) return;
  eng::GameObject* ball =
      eng::engine().Instantiate(Ball_Prefeb, self->position(), self->rotation());
  if (!ball) return;
  TEMP_BALL = ball;
  phase_ = Phase::Flying;

  EnableCamera(Ball_Follow_Cam, true);
  EnableCamera(Main_Camera, false);
  if (RCC_CameraOrbit* orbit = OrbitOf(Ball_Follow_Cam)) orbit->target = ball->transform();

  if (auto* rb = ball->GetComponent<eng::Rigidbody>()) {
    rb->AddForce(self->forward() * Ball_Force, eng::ForceMode::Impulse);
  }
  StartSequence(Waitfor_Sec());
  StartSequence(Follow_Distance_Change());
}

eng::Routine Ball_Generate_Manager::Waitfor_Sec() {
  co_await eng::Seconds(0.5f);
  if (Sound()) Sound()->Fly_To_Ahh_hoo_Sound();
}

eng::Routine Ball_Generate_Manager::Follow_Distance_Change() {
  co_await eng::Seconds(0.05f);
  if (RCC_CameraOrbit* orbit = OrbitOf(Ball_Follow_Cam)) {
    // A far view for 4 s, then back to the distance and height that Reset_Player also sets. A
    // reset in between stops this sequence, so its late change cannot reach the next throw.
    orbit->TEMP_Cam_Distance = 130.0f;
    orbit->TEMP_Cam_Height = -50.0f;
  }
  co_await eng::Seconds(4.0f);
  if (RCC_CameraOrbit* orbit = OrbitOf(Ball_Follow_Cam)) {
    orbit->TEMP_Cam_Distance = 35.0f;
    orbit->TEMP_Cam_Height = 0.0f;
  }
}

void Ball_Generate_Manager::BT_TAP_TO_Bounce() {
  eng::GameObject* ball = TEMP_BALL.get();
  if (!ball || MAX_Bounce <= 0) return;
  // While its collider is still off (the first 2 s, so it clears the batter) the ball cannot meet
  // the ground: a dive then would carry it through the field, and the throw would never end.
  if (auto* sphere = ball->GetComponent<eng::SphereCollider>(); sphere && !sphere->enabled()) {
    return;
  }
  auto* check = ball->GetComponent<Ball_Collide_Check>();
  auto* rb = ball->GetComponent<eng::Rigidbody>();
  const eng::Vec3 up = eng::math::kUp, forward = eng::math::kForward;
  if (check && check->isgrounded) {
    // Both kinds of tap spend from the same count. On the ground, a Bounce of 20 pushes 20 up and
    // 20 forward.
    --MAX_Bounce;
    if (rb) rb->AddForce(up * Bounce + forward * Bounce, eng::ForceMode::Impulse);
  } else if (ball->transform()->position().y < 60.0f) {
    --MAX_Bounce;
    eng::log::Dev("Speed", rb ? eng::math::Magnitude(rb->velocity()) : 0.0f);
    if (rb) rb->AddForce(-up * 40.0f + forward * 40.0f, eng::ForceMode::Impulse);
    // OnCollisionEnter pays this back as an upward kick. If the ball has not landed yet, its first
    // landing is handled as such and the owed kick follows on the second.
    if (check) check->Bounce_Down_ID += 1;
  } else {
    return;  // too high to dive: no bounce used, no sound
  }
  ++bouncesUsed_;
  if (Sound()) Sound()->Tap_Bounce_Sound();
}

// ============================================================================================
// Reset
// ============================================================================================

void Ball_Generate_Manager::Reset_Player() {
  if (Main_Player) Main_Player->Play("idel");
  Ball_Force = 100.0f;
  eng::time().timeScale = 1.0f;
  if (eng::Camera* c = CameraOf(Main_Camera)) c->fieldOfView = 60.0f;

  SetAnimationEnabled(Target_Arrow, true);
  EnableCamera(Main_Camera, true);
  EnableCamera(Ball_Follow_Cam, false);

  if (RCC_CameraOrbit* orbit = OrbitOf(Ball_Follow_Cam)) {
    orbit->Height_Speed = 50.0f;
    orbit->TEMP_Cam_Distance = 35.0f;
    orbit->TEMP_Cam_Height = 0.0f;
    orbit->yMinLimit = 0.0f;
  }

  if (eng::GameObject* ball = TEMP_BALL.get()) eng::Destroy(ball);
  // Emptying the reference makes FixedUpdate stop measuring this ball at once, however long its
  // removal takes.
  TEMP_BALL.reset();
  // A pitched ball still on its way belongs to the throw being abandoned.
  if (eng::GameObject* pitched = TEMP_BALL_Thorow.get()) eng::Destroy(pitched);
  TEMP_BALL_Thorow.reset();

  if (Ball_Follow_Cam && Main_Camera) {
    eng::Transform* from = Main_Camera->transform();
    eng::Transform* to = Ball_Follow_Cam->transform();
    // The follow camera starts the next flight from the main camera's pose, not from where the
    // last flight left it.
    to->SetLocalPosition(from->localPosition());
    to->SetLocalRotation(from->localRotation());
  }

  ball_links::ShowTouchStop(false);
  ball_links::SetDistanceSlider(0.0f);
  ball_links::ShowDistanceBanner(false);
  ball_links::SetWaterInBall(false);
  ball_links::HideDiamondPopup();
  ball_links::ShowGoalBanner(false);

  if (Main_Player) {
    eng::GameObject* batter = Main_Player->gameObject();
    batter->SetActive(false);
    batter->SetActive(true);
  }

  if (firePoint) {
    static constexpr float kYaws[] = {195.0f, 165.0f, 180.0f};
    // The upper limit is excluded, so r is 0, 1 or 2: the fire point faces 180 degrees or 15 to
    // either side of it.
    const int r = eng::random().Range(0, 3);
    eng::Transform* fp = firePoint->transform();
    const eng::Vec3 e = fp->localEulerAngles();
    fp->SetLocalEulerAngles(eng::Vec3(e.x, kYaws[r], e.z));
  }

  // Read at each reset, so an upgrade bought between throws counts from the next one; level 9
  // gives 3 bounces, 10 gives 4 and 20 gives 5.
  MAX_Bounce = MaxBounceFor(stored::UpgradeLevel(keys::UPG_BOUNCE_LVL));
  Bounce = BounceFor(stored::UpgradeValue(keys::UPG_BOUNCE));

  IS_Slow_Motion = false;
  if (_Slow_Effect_Obj) _Slow_Effect_Obj->SetActive(false);

  Check_Upgrade_Status();
  // Drops whatever the abandoned throw left waiting, such as a pitch or a camera change, before
  // phase_ allows a new tap. Wait_Distance_reset has to start after this line, or it would be
  // stopped too.
  StopAllSequences();
  slowMotions_.clear();
  phase_ = Phase::Ready;
  bouncesUsed_ = 0;
  lastPerfect_ = false;
  StartSequence(Wait_Distance_reset());
}

void Ball_Generate_Manager::Check_Upgrade_Status() {
  Dist_Multiply = DistMultiplyFor(stored::UpgradeLevel(keys::UPG_POWER_LVL),
                                  stored::UpgradeLevel(keys::UPG_SPEED_LVL));
}

eng::Routine Ball_Generate_Manager::Wait_Distance_reset() {
  co_await eng::Seconds(0.2f);
  // FixedUpdate leaves _Distance alone while there is no ball, so the old value has to be cleared
  // here. A new tap cannot bat a ball within these 0.2 s, since its pitch leaves later than that.
  _Distance = 0.0f;
}

}  // namespace game
