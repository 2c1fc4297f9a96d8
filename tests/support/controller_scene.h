// A small physics scene around the player's character for controller and camera tests: flat
// ground whose top is the flight height y = 3, the character on layer 2 with a capsule mover (or
// a rigid body), its balloon, a clip player on a child model, an animator, a joystick and the
// follow camera. One frame is one physics step (0.02 s) unless a test changes the frame time.
#pragma once

#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/harness.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "engine/render/camera.h"
#include "engine/ui/joystick.h"
#include "game/cameras/camera_controller.h"
#include "game/controller/player_controller.h"
#include "game/race/balloon_gas.h"

namespace testscene {

struct Options {
  bool rigidBody = false;  // a rigid body instead of the capsule mover
  bool animator = true;    // the race clips and the fall-off check need one
  bool ground = true;      // a flat ground 100 m long with its top at y = 3
  bool camera = true;      // the follow camera behind the character
  eng::Vec3 start{0.0f, 3.0f, 0.0f};
  float gas = 0.0f;
  float radius = 0.3f;
  float height = 1.8f;
};

struct ControllerScene {
  eng::Harness harness{0.02};
  eng::GameObject* player = nullptr;
  game::PlayerController* pc = nullptr;
  game::NewPlayerController* balloon = nullptr;
  eng::CharacterController* cc = nullptr;
  eng::Rigidbody* rb = nullptr;
  eng::Animator* animator = nullptr;
  eng::Animation* model = nullptr;
  eng::ui::FixedJoystick* vj = nullptr;
  eng::GameObject* cameraObj = nullptr;
  game::CameraController* cam = nullptr;
  eng::GameObject* ground = nullptr;

  explicit ControllerScene(const Options& o = {}) {
    eng::Engine& e = harness.engine();
    eng::InstallPhysics(e);
    eng::input::Install(e);
    e.SetLayerName(4, "Water");
    harness.Build([&] {
      if (o.ground) ground = AddBox("Ground", {0, 2.5f, 40}, {40, 1, 100});
      eng::GameObject* joy = eng::CreateGameObject("Joystick");
      vj = joy->AddComponent<eng::ui::FixedJoystick>();
      vj->useKeyboard = false;

      player = eng::CreateGameObject("Player");
      player->SetTag("Player");
      player->layer = 2;
      player->transform()->SetPosition(o.start);
      if (o.rigidBody) {
        auto* cap = player->AddComponent<eng::CapsuleCollider>();
        cap->set_radius(o.radius);
        cap->set_height(o.height);
        cap->set_center({0, o.height / 2, 0});
        rb = player->AddComponent<eng::Rigidbody>();
        rb->set_useGravity(false);
        rb->set_constraints(eng::kFreezeRotation);
      } else {
        cc = player->AddComponent<eng::CharacterController>();
        cc->set_radius(o.radius);
        cc->set_height(o.height);
        cc->set_center({0, o.height / 2, 0});
        cc->stepOffset = 0.3f;
        cc->skinWidth = 0.01f;
      }
      balloon = player->AddComponent<game::NewPlayerController>();
      balloon->gas = o.gas;
      // Its displays need the race's scene objects; the controller only reads its fields.
      balloon->set_enabled(false);
      if (o.animator) animator = player->AddComponent<eng::Animator>();
      eng::GameObject* m = eng::CreateGameObject("Model", player->transform());
      model = m->AddComponent<eng::Animation>();
      model->playAutomatically = false;
      for (const char* clip : {"idle", "running", "Idle_fly", "jump", "dance"}) {
        eng::AnimationClip c;
        c.name = clip;
        c.pose = [](float, eng::Transform&) {};
        model->AddClip(c);
      }

      pc = player->AddComponent<game::PlayerController>();
      pc->vj = vj;
      pc->Main_Player = model;

      if (o.camera) {
        cameraObj = eng::CreateGameObject("Main Camera");
        cameraObj->SetTag("MainCamera");
        cameraObj->transform()->SetPosition(o.start + eng::Vec3(0, 2, -6));
        auto* c = cameraObj->AddComponent<eng::Camera>();
        c->set_aspect(9.0f / 16.0f);
        c->nearClipPlane = 0.1f;
        cam = cameraObj->AddComponent<game::CameraController>();
        cam->player = player->transform();
        cam->vj = vj;
        pc->playerCamera = cameraObj->transform();
      }
    });
  }

  // A static box; euler in degrees.
  static eng::GameObject* AddBox(const std::string& name, eng::Vec3 center, eng::Vec3 size,
                                 eng::Vec3 euler = {0, 0, 0}, int layer = 0,
                                 const std::string& tag = "Untagged", bool trigger = false) {
    eng::GameObject* g = eng::CreateGameObject(name);
    g->layer = layer;
    g->SetTag(tag);
    g->transform()->SetPosition(center);
    g->transform()->SetRotation(eng::math::Euler(euler));
    auto* b = g->AddComponent<eng::BoxCollider>();
    b->set_size(size);
    b->set_isTrigger(trigger);
    return g;
  }

  void Step(int frames = 1) { harness.Step(frames); }
  eng::Vec3 position() const { return player->transform()->position(); }
  void SetJoystick(float h) { vj->SetExternal(h, 0.0f); }
};

}  // namespace testscene
