// The race's objects in the play scene, handed to the race controller once by the scene's
// builder: the character, the level objects and the tables the results are read from.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"

namespace eng {
class GameObject;
class ParticleSystem;
class TextMesh;
}  // namespace eng

namespace game {

struct RaceScene {
  // The character: carries PlayerController, NewPlayerController and TEST_Dist.
  eng::Ref<eng::GameObject> Main_Player;
  eng::Ref<eng::TextMesh> Player_Name_3D;
  eng::Ref<eng::ParticleSystem> LevelUP_Effect;  // the win's celebration
  eng::Ref<eng::GameObject> ALL_GAS_POINT_OBJ;
  eng::Ref<eng::GameObject> ALL_AI_Player_Obj;  // optional
  // One entry per level; only the stored level's is shown.
  std::vector<eng::Ref<eng::GameObject>> All_Environment_Obj;
  std::vector<eng::Ref<eng::GameObject>> LEVEL_GAS_PATH_OBJ;
  std::vector<eng::Ref<eng::GameObject>> LEVEL_AI_PATH_OBJ;
  // The shown level's bonus objects past the finish.
  std::vector<eng::Ref<eng::GameObject>> LVL_Extra_Reward_Obj;
  std::vector<float> Win_Reward_Value_Default;  // base reward per place
  std::vector<std::string> Rank_STR;            // suffix per place
  std::vector<std::string> ALL_AI_PlayerName;   // opponent name pool
};

// References to each of a list of objects.
template <class T>
std::vector<eng::Ref<T>> RefsTo(const std::vector<T*>& objects) {
  return std::vector<eng::Ref<T>>(objects.begin(), objects.end());
}

}  // namespace game
