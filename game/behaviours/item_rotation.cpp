/*
 * Applies direction as one local rotation step in each LateUpdate.
 */
#include "game/behaviours/item_rotation.h"

#include "engine/core/transform.h"

namespace game {

void ItemRotation::LateUpdate() {
  transform()->Rotate(direction, eng::Space::Self);
}

}  // namespace game
