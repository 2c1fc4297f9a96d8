// The item counter: the shown count, and counting by tag on contact.
#include "game/behaviours/item_manager.h"

#include <gtest/gtest.h>

#include "engine/core/harness.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace {

// The width comes from the digits of the limit: 99 pads 7 to "07" and 1000 pads 5 to "0005". With
// the limit switched off there is neither clamping nor padding, so 120 stays "120" even though
// zeros are asked for.
TEST(ItemManager, CountTextClampsAndPadsToTheLimitsWidth) {
  struct Case {
    int value, limit;
    bool useLimit, zeros;
    const char* shown;
  };
  const Case cases[] = {{120, 99, true, true, "99"},   {7, 99, true, true, "07"},
                        {5, 1000, true, true, "0005"}, {5, 1000, true, false, "5"},
                        {120, 99, false, true, "120"}, {0, 99, true, true, "00"}};
  for (const Case& c : cases) {
    EXPECT_EQ(game::ItemManager::CountText(c.value, c.useLimit, c.limit, c.zeros), c.shown)
        << c.value << " of " << c.limit;
  }
}

// A new counter already holds one record, so the pushed one is index 1, and a single coin must
// raise both.
TEST(ItemManager, CountsTaggedObjectsOnceAndShowsThemOnTheCanvas) {
  eng::Harness h{0.02};
  h.engine().MakeCurrent();
  eng::InstallPhysics(h.engine());
  eng::ui::InstallUI(h.engine());
  eng::ui::CreateCanvas("Canvas");
  eng::GameObject* collector = eng::CreateGameObject("Collector");
  auto* items = collector->AddComponent<game::ItemManager>();
  game::ItemManager::ItemList second;
  second.itemTag = "Coin";  // two records on one tag both count
  items->itemList.push_back(second);
  eng::GameObject* coin = eng::CreateGameObject("Coin_1");
  coin->SetTag("Coin");
  auto* collider = coin->AddComponent<eng::SphereCollider>();
  eng::GameObject* rock = eng::CreateGameObject("Rock");
  rock->SetTag("Rock");
  auto* rockCollider = rock->AddComponent<eng::SphereCollider>();
  h.Step(1);

  items->OnTriggerStay(*collider);
  // The coin is still there until the next step, so a second report can arrive for it. It must not
  // count again.
  items->OnTriggerStay(*collider);  // the same contact again, before it is gone
  items->OnTriggerStay(*rockCollider);
  h.Step(1);
  EXPECT_EQ(items->itemList[0].currentValue, 1);
  EXPECT_EQ(items->itemList[1].currentValue, 1);
  EXPECT_EQ(eng::Find("Coin_1"), nullptr);
  EXPECT_NE(eng::Find("Rock"), nullptr);
  EXPECT_EQ(items->itemList[0].itemCount, "01");
  // The test never creates this object: the counter makes it, named after the tag.
  eng::GameObject* text = eng::Find("CoinText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetComponent<eng::ui::Text>()->text, "01");
  EXPECT_EQ(text->layer, 5);

  items->set_enabled(false);  // a disabled counter counts nothing
  eng::GameObject* late = eng::CreateGameObject("Coin_2");
  late->SetTag("Coin");
  auto* lateCollider = late->AddComponent<eng::SphereCollider>();
  // The direct call bypasses the engine's own delivery of contacts, so the counter has to check
  // for itself that it is enabled.
  items->OnTriggerStay(*lateCollider);
  h.Step(1);
  EXPECT_EQ(items->itemList[0].currentValue, 1);
}

}  // namespace
