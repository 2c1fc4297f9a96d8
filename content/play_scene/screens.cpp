/*
 * Builds the play screens first, because the shop screens need the home canvas from them, then
 * makes the home screen's two buttons open the shop and the upgrades.
 */
#include "content/play_scene/screens.h"

#include "content/racers.h"
#include "engine/ui/controls.h"
#include "game/context.h"
#include "game/frontend/sound_manager.h"

namespace content {

SceneScreens BuildSceneScreens(int places, game::Purchase_Ball_Bat& shop, const PlayerRig& player) {
  SceneScreens s;
  PlayScreenHooks hooks;
  hooks.openBallMode = [] { game::StartMode(game::GameMode::Ball); };
  s.play = BuildPlayScreens(places, hooks);
  eng::GameObject* home = s.play.home.HomeScren_Can;
  s.shop = BuildShopScreens(shop, home, player.skins);
  // The listeners capture this copy and the home pointer by value, since they run long after this
  // function's locals are gone.
  const ShopScreens shopScreens = s.shop;
  if (s.play.home.Shop) {
    s.play.home.Shop->onClick.AddListener([shopScreens, home] { OpenShop(shopScreens, home); });
  }
  if (s.play.home.Upgrades) {
    s.play.home.Upgrades->onClick.AddListener([shopScreens, home] {
      if (game::Ctx().sound.get()) game::Ctx().sound.get()->BT_CLICK_Sound();
      OpenUpgrades(shopScreens, home);
    });
  }
  return s;
}

}  // namespace content
