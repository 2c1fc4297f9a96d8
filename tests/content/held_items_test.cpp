// The batting mode's bat and ball sets follow the stored selection; the hammer takes its own grip.
#include "content/items/held_items.h"

#include <gtest/gtest.h>

#include "engine/core/harness.h"
#include "engine/storage/store.h"
#include "game/flow/saved_keys.h"
#include "game/shop/selected_apply.h"

namespace {

TEST(HeldItems, SetsShowTheStoredSelectionAndTheHammerSitsAtItsPlace) {
  eng::ScopedStore store;
  // Stored selections count from 1 while All_Object counts from 0, so bat 9 shows index 8 and ball
  // 6 shows index 5. They are stored before the scene is built, so the sets start from them.
  store.get().SetInt(game::keys::PLAYER_SELECTED_BAT, 9);
  store.get().SetInt(game::keys::PLAYER_SELECTED_BALL, 6);
  eng::Harness h;
  content::items::ItemSet bats, balls;
  h.Build([&] {
    eng::GameObject* hand = eng::CreateGameObject("Hand");
    bats = content::items::AttachBats(hand->transform());
    balls = content::items::AttachBalls(hand->transform());
  });
  ASSERT_EQ(bats.apply->All_Object.size(), 10u);
  ASSERT_EQ(balls.apply->All_Object.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(bats.apply->All_Object[i]->activeSelf(), i == 8) << i;
    EXPECT_EQ(balls.apply->All_Object[i]->activeSelf(), i == 5) << i;
  }
  // Index 8 is the hammer, the ninth bat. It must match Weapon_9_POS in both position and
  // rotation, while the first bat stays at its parent's origin.
  eng::Transform* hammer = bats.apply->All_Object[8]->transform();
  eng::Transform* grip = bats.apply->Weapon_9_POS->transform();
  EXPECT_EQ(hammer->localPosition(), grip->localPosition());
  EXPECT_EQ(hammer->localRotation(), grip->localRotation());
  EXPECT_EQ(bats.apply->All_Object[0]->transform()->localPosition(), eng::Vec3(0.0f));
}

}  // namespace
