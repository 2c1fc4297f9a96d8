#include "content/play_scene/racers.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/race/ai_path_follower.h"
#include "game/race/rank_manager.h"

namespace content {

namespace {

// The turn is the model's only: the reset left the runner himself facing down the track.
class HomePose : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> home, model, skins;  // the model and the skins that show it
  void LateUpdate() override {
    const bool on = home && home->activeInHierarchy();
    if (!on && !turned_) return;
    const eng::Quat q = on ? eng::math::Euler(0, 150, 0) : eng::Quat(1, 0, 0, 0);
    for (eng::GameObject* g : {model.get(), skins.get()}) {
      if (g) g->transform()->SetLocalRotation(q);
    }
    turned_ = on;
  }

 private:
  bool turned_ = false;
};

}  // namespace

std::vector<game::AIPathFollower*> FollowersOf(const std::vector<OpponentRig>& opponents) {
  std::vector<game::AIPathFollower*> out;
  for (const OpponentRig& o : opponents) out.push_back(o.follower);
  return out;
}

PlayerRig BuildRunner(eng::Vec3 start) {
  PlayerRig player = BuildPlayer(start);
  if (!player.root->GetComponent<eng::Animator>()) player.root->AddComponent<eng::Animator>();
  eng::GameObject* ranks = eng::CreateGameObject("Rank_Manager");
  ranks->AddComponent<game::Rank_Manager>();
  return player;
}

void TurnToFaceOnHome(const PlayerRig& player, eng::GameObject* home) {
  auto* pose = player.root->AddComponent<HomePose>();
  pose->home = home;
  pose->model = player.modelObject;
  pose->skins = player.skins;
}

}  // namespace content
