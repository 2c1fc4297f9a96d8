// A small deterministic physics scene for the physics tests: one frame is one physics step of
// 0.02 s, warnings are captured, and shapes are one call each.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/harness.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"

namespace physics_test {

using eng::GameObject;
using eng::Quat;
using eng::Vec3;

// Compares the straight-line distance between the points, not each axis. A NaN in either vector
// makes the comparison false, so it counts as a failure and not as a match.
inline ::testing::AssertionResult Near(Vec3 a, Vec3 b, float tol = 1e-3f) {
  if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

// Writes every physics report its object receives as "<step> <what> <other>".
class Recorder : public eng::Behaviour {
 public:
  // Kinds and Count search this text, so the single spaces between step, kind and name are part of
  // the format.
  std::vector<std::string> events;
  // Filled by the three collision reports only. Trigger reports add to events alone, so an index
  // here matches events only while no trigger has been reported.
  std::vector<eng::Collision> collisions;
  // Controller hits are kept here and add nothing to events, so Kinds and Count do not see them.
  std::vector<eng::ControllerColliderHit> hits;

  void OnTriggerEnter(eng::Collider& c) override { Add("TriggerEnter", c); }
  void OnTriggerStay(eng::Collider& c) override { Add("TriggerStay", c); }
  void OnTriggerExit(eng::Collider& c) override { Add("TriggerExit", c); }
  void OnCollisionEnter(const eng::Collision& c) override { AddCol("CollisionEnter", c); }
  void OnCollisionStay(const eng::Collision& c) override { AddCol("CollisionStay", c); }
  void OnCollisionExit(const eng::Collision& c) override { AddCol("CollisionExit", c); }
  void OnControllerColliderHit(const eng::ControllerColliderHit& h) override { hits.push_back(h); }
  // Events of one kind, without the step numbers.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> out;
    // Cuts after the first space: "12 TriggerEnter Door" becomes "TriggerEnter Door".
    for (const auto& e : events) out.push_back(e.substr(e.find(' ') + 1));
    return out;
  }
  int Count(const std::string& what) const {
    int n = 0;
    // The spaces around the kind make it match as a whole word, and each match adds 1 because the
    // comparison is a bool.
    for (const auto& e : events) n += e.find(" " + what + " ") != std::string::npos;
    return n;
  }

 private:
  long Step() const { return static_cast<long>(gameObject()->engine()->time.fixedStepCount); }
  void Add(const char* what, eng::Collider& c) {
    events.push_back(std::to_string(Step()) + " " + what + " " + c.gameObject()->name);
  }
  void AddCol(const char* what, const eng::Collision& c) {
    collisions.push_back(c);
    events.push_back(std::to_string(Step()) + " " + what + " " + c.gameObject->name);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  eng::Harness h{0.02};
  eng::PhysicsWorld* world = nullptr;
  std::vector<std::string> warnings;

  void SetUp() override {
    // Must come first: CreateGameObject takes no engine argument, so the helpers below rely on a
    // current engine.
    h.engine().MakeCurrent();
    world = eng::InstallPhysics(h.engine());
    // Set after the install, so warnings holds nothing logged while the world was being set up.
    // Lower levels are dropped.
    eng::log::SetSink([this](eng::log::Level l, std::string_view m) {
      if (l == eng::log::Level::Warning || l == eng::log::Level::Error) warnings.emplace_back(m);
    });
  }
  // The sink holds a pointer to this fixture. It has to go before the members do, since warnings
  // is destroyed before h and a late log line would write into a dead vector.
  void TearDown() override { eng::log::SetSink({}); }

  GameObject* Object(const std::string& name, Vec3 pos, Quat rot = eng::math::kIdentity) {
    GameObject* o = eng::CreateGameObject(name);
    o->transform()->SetPositionAndRotation(pos, rot);
    return o;
  }
  // The size is in full edge lengths around pos: a height of 1 at y = 0.5 puts the top face at y =
  // 1.
  GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, Quat rot = eng::math::kIdentity,
                  int layer = 0, bool trigger = false) {
    GameObject* o = Object(name, pos, rot);
    o->layer = layer;
    auto* b = o->AddComponent<eng::BoxCollider>();
    b->set_size(size);
    b->set_isTrigger(trigger);
    return o;
  }
  GameObject* Sphere(const std::string& name, Vec3 pos, float r, bool trigger = false) {
    GameObject* o = Object(name, pos);
    auto* s = o->AddComponent<eng::SphereCollider>();
    s->set_radius(r);
    s->set_isTrigger(trigger);
    return o;
  }
  // The height includes both caps, so radius 0.5 and height 2 at y = 1 reach from 0 to 2.
  // Direction 1 stands the capsule along y, 0 lays it along x.
  GameObject* Capsule(const std::string& name, Vec3 pos, float r, float height, int direction = 1) {
    GameObject* o = Object(name, pos);
    auto* c = o->AddComponent<eng::CapsuleCollider>();
    c->set_radius(r);
    c->set_height(height);
    c->set_direction(direction);
    return o;
  }
  // A character with its feet at pos (capsule bottom there).
  eng::CharacterController* Mover(const std::string& name, Vec3 pos, float r = 0.4f,
                                  float height = 1.8f) {
    GameObject* o = Object(name, pos);
    auto* cc = o->AddComponent<eng::CharacterController>();
    cc->set_radius(r);
    cc->set_height(height);
    // Raises the capsule by half its height, since it is built around its centre: 1.8 gives a
    // centre 0.9 above pos.
    cc->set_center({0, height / 2, 0});
    return cc;
  }
  eng::Rigidbody* Body(GameObject* o, float mass = 1.0f) {
    auto* rb = o->AddComponent<eng::Rigidbody>();
    rb->set_mass(mass);
    return rb;
  }
  void Step(int n = 1) { h.Step(n); }
};

}  // namespace physics_test
