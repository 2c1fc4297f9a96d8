/*
 * Keeps a camera behind the player, moving it once per physics step. Update turns the joystick
 * into horizontalmove; FixedUpdate reads it, works out a wanted position (playerPos) and a point
 * to look at (lookAt), clears the position of walls and eases the transform towards it.
 * LockOnUpkeep runs before the follow code because it sets following and lockedOn, and
 * LockOnPositioning runs after it because a lock replaces the wanted position. The lookDir,
 * velocity and lock fields carry over between steps, and Initialise resets the view state at the
 * start or on request.
 */
#include "game/cameras/camera_controller.h"
#include "engine/core/wiring.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/joystick.h"
#include "game/controller/player_controller.h"

namespace game {

using eng::Vec3;
namespace m = eng::math;

namespace {

bool IsZero(Vec3 v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Eases from one value to another with t clamped to 0..1. A t of 0.25 covers 0.156 of the way, so
// a caller feeding its own result back, as barHeight does, goes 0, 15.6, 28.8 towards 100.
float SmoothStep(float from, float to, float t) {
  t = m::Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

}  // namespace

PlayerController* CameraController::Controller() const {
  return player ? player->gameObject()->GetComponent<PlayerController>() : nullptr;
}

// Looks on the own object first, then on direct children only. Callers have to cope with null: the
// frustum becomes all zeros and the near-plane wall test is skipped.
eng::Camera* CameraController::Cam() const {
  if (auto* own = GetComponent<eng::Camera>()) return own;
  // A lens under the rig (for camera shake) is the camera too.
  for (int i = 0; i < transform()->childCount(); ++i) {
    if (auto* c = transform()->GetChild(i)->gameObject()->GetComponent<eng::Camera>()) return c;
  }
  return nullptr;
}

void CameraController::Start() {
  Initialise();
}

void CameraController::Reset_Camera_POS() {
  Initialise();
}

// Without a player, lookDir and playerOffset keep their earlier values and the distances fall back
// to cameraDistance.
void CameraController::Initialise() {
  following = true;
  lockedOn = false;
  eng::Transform* t = transform();
  if (player) {
    lookDir = player->forward();
    playerOffset = player->position() + player->up() * follow.cameraHeight;
  }
  // Snapshots for the orbit and first-person views.
  const Vec3 e = t->eulerAngles();
  xDeg = e.y;
  yDeg = e.x;
  currentDistance = desiredDistance = correctedDistance =
      player ? m::Distance(t->position(), playerOffset) : cameraDistance;
  rotation = t->rotation();
  position = t->position();
  xFpDeg = oldXFpDeg = e.y;
  yFpDeg = yFpDeg2 = e.x;
  firstPersonCameraHeight = firstPerson.cameraHeight;
  // A set mouseOrbitButtonPressed or firstPersonButtonPressed keeps FixedUpdate from moving the
  // camera unless a target is locked.
  if (mouseOrbit.switchToMouseOrbitIfInputButtonPressed &&
      mouseOrbit.startOffMouseOrbitingForSwitching) {
    mouseOrbitButtonPressed = true;
    mouseOrbitStart = true;
  }
  // Starting in mouse orbit takes precedence, so this branch is passed over when both views ask to
  // be first.
  if (firstPerson.switchToFirstPersonIfInputButtonPressed &&
      firstPerson.startOffInFirstPersonModeForSwitching &&
      !mouseOrbit.startOffMouseOrbitingForSwitching) {
    firstPersonButtonPressed = true;
    firstPersonStart = true;
  }
  LookUpCanvas();
}

void CameraController::LookUpCanvas() {
  if (canvas) {
    heldCanvas_ = true;
    return;
  }
  // Another object of that name may stand in for one that went away.
  if (heldCanvas_) canvasSearched_ = false;
  heldCanvas_ = false;
  // A search that found nothing is repeated only once the scene has changed.
  const std::uint64_t version = eng::engine().structureVersion();
  if (canvasSearched_ && version == canvasSearchVersion_) return;
  canvasSearched_ = true;
  canvasSearchVersion_ = version;
  canvas = eng::Find("Canvas");
}

void CameraController::Update() {
  float stick = vj ? vj->Horizontal() : 0.0f;
  if (!std::isfinite(stick)) stick = 0.0f;  // the controller reports it
  horizontalmove = stick * 10.0f;
  verticalmove = 1.0f;
  LookUpCanvas();
}

// Entries 0 to 3 must be the near-plane corners in order round the rectangle: the size sums below
// and the edge loop in CompensateForWalls index them by number.
std::array<Vec3, 8> CameraController::CalculateViewFrustum(Vec3& dimensions) const {
  std::array<Vec3, 8> f{};
  const eng::Camera* cam = Cam();
  if (!cam) {
    dimensions = Vec3(0.0f);
    return f;
  }
  const float n = cam->nearClipPlane;
  f[frustrumBottomLeftPoint] = cam->ViewportToWorldPoint(Vec3(0, 0, n));
  f[frustrumTopLeftPoint] = cam->ViewportToWorldPoint(Vec3(0, 1, n));
  f[frustrumTopRightPoint] = cam->ViewportToWorldPoint(Vec3(1, 1, n));
  f[frustrumBottomRightPoint] = cam->ViewportToWorldPoint(Vec3(1, 0, n));
  const auto planes = cam->FrustumPlanes();
  const Vec3 L = planes[0].normal, R = planes[1].normal, B = planes[2].normal, T = planes[3].normal;
  // The cross product of two neighbouring plane normals runs along the edge where the planes meet.
  // The factor order makes all four edges point the same way along the view; swapping one pair
  // would reverse that edge.
  f[frustrumBottomLeftVec] = m::Cross(L, B);
  f[frustrumTopLeftVec] = m::Cross(T, L);
  f[frustrumTopRightVec] = m::Cross(R, T);
  f[frustrumBottomRightVec] = m::Cross(B, R);
  const Vec3 centre = cam->ViewportToWorldPoint(Vec3(0.5f, 0.5f, n));
  dimensions = Vec3(m::Distance(f[0], f[3]), m::Distance(f[1], f[0]), m::Distance(f[0], centre));
  return f;
}

// Moves the camera and recomputes the corners together, since the wall loop would otherwise test
// the corners of the previous place.
void CameraController::PlaceAt(Vec3 p) {
  transform()->SetPosition(p);
  viewFrustum = CalculateViewFrustum(nearClipDimensions);
}

// Corrects p in two stages: first it is pulled in front of whatever blocks the line from f, then
// pushed until the near plane's edges are clear or the passes run out. The camera really moves
// during the second stage, because the corners come from its transform.
void CameraController::CompensateForWalls(Vec3 f, Vec3& p) {
  eng::RaycastHit h;
  Vec3 w(0.0f);
  if (eng::physics::Linecast(f, p, &h, collisionLayers)) {
    p = h.point + h.normal * offsetFromWall;
    w = h.normal;
  }
  if (!Cam()) return;
  const Vec3 saved = transform()->position();
  PlaceAt(p);
  for (int i = 0; i < 4; ++i) {
    // Bounded: a push that cannot make progress, or a wall that never clears, gives up.
    for (int pass = 0; pass < kMaxWallPushPasses; ++pass) {
      const Vec3 a = viewFrustum[i], b = viewFrustum[(i + 1) % 4];
      eng::RaycastHit fwd;
      const bool hitF = eng::physics::Linecast(a, b, &fwd);
      // The reverse cast yields no normal, so a hit found only this way can push p only along the
      // normal kept from the first cast.
      const bool hitB = !hitF && eng::physics::Linecast(b, a);
      if (!hitF && !hitB) break;
      Vec3 n = w;
      if (IsZero(n) && hitF && !IsZero(fwd.normal)) n = fwd.normal;
      if (IsZero(n)) break;
      p = p + n * 0.2f;
      PlaceAt(p);
    }
  }
  // Only p leaves this method; the old place is restored so that the caller's smoothing starts
  // from where the camera was.
  PlaceAt(saved);
}

void CameraController::LockOnUpkeep() {
  const auto& tags = lockingOn.lockingOnToTags;
  // Drop entries that are gone or no longer carry a lock-on tag.
  std::erase_if(targetableObjects, [&](const eng::Ref<eng::GameObject>& r) {
    eng::GameObject* o = r.get();
    if (!o || !o->activeInHierarchy()) return true;
    return std::find(tags.tagsToLockOnTo.begin(), tags.tagsToLockOnTo.end(), o->tag) ==
           tags.tagsToLockOnTo.end();
  });
  // Objects only gain a tag when they are made, so the scene is searched again only once it
  // has changed.
  const std::uint64_t version = eng::engine().structureVersion();
  if (!tagsSearched_ || version != tagSearchVersion_ || searchedTags_ != tags.tagsToLockOnTo) {
    tagsSearched_ = true;
    tagSearchVersion_ = version;
    searchedTags_ = tags.tagsToLockOnTo;
    for (const std::string& tag : tags.tagsToLockOnTo) {
      for (eng::GameObject* o : eng::engine().FindGameObjectsWithTag(tag)) {
        const bool known = std::any_of(targetableObjects.begin(), targetableObjects.end(),
                                       [o](const eng::Ref<eng::GameObject>& r) { return r == o; });
        if (!known) targetableObjects.emplace_back(o);
      }
    }
  }

  canLockOn = false;
  if (player) {
    // With targetSameObjectWhileLockedOn a locked target is kept even when another comes nearer;
    // otherwise the nearest is chosen anew each step.
    if (!(lockedOn && tags.targetSameObjectWhileLockedOn && closestTarget)) {
      closestTarget.reset();
      float best = m::kInfinity;
      for (const auto& r : targetableObjects) {
        const float d = m::Distance(r->transform()->position(), player->position());
        if (d < best) {
          best = d;
          closestTarget = r.get();
        }
      }
    }
    if (eng::GameObject* t = closestTarget.get()) {
      const Vec3 tp = t->transform()->position();
      const float d = m::Distance(tp, player->position());
      // Separate limits for gaining and keeping a lock: with 10 in and 15 out, a target at 12 m
      // cannot be locked but stays locked.
      const float limit = lockedOn ? tags.lockOutDistance : tags.lockInDistance;
      eng::RaycastHit h;
      const Vec3 eye = player->position() + Vec3(0, follow.playerHeight + 1.0f, 0);
      // A hit on the target itself or on one of its children does not count as blocking.
      const bool blocked = eng::physics::Linecast(eye, tp, &h, collisionLayers) && h.collider &&
                           h.collider->gameObject() != t &&
                           !h.collider->gameObject()->transform()->IsChildOf(t->transform());
      canLockOn = d <= limit && !blocked;
    }
  }

  halfScreenHeight = 0.0f;
  if (canvas) {
    if (auto* rt = canvas->GetComponent<eng::ui::RectTransform>()) {
      halfScreenHeight = rt->size().y * 0.5f;
    }
  }
  const bool held = eng::input::GetButton(lockingOn.lockOnInputButton) ||
                    eng::input::GetAxis(lockingOn.lockOnInputButton) != 0.0f;
  // The lock lasts only while the input is held and the target stays in range and in sight. It
  // drops in a single step, while the bars shrink gradually. A half height of 540 with barCoverage
  // 20 gives bars of 108.
  if (lockingOn.allowLockingOn && canLockOn && held) {
    barHeight = SmoothStep(barHeight, halfScreenHeight * lockingOn.barCoverage / 100.0f,
                           lockingOn.lockOnSpeed * 0.25f);
    lockedOn = true;
    following = false;
  } else {
    barHeight = SmoothStep(barHeight, 0.0f, lockingOn.lockOnSpeed * 0.25f);
    lockedOn = false;
    following = true;
  }
  lockedOnToTarget = lockedOn && closestTarget;
}

void CameraController::LockOnPositioning() {
  auto& tags = lockingOn.lockingOnToTags;
  eng::GameObject* t = closestTarget.get();
  if (!lockedOn || !t || !player) {
    if (eng::GameObject* a = arrowPointerObj.get()) a->SetActive(false);
    return;
  }
  const Vec3 tp = t->transform()->position();
  // Behind the character on the line from the target, looking past it at the target.
  Vec3 d = tp - player->position();
  d.y = 0.0f;
  // A target straight above or below leaves no horizontal direction, so the last lookDir is kept.
  if (!IsZero(d)) lookDir = m::Normalize(d);
  playerPos = playerOffset + player->up() * follow.cameraHeight - lookDir * cameraDistance;
  lookAt = (player->position() + tp) * 0.5f;
  if (tags.arrowPointer.valid()) {
    // The arrow is created once and then reused, hidden while nothing is locked; it is made again
    // if it has gone.
    if (!arrowPointerObj) {
      arrowPointerObj = eng::engine().Instantiate(tags.arrowPointer.resource, tp, m::kIdentity);
    }
    if (eng::GameObject* a = arrowPointerObj.get()) {
      a->SetActive(true);
      const float bounce =
          std::sin(static_cast<float>(eng::time().time) * tags.arrowPointerBounceSpeed) *
          tags.arrowPointerBounceHeight;
      eng::Collider* col = t->GetComponent<eng::Collider>();
      const float top = col ? col->bounds().max().y : tp.y;
      a->transform()->SetPosition(Vec3(tp.x, top + tags.arrowPointerHeight + bounce, tp.z));
    }
  }
}

void CameraController::FixedUpdate() {
  LookUpCanvas();
  if (!player) return;
  eng::Transform* t = transform();
  const float step = eng::time().deltaTime;
  const auto& ss = follow.sideScrolling;
  // True when exactly one axis is locked; locking both counts as free movement, the same as
  // locking none.
  const bool sideScrolling = ss.lockZAxis != ss.lockXAxis;

  viewFrustum = CalculateViewFrustum(nearClipDimensions);
  playerOffset = player->position() + player->up() * follow.cameraHeight;
  playerPos = Vec3(0.0f);

  LockOnUpkeep();

  PlayerController* pc = Controller();
  playerClimbing = pc && pc->IsClimbing();
  if (pc) playerForward = player->forward();

  if (following && !playerClimbing) {
    lookAt = player->position();
    t->SetLocalRotation(m::Slerp(t->localRotation(), m::kIdentity, step));
    Vec3 s(horizontalmove, 0.0f, verticalmove);
    const float len = m::Magnitude(s);
    if (len > 0.0f) {
      const float k = std::min(1.0f, len);
      // Keeps the direction, caps the length at 1 and squares shorter lengths, so 0.5 becomes
      // 0.25. Update holds verticalmove at 1, which makes the length 1 here and leaves the
      // horizontalmove threshold to decide steering.
      s = s / len * (k * k);
    }
    const bool steering = m::Magnitude(s) > 0.2f && std::fabs(horizontalmove) >= 0.01f;
    if (steering) {
      const Vec3 a = player->right() * (horizontalmove < 0.0f ? 1.0f : -1.0f);
      const Vec3 b = player->forward() * (verticalmove < 0.0f ? -1.0f : 1.0f);
      // Weighs forward against sideways by how well camera and player line up: 1 when parallel
      // gives b alone, 0 at right angles gives a alone, 0.75 gives three quarters of b.
      const float tt = m::Clamp01(std::fabs(m::Dot(t->forward(), player->forward())));
      vector2 = a + (b - a) * tt;
      const Vec3 n = m::Normalize(playerOffset - t->position());
      lookDir = m::SmoothDamp(Vec3(n.x, 0.0f, n.z), vector2, velocityLookDir,
                              follow.rotationDampening, step);
    }
    // playerOffset already contains one cameraHeight, so the wanted place is two above the
    // player's position: 1.5 gives 3.
    const Vec3 base = playerOffset + player->up() * follow.cameraHeight;
    if (!sideScrolling) {
      // Damping leaves lookDir at no fixed length; without normalising, the camera's distance
      // would vary with it.
      playerPos = base - m::Normalize(lookDir) * cameraDistance;
    } else if (ss.lockZAxis) {
      playerPos = base - Vec3(0, 0, ss.flipAxis ? -1.0f : 1.0f) * cameraDistance;
    } else {
      playerPos = base - Vec3(ss.flipAxis ? -1.0f : 1.0f, 0, 0) * cameraDistance;
    }
  } else if (playerClimbing && follow.stayBehindPlayerWhileClimbingLedgeOrWall && !sideScrolling &&
             !lockedOn) {
    t->SetLocalRotation(m::Slerp(t->localRotation(), m::kIdentity, step));
    // Turns towards the climber's forward by a share of the remaining angle, 0.12 for a step of
    // 0.02 s.
    lookDir = m::Slerp(lookDir, playerForward, m::Clamp01(6.0f * step));
    playerPos = playerOffset + player->up() * follow.cameraHeight - lookDir * cameraDistance;
    lookAt = player->position();
  }

  // Overwrites lookDir, playerPos and lookAt when a target is locked; otherwise it just hides the
  // arrow.
  LockOnPositioning();

  if ((follow.alwaysFollow && !mouseOrbitButtonPressed && !firstPersonButtonPressed) || lockedOn) {
    if (!sideScrolling) CompensateForWalls(playerOffset, playerPos);
    const Vec3 cur = t->position();
    if (lockedOn) {
      // The damping time shrinks as lockOnSpeed grows: 2 leaves movementDampening as it is, 4
      // halves it.
      t->SetPosition(m::SmoothDamp(cur, playerPos, velocityCamSmooth,
                                   follow.movementDampening / (lockingOn.lockOnSpeed * 0.5f),
                                   step));
    } else if (!sideScrolling) {
      t->SetPosition(
          m::SmoothDamp(cur, playerPos, velocityCamSmooth, follow.movementDampening, step));
    } else {
      // Only the height is damped in side scrolling; x and z are taken directly, except while
      // outOfWaterTimer is below 8, when the whole position is eased.
      const float y =
          m::SmoothDamp(cur.y, playerPos.y, velocityCamSmooth.y, follow.movementDampening, step);
      const Vec3 wanted(playerPos.x, y, playerPos.z);
      if (!pc || pc->outOfWaterTimer >= 8.0f) {
        t->SetPosition(wanted);
      } else {
        t->SetPosition(m::Slerp(cur, wanted, outOfWaterSlerpValue * step));
      }
    }
    // Must follow the move, as the direction is taken from the camera's new position.
    t->LookAt(lookAt + Vec3(0.0f, follow.playerHeight + 1.0f, 0.0f), m::kUp);
    if (pc && pc->noCollisionWithWaterTimer < 5.0f) playerEnteredWaterOnceAlready = true;
  } else {
    // The camera stays put, but its follow state is kept current so that following resumes from
    // the player's present heading.
    lookDir = player->forward();
    playerPos = t->position();
    lookAt = player->position();
  }
}

// Both are declared required, yet the code tolerates their absence: no player ends FixedUpdate
// early, and no joystick reads as centred.
void CameraController::DeclareWiring(eng::Wiring& w) const {
  w.Required("player", player);
  w.Required("vj", vj);
}

}  // namespace game
