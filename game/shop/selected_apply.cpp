/*
 * Each enable turns the first set flag, in the order bat, ball, character, random, into a number
 * from 1 and activates that entry of All_Object.
 */
#include "game/shop/selected_apply.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/storage/store.h"
#include "game/flow/saved_store.h"

namespace game {

void Selected_Apply::OnEnable() {
  const int count = static_cast<int>(All_Object.size());
  if (BAT) {
    INDEX = Get(keys::PLAYER_SELECTED_BAT);
    // Done before the early return below, so the ninth model gets its pose even when already
    // active.
    if (count > 8 && Weapon_9_POS && All_Object[8]) {
      eng::Transform* from = Weapon_9_POS->transform();
      eng::Transform* to = All_Object[8]->transform();
      to->SetLocalPosition(from->localPosition());
      to->SetLocalRotation(from->localRotation());
    }
  } else if (BALL) {
    INDEX = Get(keys::PLAYER_SELECTED_BALL);
  } else if (Character) {
    INDEX = Get(keys::PLAYER_SELECTED_SKIN);
  } else if (Random_Character) {
    eng::Random& r = source ? *source : eng::random();
    INDEX = r.Range(1, count + 1);
  }
  // A stored 0 or negative number falls back to the first model.
  if (INDEX < 1) INDEX = 1;
  if (count == 0) return;
  // A stored selection past the set (a hand edit) shows the last model rather than none.
  const int shown = INDEX > count ? count : INDEX;
  eng::GameObject* model = All_Object[static_cast<size_t>(shown - 1)].get();
  // An already active model is not switched off and on again; the other entries stay untouched.
  if (model && model->activeSelf()) return;
  for (const auto& o : All_Object) {
    if (o) o->SetActive(false);
  }
  if (model) model->SetActive(true);
}

}  // namespace game
