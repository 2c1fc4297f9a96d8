// Small helpers shared by the character controller's section files.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game::controller {

inline const eng::Vec3 kDown{0, -1, 0};
inline const eng::Vec3 kUp{0, 1, 0};

inline bool IsZero(eng::Vec3 v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// A copy of a template at p, keeping the template's own rotation.
inline void SpawnAt(const eng::Prefab& prefab, eng::Vec3 p) {
  if (eng::GameObject* g = eng::engine().Instantiate(prefab.resource))
    g->transform()->SetPosition(p);
}

inline float Lerp01(float a, float b, float t) {
  return eng::math::Lerp(a, b, t);
}

// Yaw of a rotation folded into -180 … 180.
inline float FoldedYaw(const eng::Transform* t) {
  float y = t->eulerAngles().y;
  if (y > 180.0f) y -= 360.0f;
  return y;
}

}  // namespace game::controller
