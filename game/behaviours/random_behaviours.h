// Variety on enable: a random dance clip, or one random object of a set shown.
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace eng {
class GameObject;
}

namespace game {

// Plays "dance1" one time in three, "dance2" otherwise, on the own animation.
class Random_Dance_Anim : public eng::Behaviour {
 public:
  void OnEnable() override;
};

// Hides every entry of All_Obj and shows one drawn at random; an empty list changes nothing.
class Random_Enable : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::GameObject>> All_Obj;  // an entry gone is skipped
  void OnEnable() override;
};

}  // namespace game
