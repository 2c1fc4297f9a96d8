// A character riding a moving platform in the race: it boards on contact, is carried sideways
// while it runs along the deck, and is set free once it has run off.
#include <gtest/gtest.h>

#include "game/behaviours/moving_platform.h"
#include "support/controller_scene.h"

namespace {

using eng::Vec3;
using testscene::ControllerScene;
using testscene::Options;

struct RidingScene {
  ControllerScene s;
  eng::GameObject* deck = nullptr;

  static Options Opts() {
    Options o;
    o.ground = false;
    o.animator = false;
    return o;
  }

  RidingScene() : s(Opts()) {
    s.cam->set_enabled(false);  // the camera's yaw stays 0: the character runs straight up +z
    s.harness.Build([&] {
      ControllerScene::AddBox("Start", {0, 2.5f, -3}, {6, 1, 10});
      // 30 m of deck from z = 2, sliding 6 m to the right in the first 2 s, then resting there.
      deck = eng::CreateGameObject("Deck");
      deck->SetTag("Platform");
      deck->transform()->SetPosition({0, 3, 17});
      auto* box = deck->AddComponent<eng::BoxCollider>();
      box->set_center({0, -0.3f, 0});
      box->set_size({4, 0.6f, 30});
      auto* mover = deck->AddComponent<game::MovingPlatform>();
      mover->movement.startPosition = {0, 3, 17};
      mover->movement.endPosition = {6, 3, 17};
      mover->movement.movementSpeed = 3.0f;
      mover->movement.waitingTimeBeforeMoving = 4.0f;
      ControllerScene::AddBox("Far", {6, 2.5f, 45}, {8, 1, 26});
    });
  }
  const eng::Transform* Connector() const {
    const eng::Transform* p = s.player->transform()->parent();
    return p && p->gameObject()->name == "PlatformPlayerConnector" ? p : nullptr;
  }
};

TEST(PlatformRiding, CarriesARunningCharacterAcrossAndKeepsItsPlaceOnTheDeck) {
  RidingScene r;
  // Run onto the deck.
  for (int i = 0; i < 200 && r.s.position().z < 4.0f; ++i) r.s.Step(1);
  ASSERT_GE(r.s.position().z, 4.0f);
  const eng::Transform* connector = r.Connector();
  ASSERT_NE(connector, nullptr) << "standing on the deck parents the character to it";
  EXPECT_EQ(connector->parent(), r.deck->transform());
  const float offset = r.s.position().x - r.deck->transform()->position().x;

  // The deck slides 6 m sideways while the character runs along it: it keeps its place across
  // the deck, and stays at the walking height.
  while (r.s.position().z < 31.0f) {
    r.s.Step(1);
    ASSERT_NE(r.Connector(), nullptr) << "at z " << r.s.position().z;
    EXPECT_NEAR(r.s.position().x - r.deck->transform()->position().x, offset, 0.05f);
    EXPECT_NEAR(r.s.position().y, 3.0f, 0.02f);
  }
  EXPECT_NEAR(r.deck->transform()->position().x, 6.0f, 1e-3f) << "the deck got to its end";
  EXPECT_NEAR(r.s.position().x, 6.0f + offset, 0.05f);
}

TEST(PlatformRiding, RunningOffTheDeckSetsTheCharacterFree) {
  RidingScene r;
  for (int i = 0; i < 600 && r.s.position().z < 33.0f; ++i) r.s.Step(1);
  ASSERT_GE(r.s.position().z, 33.0f) << "ran the length of the deck";
  const Vec3 leaving = r.s.position();
  r.s.Step(10);  // five physics steps without the deck underfoot, then a frame
  EXPECT_EQ(r.s.player->transform()->parent(), nullptr);
  EXPECT_EQ(eng::Find("PlatformPlayerConnector"), nullptr) << "the connector is removed";
  // Set free where it stands: no jump back to where it boarded.
  EXPECT_NEAR(r.s.position().x, leaving.x, 0.1f);
  EXPECT_GT(r.s.position().z, leaving.z);
  EXPECT_NEAR(r.s.position().y, 3.0f, 0.02f);
  // And the deck no longer moves it.
  r.deck->transform()->SetPosition({0, 3, 17});
  r.s.Step(1);
  EXPECT_NEAR(r.s.position().x, leaving.x, 0.2f);
}

}  // namespace
