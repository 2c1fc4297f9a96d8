// Race volumes (gas, win markers, high-jump pads), the finish, the fall-off check and the restart
// button.
#include "game/controller/player_controller.h"

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/render/particles.h"
#include "game/cameras/camera_controller.h"
#include "game/controller/race_links.h"
#include "game/race/balloon_gas.h"

namespace game {

using eng::Vec3;
namespace m = eng::math;

// Runs the race's reactions to trigger volumes, chosen by tag: collecting gas, reaching a win
// marker, restarting after a win and being launched by a jump pad. Both kinds of win marker can
// lead to RunFinish, which places the character on the marker and switches control off, and the
// win-dialog flag keeps that from happening twice. Wait_Jump_Ending covers the opposite outcome, a
// fall after the gas has run out.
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
    // An empty tank or a rank of 2 or more ends the race here. With gas left and a rank of 1, the
    // run goes on and the extra rewards are shown instead.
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
      // The flag is set before the finish runs, so another marker touched afterwards fails the
      // test above.
      links::SetWinDialog(true);
      eng::log::Dev("Final win");
      links::SetLastWinStop(balloon, o);
      eng::engine().Instantiate("MagicAuraGreen_Win_Obj", ot->position(),
                                m::Euler(-90.0f, 0.0f, 0.0f));
      RunFinish(o);
    }
  }
  if (o->CompareTag("Auto_Restart")) {
    // Works only after a win and clears that state first, so touching the volume again has no
    // effect until the next win.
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
  // The camera is reset while the character is turned half way round. The second half turn cancels
  // the first, leaving the character with the marker's rotation.
  transform()->Rotate(Vec3(0.0f, 180.0f, 0.0f), eng::Space::World);
  if (CameraController* cam = Camera()) cam->Reset_Camera_POS();
  transform()->Rotate(Vec3(0.0f, 180.0f, 0.0f), eng::Space::World);
  set_enabled(false);
  links::DisableBalloon(GetComponent<NewPlayerController>());
}

// Waits 0.8 seconds after being started, then decides whether the character has fallen. IS_JUMP is
// cleared whatever the outcome.
eng::Routine PlayerController::Wait_Jump_Ending() {
  co_await eng::Seconds(0.8f);
  IS_JUMP = false;
  NewPlayerController* balloon = Balloon();
  // Any one of these means no failure: the game is won, gas remains, the character has landed, a
  // jump is under way or the win dialog is already up.
  if (links::WinGameDone(balloon) || links::Gas(balloon) > 0.0f || IsGrounded() ||
      state_.jump.jumpPerformed || links::WinDialog()) {
    co_return;
  }
  const Vec3 p = transform()->position();
  // Keeps the horizontal position and sets a fixed height for the splash, then pitches the model
  // 50 degrees before the failure is reported.
  SetPosition(Vec3(p.x, 1.2f, p.z));
  if (Main_Player) Main_Player->transform()->SetLocalEulerAngles(Vec3(50.0f, 0.0f, 0.0f));
  if (WaterSplash_Effect) WaterSplash_Effect->Play();
  links::LevelFailed();
}

void PlayerController::BT_Restart_Game() {
  eng::engine().LoadScene(0);
}

}  // namespace game
