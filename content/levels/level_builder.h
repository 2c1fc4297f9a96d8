// Turns level data into scene objects: the environment (ground on layer "Ground", water on layer 4,
// decorations, the race volumes and bonus objects), the gas path with its waypoints, and the
// opponents' spline paths with their spawn points.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "content/levels/level_data.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {
class AIPathFollower;
}

namespace content::levels {

// Layers the level uses.
inline constexpr int kGroundLayer = 8;  // named "Ground"
inline constexpr int kWaterLayer = 4;

// Names layer 8 "Ground" (and 4 "Water") on the current engine.
void SetUpLayers();

struct BuiltLevel {
  eng::GameObject* environment = nullptr;      // entry of All_Environment_Obj
  eng::GameObject* gasPath = nullptr;          // entry of LEVEL_GAS_PATH_OBJ (has Path_Line_Drow)
  eng::GameObject* aiPaths = nullptr;          // entry of LEVEL_AI_PATH_OBJ (has OpponentLineup)
  std::vector<eng::GameObject*> bonusObjects;  // for LVL_Extra_Reward_Obj
};

struct BuiltLevels {
  std::vector<eng::GameObject*> environments;
  std::vector<eng::GameObject*> gasPaths;
  std::vector<eng::GameObject*> aiPaths;
  std::vector<eng::GameObject*> extraReward;  // every level's bonus objects
};

// Builds one level. Its environment goes under envParent, its gas path under gasParent (the
// ALL_GAS_POINT_OBJ root) and its opponent paths under aiParent; opponents are the scene's
// opponents, which the level's lineup starts on its paths.
BuiltLevel BuildLevel(const LevelData& level, int index, eng::Transform* envParent,
                      eng::Transform* gasParent, eng::Transform* aiParent,
                      const std::vector<game::AIPathFollower*>& opponents);

BuiltLevels BuildLevels(const std::vector<LevelData>& levels, eng::Transform* envParent,
                        eng::Transform* gasParent, eng::Transform* aiParent,
                        const std::vector<game::AIPathFollower*>& opponents);

struct LevelShelf;
class LevelCatalog;

// On each environment entry made by BuildLevelsOnDemand: showing the entry builds its level's
// environment, and releases the environment of the level shown before.
class LevelOnDemand : public eng::Behaviour {
 public:
  std::shared_ptr<LevelShelf> shelf;
  int index = 0;
  void OnEnable() override;
};

// Every level's three list entries. The environments are made inactive and empty: a level's
// environment objects (meshes, colliders, race volumes, bonus objects) are built when its entry
// is shown and released when another level's is; bonusShown then gets its bonus objects. A
// level's file is parsed in full when its entry is first shown. The gas and opponent paths are
// small and built at once, from the paths part of each file (a file that fails when shown gets
// the built-in level's paths in their place).
BuiltLevels BuildLevelsOnDemand(
    std::shared_ptr<LevelCatalog> catalog, eng::Transform* envParent, eng::Transform* gasParent,
    eng::Transform* aiParent, const std::vector<game::AIPathFollower*>& opponents,
    std::function<void(const std::vector<eng::GameObject*>&)> bonusShown);
// The same for levels parsed already.
BuiltLevels BuildLevelsOnDemand(
    const std::vector<LevelData>& levels, eng::Transform* envParent, eng::Transform* gasParent,
    eng::Transform* aiParent, const std::vector<game::AIPathFollower*>& opponents,
    std::function<void(const std::vector<eng::GameObject*>&)> bonusShown);

// Applies the level's palette to the scene's fog, ambient light and main light and sets its sky
// (runs when its environment is shown).
void ApplyLevelLook(const LevelData& level);

}  // namespace content::levels
