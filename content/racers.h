// The racers: the player's character (controller, balloon, gas, distance tracker, model) and the
// opponents (path follower, kinematic body with a trigger collider, model, balloon, name label,
// distance tracker).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace eng {
class Random;
class Animation;
class ParticleSystem;
class TextMesh;
}  // namespace eng

namespace game {
class PlayerController;
class NewPlayerController;
class TEST_Dist;
class AIPathFollower;
}  // namespace game

namespace content {

// Most opponents a level can field.
inline constexpr int kMaxOpponents = 5;
// The opponents' layer ("Opponent"): their trigger capsules meet bottles, the finish, the player
// and the track's volumes, never each other, so a bunched field makes no pairs among itself.
// Every query mask of the race that takes the default layer takes this one too.
inline constexpr int kOpponentLayer = 9;

struct PlayerRig {
  eng::GameObject* root = nullptr;  // tag "Player"; feet at its origin
  game::PlayerController* controller = nullptr;
  game::NewPlayerController* balloon = nullptr;
  game::TEST_Dist* tracker = nullptr;
  eng::Animation* model = nullptr;  // the character's clips ("Main_Player")
  eng::GameObject* modelObject = nullptr;
  eng::GameObject* balloonObject = nullptr;
  eng::TextMesh* nameLabel = nullptr;  // Player_Name_3D
  eng::GameObject* skins = nullptr;    // the skin set ("Skins", a Selected_Apply)
};

// Builds the player at position (the controller's vj, playerCamera and the balloon's gastext are
// left for the scene to wire).
PlayerRig BuildPlayer(eng::Vec3 position, eng::Transform* parent = nullptr);

struct OpponentRig {
  eng::GameObject* root = nullptr;
  game::AIPathFollower* follower = nullptr;
  game::TEST_Dist* tracker = nullptr;
};

// Builds opponent index (0-based) under parent (ALL_AI_Player_Obj); its path tag is
// OpponentPathTag(index).
// looks: where the opponent's skin is drawn from (unset: a stream of its own).
OpponentRig BuildOpponent(int index, eng::Transform* parent,
                          std::shared_ptr<eng::Random> looks = nullptr);
std::vector<OpponentRig> BuildOpponents(eng::Transform* parent, int count = kMaxOpponents);
// The colour of opponent index's balloon (its name tag takes it too).
eng::Vec4 OpponentColour(int index);

// "AI_PATH_1" ... for index 0 ...
std::string OpponentPathTag(int index);

}  // namespace content
