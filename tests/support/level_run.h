// The first race level with the player's character on its start, for benchmarks and end-to-end
// controller checks: capsule mover on layer 2, balloon fields only (its displays need the race's
// screens), an animator, and a joystick the autopilot steers.
#pragma once

#include <vector>

#include "content/effects.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_loader.h"
#include "engine/anim/animator.h"
#include "engine/core/harness.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "engine/ui/joystick.h"
#include "game/controller/autopilot.h"
#include "game/controller/player_controller.h"
#include "game/race/balloon_gas.h"

namespace testscene {

// Builds a playable level in its constructor and keeps what a caller needs to drive it: the
// controller, the joystick, the waypoints and the autopilot's state. The harness owns the engine
// that the raw pointers refer into, so they are of use only while this object lives. Callers step
// the harness and feed the joystick themselves; Restart puts the character back for another run.
struct LevelRun {
  eng::Harness harness{0.02};
  game::PlayerController* pc = nullptr;
  eng::ui::FixedJoystick* vj = nullptr;
  std::vector<eng::Vec3> path;
  eng::Vec3 start{0.0f};
  game::AutopilotState autopilot;

  LevelRun() {
    eng::Engine& e = harness.engine();
    eng::InstallPhysics(e);
    eng::input::Install(e);
    content::levels::SetUpLayers();
    content::RegisterRaceEffects(e);
    std::vector<content::levels::LevelData> levels = content::levels::LoadGameLevels(1);
    const content::levels::LevelData& level = levels.front();
    // Start and waypoints are copied into members because the loaded levels are local to the
    // constructor.
    start = level.playerStart;
    path = level.gasPath.waypoints;
    harness.Build([&] {
      eng::GameObject* env = eng::CreateGameObject("All_Environment_Obj");
      eng::GameObject* gas = eng::CreateGameObject("ALL_GAS_POINT_OBJ");
      eng::GameObject* ai = eng::CreateGameObject("LEVEL_AI_PATH_OBJ");
      content::levels::BuildLevel(level, 0, env->transform(), gas->transform(), ai->transform(),
                                  {});
      vj = eng::CreateGameObject("Joystick")->AddComponent<eng::ui::FixedJoystick>();
      vj->useKeyboard = false;
      eng::GameObject* p = eng::CreateGameObject("Player");
      p->layer = 2;
      p->SetTag("Player");
      p->transform()->SetPosition(start);
      auto* cc = p->AddComponent<eng::CharacterController>();
      cc->set_radius(0.3f);
      cc->set_height(1.8f);
      // Half of the 1.8 height, which puts the capsule's bottom at the object's origin, so the
      // start position is where the feet stand.
      cc->set_center({0, 0.9f, 0});
      auto* balloon = p->AddComponent<game::NewPlayerController>();
      balloon->gas = 0.0f;
      balloon->set_enabled(false);
      p->AddComponent<eng::Animator>();
      pc = p->AddComponent<game::PlayerController>();
      pc->vj = vj;
    });
    // Three frames, 0.06 s at the 0.02 s step, have already run when the caller gets the object.
    harness.Step(3);
  }

  game::NewPlayerController* balloon() const {
    return pc->gameObject()->GetComponent<game::NewPlayerController>();
  }

  // Resets only position, rotation and autopilot state. Gas, the joystick's value and whatever the
  // run changed in the level carry over, so a caller that needs them fresh must set them or build
  // a new LevelRun.
  void Restart() {
    pc->transform()->SetPosition(start);
    pc->transform()->SetRotation(eng::math::kIdentity);
    autopilot.Reset();
  }
};

}  // namespace testscene
