/*
 * Moves the race's character between its states: standing on the start line, framed for the
 * countdown, released, stopped and revived. Components are looked up again on each call, so a
 * missing character or component skips its own step and the rest still runs. NoteStartLine has to
 * come before a reset, because ResetPose moves the character to the position stored there. A reset
 * leaves the controller disabled until Release or ReviveInAir enables it.
 */
#include "game/flow/race_character.h"

#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "game/cameras/camera_controller.h"
#include "game/controller/player_controller.h"
#include "game/race/balloon_gas.h"
#include "game/race/distance_tracker.h"

namespace game {

PlayerController* RaceCharacter::controller() const {
  eng::GameObject* c = character_.get();
  return c ? c->GetComponent<PlayerController>() : nullptr;
}

NewPlayerController* RaceCharacter::balloon() const {
  eng::GameObject* c = character_.get();
  return c ? c->GetComponent<NewPlayerController>() : nullptr;
}

TEST_Dist* RaceCharacter::tracker() const {
  eng::GameObject* c = character_.get();
  return c ? c->GetComponent<TEST_Dist>() : nullptr;
}

// Prefers the camera the controller points to; otherwise takes a CameraController found in the
// scene, so framing can work without a character.
CameraController* RaceCharacter::camera() const {
  PlayerController* pc = controller();
  if (pc && pc->playerCamera) {
    if (auto* cam = pc->playerCamera->gameObject()->GetComponent<CameraController>()) return cam;
  }
  return eng::FindObjectOfType<CameraController>();
}

void RaceCharacter::NoteStartLine() {
  if (eng::GameObject* c = character_.get()) start_ = c->transform()->position();
}

void RaceCharacter::ResetPose() {
  PlayerController* pc = controller();
  NewPlayerController* npc = balloon();
  TEST_Dist* td = tracker();
  // Enable then disable so both handlers run; the controller stays off until "GO !".
  if (pc) {
    pc->set_enabled(true);
    pc->set_enabled(false);
  }
  if (npc) npc->set_enabled(true);
  if (td) {
    // Off first, so that switching on is a real change even when the tracker was already running;
    // unlike the controller, it ends enabled.
    td->set_enabled(false);
    td->set_enabled(true);
  }
  if (npc) {
    npc->Last_WinStop_OBJ = nullptr;
    npc->WinGame_Done = false;
  }
  if (pc && pc->Main_Player) pc->Main_Player->Play("idle");
  if (eng::GameObject* c = character_.get()) {
    c->transform()->SetPositionAndRotation(start_, eng::math::Euler(0, 0, 0));
  }
}

// Leaves gas, OnAir and the camera as they are, unlike SettleOnStart.
void RaceCharacter::BackToStart() {
  ResetPose();
  if (PlayerController* pc = controller()) {
    pc->IS_JUMP = true;
    pc->JUMP_Call_Onetime = true;
    pc->IS_HIGH_JUMP = false;
  }
}

void RaceCharacter::FollowFromStart() {
  if (CameraController* cam = camera()) {
    cam->follow.cameraHeight = 1.0f;
    cam->cameraDistance = 6.0f;
    cam->follow.movementDampening = 0.1f;
    cam->follow.alwaysFollow = true;
  }
  if (PlayerController* pc = controller(); pc && pc->Main_Player) {
    pc->Main_Player->transform()->SetLocalRotation(eng::Quat(1, 0, 0, 0));
  }
  // Runs last, so the height, distance and damping above are already in place.
  if (CameraController* cam = camera()) cam->Reset_Camera_POS();
}

void RaceCharacter::SettleOnStart() {
  if (NewPlayerController* npc = balloon()) npc->gas = 2.0f;
  // Static, so it is cleared even when there is no character.
  NewPlayerController::OnAir = false;
  ResetPose();
  FollowFromStart();
}

void RaceCharacter::FrameCountdown() {
  // The height rises in steps: 1 at the reset, 2 here, 2.5 in Release.
  if (CameraController* cam = camera()) cam->follow.cameraHeight = 2.0f;
}

void RaceCharacter::Release() {
  if (PlayerController* pc = controller()) pc->set_enabled(true);
  if (CameraController* cam = camera()) {
    cam->follow.cameraHeight = 2.5f;
    cam->follow.movementDampening = 0.01f;
  }
}

void RaceCharacter::Stop() {
  if (PlayerController* pc = controller()) pc->set_enabled(false);
}

void RaceCharacter::ReviveInAir() {
  if (NewPlayerController* npc = balloon()) npc->gas = 7.0f;
  NewPlayerController::OnAir = true;
  eng::GameObject* c = character_.get();
  if (c) {
    eng::Transform* t = c->transform();
    eng::Vec3 p = t->position();
    float yaw = t->eulerAngles().y;
    // Keeps x, z and yaw but drops pitch and roll: (4, -1, 50) becomes (4, 3, 50).
    t->SetPositionAndRotation(eng::Vec3(p.x, 3.0f, p.z), eng::math::Euler(0, yaw, 0));
  }
  PlayerController* pc = controller();
  if (pc) pc->set_enabled(true);
  if (NewPlayerController* npc = balloon()) npc->set_enabled(true);
  if (pc) {
    pc->IS_JUMP = true;
    pc->JUMP_Call_Onetime = true;
    if (pc->Main_Player) pc->Main_Player->transform()->SetLocalRotation(eng::Quat(1, 0, 0, 0));
  }
  if (c) {
    // Toggled after the state is set; the character ends active even if it was inactive before.
    c->SetActive(false);
    c->SetActive(true);
  }
}

}  // namespace game
