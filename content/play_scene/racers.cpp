/*
 * Collects the opponents' path followers into a plain list and sets up the runner together with
 * the race's place keeper.
 */
#include "content/play_scene/racers.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/race/ai_path_follower.h"
#include "game/race/rank_manager.h"

namespace content {

std::vector<game::AIPathFollower*> FollowersOf(const std::vector<OpponentRig>& opponents) {
  std::vector<game::AIPathFollower*> out;
  // Null followers are kept, so entry i still belongs to opponent i.
  for (const OpponentRig& o : opponents) out.push_back(o.follower);
  return out;
}

PlayerRig BuildRunner(eng::Vec3 start) {
  PlayerRig player = BuildPlayer(start);
  // Added when missing, so a rig that already has one doesn't get a second.
  if (!player.root->GetComponent<eng::Animator>()) player.root->AddComponent<eng::Animator>();
  eng::GameObject* ranks = eng::CreateGameObject("Rank_Manager");
  ranks->AddComponent<game::Rank_Manager>();
  return player;
}

}  // namespace content
