/*
 * Re-aims the object at the target each Update, with world Y as up.
 */
#include "game/behaviours/look_at_object.h"

#include "engine/core/transform.h"

namespace game {

void LookAT_Object::Update() {
  if (Target_Obj) transform()->LookAt(Target_Obj->position(), eng::Vec3(0, 1, 0));
}

}  // namespace game
