/*
 * Registers assets, effects, templates and the two scene builders with the engine, and builds the
 * loading scene together with the ad manager's object.
 */
#include "content/scenes.h"

#include "content/ballmode/ball_field.h"
#include "content/effects.h"
#include "content/game_assets.h"
#include "content/loading_scene.h"
#include "content/play_scene.h"
#include "engine/core/engine.h"
#include "engine/core/wiring.h"
#include "game/ads/ad_manager.h"

namespace content {

eng::GameObject* BuildAdManager() {
  eng::GameObject* obj = eng::CreateGameObject("FBAds");
  auto* ads = obj->AddComponent<game::FBAds>();
  ads->istest_ad = false;
  ads->Bannerid = "balloonrace_home_banner";
  ads->Interstitialid = "balloonrace_results_interstitial";
  ads->Rewardvideoid = "balloonrace_reward_video";
  obj->AddComponent<game::Call_FB_ADS>();
  obj->AddComponent<game::ToastExample>();
  return obj;
}

void BuildLoadingScene() {
  BuildLoadingSceneObjects();
  BuildAdManager();
}

void RegisterScenes(eng::Engine& e) {
  RegisterGameAssets();
  RegisterRaceEffects(e);
  RegisterBallModeTemplates(e);
  // Each scene, once built, says every reference its components need and did not get.
  e.RegisterScene(kLoadingSceneIndex, kLoadingSceneName, [] {
    // Runs when the scene is loaded, not here, so everything registered above is in place by then.
    // The wiring check has to follow the build, because a reference still to be set would be
    // reported as missing.
    BuildLoadingScene();
    eng::LogWiringFaults(kLoadingSceneName);
  });
  e.RegisterScene(kPlaySceneIndex, kPlaySceneName, [] {
    BuildPlayScene();
    eng::LogWiringFaults(kPlaySceneName);
  });
}

}  // namespace content
