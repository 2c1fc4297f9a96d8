// NewPlayerController, the player's balloon gas.
#include "game/race/balloon_gas.h"
#include "engine/core/wiring.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include "game/controller/player_controller.h"
#include "game/flow/flow_links.h"
#include "game/flow/saved_store.h"
#include "game/flow/stored_values.h"

namespace game {

float NewPlayerController::BalloonScaleForGas(float g) {
  // The negated test also catches NaN, which would fail a plain comparison with zero and fall
  // through to 1.3.
  if (!(g > 0.0f)) return 1.0f;
  if (g <= 10.0f) return 1.0f + g / 33.0f;
  return 1.3f;
}

float NewPlayerController::GaugeLength(float g, float full) {
  // With a full length of 3, gas 5 gives 1.5, and gas 10 or more gives 3.
  return std::min(g * (full / 10.0f), full);
}

void NewPlayerController::UpdateGauge() {
  // Stored before the check for a gauge object, so gaugeLength() stays current even when none is
  // wired.
  gasobjectsize = GaugeLength(gas, gasfull);
  if (!gasCylinder) return;
  eng::Transform* t = gasCylinder->transform();
  eng::Vec3 s = t->localScale();
  t->SetLocalScale(eng::Vec3(s.x, s.y, gasobjectsize));
}

void NewPlayerController::SetBalloonState(bool inflating) {
  eng::Animator* a = Balloon ? Balloon->GetComponent<eng::Animator>() : nullptr;
  if (!a) return;
  if (inflating) {
    // The opposite flag is cleared first in both branches, so the two are not set together here.
    a->SetBool("decrement", false);
    a->SetBool("increment", true);
  } else {
    a->SetBool("increment", false);
    a->SetBool("decrement", true);
  }
}

void NewPlayerController::Start() {
  handOverPending_ = false;
  if (eng::Animator* a = Balloon ? Balloon->GetComponent<eng::Animator>() : nullptr) {
    a->SetBool("increment", false);
    a->SetBool("decrement", false);
  }
  // OnAir is shared by the class and outlives a scene, so a value left from an earlier race would
  // start draining gas at once.
  OnAir = false;
  UpdateGauge();
}

void NewPlayerController::FixedUpdate() {
  // A character placed inside a marker it was already touching (or one the trigger reports do not
  // see arrive) would stand there for good: the race's win handling is run for it directly.
  if (handOverPending_) {
    // Cleared before the checks below, so the hand-over is tried once per stop whatever they
    // decide.
    handOverPending_ = false;
    eng::Collider* marker =
        Last_WinStop_OBJ ? Last_WinStop_OBJ->GetComponent<eng::Collider>() : nullptr;
    PlayerController* pc = GetComponent<PlayerController>();
    if (flow::Present() && !flow::ResultDecided() && marker && pc) pc->OnTriggerEnter(*marker);
  }
  if (BalloonSize_Obj) {
    float s = stored::UpgradeValue(keys::UPG_BALLOON);
    BalloonSize_Obj->transform()->SetLocalScale(eng::Vec3(s));
  }
  if (GAS_BalloonSize) {
    GAS_BalloonSize->transform()->SetLocalScale(eng::Vec3(BalloonScaleForGas(gas)));
  }
  UpdateGauge();
  if (gastext) {
    // Whole units; a drain just past zero still reads 0 rather than -0.
    long shown = std::isfinite(gas) ? std::lround(gas) : 0;
    gastext->SetText(std::to_string(shown));
  }

  // The last drain may take gas slightly below zero: 0.05 left with 0.1 drained gives -0.05. The
  // balloon still inflates in that step, and the branch for an empty balloon runs from the next
  // one.
  if (OnAir && gas > 0.0f) {
    PlayerController* pc = GetComponent<PlayerController>();
    if (!pc) pc = eng::FindObjectOfType<PlayerController>();
    // A high jump uses no gas, though the balloon is still shown inflating.
    if (!(pc && pc->IS_HIGH_JUMP)) {
      const float drained = stored::UpgradeValue(keys::UPG_BALLOON_POWER) * eng::time().deltaTime;
      gas -= drained;
      gasUsed_ += drained;
      drainSeconds_ += eng::time().deltaTime;
    }
    SetBalloonState(true);
  } else if (OnAir) {
    SetBalloonState(false);
    // WinGame_Done makes this move happen once; without it the character would be put back on the
    // marker at every step in the air. With no marker passed, running out of gas only deflates the
    // balloon.
    if (Last_WinStop_OBJ && !WinGame_Done) {
      eng::Transform* m = Last_WinStop_OBJ->transform();
      transform()->SetPositionAndRotation(m->position(), m->rotation());
      WinGame_Done = true;
      // The win handling waits for the next FixedUpdate, which gives the marker's own trigger
      // report a chance to decide the result first.
      handOverPending_ = true;
    }
  } else {
    SetBalloonState(false);
  }
}

void NewPlayerController::DeclareWiring(eng::Wiring& w) const {
  w.Required("gastext", gastext);
  w.Required("BalloonSize_Obj", BalloonSize_Obj);
}

}  // namespace game
