#include "content/play_scene.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "content/ballmode/ball_mode.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_catalog.h"
#include "content/levels/level_loader.h"
#include "content/loading_scene.h"
#include "content/particle_looks.h"
#include "content/play_scene/racers.h"
#include "content/play_scene/screens.h"
#include "content/play_scene/wiring.h"
#include "content/race_looks.h"
#include "content/replay/ghost.h"
#include "content/scenes.h"
#include "content/screens/home_view.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "game/behaviours/camera_shake.h"
#include "game/cameras/camera_controller.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_store.h"
#include "game/race/ai_path_follower.h"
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

// The win's celebration, over the runner's head rather than in front of it.
eng::ParticleSystem* BuildCelebration(eng::GameObject* camera) {
  eng::GameObject* celebration = eng::CreateGameObject("LevelUP_Effect");
  celebration->transform()->SetParent(camera->transform(), false);
  celebration->transform()->SetLocalPosition(eng::Vec3(0.0f, 1.6f, 6.0f));
  auto* effect = celebration->AddComponent<eng::ParticleSystem>();
  content::ApplyPreset(*effect, content::ParticlePreset::Celebration);
  return effect;
}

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

  // Every level file's paths part is read now, each whole file when its level is first shown
  // (the stored level's at once, for the character's start).
  SceneLevels lv;
  lv.catalog = levels::LevelCatalog::Open(levels::DefaultLevelDirectory(), 21);
  const eng::Vec3 start = StartFor(*lv.catalog);
  eng::GameObject* envRoot = eng::CreateGameObject("Environments");
  lv.gasRoot = eng::CreateGameObject("ALL_GAS_POINT_OBJ");
  eng::GameObject* aiPathRoot = eng::CreateGameObject("AI_Paths");
  lv.opponentsRoot = eng::CreateGameObject("ALL_AI_Player_Obj");

  SceneRacers racers;
  racers.opponents = BuildOpponents(lv.opponentsRoot->transform());
  // Only the shown level has its objects; the race controller's bonus list follows it.
  auto hubSlot = std::make_shared<eng::Ref<eng::GameObject>>();  // set once the hub exists
  lv.built = levels::BuildLevelsOnDemand(
      lv.catalog, envRoot->transform(), lv.gasRoot->transform(), aiPathRoot->transform(),
      FollowersOf(racers.opponents), [hubSlot](const std::vector<eng::GameObject*>& bonus) {
        eng::GameObject* h = hubSlot->get();
        if (auto* a = h ? h->GetComponent<game::playArea>() : nullptr) a->SetExtraRewards(bonus);
      });
  racers.player = BuildRunner(start);

  SceneScreens screens = BuildSceneScreens(racers.places(), *shopComp, racers.player);
  {
    // The home screen's picture of the start line, with the runner turned to the camera.
    std::vector<HomeViewRacer> others;
    for (const OpponentRig& o : racers.opponents)
      others.push_back({o.root->transform(), o.follower ? o.follower->Balloon.get() : nullptr});
    const PlayerRig& p = racers.player;
    AddHomeView(camera->GetComponentInChildren<eng::Camera>(), screens.play.home,
                p.root->transform(), p.modelObject, p.skins, p.balloonObject, others);
  }
  eng::ParticleSystem* celebration = BuildCelebration(camera);

  eng::GameObject* hub = eng::CreateGameObject("playArea");
  *hubSlot = hub;
  game::playArea* area = BuildRaceController(hub, racers, screens, lv, celebration);
  WireRacersToScreens(racers, screens, camera);

  // Built last: the race's objects, and so the race, stay as they were without the mode.
  BuildBallMode(*area, camera->GetComponentInChildren<eng::Camera>());
  // The best race's ghost after that: it touches nothing the race has.
  replay::BuildGhost(area->screens().ScoreBord_Can.get(), area->screens().HomeScren_Can.get(),
                     screens.play.race.Name_Tags);

  out.area = area;
  out.player = racers.player.root;
  out.levelCount = static_cast<int>(lv.built.environments.size());
  if (out.levelCount < 21) {
    eng::log::Warning("Only ", out.levelCount, " levels were built; stored levels wrap into them");
  }
  return out;
}

}  // namespace content
