#include "game/controller/player_controller.h"

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/particles.h"
#include "engine/ui/joystick.h"
#include "game/cameras/camera_controller.h"
#include "game/controller/race_links.h"
#include "game/race/balloon_gas.h"

namespace game {

using eng::Quat;
using eng::RaycastHit;
using eng::Vec3;
namespace m = eng::math;

namespace {

const Vec3 kDown{0, -1, 0};
const Vec3 kUp{0, 1, 0};

bool IsZero(Vec3 v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// A copy of a template at p, keeping the template's own rotation.
void SpawnAt(const eng::Prefab& prefab, Vec3 p) {
  if (eng::GameObject* g = eng::engine().Instantiate(prefab.resource))
    g->transform()->SetPosition(p);
}

float Lerp01(float a, float b, float t) {
  return m::Lerp(a, b, t);
}

// Yaw of a rotation folded into -180 … 180.
float FoldedYaw(const eng::Transform* t) {
  float y = t->eulerAngles().y;
  if (y > 180.0f) y -= 360.0f;
  return y;
}

}  // namespace

// =============================================================================================
// [lifecycle]
// =============================================================================================

float PlayerController::dt() const {
  return eng::time().deltaTime;
}

bool PlayerController::ccEnabled() const {
  auto* cc = GetComponent<eng::CharacterController>();
  return cc && cc->enabled();
}

NewPlayerController* PlayerController::Balloon() const {
  return links::FindBalloon(gameObject());
}

bool PlayerController::WinStopped() const {
  return links::WinGameDone(Balloon());
}

CameraController* PlayerController::Camera() const {
  if (!playerCamera) return nullptr;
  return playerCamera->gameObject()->GetComponent<CameraController>();
}

float PlayerController::CameraYaw() const {
  return playerCamera ? playerCamera->eulerAngles().y : 0.0f;
}

bool PlayerController::CameraIsChildOfPlayer() const {
  return playerCamera && playerCamera->IsChildOf(transform()) && playerCamera != transform();
}

void PlayerController::SetPosition(Vec3 p) {
  transform()->SetPosition(p);
}

void PlayerController::SetRotation(Quat q) {
  transform()->SetRotation(q);
}

void PlayerController::TurnUpright() {
  SetRotation(m::Euler(0.0f, transform()->eulerAngles().y, 0.0f));
}

void PlayerController::ChooseMover() {
  auto* cc = GetComponent<eng::CharacterController>();
  if (cc && cc->enabled()) {
    characterController = cc;
    rigidBody = nullptr;
  } else if (auto* rb = GetComponent<eng::Rigidbody>()) {
    rigidBody = rb;
    characterController = nullptr;
  }
}

void PlayerController::Start() {
  IS_JUMP = true;
  JUMP_Call_Onetime = true;
  IS_HIGH_JUMP = false;
  ChooseMover();
  set_enabled(false);
  set_enabled(true);
  if (movement.firstPerson.switchToFirstPersonIfInputButtonPressed &&
      movement.firstPerson.startOffInFirstPersonModeForSwitching) {
    CameraController* cam = Camera();
    if (!cam || !cam->mouseOrbit.startOffMouseOrbitingForSwitching) {
      firstPersonButtonPressed = true;
      firstPersonStart = true;
    }
  }
  if (rigidBody && rigidBody->useGravity() && !currentlyOnWall && !IsClimbing()) {
    rbUsesGravity = true;
  }
  if (ccEnabled()) playerUsesCC = true;
}

void PlayerController::OnEnable() {
  jumpPressed = false;
  noCollisionWithWaterSplashTimer = 5;
}

void PlayerController::OnDisable() {
  if (rigidBody && !ccEnabled()) rigidBody->set_velocity(Vec3(0.0f));
  inMidAirFromJump = false;
  jumpEnabled = false;
  jumpPossible = false;
  inMidAirFromWallJump = false;
  jumpPressed = false;
  currentlyOnWall = false;
  currentlyClimbingWall = false;
  turnBack = false;
  back2 = false;
  canCrouch = false;
  crouching = false;
  enabledLastUpdate = false;
  doubleJumpPossible = true;
  currentJumpNumber = totalJumpNumber;
  moveDirection.y = 0.0f;
  moveSpeed = 0.0f;
  slidingVector = Vec3(0.0f);
  slideMovement = Vec3(0.0f);
}

void PlayerController::RefreshWorkingCopies() {
  maxGroundedHeight2 = transform()->up() * grounded.maxGroundedHeight;
  maxGroundedRadius2 = grounded.maxGroundedRadius - 0.0075f;
  maxGroundedDistance2 = grounded.maxGroundedDistance;
  maxGroundedDistanceDown = kDown * grounded.maxGroundedDistance;
  forwardSpeed2 = movement.forwardSpeed;
  sideSpeed2 = movement.sideSpeed;
  backSpeed2 = movement.backSpeed;
  midAirMovementSpeedMultiple2 = inMidAirFromWallJump ? 0.0f : movement.midAirMovementSpeedMultiple;
  acceleration2 = movement.acceleration;
  slopeSlideSpeed2 = movement.slopeSlideSpeed;
  jumpsToPerform = jumping.numberAndHeightOfJumps;
  timeLimitBetweenJumps2 = jumping.timeLimitBetweenJumps;
  jumpLandingEffect2 = jumping.jumpLandingEffect;
  allowDoubleJump2 = jumping.allowDoubleJump;
  doubleJumpPerformableIfInMidAirInGeneral2 = jumping.doubleJumpPerformableIfInMidAirInGeneral;
  doubleJumpHeight2 = jumping.doubleJumpHeight;
  doubleJumpEffect2 = jumping.doubleJumpEffect;
  allowMovingPlatformSupport = movingPlatforms.allowMovingPlatformSupport;
  movingPlatformTag = movingPlatforms.movingPlatformTag;
  jumpInHeight2 = swimming.jumpInHeight * 0.5f;
}

void PlayerController::Update() {
  if (WinStopped()) return;
  links::SetOnAir(!grounded.currentlyGrounded);

  float stick = vj ? vj->Horizontal() : 0.0f;
  if (!std::isfinite(stick)) {
    if (!badStickLogged_)
      eng::log::Warning("PlayerController: joystick value is not a number; 0 used");
    badStickLogged_ = true;
    stick = 0.0f;
  }
  horizontalmove = m::Clamp(stick, -1.0f, 1.0f) * 0.7f;
  verticalmove = (!JUMP_Call_Onetime || IS_HIGH_JUMP) ? 2.0f : 1.0f;

  ChooseMover();

  if (currentlyOnWall) {
    jumpedOffWallForWallJump = false;
  } else if (inMidAirFromWallJump && noCollisionTimer >= 5) {
    jumpedOffWallForWallJump = true;
  }
  if (jumpedOffWallForWallJump && noCollisionTimer < 5 && inMidAirFromWallJump) {
    TurnUpright();
    inMidAirFromWallJump = false;
  }

  RefreshWorkingCopies();

  eng::Collider* col = GetComponent<eng::Collider>();
  Vec3 p = transform()->position();
  pos = Vec3(p.x, (col ? col->bounds().min().y : p.y) + 0.1f, p.z);

  animator = GetComponent<eng::Animator>();

  if (characterController && ccEnabled()) {
    const float vy = characterController->velocity().y;
    headHit = vy < 0.5f && moveDirection.y > 0.5f && !IsGrounded();
    yVel = vy;
  } else if (rigidBody) {
    const float y = p.y;
    const Vec3 vel = rigidBody->velocity();
    headHit = yPos == y && yVel < vel.y + 0.1f && !jumpPerformed && noCollisionTimer == 0 &&
              !sliding && moveDirection.y > 0.0f && !IsGrounded() &&
              (collisionSlopeAngle > 91.0f || collisionSlopeAngle < slopeLimit);
    yPos = y;
    yVel = vel.y;
  }

  JumpFramePart();
  CrouchInput();
  PlatformRelease();
}

void PlayerController::FixedUpdate() {
  if (WinStopped()) return;
  ++fixedSteps_;
  transform()->SetLocalScale(Vec3(1.0f));
  if (!IS_HIGH_JUMP) CrouchColliderResize();
  noWaterCollisionLayers = collisionLayers & ~(1 << kWaterLayer);
  if (!climbing.empty()) GatherClimbing();
  ++noCollisionTimer;

  PlatformBookkeeping();
  DirectionVector();

  RigidbodyGravitySwitch();
  WaterSplash();

  WallDirectionFactors();
  BackDetector();
  if (!IsZero(wallNormal) &&
      m::Angle(transform()->rotation(), m::LookRotation(wallNormal)) < 0.1f && !wallBackHit) {
    currentlyOnWall = false;
    if (animator) onWallAnimation = false;
  }
  OnWall();
  if (animator) RaceAnimations();
  if (IsGrounded()) GroundedCleanUp();

  if (!IS_HIGH_JUMP) {
    ColliderExtremes();
    WallDetectorsAndStick();
    WallJumpFlight();
    RigidbodyWallContact();
    if (!climbing.empty()) ClimbSteps();
  }

  Rotate();
  SetSpeed();
  DecideGrounded();
  GroundAndSlopeAngles();
  MovementDirection();
  AxisLocks();
  Move();
  if (!IS_HIGH_JUMP) SlopeSliding();
  FirstPersonSwitch();
  LiftAndGravity();
}

void PlayerController::LateUpdate() {
  if (WinStopped()) return;
  auto& fp = movement.firstPerson;
  if (fp.switchToFirstPersonIfInputButtonPressed &&
      eng::input::GetButtonDown(fp.firstPersonInputButton)) {
    firstPersonStart = !firstPersonStart;
  } else if (!fp.switchToFirstPersonIfInputButtonPressed) {
    firstPersonStart = false;
  }
  if (enabledLastUpdate && fp.onlyRotateWithCamera && inFirstPersonMode && !currentlyOnWall &&
      !IsClimbing()) {
    SetRotation(m::Euler(0.0f, CameraYaw(), 0.0f));
  }
  enabledLastUpdate = true;
}

void PlayerController::RigidbodyGravitySwitch() {
  if (!rigidBody) return;
  if (rigidBody->useGravity() || currentlyOnWall) {
    if (currentlyOnWall) {
      canChangeRbGravity = true;
      rigidBody->set_useGravity(false);
      return;
    }
    if (!IsClimbing()) rbUsesGravity = true;
  }
  if (IsClimbing()) {
    canChangeRbGravity = true;
    rigidBody->set_useGravity(false);
  } else if (rbUsesGravity && canChangeRbGravity) {
    rigidBody->set_useGravity(true);
    canChangeRbGravity = false;
  }
  if (!rigidBody->useGravity() && !currentlyOnWall && !IsClimbing()) rbUsesGravity = false;
}

void PlayerController::WaterSplash() {
  if (!collidingWithWater && noCollisionWithWaterSplashTimer < 5 && !IsGrounded() &&
      swimming.splashEffect.valid()) {
    const Vec3 p = transform()->position();
    RaycastHit h;
    if (Line(Vec3(p.x, currentHeadPosition - jumpInHeight2, p.z), p, &h, collisionLayers)) {
      if (ranThroughUpdateCount > 1) {
        const Vec3 lp = transform()->localPosition();
        SpawnAt(swimming.splashEffect, Vec3(lp.x, h.point.y + 0.05f, lp.z));
      }
      collidingWithWater = true;
    }
  }
  collidingWithWater = noCollisionWithWaterSplashTimer < 5;
  ++ranThroughUpdateCount;
}

void PlayerController::GroundedCleanUp() {
  currentlyOnWall = false;
  if (inMidAirFromWallJump) {
    TurnUpright();
    inMidAirFromWallJump = false;
  }
  if (!animator) return;
  const std::string state = animator->GetCurrentStateName();
  const std::string trans = animator->GetTransitionName();
  if ((state == "WallJump" && animator->GetFloat("wallState") == 0.0f) ||
      trans == "Movement -> Falling" || trans == "Falling -> Movement" ||
      trans == "Jump -> Falling" || trans == "DoubleJump -> Falling") {
    animator->CrossFade("Movement", 0.0f);
  }
  if (state != "Crouching" && trans != "Movement -> Crouching") {
    if (animator->GetCurrentStateName() != "Attack" && crouching) {
      animator->CrossFade("Crouching", 0.0f);
    }
  }
}

// =============================================================================================
// [ground]
// =============================================================================================

namespace {
// A query that never reports the character's own colliders.
bool OwnCollider(const eng::GameObject* self, const RaycastHit& h) {
  if (!h.collider) return false;
  const eng::GameObject* o = h.collider->gameObject();
  return o == self || (o && o->transform()->IsChildOf(self->transform()));
}
}  // namespace

bool PlayerController::Line(Vec3 from, Vec3 to, RaycastHit* out, int mask) const {
  // Before the first frame update the probe sizes are still zero: such a line hits nothing.
  if (from == to) return false;
  RaycastHit h;
  if (!eng::physics::Linecast(from, to, &h, mask)) return false;
  if (OwnCollider(gameObject(), h)) {
    const Vec3 d = to - from;
    const float len = m::Magnitude(d);
    if (len <= 0.0f) return false;
    bool found = false;
    for (const RaycastHit& a : eng::physics::RaycastAll(from, d / len, len, mask)) {
      if (OwnCollider(gameObject(), a)) continue;
      h = a;
      found = true;
      break;
    }
    if (!found) return false;
  }
  if (out) *out = h;
  return true;
}

bool PlayerController::Ray(Vec3 origin, Vec3 dir, float len, RaycastHit* out, int mask) const {
  return Line(origin, origin + dir * len, out, mask);
}

float PlayerController::SlopeOf(const RaycastHit& h) {
  return std::acos(m::Clamp(h.normal.y, -1.0f, 1.0f)) * 57.2958f;
}

void PlayerController::DecideGrounded() {
  const Vec3 F = transform()->forward();
  const Vec3 R = transform()->right();
  const float r = maxGroundedRadius2;
  const Vec3 offsets[17] = {
      Vec3(0.0f),
      -F * r / 2.0f,
      F * r / 2.0f,
      -R * r / 2.0f,
      R * r / 2.0f,
      -F * r / 2.0f - R * r / 2.0f,
      F * r / 2.0f + R * r / 2.0f,
      -F * r / 2.0f + R * r / 2.0f,
      F * r / 2.0f - R * r / 2.0f,
      -F * r,
      F * r,
      -R * r,
      R * r,
      -F * 0.75f * r - R * 0.75f * r,
      F * 0.75f * r + R * 0.75f * r,
      -F * 0.75f * r + R * 0.75f * r,
      F * 0.75f * r - R * 0.75f * r,
  };
  bool any = false;
  for (const Vec3& o : offsets) {
    if (Line(pos + maxGroundedHeight2 + o, pos + maxGroundedDistanceDown + o, nullptr,
             noWaterCollisionLayers)) {
      any = true;
      break;
    }
  }
  if (!any || colliderInWall) {
    grounded.currentlyGrounded = false;
    return;
  }
  RaycastHit h;
  const bool centre =
      Line(pos + maxGroundedHeight2, pos + maxGroundedDistanceDown, &h, noWaterCollisionLayers);
  if (centre || sliding || !rigidBody) {
    grounded.currentlyGrounded = true;
    // A missed centre probe has no surface to measure; the last angle stands.
    if (!angHit && centre) raycastSlopeAngle = SlopeOf(h);
  } else {
    grounded.currentlyGrounded = false;
  }
}

void PlayerController::GroundAndSlopeAngles() {
  const Vec3 F = transform()->forward();
  const Vec3 R = transform()->right();
  const Vec3 U = transform()->up();
  const int mask = noWaterCollisionLayers;

  RaycastHit h0;
  float a0 = 0.0f;
  angHit = Ray(pos, kDown, 1.0f, &h0, mask);
  if (angHit) a0 = SlopeOf(h0);

  if (Ray(pos, kDown, maxGroundedDistance2, &hit, mask)) {
    slidePossible = true;
    float angle = SlopeOf(hit);
    const Vec3 first[4] = {F / 10.0f, -F / 10.0f, R / 10.0f, -R / 10.0f};
    const Vec3 second[4] = {F / 10.0f + R / 10.0f, F / 10.0f - R / 10.0f, -F / 10.0f + R / 10.0f,
                            -F / 10.0f - R / 10.0f};
    bool replaced = false;
    for (const Vec3* set : {first, second}) {
      for (int i = 0; i < 4 && !replaced; ++i) {
        RaycastHit n;
        if (Ray(pos + set[i], kDown, maxGroundedDistance2, &n, mask) && SlopeOf(n) > angle) {
          angle = SlopeOf(n);
          replaced = true;
        }
      }
      if (replaced) break;
    }
    raycastSlopeAngle = angle;
  } else {
    bool handled = false;
    if (Ray(contactPoint + kUp, kDown, 5.0f, &hit, mask) && slopeLimit < collisionSlopeAngle &&
        collisionSlopeAngle < 90.0f) {
      handled = true;
      if (!angHit) {
        slidePossible = true;
      } else if (a0 > slopeLimit) {
        slidePossible = true;
        raycastSlopeAngle = SlopeOf(hit);
      }
    }
    if (!handled) {
      if (Ray(pos, kDown, 1.0f, &hit, mask)) {
        slidePossible = true;
        if (angHit) raycastSlopeAngle = SlopeOf(hit);
      } else {
        slidePossible = false;
      }
    }
  }

  // Uphill, then the trough test, which has the last word on uphill.
  const bool front = Ray(pos + F * 0.5f + U, kDown, 5.0f, &frontHit, mask);
  const bool back = Ray(pos - F * 0.5f + U, kDown, 5.0f, &backHit, mask);
  uphill = front && (!back || frontHit.point.y >= backHit.point.y);

  TroughTest();
}

void PlayerController::TroughTest() {
  const Vec3 F = transform()->forward();
  const Vec3 R = transform()->right();
  const Vec3 U = transform()->up();
  const Vec3 P = transform()->position();
  const int mask = noWaterCollisionLayers;
  struct Pair {
    bool ray;
    Vec3 a, b;
  };
  const Pair pairs[17] = {
      {true, -R / 5.0f, R / 5.0f},
      {false, -R / 5.0f, R / 5.0f},
      {false, -R / 25.0f, R / 25.0f},
      {true, F / 25.0f - R / 5.0f, -F / 25.0f + R / 5.0f},
      {false, F / 50.0f - R / 5.0f, -F / 50.0f - R / 5.0f},
      {false, F / 25.0f - R / 5.0f, -F / 25.0f + R / 5.0f},
      {false, F / 25.0f - R / 25.0f, -F / 25.0f + R / 25.0f},
      {true, F / 25.0f + R / 5.0f, -F / 25.0f - R / 5.0f},
      {false, F / 50.0f + R / 5.0f, -F / 50.0f + R / 5.0f},
      {false, F / 25.0f + R / 5.0f, -F / 25.0f - R / 5.0f},
      {false, F / 25.0f + R / 25.0f, -F / 25.0f - R / 25.0f},
      {false, F / 10.0f, -F / 10.0f},
      {false, F / 25.0f, -F / 25.0f},
      {false, F / 25.0f - R / 3.0f, -F / 25.0f - R / 3.0f},
      {false, F / 50.0f - R / 3.0f, -F / 50.0f - R / 3.0f},
      {false, F / 25.0f + R / 3.0f, -F / 25.0f + R / 3.0f},
      {false, F / 50.0f + R / 3.0f, -F / 50.0f + R / 3.0f},
  };
  auto probe = [&](bool ray, Vec3 o, RaycastHit* out) {
    if (ray) return Ray(pos + o, kDown, maxGroundedDistance2, out, mask);
    return Line(P + o + U * 0.25f, P + o - U * maxGroundedDistance2, out, mask);
  };
  for (const Pair& p : pairs) {
    RaycastHit ha, hb;
    if (!probe(p.ray, p.a, &ha) || !probe(p.ray, p.b, &hb)) continue;
    const float za = ha.normal.z, zb = hb.normal.z;
    if (za == 0.0f || zb == 0.0f || (za > 0.0f) == (zb > 0.0f)) continue;
    if (SlopeOf(ha) > slopeLimit && SlopeOf(hb) > slopeLimit) {
      inBetweenSlidableSurfaces = true;
      uphill = false;
    } else {
      inBetweenSlidableSurfaces = false;
    }
    return;
  }
  if (!inMidAirFromJump) inBetweenSlidableSurfaces = false;
}

void PlayerController::SlopeSliding() {
  const float step = dt();
  const float s = slideSpeed * slopeSlideSpeed2;
  const bool condition = raycastSlopeAngle > slopeLimit && collisionSlopeAngle < 89.0f &&
                         !jumpPerformed && !inMidAirFromJump && slidePossible &&
                         !inBetweenSlidableSurfaces;
  bool runOut = true;
  if (!condition) {
    jumpPossible = true;
    sliding = false;
  } else {
    jumpPossible = uphill ? jumping.allowJumpWhenSlidingFacingUphill
                          : jumping.allowJumpWhenSlidingFacingDownhill;
    if (!(noCollisionTimer < 5) && !IsGrounded()) {
      if (characterController && sliding) moveDirection.y = -gravity;
      sliding = false;
    } else {
      runOut = false;
      if (!sliding) slideSpeed = 1.0f;
      sliding = true;
      if (jumping.doNotIncreaseJumpNumberWhenSliding) currentJumpNumber = 0;
      slideMovement =
          m::Slerp(slideMovement, Vec3(slidingVector.x, -slidingVector.y, slidingVector.z),
                   m::Clamp01(step * 6.0f));
      moveDirection.x += slideMovement.x * s;
      moveDirection.z += slideMovement.z * s;
      if (noCollisionTimer < 2 || !jumpPossible) {
        if (characterController) {
          moveDirection.y += slideMovement.y * s - 8.0f;
        } else if (rigidBody && yVel < gravity * -0.01f) {
          RaycastHit h;
          if (Ray(pos, kDown, 1.0f, &h, noWaterCollisionLayers) && SlopeOf(h) > slopeLimit) {
            const Vec3 p = transform()->position();
            if (p.y - h.point.y < 0.2f) {
              SetPosition(Vec3(p.x, h.point.y, p.z));
            } else {
              moveDirection.y += slideMovement.y * s - 8.0f;
            }
          }
        }
      }
      slideSpeed -= slideMovement.y * step * gravity;
      if (characterController &&
          (((noCollisionTimer > 2 && !IsGrounded()) || moveDirection.y <= -gravity) &&
           !inMidAirFromJump)) {
        moveDirection.y = -gravity;
      }
    }
  }
  if (!runOut) return;

  if (movement.slideFriction > 0.0f) {
    const float rate = inMidAirFromJump ? step * 24.0f / (1.5f * movement.slideFriction)
                                        : step * 24.0f / movement.slideFriction;
    slideMovement = m::Slerp(slideMovement, Vec3(0.0f), m::Clamp01(rate));
    if (!IsZero(slideMovement)) {
      if (rigidBody && IsGrounded() && noCollisionTimer < 5 && !inMidAirFromJump) {
        RaycastHit h;
        if (Ray(pos, kDown, 1.0f, &h, noWaterCollisionLayers)) {
          const Vec3 p = transform()->position();
          SetPosition(Vec3(p.x, h.point.y, p.z));
        }
      }
      moveDirection.x += slideMovement.x * s;
      moveDirection.z += slideMovement.z * s;
      slideSpeed -= slideMovement.y * step * gravity;
    }
  } else {
    slideSpeed = 1.0f;
  }
}

// =============================================================================================
// [movement]
// =============================================================================================

void PlayerController::DirectionVector() {
  directionVector = Vec3(horizontalmove, 0.0f, verticalmove);
  if (!IsZero(directionVector)) {
    const float len = m::Magnitude(directionVector);
    const float k = std::min(1.0f, len);
    directionVector = directionVector / len * (k * k);
  }
}

void PlayerController::Rotate() {
  const auto& ss = movement.sideScrolling;
  const auto& fp = movement.firstPerson;
  const bool lockX = ss.lockMovementOnXAxis, lockZ = ss.lockMovementOnZAxis;
  const bool oneLock = lockX != lockZ;
  if ((!IsZero(directionVector) || lockX || lockZ) && !IsClimbing()) {
    const float angle = std::atan2(horizontalmove, verticalmove);
    if (inMidAirFromWallJump || currentlyOnWall) {
      const float yaw = FoldedYaw(transform());
      if (lockX && !lockZ) {
        if (yaw >= 90.0f) {
          horizontalValue = -1.0f;
          bodyRotation = ss.rotateInwards ? 180.001f : 179.999f;
        } else {
          horizontalValue = 1.0f;
          bodyRotation = ss.rotateInwards ? -0.001f : 0.001f;
        }
      } else if (lockZ && !lockX) {
        if (yaw >= 0.0f) {
          horizontalValue = 1.0f;
          bodyRotation = ss.rotateInwards ? 90.001f : 89.999f;
        } else {
          horizontalValue = -1.0f;
          bodyRotation = ss.rotateInwards ? -90.001f : -89.999f;
        }
      }
    } else if (horizontalmove > 0.0f) {
      horizontalValue = 1.0f;
    } else if (horizontalmove < 0.0f) {
      horizontalValue = -1.0f;
    }

    if (!currentlyOnWall) {
      if (!oneLock) {
        bodyRotation = CameraYaw() + angle * 57.29578f;
      } else {
        const bool pos1 = horizontalValue == 1.0f;
        const bool flip = ss.flipAxisRotation, in = ss.rotateInwards;
        if (lockX) {
          if (pos1) {
            bodyRotation = flip ? (in ? 360.001f : 359.999f) : (in ? 180.001f : 179.999f);
          } else {
            bodyRotation = flip ? (in ? 179.999f : 180.001f) : (in ? -0.001f : 0.001f);
          }
        } else {
          if (pos1) {
            bodyRotation = flip ? (in ? 270.001f : 269.999f) : (in ? 90.001f : 89.999f);
          } else {
            bodyRotation = flip ? (in ? 89.999f : 90.001f) : (in ? -90.001f : -89.999f);
          }
        }
      }
      const Quat target = m::Euler(0.0f, bodyRotation, 0.0f);
      const bool fpRules = (inFirstPersonMode && fp.onlyRotateWithCamera) ||
                           (inFirstPersonMode && fp.walkBackwardsWhenDownKeyIsPressed &&
                            verticalmove < 0.0f && horizontalmove == 0.0f);
      if (inMidAirFromWallJump && !lockX && !lockZ) {
        SetRotation(m::Lerp(transform()->rotation(), target,
                            rotationSpeed2 * wallJumping.rotationSpeedMultiple * dt()));
      } else if (!CameraIsChildOfPlayer() && !fpRules) {
        SetRotation(m::Lerp(transform()->rotation(), target, rotationSpeed2 * dt()));
      }
      if (accelerationRate < 1.0f) {
        accelerationRate += acceleration2 * 0.01f;
      } else {
        accelerationRate = 1.0f;
      }
    }
  } else {
    accelerationRate = 0.0f;
  }
  if (enabledLastUpdate && fp.onlyRotateWithCamera && inFirstPersonMode && !currentlyOnWall &&
      !IsClimbing()) {
    SetRotation(m::Euler(0.0f, CameraYaw(), 0.0f));
  }
  enabledLastUpdate = true;
}

void PlayerController::SetSpeed() {
  const float step = dt();
  const auto& run = movement.running;
  runSpeedMultiplier = 1.0f;
  if (run.useRunningButton && (eng::input::GetButton(run.runInputButton) ||
                               eng::input::GetAxis(run.runInputButton) != 0.0f)) {
    runSpeedMultiplier = run.runSpeedMultiple;
  }
  const float ah = std::fabs(horizontalmove), av = std::fabs(verticalmove);
  h = Lerp01(h, (ah - av + 1.0f) / 2.0f, step * 8.0f);
  v = Lerp01(v, (av - ah + 1.0f) / 2.0f, step * 8.0f);
  float target = 0.0f;
  if (!IsZero(directionVector)) {
    const auto& ss = movement.sideScrolling;
    if (ss.lockMovementOnXAxis || ss.lockMovementOnZAxis) {
      target = ah * ss.movementSpeedIfAxisLocked;
    } else {
      target = h * sideSpeed2 + v * (verticalmove >= 0.0f ? forwardSpeed2 : backSpeed2);
    }
    if (crouching) target *= movement.crouching.crouchMovementSpeedMultiple;
    target *= runSpeedMultiplier;
  }
  moveSpeed =
      Lerp01(moveSpeed, target, step * 8.0f) * m::Magnitude(directionVector) * accelerationRate;
  if (animator && animator->hasController()) animator->SetFloat("speed", moveSpeed);
  airSpeed = moveSpeed * midAirMovementSpeedMultiple2;
  if (movement.movementFriction <= 0.0f) {
    moveSpeedAndFriction = moveSpeed;
  } else {
    moveSpeedAndFriction =
        Lerp01(moveSpeedAndFriction, moveSpeed, (24.0f / movement.movementFriction) * step);
  }
}

void PlayerController::MovementDirection() {
  const auto& fp = movement.firstPerson;
  const bool onGround =
      IsGrounded() && (noCollisionTimer < 5 ||
                       Ray(pos, kDown, maxGroundedDistance2, nullptr, noWaterCollisionLayers));
  const bool reverse =
      CameraIsChildOfPlayer() || (fp.walkBackwardsWhenDownKeyIsPressed && verticalmove < 0.0f &&
                                  horizontalmove == 0.0f && inFirstPersonMode);
  const bool fpYaw = fp.onlyRotateWithCamera && inFirstPersonMode;
  Vec3 dir;
  if (onGround) {
    if (!jumpPerformed) moveDirection.y = 0.0f;
    if (fpYaw) {
      dir = m::Euler(0.0f, bodyRotation, 0.0f) * m::kForward;
    } else {
      const Vec3 e = transform()->eulerAngles();
      dir = m::Euler(e.x, bodyRotation, e.z) * m::kForward;
    }
    if (reverse) dir = -dir;
    moveDirection.x = dir.x * moveSpeedAndFriction;
    moveDirection.z = dir.z * moveSpeedAndFriction;
    rotationSpeed2 = movement.rotationSpeed;
  } else {
    dir = fpYaw ? m::Euler(0.0f, bodyRotation, 0.0f) * m::kForward : transform()->forward();
    if (reverse) dir = -dir;
    moveDirection.x = dir.x * airSpeed;
    moveDirection.z = dir.z * airSpeed;
    rotationSpeed2 = movement.rotationSpeed * movement.midAirRotationSpeedMultiple;
  }
}

void PlayerController::AxisLocks() {
  const auto& ss = movement.sideScrolling;
  const bool pinAllowed = characterController ||
                          !(currentlyOnWall || IsClimbing() || pullingUp || inMidAirFromWallJump);
  if (ss.lockMovementOnXAxis) {
    moveDirection.x = 0.0f;
    if (pinAllowed) {
      Vec3 p = transform()->position();
      p.x = ss.xValue;
      SetPosition(p);
    }
  }
  if (ss.lockMovementOnZAxis) {
    moveDirection.z = 0.0f;
    if (pinAllowed) {
      Vec3 p = transform()->position();
      p.z = ss.zValue;
      SetPosition(p);
    }
  }
  if (rigidBody && currentlyClimbingWall) {
    moveDirection = Vec3(0.0f);
    moveSpeed = 0.0f;
    slidingVector = Vec3(0.0f);
    slideMovement = Vec3(0.0f);
  }
  if ((noCollisionTimer >= 5 && !IsGrounded()) || inMidAirFromJump || jumpPerformed || !sliding) {
    slidingVector = Vec3(0.0f);
  }
  if (!angHit && noCollisionTimer < 5 && !IsZero(slidingVector) && moveDirection.y <= -gravity) {
    moveDirection.y = -gravity;
  }
}

bool PlayerController::StickTest(float k) const {
  const Vec3 F = transform()->forward();
  const Vec3 R = transform()->right();
  const float r = maxGroundedRadius2;
  const Vec3 offsets[5] = {Vec3(0.0f), -F * r / 2.0f, F * r / 2.0f, -R * r / 2.0f, R * r / 2.0f};
  for (const Vec3& o : offsets) {
    if (!Line(pos + maxGroundedHeight2 + o, pos + maxGroundedDistanceDown * k + o, nullptr,
              noWaterCollisionLayers)) {
      return false;
    }
  }
  return true;
}

bool PlayerController::SlideTest() const {
  const Vec3 F = transform()->forward();
  const Vec3 R = transform()->right();
  const Vec3 P = transform()->position();
  const float r = maxGroundedRadius2;
  const Vec3 offsets[5] = {Vec3(0.0f), -F * r / 2.0f, F * r / 2.0f, -R * r / 2.0f, R * r / 2.0f};
  for (const Vec3& o : offsets) {
    if (Line(P + maxGroundedHeight2 + o, P + maxGroundedDistanceDown + o, nullptr,
             noWaterCollisionLayers)) {
      return true;
    }
  }
  return false;
}

void PlayerController::MoveBody(Vec3 displacement) {
  if (characterController && ccEnabled()) {
    characterController->Move(displacement);
  } else if (rigidBody) {
    SetPosition(transform()->position() + displacement);
  }
}

void PlayerController::Move() {
  if (currentlyOnWall || currentlyClimbingWall) return;
  const float step = dt();
  const Vec3 P = transform()->position();
  const float k = raycastSlopeAngle / 90.0f + 1.0f;
  const bool slopeSlide = raycastSlopeAngle > slopeLimit && collisionSlopeAngle < 89.0f &&
                          !jumpPerformed && slidePossible;
  const bool between = inBetweenSlidableSurfaces;

  if (characterController && ccEnabled()) {
    bool special = false;
    if (noCollisionTimer < 5 && IsGrounded() && StickTest(k)) {
      special = true;
    } else if ((slopeSlide || between) && (noCollisionTimer < 5 || SlideTest())) {
      special = true;
    }
    if (special &&
        ((IsGrounded() && !inMidAirFromJump && !inMidAirFromWallJump) || slopeSlide || between) &&
        moveDirection.y > P.y) {
      characterController->Move(Vec3(moveDirection.x, moveDirection.y + P.y, moveDirection.z) *
                                step);
    } else {
      characterController->Move(moveDirection * step);
    }
  } else if (rigidBody) {
    const Vec3 bv = rigidBody->velocity();
    // The body's vertical terms use its height above the ground under it: taken as the world
    // height, a body standing at the race's flight height would be launched upwards.
    RaycastHit under;
    const float height =
        Ray(pos, kDown, 1.0f, &under, noWaterCollisionLayers) ? P.y - under.point.y : P.y;
    auto heightCondition = [&]() {
      return noCollisionTimer < 2 ||
             (P.y > bv.y - moveDirection.y && moveDirection.y <= bv.y + 5.0f - P.y);
    };
    if (IsGrounded() && std::fabs(bv.y) > 1.0f && moveDirection.y >= 0.0f &&
        (noCollisionTimer > 5 || uphill) && !sliding && !jumpPerformed) {
      RaycastHit h;
      if (Ray(pos, kDown, 1.0f, &h, noWaterCollisionLayers) && SlopeOf(h) <= slopeLimit &&
          IsGrounded() && heightCondition() && !sliding && !inMidAirFromJump &&
          !inMidAirFromWallJump) {
        moveDirection.y -= (h.normal.y - height);
      }
    }
    if (IsGrounded() && !jumpPressed && !jumpPerformed && !sliding && noCollisionTimer < 5 &&
        StickTest(k)) {
      if (raycastSlopeAngle <= slopeLimit && IsGrounded() && heightCondition() && !sliding &&
          !inMidAirFromJump && !inMidAirFromWallJump && !jumpPerformed) {
        if (!(touchingWall || collidingWithWall) || pushingThroughWall || inCorner ||
            colliderInWall) {
          rigidBody->set_velocity(Vec3(moveDirection.x, moveDirection.y + height, moveDirection.z));
        } else {
          SetPosition(P + Vec3(moveDirection.x * step, 0.0f, moveDirection.z * step));
        }
      } else {
        rigidBody->set_velocity(moveDirection);
      }
    } else {
      if ((touchingWall && pushingThroughWall) || raycastSlopeAngle > slopeLimit || sliding) {
        rigidBody->set_velocity(moveDirection);
      } else if (inCorner) {
        rigidBody->set_velocity(Vec3(moveDirection.x, 0.0f, moveDirection.z));
        SetPosition(P + Vec3(0.0f, moveDirection.y * step, 0.0f));
      } else {
        rigidBody->set_velocity(Vec3(0.0f));
        SetPosition(P + moveDirection * step);
      }
      if (inCorner) {
        const int before = updateFrame;
        updateFrame = updateFrame == 1 ? 2 : 1;
        if (before == 2 && updateFrame == 1) rigidBody->set_velocity(moveDirection);
      } else {
        updateFrame = 2;
      }
    }
  }

  if (movement.hardStickToGround) {
    const Vec3 Q = transform()->position();
    RaycastHit h;
    if (Line(Q, Q - transform()->up() * 0.1f, &h, noWaterCollisionLayers) && !jumpPressed &&
        !jumpPerformed && !inMidAirFromJump && !inMidAirFromWallJump) {
      SetPosition(Vec3(Q.x, h.point.y, Q.z));
    }
  }
}

bool PlayerController::StandingLineFree() const {
  const Vec3 p = transform()->position();
  return !Line(Vec3(p.x, feetPositionNew, p.z), Vec3(p.x, headPositionNew, p.z), nullptr,
               noWaterCollisionLayers);
}

void PlayerController::UpdateCanCrouchToAction() {
  canCrouchToAction = !(crouching && !StandingLineFree());
}

void PlayerController::CrouchInput() {
  if (!movement.crouching.allowCrouching) {
    canCrouch = false;
    crouching = false;
    return;
  }
  const bool pressed = eng::input::GetKeyDown(eng::Key::LeftControl) ||
                       eng::input::GetKeyDown(eng::Key::JoystickButton8);
  if (pressed) {
    if (!canCrouch && finishedCrouching) {
      canCrouch = true;
      finishedCrouching = false;
    } else if (canCrouch && finishedCrouching && StandingLineFree()) {
      canCrouch = false;
      crouching = false;
      finishedCrouching = false;
    }
  }
  if (IsGrounded() && canCrouch) crouching = true;
  if (crouching && (currentlyOnWall || IsClimbing()) && StandingLineFree()) crouching = false;
  if (animator) animator->SetBool("crouch", crouching);
  finishedCrouching = true;
  UpdateCanCrouchToAction();
}

void PlayerController::CrouchColliderResize() {
  UpdateCanCrouchToAction();
  const float f = movement.crouching.crouchColliderHeightMultiple;
  const Vec3 P = transform()->position();
  if (characterController && ccEnabled()) {
    auto* cc = characterController;
    if (!crouching) {
      if (colliderAdjusted) {
        Vec3 c = cc->center();
        c.y = originalColliderY;
        cc->set_center(c);
        cc->set_height(originalColliderHeight);
      }
      colliderAdjusted = false;
      originalColliderY = cc->center().y;
      originalColliderHeight = cc->height();
      const eng::Bounds b = cc->bounds();
      feetPosition = Vec3(P.x, b.min().y, P.z);
      headPosition = Vec3(P.x, b.max().y, P.z);
      oldYPos = P.y;
    } else if (!colliderAdjusted) {
      Vec3 c = cc->center();
      c.y = originalColliderY * f;
      cc->set_center(c);
      cc->set_height(originalColliderHeight * f);
      colliderAdjusted = true;
    }
  } else if (rigidBody) {
    eng::Collider* col = nullptr;
    float size = 0.0f;
    auto* cap = GetComponent<eng::CapsuleCollider>();
    auto* sph = cap ? nullptr : GetComponent<eng::SphereCollider>();
    auto* box = (cap || sph) ? nullptr : GetComponent<eng::BoxCollider>();
    if (cap) {
      col = cap;
      size = cap->height();
    } else if (sph) {
      col = sph;
      size = sph->radius();
    } else if (box) {
      col = box;
      size = box->size().y;
    }
    if (col) {
      auto setSize = [&](float s) {
        if (cap) cap->set_height(s);
        if (sph) sph->set_radius(s);
        if (box) {
          Vec3 bs = box->size();
          bs.y = s;
          box->set_size(bs);
        }
      };
      if (!crouching) {
        if (colliderAdjusted) {
          Vec3 c = col->center();
          c.y = originalColliderY;
          col->set_center(c);
          setSize(originalColliderHeight);
          size = originalColliderHeight;
        }
        colliderAdjusted = false;
        originalColliderY = col->center().y;
        originalColliderHeight = size;
        const eng::Bounds b = col->bounds();
        feetPosition = Vec3(P.x, b.min().y, P.z);
        headPosition = Vec3(P.x, b.max().y, P.z);
        oldYPos = P.y;
      } else {
        Vec3 c = col->center();
        c.y = originalColliderY * f;
        col->set_center(c);
        setSize(originalColliderHeight * f);
        colliderAdjusted = true;
      }
    }
  }
  feetPositionNew = feetPosition.y + (P.y - oldYPos);
  headPositionNew = headPosition.y + (P.y - oldYPos);
}

namespace {
Vec3 Reciprocal(Vec3 s) {
  return Vec3(1.0f / s.x, 1.0f / s.y, 1.0f / s.z);
}
// The connector's counter-rotation: quaternion components read as degrees, as the riders expect.
Quat ConnectorRotation(Quat q) {
  return m::Euler(-q.x, -q.y, -q.z);
}
}  // namespace

void PlayerController::PlatformAttach(eng::GameObject* platform) {
  noCollisionWithPlatformTimer = 0;
  if (emptyObject) return;
  eng::Transform* pt = platform->transform();
  eng::GameObject* c = eng::CreateGameObject("PlatformPlayerConnector");
  c->transform()->SetPosition(pt->position());
  c->transform()->SetParent(pt, true);
  c->transform()->SetLocalScale(Reciprocal(pt->localScale()));
  c->transform()->SetLocalRotation(ConnectorRotation(pt->localRotation()));
  transform()->SetParent(c->transform(), true);
  emptyObject = c;
}

void PlayerController::PlatformBookkeeping() {
  ++noCollisionWithPlatformTimer;
  if (eng::GameObject* c = emptyObject.get()) {
    eng::Transform* parent = c->transform()->parent();
    if (parent) {
      c->transform()->SetLocalScale(Reciprocal(parent->localScale()));
      c->transform()->SetLocalRotation(ConnectorRotation(parent->localRotation()));
      emptyObjectParent = parent->gameObject();
    } else {
      emptyObjectParent.reset();
    }
  } else {
    emptyObjectParent.reset();
  }
  eng::Transform* parent = transform()->parent();
  if (!parent || (emptyObject && parent == emptyObject->transform())) {
    oldParent.reset();
  } else {
    oldParent = parent->gameObject();
  }
}

void PlayerController::PlatformRelease() {
  eng::GameObject* c = emptyObject.get();
  if (noCollisionWithPlatformTimer < 5 || !c) return;
  eng::Transform* back = oldParent ? oldParent->transform() : nullptr;
  if (transform()->parent() == c->transform()) transform()->SetParent(back, true);
  if (transform()->IsChildOf(c->transform()) || c->transform()->childCount() > 0) return;
  if (!transform()->parent()) {
    eng::Destroy(c);
    emptyObject.reset();
    transform()->SetParent(back, true);
  }
}

void PlayerController::ContactPointReport(Vec3 point, Vec3 normal) {
  contactPoint = point;
  collisionSlopeAngle = m::Angle(kUp, normal);
  noCollisionTimer = 0;
  collidingWithWall = point.y > colliderBottom.y + 0.5f;
  if (collisionSlopeAngle >= slopeLimit && normal.y != 0.0f) {
    slidingVector = normal;
  } else {
    slidingVector = Vec3(0.0f);
  }
}

void PlayerController::ContactTagRules(eng::GameObject* other) {
  if (!other) return;
  if (!climbing.empty() && other->CompareTag(climbing.front().climbableTag)) {
    noClimbableContactTimer = 0;
    if (!currentlyClimbingWall && climbJumpOffTimer >= 0.3f && !IsZero(directionVector)) {
      currentlyClimbingWall = true;
      moveDirection = Vec3(0.0f);
      moveSpeed = 0.0f;
      inMidAirFromJump = false;
      inMidAirFromWallJump = false;
      climbTarget = other;
    }
  }
  if (allowMovingPlatformSupport && other->CompareTag(movingPlatformTag)) PlatformAttach(other);
}

void PlayerController::OnControllerColliderHit(const eng::ControllerColliderHit& hitInfo) {
  ContactPointReport(hitInfo.point, hitInfo.normal);
  ContactTagRules(hitInfo.gameObject);
}

void PlayerController::OnCollisionStay(const eng::Collision& c) {
  for (const eng::ContactPoint& cp : c.contacts) ContactPointReport(cp.point, cp.normal);
  ContactTagRules(c.gameObject);
}

void PlayerController::OnTriggerStay(eng::Collider& other) {
  eng::GameObject* o = other.gameObject();
  if (!o) return;
  if (allowMovingPlatformSupport && o->CompareTag(movingPlatformTag)) PlatformAttach(o);
  if (o->layer == kWaterLayer && swimming.allowSwimming) {
    noCollisionWithWaterSplashTimer = 0;
    noCollisionWithWaterTimer = 0.0f;
  }
}

void PlayerController::FirstPersonSwitch() {
  auto& fp = movement.firstPerson;
  if (fp.useCameraControllerSettingsIfPossible) {
    if (CameraController* cam = Camera()) {
      fp.alwaysUseFirstPerson = cam->firstPerson.alwaysUseFirstPerson;
      fp.switchToFirstPersonIfInputButtonPressed =
          cam->firstPerson.switchToFirstPersonIfInputButtonPressed;
      fp.firstPersonInputButton = cam->firstPerson.firstPersonInputButton;
      fp.startOffInFirstPersonModeForSwitching =
          cam->firstPerson.startOffInFirstPersonModeForSwitching;
      fp.onlyRotateWithCamera = cam->firstPerson.mouseOrbiting.mouseOrbitInFirstPersonMode;
    }
  }
  firstPersonButtonPressed = fp.switchToFirstPersonIfInputButtonPressed && firstPersonStart;
  inFirstPersonMode = fp.alwaysUseFirstPerson ||
                      (fp.switchToFirstPersonIfInputButtonPressed && firstPersonButtonPressed);
}

// =============================================================================================
// [jump]
// =============================================================================================

void PlayerController::JumpFramePart() {
  totalJumpNumber = static_cast<int>(jumpsToPerform.size());
  const bool jumpDown = eng::input::GetButtonDown("Jump");
  if (jumpDown) {
    jumpPressedTimer = 0.0f;
    jumpPressed = true;
  } else {
    jumpPressedTimer += 0.02f;
    if (jumpPressedTimer > 0.2f) jumpPressed = false;
  }

  if (IsGrounded() && jumpPressed && jumpPossible && jumpEnabled && !jumpPerformed &&
      !onWallLastUpdate && totalJumpNumber >= 1) {
    const bool slopeOk = uphill ? jumping.allowJumpWhenSlidingFacingUphill
                                : jumping.allowJumpWhenSlidingFacingDownhill;
    if ((raycastSlopeAngle <= slopeLimit || slopeOk || inBetweenSlidableSurfaces) &&
        canCrouchToAction) {
      Jump();
    }
  }
  if (IsGrounded()) doubleJumpPossible = true;

  bool skipStep5 = false;
  if (jumpDown && doubleJumpPossible && allowDoubleJump2 && jumpEnabled && !IsGrounded() &&
      (doubleJumpPerformableIfInMidAirInGeneral2 || inMidAirFromJump) &&
      (jumping.doubleJumpPerformableOutOfWallJump || !inMidAirFromWallJump)) {
    if (currentlyOnWall) {
      jumpEnabled = true;
      onWallLastUpdate = true;
      skipStep5 = true;
    } else if (!currentlyClimbingWall && !onWallLastUpdate && canCrouchToAction) {
      RaycastHit below;
      const bool ground = Ray(pos, kDown, 0.5f, &below, noWaterCollisionLayers);
      if (moveDirection.y >= 0.0f || !ground || below.isTrigger) {
        DoubleJump();
        doubleJumpPossible = false;
        jumpPressed = false;
      }
    }
  }
  if (!skipStep5) {
    jumpEnabled = true;
    onWallLastUpdate = currentlyOnWall || IsClimbing();
  }

  jumpPerformedTime = jumpPerformed ? jumpPerformedTime + 0.02f : 0.0f;

  if (inMidAirFromJump) {
    if (IsGrounded()) {
      bool realLanding = false;
      if (!jumpPerformed) {
        realLanding = true;
        if (jumpLandingEffect2.valid()) {
          SpawnAt(jumpLandingEffect2, transform()->position() + Vec3(0.0f, 0.05f, 0.0f));
        }
        if (animator) animator->CrossFade("Movement", 0.2f);
        inMidAirFromJump = false;
      }
      if (jumpTimer == 0.0f && jumpPerformedTime > 0.1f) {
        if (jumpLandingEffect2.valid()) {
          SpawnAt(jumpLandingEffect2, transform()->position() + Vec3(0.0f, 0.05f, 0.0f));
        }
        jumpPerformed = false;
        inMidAirFromJump = false;
        jumpTimer += 0.02f;
      } else if (realLanding) {
        jumpTimer += 0.02f;
      }
    }
  } else {
    jumpTimer += 0.02f;
  }

  if (jumpTimer > timeLimitBetweenJumps2 && timeLimitBetweenJumps2 > 0.0f) {
    currentJumpNumber = totalJumpNumber;
  }
  if (animator && animator->hasController()) {
    animator->SetFloat("jumpNumber", static_cast<float>(currentJumpNumber));
  }
  if (jumpPerformed && (!IsGrounded() || headHit)) jumpPerformed = false;
}

void PlayerController::Jump() {
  jumpPressedTimer = 0.0f;
  jumpPressed = true;
  IS_HIGH_JUMP = true;
  jumpPerformed = true;
  canCrouch = false;
  crouching = false;
  if (currentJumpNumber == totalJumpNumber || timeLimitBetweenJumps2 <= 0.0f ||
      (jumping.doNotIncreaseJumpNumberWhenSliding && sliding)) {
    currentJumpNumber = 0;
  }
  jumpTimer = 0.0f;
  ++currentJumpNumber;
  moveDirection.y = kJumpSpeed;
  inMidAirFromJump = true;
  if (gameObject() && gameObject()->activeInHierarchy()) StartSequence(Wait_JUMP_FallDown());
}

eng::Routine PlayerController::Wait_JUMP_FallDown() {
  co_await eng::Seconds(1.0f);
  jumpPressed = false;
  jumpPerformed = false;
}

void PlayerController::DoubleJump() {
  inMidAirFromJump = true;
  if (inMidAirFromWallJump) {
    TurnUpright();
    inMidAirFromWallJump = false;
  }
  moveDirection.y = doubleJumpHeight2;
  auto* cc = GetComponent<eng::CharacterController>();
  if (cc && cc->enabled()) cc->Move(moveDirection * eng::time().deltaTime);
  if (auto* rb = GetComponent<eng::Rigidbody>()) rb->set_velocity(moveDirection);
  if (animator && animator->hasController()) animator->CrossFade("DoubleJump", 0.0f);
  if (doubleJumpEffect2.valid()) {
    SpawnAt(doubleJumpEffect2, transform()->position() + Vec3(0.0f, 0.2f, 0.0f));
  }
}

void PlayerController::LiftAndGravity() {
  const Vec3 p = transform()->position();
  if (links::GameWon()) {
    SetPosition(Vec3(p.x, kFlightHeight, p.z));
    return;
  }
  if (IS_HIGH_JUMP && !jumpPressed && !currentlyOnWall && !IsClimbing()) {
    moveDirection.y -= gravity * dt();
  }
  if ((p.y < kFlightHeight && links::Gas(Balloon()) > 0.0f) || IsGrounded()) {
    SetPosition(Vec3(p.x, kFlightHeight, p.z));
    IS_HIGH_JUMP = false;
  }
}

void PlayerController::RaceAnimations() {
  if (IsGrounded() && outOfWaterTimer > 0.2f) {
    animator->SetBool("grounded", true);
    if (Main_Player) Main_Player->Play("running");
    IS_JUMP = true;
    JUMP_Call_Onetime = true;
    links::Cue(links::SoundCue::Walk);
  } else if (links::Gas(Balloon()) > 0.0f || links::GameWon()) {
    animator->SetBool("grounded", false);
    IS_JUMP = true;
    JUMP_Call_Onetime = true;
    if (IS_HIGH_JUMP) {
      if (Main_Player) Main_Player->Play("running");
      links::Cue(links::SoundCue::Walk);
    } else {
      if (Main_Player) Main_Player->Play("Idle_fly");
      links::Cue(links::SoundCue::Fly);
    }
  } else {
    animator->SetBool("grounded", false);
    if (JUMP_Call_Onetime && IS_JUMP) {
      JUMP_Call_Onetime = false;
      if (Main_Player) Main_Player->Play("jump");
      StartSequence(Wait_Jump_Ending());
      links::Cue(links::SoundCue::Jump);
    }
  }
}

// =============================================================================================
// [wall]
// =============================================================================================

bool PlayerController::IsWall(Vec3 n) const {
  if (IsZero(n)) return false;
  const float a = m::Angle(kUp, n);
  return 90.0f - std::fabs(90.0f - a) >= wallJumping.minimumWallAngle;
}

Vec3 PlayerController::DetectorBase() const {
  return transform()->position() +
         transform()->up() * wallJumping.spaceOnWallNeededToWallJumpUpAmount;
}

namespace {
constexpr float kDetectorLevels[7] = {0.0f, 0.1875f, 0.375f, 0.5625f, 0.75f, 0.9375f, 1.125f};
}

void PlayerController::ColliderExtremes() {
  eng::Collider* col = GetComponent<eng::Collider>();
  if (!col) return;
  const eng::Bounds b = col->bounds();
  const Vec3 c = b.center;
  const Vec3 s = transform()->localScale();
  float radius = std::max(b.extents.x, b.extents.z);
  if (auto* cc = dynamic_cast<eng::CharacterController*>(col)) radius = cc->radius() * s.x;
  if (auto* cap = dynamic_cast<eng::CapsuleCollider*>(col)) radius = cap->radius() * s.x;
  const Vec3 F = transform()->forward(), R = transform()->right();
  colliderBottom = Vec3(c.x, b.min().y, c.z);
  colliderTop = Vec3(c.x, b.max().y, c.z);
  colliderFront = c + F * radius;
  colliderBack = c - F * radius;
  colliderLeft = c - R * radius;
  colliderRight = c + R * radius;
}

void PlayerController::WallDirectionFactors() {
  const Vec3 F = transform()->forward(), R = transform()->right();
  auto factor = [](float d, float& out, bool inclusive) {
    if (inclusive ? d + 1.0f >= 0.0f : d + 1.0f > 0.0f) {
      out = d + 1.0f;
    } else if (d != 0.0f) {
      out = 1.0f / std::fabs(d);
    }
  };
  factor(m::Dot(F, wallJumpDirection), forwardDir, false);
  factor(m::Dot(R, wallJumpDirection), rightDir, false);
  factor(m::Dot(F, originalWallJumpDirection), originalForwardDir, true);
  factor(m::Dot(R, originalWallJumpDirection), originalRightDir, true);
}

void PlayerController::WallDetectorsAndStick() {
  const auto& wj = wallJumping;
  const Vec3 U = transform()->up(), F = transform()->forward(), R = transform()->right();
  const float H = wj.spaceOnWallNeededToWallJumpHeight + 1.0f;
  const float L = wj.spaceOnWallNeededToWallJumpLength + 0.5f;
  const float W = (wj.spaceOnWallNeededToWallJumpWidth + 1.0f) / 3.0f;
  const Vec3 B = DetectorBase();
  const std::string& climbTag = climbing.empty() ? std::string() : climbing.front().climbableTag;
  const bool gate = noCollisionTimer < 5 && !IsGrounded() &&
                    m::Magnitude(directionVector) >= wj.inputPercentageNeededToWallJump / 100.0f;

  // The columns only matter when all the gates hold; skip their tests otherwise.
  auto column = [&](Vec3 side) {
    if (!gate) return false;
    RaycastHit h;
    for (float k : kDetectorLevels) {
      const Vec3 S = B + U * H * k;
      if (!Line(S, S + F * L + side, &h, noWaterCollisionLayers) || !IsWall(h.normal)) {
        return false;
      }
    }
    const eng::GameObject* o = h.collider ? h.collider->gameObject() : nullptr;
    return !(o && !climbTag.empty() && o->CompareTag(climbTag));
  };
  middleWallJumpable = column(Vec3(0.0f));
  leftWallJumpable = middleWallJumpable && column(-R * W);
  rightWallJumpable = middleWallJumpable && column(R * W);

  if (headHit || !wj.allowWallJumping || IsGrounded() || turnBack || back2) return;
  if (!(middleWallJumpable && (leftWallJumpable || rightWallJumpable))) return;
  const Vec3 P = transform()->position();
  if (Line(P, P - U * 0.3f - U * wj.spaceBelowNeededToWallJump, nullptr, noWaterCollisionLayers)) {
    return;
  }
  if (inMidAirFromWallJump) {
    TurnUpright();
    inMidAirFromWallJump = false;
  }
  wallJumpDirection = Vec3(0.0f);
  if (!currentlyOnWall) {
    wallJumpTimer = 0.0f;
    slideDownSpeed2 = 0.0f;
    RaycastHit h;
    bool found = false;
    for (float k : kDetectorLevels) {
      const Vec3 S = B + U * H * k;
      if (Line(S, S + F * L, &h, noWaterCollisionLayers) && IsWall(h.normal)) {
        found = true;
        break;
      }
    }
    if (found) {
      wallNormal = h.normal;
      wallHitPoint = h.point + h.normal * (wj.distanceToKeepFromWallWhenOnWall / 3.75f);
    }
    angleBetweenPlayerAndWall = m::Angle(R, h.normal);
  }
  if (!sliding) {
    turningToWall = true;
    currentlyOnWall = true;
  }
}

void PlayerController::BackDetector() {
  const auto& wj = wallJumping;
  const Vec3 U = transform()->up(), F = transform()->forward();
  const float H = wj.spaceOnWallNeededToWallJumpHeight + 1.0f;
  const float L = wj.spaceOnWallNeededToWallJumpLength + 0.5f;
  const Vec3 B = DetectorBase();
  const Vec3 P = transform()->position();
  wallBackHit = false;
  // Nothing reads the back detector while free of walls; spare the seven tests then.
  if (!currentlyOnWall && IsZero(wallNormal)) return;
  for (float k : kDetectorLevels) {
    const Vec3 S = B + U * H * k;
    RaycastHit h;
    if (Line(S, S - F * L, &h, noWaterCollisionLayers)) {
      wallBackHit = true;
      distFromWall = m::Magnitude(Vec3(h.point.x - P.x, 0.0f, h.point.z - P.z));
      return;
    }
  }
}

void PlayerController::OnWall() {
  const auto& wj = wallJumping;
  if (wj.allowWallJumping && currentlyOnWall) {
    const float step = dt();
    if (animator && !onWallAnimation && !sliding) {
      animator->SetFloat("wallState", angleBetweenPlayerAndWall >= 90.0f ? 4.0f : 3.0f);
      animator->CrossFade("WallJump", 0.0f);
      onWallAnimation = true;
    }
    wallJumpTimer += 0.02f;
    moveDirection = Vec3(0.0f);
    if (rigidBody) rigidBody->set_velocity(Vec3(0.0f));
    const Quat wallRot = m::LookRotation(wallNormal);
    auto facing = [&]() { return m::Angle(transform()->rotation(), wallRot); };
    if (facing() < 0.1f && wj.slideDownWalls && noCollisionTimer < 5) {
      wallHitPoint += transform()->forward() / 125.0f;
    }
    Vec3 P = transform()->position();
    const float t = m::Clamp01(step * 10.0f);
    SetPosition(Vec3(P.x + (wallHitPoint.x - P.x) * t, P.y, P.z + (wallHitPoint.z - P.z) * t));
    if (facing() >= 0.01f) {
      firstDistFromWall = distFromWall;
    } else if (distFromWall - firstDistFromWall > 0.01f) {
      MoveBody(-transform()->forward() / 125.0f);
    }
    if (facing() < 1.0f) turningToWall = false;
    SetRotation(m::Slerp(transform()->rotation(), wallRot, wj.rotationToWallSpeed * 2.0f * step));
    const Vec3 F = transform()->forward();
    originalWallJumpDirection = wallJumpDirection =
        F * wj.wallJumpDistance + transform()->up() * wj.wallJumpHeight;
    if (wj.slideDownWalls && wj.slideDownSpeed != 0.0f) {
      if (slideDownSpeed2 < gravity) {
        slideDownSpeed2 += wj.slideDownSpeed / 100.0f * wallJumpTimer;
      } else {
        slideDownSpeed2 = gravity;
      }
      MoveBody(Vec3(0.0f, -slideDownSpeed2 * step, 0.0f));
      if (facing() < 0.1f && noCollisionTimer < 5) {
        wallHitPoint = transform()->position() + transform()->forward() / 125.0f;
      }
    }
    if (jumpPressed && canCrouchToAction) {
      canCrouch = false;
      crouching = false;
      currentlyOnWall = false;
      inMidAirFromWallJump = true;
      doubleJumpPossible = true;
      inMidAirFromJump = true;
      moveDirection = wallJumpDirection;
    }
    if (wj.useWallJumpTimeLimit && wallJumpTimer > wj.wallJumpTimeLimit) currentlyOnWall = false;
  } else if (animator) {
    onWallAnimation = false;
  }
  if (!currentlyOnWall) turningToWall = false;
}

void PlayerController::WallJumpFlight() {
  const auto& wj = wallJumping;
  if (inMidAirFromWallJump) {
    const float step = dt();
    if (animator && onWallAnimation) {
      animator->SetFloat("wallState", angleBetweenPlayerAndWall >= 90.0f ? 2.0f : 1.0f);
      animator->CrossFade("WallJump", 0.0f);
      onWallAnimation = false;
    }
    if (jumpedOffWallForWallJump) {
      const float t = m::Clamp01(wj.wallJumpDecelerationRate * step);
      auto decay = [t](Vec3& d) {
        d.x += (0.0f - d.x) * t;
        d.z += (0.0f - d.z) * t;
      };
      decay(originalWallJumpDirection);
      decay(wallJumpDirection);
      if (noCollisionTimer >= 5 && !currentlyOnWall) {
        const Vec3 F = transform()->forward(), R = transform()->right();
        const auto& ss = movement.sideScrolling;
        if (!ss.lockMovementOnXAxis && !ss.lockMovementOnZAxis) {
          const Vec3 camR = playerCamera ? playerCamera->right() : R;
          const Vec3 camF = playerCamera ? playerCamera->forward() : F;
          wallJumpDirection += camR * horizontalmove * wj.overallMovementSpeed * 0.125f;
          wallJumpDirection += camF * verticalmove * wj.overallMovementSpeed * 0.125f;
        } else {
          const float sign = horizontalValue >= 0.0f ? 0.125f : -0.125f;
          wallJumpDirection += F * std::fabs(horizontalmove) * wj.overallMovementSpeed * sign;
        }
        if (originalForwardDir != 0.0f) {
          const float ratio = forwardDir / originalForwardDir;
          if (forwardDir > originalForwardDir) {
            wallJumpDirection -=
                F * ratio * (1.0f - (wj.forwardMovementSpeedMultiple * 0.1f + 0.9f));
          } else if (forwardDir < originalForwardDir && ratio != 0.0f) {
            wallJumpDirection += F / ratio * (1.0f - (wj.backMovementSpeedMultiple * 0.1f + 0.9f));
          }
        }
        if (originalRightDir != 0.0f) {
          if (rightDir > originalRightDir) {
            wallJumpDirection -= R * originalRightDir * (rightDir - originalRightDir) *
                                 (1.0f - (wj.sideMovementSpeedMultiple * 0.5f + 0.5f));
          } else if (rightDir < originalRightDir && rightDir != 0.0f) {
            wallJumpDirection += R / (2.0f * rightDir / originalRightDir) *
                                 (1.0f - (wj.sideMovementSpeedMultiple * 0.075f + 0.925f));
          }
        }
      }
    }
    MoveBody(Vec3(wallJumpDirection.x, 0.0f, wallJumpDirection.z) * step);
  }
  if (animator) {
    const float ws = animator->GetFloat("wallState");
    if ((!currentlyOnWall && (ws == 3.0f || ws == 4.0f)) || IsGrounded()) {
      animator->SetFloat("wallState", 0.0f);
    }
  }
}

void PlayerController::RigidbodyWallContact() {
  if (!rigidBody) {
    middleTouchingWall = leftTouchingWall = rightTouchingWall = false;
    touchingWall = pushingThroughWall = inCorner = colliderInWall = false;
    return;
  }
  const auto& wj = wallJumping;
  const Vec3 U = transform()->up(), F = transform()->forward(), R = transform()->right();
  const float H = wj.spaceOnWallNeededToWallJumpHeight + 1.0f;
  const float L = wj.spaceOnWallNeededToWallJumpLength + 0.5f;
  const float W = (wj.spaceOnWallNeededToWallJumpWidth + 1.0f) / 3.0f;
  const Vec3 B = DetectorBase();
  auto touching = [&](Vec3 side, Vec3* normal) {
    RaycastHit h;
    for (float k : kDetectorLevels) {
      const Vec3 S = B + U * H * k;
      if (Line(S, S + F * L + side, &h, noWaterCollisionLayers) && IsWall(h.normal)) {
        if (normal) *normal = h.normal;
        return true;
      }
    }
    return false;
  };
  Vec3 frontNormal(0.0f);
  middleTouchingWall = touching(Vec3(0.0f), &frontNormal);
  leftTouchingWall = touching(-R * W, nullptr);
  rightTouchingWall = touching(R * W, nullptr);
  // In a corner: both sides touch walls whose faces differ.
  inCorner = leftTouchingWall && rightTouchingWall && !middleTouchingWall;
  // Pushing through: the wanted motion runs into the wall in front.
  pushingThroughWall = middleTouchingWall && m::Dot(moveDirection, frontNormal) < 0.0f;
  // In the wall: the collider's own front point is already behind the wall's surface.
  {
    RaycastHit h;
    const Vec3 c = transform()->position() + U * 0.5f;
    colliderInWall = Line(c, colliderFront, &h, noWaterCollisionLayers) && IsWall(h.normal) &&
                     m::Distance(c, h.point) < m::Distance(c, colliderFront) * 0.5f;
  }
  if (!wj.allowWallJumping && !headHit && !IsClimbing()) {
    touchingWall = middleTouchingWall || leftTouchingWall || rightTouchingWall;
    if (touchingWall && !IsZero(frontNormal)) wallNormal = frontNormal;
  } else {
    touchingWall = false;
  }
}

// =============================================================================================
// [climb]
// =============================================================================================

void PlayerController::GatherClimbing() {
  climbJumpOffTimer += dt();
  if (noClimbableContactTimer < 1000) ++noClimbableContactTimer;
  if (animator && animator->hasController() && animator->HasParameter("climbState")) {
    animator->SetFloat("climbState", currentlyClimbingWall ? 1.0f : 0.0f);
  }
}

void PlayerController::ClimbSteps() {
  if (!currentlyClimbingWall) {
    pullingUp = false;
    return;
  }
  const Climbing& c = climbing.front();
  const float step = dt();
  if (jumpPressed) {
    // Let go: a jump away from the ladder.
    currentlyClimbingWall = false;
    climbJumpOffTimer = 0.0f;
    jumpPressed = false;
    Jump();
    return;
  }
  if (noClimbableContactTimer > 5) {
    // The ladder ended under the hands: pull up over the top and walk on.
    pullingUp = true;
    MoveBody(transform()->up() * c.pullUpHeight + transform()->forward() * 0.3f);
    currentlyClimbingWall = false;
    climbJumpOffTimer = 0.0f;
    return;
  }
  // Up the ladder, leaning into it so the contact reports keep coming.
  MoveBody((transform()->up() * c.climbSpeed + transform()->forward() * 0.5f) * step);
}

// =============================================================================================
// [triggers]
// =============================================================================================

void PlayerController::OnTriggerEnter(eng::Collider& other) {
  eng::GameObject* o = other.gameObject();
  if (!o) return;
  NewPlayerController* balloon = Balloon();
  eng::Transform* ot = o->transform();

  if (o->CompareTag("gas")) {
    links::AddGas(balloon, 1.0f);
    eng::engine().Instantiate("MagicExplosionFire_Collect", ot->position(), ot->rotation());
    eng::Destroy(o);
    if (Balloon_Scale_Anim) Balloon_Scale_Anim->Play();
    if (GasBottle_Effect) GasBottle_Effect->Play();
    links::SuccessHaptic();
    links::Cue(links::SoundCue::CollectGas);
  }
  if (o->CompareTag("win")) {
    eng::log::Dev("win");
    links::SetGameWon(true);
    if (CameraController* cam = Camera()) {
      cam->follow.cameraHeight = 3.0f;
      cam->cameraDistance = 8.0f;
    }
    eng::engine().Instantiate("MagicAuraGreen_Win_Obj", ot->position(),
                              m::Euler(-90.0f, 0.0f, 0.0f));
    links::Cue(links::SoundCue::CollectGas);
    links::SuccessHaptic();
    links::SetLastWinStop(balloon, o);
    if (links::Gas(balloon) <= 0.0f || links::Rank(gameObject()) >= 2) {
      if (!links::WinDialog()) {
        links::SetWinDialog(true);
        RunFinish(o);
      }
    } else {
      links::ShowExtraRewards();
    }
  }
  if (o->CompareTag("win_final")) {
    if (!links::WinDialog()) {
      links::SetWinDialog(true);
      eng::log::Dev("Final win");
      links::SetLastWinStop(balloon, o);
      eng::engine().Instantiate("MagicAuraGreen_Win_Obj", ot->position(),
                                m::Euler(-90.0f, 0.0f, 0.0f));
      RunFinish(o);
    }
  }
  if (o->CompareTag("Auto_Restart")) {
    if (links::GameWon()) {
      links::SetGameWon(false);
      links::ResetPlayer();
      eng::log::Dev("Auto Restart..");
    }
  }
  if (o->CompareTag("HIGH_JUMP")) {
    links::AddGas(balloon, 2.0f);
    Jump();
    links::SuccessHaptic();
    links::Cue(links::SoundCue::Jump);
  }
}

void PlayerController::RunFinish(eng::GameObject* marker) {
  if (Main_Player) Main_Player->Play("dance");
  links::LevelComplete();
  links::SuccessHaptic();
  const Vec3 mp = marker->transform()->position();
  SetPosition(Vec3(mp.x, kFlightHeight, mp.z));
  SetRotation(marker->transform()->rotation());
  transform()->Rotate(Vec3(0.0f, 180.0f, 0.0f), eng::Space::World);
  if (CameraController* cam = Camera()) cam->Reset_Camera_POS();
  transform()->Rotate(Vec3(0.0f, 180.0f, 0.0f), eng::Space::World);
  set_enabled(false);
  links::DisableBalloon(GetComponent<NewPlayerController>());
}

eng::Routine PlayerController::Wait_Jump_Ending() {
  co_await eng::Seconds(0.8f);
  IS_JUMP = false;
  NewPlayerController* balloon = Balloon();
  if (links::WinGameDone(balloon) || links::Gas(balloon) > 0.0f || IsGrounded() || jumpPerformed ||
      links::WinDialog()) {
    co_return;
  }
  const Vec3 p = transform()->position();
  SetPosition(Vec3(p.x, 1.2f, p.z));
  if (Main_Player) Main_Player->transform()->SetLocalEulerAngles(Vec3(50.0f, 0.0f, 0.0f));
  if (WaterSplash_Effect) WaterSplash_Effect->Play();
  links::LevelFailed();
}

void PlayerController::BT_Restart_Game() {
  eng::engine().LoadScene(0);
}

}  // namespace game
