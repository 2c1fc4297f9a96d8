/*
 * Hangs ten shop models under one new holder object and hands them to its Selected_Apply. Both
 * functions fill All_Object in item order, so index i holds item i + 1, and both return the holder
 * with its component so that the caller need not search for them.
 */
#include "content/items/held_items.h"

#include "content/items/item_models.h"
#include "engine/core/engine.h"
#include "game/shop/selected_apply.h"

namespace content::items {

ItemSet AttachBats(eng::Transform* hand) {
  ItemSet out;
  out.holder = eng::CreateGameObject("Bats", hand);
  out.apply = out.holder->AddComponent<game::Selected_Apply>();
  out.apply->BAT = true;
  // The hammer's head would sit in the fist: it is gripped lower and turned to strike flat.
  eng::GameObject* ninth = eng::CreateGameObject("Weapon_9_POS", out.holder->transform());
  ninth->transform()->SetLocalPosition(eng::Vec3(0.0f, -0.12f, 0.0f));
  ninth->transform()->SetLocalEulerAngles(eng::Vec3(0.0f, 90.0f, 0.0f));
  out.apply->Weapon_9_POS = ninth;
  for (int n = 1; n <= kItemsPerTab; ++n) {
    eng::GameObject* bat = BuildBatModel(n, out.holder->transform());
    // Only item 1 starts active, so one bat shows even before a selection is applied.
    bat->SetActive(n == 1);
    out.apply->All_Object.push_back(bat);
  }
  return out;
}

ItemSet AttachBalls(eng::Transform* parent) {
  ItemSet out;
  out.holder = eng::CreateGameObject("Balls", parent);
  out.apply = out.holder->AddComponent<game::Selected_Apply>();
  out.apply->BALL = true;
  for (int n = 1; n <= kItemsPerTab; ++n) {
    eng::GameObject* ball = BuildBallModel(n, out.holder->transform());
    // As with the bats, the list starts with just the first ball showing.
    ball->SetActive(n == 1);
    out.apply->All_Object.push_back(ball);
  }
  return out;
}

}  // namespace content::items
