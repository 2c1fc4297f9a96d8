#include "content/play_scene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/ballmode/ball_mode.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_catalog.h"
#include "content/levels/level_loader.h"
#include "content/levels/level_skies.h"
#include "content/loading_scene.h"
#include "content/particle_looks.h"
#include "content/race_looks.h"
#include "content/racers.h"
#include "content/replay/ghost.h"
#include "content/scenes.h"
#include "content/screens/home_view.h"
#include "content/screens/hud_feedback.h"
#include "content/screens/name_tags.h"
#include "content/screens/play_screens.h"
#include "content/screens/race_progress.h"
#include "content/screens/shop_screen.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/storage/store.h"
#include "engine/ui/controls.h"
#include "engine/ui/icons.h"
#include "game/ballmode/ball_tips.h"
#include "game/ballmode/score_board.h"
#include "game/behaviours/camera_shake.h"
#include "game/cameras/camera_controller.h"
#include "game/context.h"
#include "game/controller/player_controller.h"
#include "game/flow/play_area.h"
#include "game/flow/race_tuning.h"
#include "game/flow/saved_store.h"
#include "game/frontend/sound_manager.h"
#include "game/race/ai_path_follower.h"
#include "game/race/balloon_gas.h"
#include "game/race/opponent_lineup.h"
#include "game/race/rank_manager.h"
#include "game/shop/purchase_ball_bat.h"

