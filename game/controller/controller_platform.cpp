// Platform section: riding moving platforms through a connector object.
#include "game/controller/player_controller.h"

namespace game {

using eng::Quat;
using eng::Vec3;
namespace m = eng::math;

namespace {
// Lets the character ride a platform by parenting it to a connector object whose scale is the
// reciprocal of the platform's, so a platform scale of 2 is met by 0.5 and does not stretch the
// rider. Attaching builds the connector and restarts a contact counter, bookkeeping ages the
// counter and refreshes the connector, and release undoes the link once contact has been gone for
// five counts. Scale components must be non-zero.
Vec3 Reciprocal(Vec3 s) {
  return Vec3(1.0f / s.x, 1.0f / s.y, 1.0f / s.z);
}
// The connector's counter-rotation: quaternion components read as degrees, as the riders expect.
Quat ConnectorRotation(Quat q) {
  return m::Euler(-q.x, -q.y, -q.z);
}
}  // namespace

void PlayerController::PlatformAttach(eng::GameObject* platform) {
  state_.platform.noCollisionWithPlatformTimer = 0;
  // The counter is reset before this test, so repeated contact keeps an existing connector alive
  // without building another.
  if (state_.platform.emptyObject) return;
  eng::Transform* pt = platform->transform();
  eng::GameObject* c = eng::CreateGameObject("PlatformPlayerConnector");
  c->transform()->SetPosition(pt->position());
  c->transform()->SetParent(pt, true);
  c->transform()->SetLocalScale(Reciprocal(pt->localScale()));
  c->transform()->SetLocalRotation(ConnectorRotation(pt->localRotation()));
  transform()->SetParent(c->transform(), true);
  state_.platform.emptyObject = c;
}

void PlayerController::PlatformBookkeeping() {
  ++state_.platform.noCollisionWithPlatformTimer;
  if (eng::GameObject* c = state_.platform.emptyObject.get()) {
    eng::Transform* parent = c->transform()->parent();
    if (parent) {
      // Scale and rotation are recomputed on each call, so a platform that changes either while
      // carrying the character stays compensated.
      c->transform()->SetLocalScale(Reciprocal(parent->localScale()));
      c->transform()->SetLocalRotation(ConnectorRotation(parent->localRotation()));
      state_.platform.emptyObjectParent = parent->gameObject();
    } else {
      state_.platform.emptyObjectParent.reset();
    }
  } else {
    state_.platform.emptyObjectParent.reset();
  }
  eng::Transform* parent = transform()->parent();
  // The connector is never recorded as the old parent, so release cannot hand the character back
  // to the object it is leaving.
  if (!parent ||
      (state_.platform.emptyObject && parent == state_.platform.emptyObject->transform())) {
    state_.platform.oldParent.reset();
  } else {
    state_.platform.oldParent = parent->gameObject();
  }
}

void PlayerController::PlatformRelease() {
  eng::GameObject* c = state_.platform.emptyObject.get();
  if (state_.platform.noCollisionWithPlatformTimer < 5 || !c) return;
  eng::Transform* back =
      state_.platform.oldParent ? state_.platform.oldParent->transform() : nullptr;
  if (transform()->parent() == c->transform()) transform()->SetParent(back, true);
  // The connector stays while anything is still attached to it, since destroying it would affect
  // those children too.
  if (transform()->IsChildOf(c->transform()) || c->transform()->childCount() > 0) return;
  if (!transform()->parent()) {
    eng::Destroy(c);
    state_.platform.emptyObject.reset();
    transform()->SetParent(back, true);
  }
}

}  // namespace game
