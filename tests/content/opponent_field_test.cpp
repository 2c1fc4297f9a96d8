// A field of opponents bunched on one spot, as at the start line or with more racers than paths:
// each opponent's trigger capsule meets a bottle and the player there, never another opponent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/racers.h"
#include "engine/core/harness.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "support/race_parts.h"

namespace {

// Counts the trigger reports its object gets, by whether the other side is an opponent.
class Listener : public eng::Behaviour {
 public:
  int fromOpponents = 0;
  int fromOthers = 0;
  void OnTriggerEnter(eng::Collider& c) override { Count(c); }
  void OnTriggerStay(eng::Collider& c) override { Count(c); }

 private:
  void Count(eng::Collider& c) {
    (c.gameObject()->name.rfind("Opponent_", 0) == 0 ? fromOpponents : fromOthers) += 1;
  }
};

TEST(OpponentField, BunchedOpponentsMeetTheBottleAndThePlayerButNotEachOther) {
  eng::Harness h(0.02);
  eng::PhysicsWorld* world = eng::InstallPhysics(h.engine());
  game::playArea area;
  test::Rewire(area, [](game::RaceScene& r, auto&) {
    r.Win_Reward_Value_Default.assign(6, 0.0f);  // six finishing places
  });
  game::Ctx().area = &area;
  std::vector<Listener*> listeners;
  const int n = 2 * content::kMaxOpponents;
  h.Build([&] {
    eng::GameObject* field = eng::CreateGameObject("ALL_AI_Player_Obj");
    for (int i = 0; i < n; ++i) {
      content::OpponentRig rig = content::BuildOpponent(i, field->transform());
      rig.root->transform()->SetPosition({0.05f * static_cast<float>(i), 3, 0});
      listeners.push_back(rig.root->AddComponent<Listener>());
    }
    eng::GameObject* bottle = eng::CreateGameObject("GasBottle");
    bottle->SetTag("gas");
    bottle->transform()->SetPosition({0, 3.5f, 0});
    auto* box = bottle->AddComponent<eng::BoxCollider>();
    box->set_isTrigger(true);
    box->set_size({3, 1, 3});
    eng::GameObject* player = eng::CreateGameObject("Player");
    player->layer = 2;
    player->transform()->SetPosition({0, 3, 0.2f});
    auto* cc = player->AddComponent<eng::CharacterController>();
    cc->set_height(1.6f);
    cc->set_radius(0.35f);
    cc->set_center({0, 0.8f, 0});
  });
  h.Step(4);
  for (const Listener* l : listeners) {
    EXPECT_EQ(l->fromOpponents, 0);
    EXPECT_EQ(l->fromOthers, 2 * 4);  // the bottle and the player, every step
  }
  // Each opponent with the bottle and the player, and the player with the bottle: no pairs in
  // Bullet among the field.
  EXPECT_EQ(world->broadphasePairCount(), 2 * n + 1);
  game::Ctx().area = nullptr;
}

}  // namespace