namespace content {

namespace {

eng::GameObject* BuildLight() {
  eng::GameObject* sun = eng::CreateGameObject("Directional Light");
  sun->transform()->SetEulerAngles(eng::Vec3(50.0f, -30.0f, 0.0f));
  sun->AddComponent<eng::Light>();
  return sun;
}

// The follow rig places "Main Camera"; the lens under it is the camera itself, so that a shake
// jitters the lens about the rig without fighting the follow.
eng::GameObject* BuildCamera() {
  eng::GameObject* cam = eng::CreateGameObject("Main Camera");
  eng::GameObject* lens = eng::CreateGameObject("Lens", cam->transform());
  lens->SetTag("MainCamera");
  auto* c = lens->AddComponent<eng::Camera>();
  c->fieldOfView = 60.0f;
  c->nearClipPlane = 0.1f;
  c->farClipPlane = 600.0f;
  lens->AddComponent<game::CameraShake>();
  lens->AddComponent<RaceLens>();
  cam->AddComponent<game::CameraController>();
  return cam;
}

// On each level's environment: while it is shown, the race controller's sky list holds the looks
// that suit this level (its file is parsed by then: the environment's builder runs first).
class LevelSkies : public eng::Behaviour {
 public:
  game::playArea* area = nullptr;
  std::shared_ptr<levels::LevelCatalog> catalog;
  int index = 0;
  void OnEnable() override {
    if (area && catalog) area->All_SkyBox = levels::SkyMaterialsFor(catalog->Level(index));
  }
};

// The stored level's start, so the character stands where the shown level begins.
eng::Vec3 StartFor(levels::LevelCatalog& catalog) {
  int level = game::Get(game::keys::GAME_LEVEL);
  int index = game::playArea::WrapLevel(std::max(level, 1), catalog.size()) - 1;
  return catalog.Level(index).playerStart;
}

}  // namespace

PlayScene BuildPlayScene() {
  PlayScene out;
  eng::render::ResetSettings();
  levels::SetUpLayers();

  // Copies of the app-wide components for a play scene started on its own; next to the loading
  // scene's ones they remove themselves.
  BuildSoundManager();
  BuildAdManager();
  BuildLight();

  // The shop seeds a fresh store when it first runs; made first so it runs before the rest.
  eng::GameObject* shop = eng::CreateGameObject("Purchase_Ball_Bat");
  auto* shopComp = shop->AddComponent<game::Purchase_Ball_Bat>();

  eng::GameObject* camera = BuildCamera();
  auto* follow = camera->GetComponent<game::CameraController>();

  // Every level file's paths part is read now, each whole file when its level is first shown
  // (the stored level's at once, for the character's start).
  const std::shared_ptr<levels::LevelCatalog> catalog =
      levels::LevelCatalog::Open(levels::DefaultLevelDirectory(), 21);
  const eng::Vec3 start = StartFor(*catalog);
  eng::GameObject* envRoot = eng::CreateGameObject("Environments");
  eng::GameObject* gasRoot = eng::CreateGameObject("ALL_GAS_POINT_OBJ");
  eng::GameObject* aiPathRoot = eng::CreateGameObject("AI_Paths");
  eng::GameObject* aiRoot = eng::CreateGameObject("ALL_AI_Player_Obj");

  std::vector<OpponentRig> opponents = BuildOpponents(aiRoot->transform());
  std::vector<game::AIPathFollower*> followers;
  for (const OpponentRig& o : opponents) followers.push_back(o.follower);
  // Only the shown level has its objects; the race controller's bonus list follows it.
  auto hubSlot = std::make_shared<eng::Ref<eng::GameObject>>();  // set once the hub exists
  levels::BuiltLevels built = levels::BuildLevelsOnDemand(
      catalog, envRoot->transform(), gasRoot->transform(), aiPathRoot->transform(), followers,
      [hubSlot](const std::vector<eng::GameObject*>& bonus) {
        eng::GameObject* h = hubSlot->get();
        if (auto* a = h ? h->GetComponent<game::playArea>() : nullptr) {
          a->LVL_Extra_Reward_Obj = bonus;
        }
      });

  PlayerRig player = BuildPlayer(start);

  // The controller's race animation step (and with it the fall-off check) needs an animator on
  // the character.
  if (!player.root->GetComponent<eng::Animator>()) player.root->AddComponent<eng::Animator>();
  eng::GameObject* ranks = eng::CreateGameObject("Rank_Manager");
  ranks->AddComponent<game::Rank_Manager>();

  const int places = 1 + static_cast<int>(opponents.size());
  PlayScreenHooks hooks;
  hooks.openBallMode = [] { game::StartMode(game::GameMode::Ball); };
  PlayScreens screens = BuildPlayScreens(places, hooks);

  // The shop and upgrade screens, opened from the home screen.
  const ShopScreens shopScreens =
      BuildShopScreens(*shopComp, screens.home.HomeScren_Can, player.skins);
  eng::GameObject* homeCan = screens.home.HomeScren_Can;
  if (screens.home.Shop) {
    screens.home.Shop->onClick.AddListener(
        [shopScreens, homeCan] { OpenShop(shopScreens, homeCan); });
  }
  if (screens.home.Upgrades) {
    screens.home.Upgrades->onClick.AddListener([shopScreens, homeCan] {
      if (game::Ctx().sound.get()) game::Ctx().sound.get()->BT_CLICK_Sound();
      OpenUpgrades(shopScreens, homeCan);
    });
  }

  eng::GameObject* celebration = eng::CreateGameObject("LevelUP_Effect");
  celebration->transform()->SetParent(camera->transform(), false);
  // Over the runner's head, not in front of it.
  celebration->transform()->SetLocalPosition(eng::Vec3(0.0f, 1.6f, 6.0f));
  auto* effect = celebration->AddComponent<eng::ParticleSystem>();
  content::ApplyPreset(*effect, content::ParticlePreset::Celebration);

  eng::GameObject* hub = eng::CreateGameObject("playArea");
  *hubSlot = hub;
  auto* area = hub->AddComponent<game::playArea>();
  auto* board = hub->AddComponent<game::ScoreBoard>();
  AssignScreens(*area, *board, screens);

  area->Main_Player = player.root;
  area->Player_Name_3D = player.nameLabel;
  area->LevelUP_Effect = effect;
  area->ALL_GAS_POINT_OBJ = gasRoot;
  area->ALL_AI_Player_Obj = aiRoot;
  area->All_Environment_Obj = built.environments;
  area->LEVEL_GAS_PATH_OBJ = built.gasPaths;
  area->LEVEL_AI_PATH_OBJ = built.aiPaths;
  area->LVL_Extra_Reward_Obj = built.extraReward;

  const std::vector<float>& base = game::tuning::BaseRewardsByPlace();
  area->Win_Reward_Value_Default.assign(static_cast<size_t>(places), base.back());
  for (size_t i = 0; i < area->Win_Reward_Value_Default.size() && i < base.size(); ++i) {
    area->Win_Reward_Value_Default[i] = base[i];
  }
  area->Win_Reward_Value.assign(area->Win_Reward_Value_Default.size(), 0.0f);
  area->AI_PlayerName.assign(static_cast<size_t>(places), "");
  area->Rank_STR = game::tuning::RankSuffixes();
  area->ALL_AI_PlayerName = game::tuning::OpponentNames();
  board->All_Tips_String = game::ballmode::TipTexts();
  board->LVL_UPG_All_Img.clear();
  for (const std::string& icon : game::ballmode::TipIconNames()) {
    board->LVL_UPG_All_Img.push_back(eng::ui::Icons::Get(icon));
  }
  // Each level's environment brings its own sky list (and the level's opponent set its results
  // rows) as it is shown, before the reset picks a sky from the list.
  for (size_t i = 0; i < built.environments.size(); ++i) {
    if (built.environments[i]) {
      auto* skies = built.environments[i]->AddComponent<LevelSkies>();
      skies->area = area;
      skies->catalog = catalog;
      skies->index = static_cast<int>(i);
    }
    if (i < built.aiPaths.size() && built.aiPaths[i]) {
      auto* rows = built.aiPaths[i]->AddComponent<ResultsTableForLevel>();
      rows->area = area;
      rows->table = screens.ends.results;
      rows->lineup = built.aiPaths[i]->GetComponent<game::OpponentLineup>();
    }
  }

  if (player.controller) {
    player.controller->vj = screens.race.joystick;
    player.controller->playerCamera = camera->transform();
  }
  if (player.balloon) player.balloon->gastext = screens.race.gastext;
  if (auto* tags =
          screens.race.Name_Tags ? screens.race.Name_Tags->GetComponent<NameTags>() : nullptr) {
    for (size_t i = 0; i < opponents.size(); ++i) {
      if (opponents[i].follower) {
        tags->Add(opponents[i].follower->OP_Name_3D, screens.race.Name_Tags->transform(),
                  OpponentColour(static_cast<int>(i)));
      }
    }
  }
  if (screens.race.gasFlyer) screens.race.gasFlyer->from = player.root->transform();
  if (RaceProgress* bar = screens.race.progress) {
    for (size_t i = 0; i < opponents.size(); ++i) {
      bar->Add(opponents[i].tracker, OpponentColour(static_cast<int>(i)), false);
    }
    bar->Add(player.tracker, HeroBalloonTint::ColourFor(eng::render::Settings().fogColor), true);
  }
  if (auto* lens = camera->GetComponentInChildren<RaceLens>()) {
    lens->followed = player.root->transform();
    if (screens.race.speedLines) screens.race.speedLines->lens = lens;
  }
  {
    std::vector<HomeViewRacer> others;
    for (const OpponentRig& o : opponents)
      others.push_back({o.root->transform(), o.follower ? o.follower->Balloon : nullptr});
    AddHomeView(camera->GetComponentInChildren<eng::Camera>(), screens.home,
                player.root->transform(), player.modelObject, player.skins, player.balloonObject,
                others);
  }
  if (follow) {
    follow->player = player.root->transform();
    follow->vj = screens.race.joystick;
  }

  // Built last: the race's objects, and so the race, stay as they were without the mode.
  BuildBallMode(*area, camera->GetComponentInChildren<eng::Camera>());
  // The best race's ghost after that: it touches nothing the race has.
  replay::BuildGhost(area->ScoreBord_Can, area->HomeScren_Can, screens.race.Name_Tags);

  out.area = area;
  out.player = player.root;
  out.levelCount = static_cast<int>(built.environments.size());
  if (out.levelCount < 21) {
    eng::log::Warning("Only ", out.levelCount, " levels were built; stored levels wrap into them");
  }
  return out;
}

}  // namespace content
