/*
 * Connects racers, screens and levels that were built elsewhere. BuildRaceController puts the race
 * controller and score board on the hub, hands them their objects, then attaches small components
 * to the level objects that refresh the controller's lists as a level is shown.
 * WireRacersToScreens then points the controls, name tags, progress bar and cameras at the racers.
 * Links to optional parts are tested for null, so a screen without such a part just goes without
 * that link.
 */
#include "content/play_scene/wiring.h"

#include <string>
#include <vector>

#include "content/levels/level_catalog.h"
#include "content/levels/level_skies.h"
#include "content/play_scene/racers.h"
#include "content/play_scene/screens.h"
#include "content/race_looks.h"
#include "content/screens/hud_feedback.h"
#include "content/screens/name_tags.h"
#include "content/screens/race_progress.h"
#include "engine/core/engine.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/ui/icons.h"
#include "game/ballmode/ball_tips.h"
#include "game/ballmode/score_board.h"
#include "game/cameras/camera_controller.h"
#include "game/controller/player_controller.h"
#include "game/flow/play_area.h"
#include "game/flow/race_tuning.h"
#include "game/race/ai_path_follower.h"
#include "game/race/balloon_gas.h"
#include "game/race/opponent_lineup.h"

namespace content {

namespace {

// On each level's environment: while it is shown, the race controller's sky list holds the looks
// that suit this level (its file is parsed by then: the environment's builder runs first).
class LevelSkies : public eng::Behaviour {
 public:
  eng::Ref<game::playArea> area;
  // Shared ownership keeps the catalog alive for as long as an environment may still be enabled
  // and ask for its level.
  std::shared_ptr<levels::LevelCatalog> catalog;
  // Zero-based, the same position as the environment has in the built list.
  int index = 0;
  void OnEnable() override {
    // If OnEnable runs before WireLevels has filled in the fields, the empty references make it do
    // nothing.
    if (area && catalog) area->SetSkies(levels::SkyMaterialsFor(catalog->Level(index)));
  }
};

// Gathers what the controller needs into one struct. The level lists keep the builder's order, so
// an index means the same level in the environments as in the AI paths.
game::RaceScene RaceObjects(const SceneRacers& racers, const SceneLevels& levels,
                            eng::ParticleSystem* celebration) {
  game::RaceScene race;
  race.Main_Player = racers.player.root;
  race.Player_Name_3D = racers.player.nameLabel;
  race.LevelUP_Effect = celebration;
  race.ALL_GAS_POINT_OBJ = levels.gasRoot;
  race.ALL_AI_Player_Obj = levels.opponentsRoot;
  race.All_Environment_Obj = game::RefsTo(levels.built.environments);
  race.LEVEL_GAS_PATH_OBJ = game::RefsTo(levels.built.gasPaths);
  race.LEVEL_AI_PATH_OBJ = game::RefsTo(levels.built.aiPaths);
  race.LVL_Extra_Reward_Obj = game::RefsTo(levels.built.extraReward);
  const std::vector<float>& base = game::tuning::BaseRewardsByPlace();
  // Every place starts with the last base reward, and the loop below then overwrites the leading
  // ones. With 5 places and base rewards of 30, 20, 10 the result is 30, 20, 10, 10, 10. The base
  // list must not be empty, because back() needs an element.
  race.Win_Reward_Value_Default.assign(static_cast<size_t>(racers.places()), base.back());
  // Both bounds are needed: the base list may be shorter than the number of places or longer, and
  // extra base rewards are left out.
  for (size_t i = 0; i < race.Win_Reward_Value_Default.size() && i < base.size(); ++i) {
    race.Win_Reward_Value_Default[i] = base[i];
  }
  race.Rank_STR = game::tuning::RankSuffixes();
  race.ALL_AI_PlayerName = game::tuning::OpponentNames();
  return race;
}

// Each level's environment brings its own sky list (and the level's opponent set its results
// rows) as it is shown, before the reset picks a sky from the list.
void WireLevels(game::playArea* area, const SceneLevels& levels, const ResultsObjects& table) {
  const levels::BuiltLevels& built = levels.built;
  for (size_t i = 0; i < built.environments.size(); ++i) {
    if (built.environments[i]) {
      auto* skies = built.environments[i]->AddComponent<LevelSkies>();
      skies->area = area;
      skies->catalog = levels.catalog;
      skies->index = static_cast<int>(i);
    }
    // The path list is checked for length and for null separately from the environments, so a
    // level lacking one still gets the other's component.
    if (i < built.aiPaths.size() && built.aiPaths[i]) {
      auto* rows = built.aiPaths[i]->AddComponent<ResultsTableForLevel>();
      rows->area = area;
      rows->table = table;
      // The lineup is looked up on the same path object, so the rows follow the opponent set of
      // the level being shown.
      rows->lineup = built.aiPaths[i]->GetComponent<game::OpponentLineup>();
    }
  }
}

}  // namespace

game::playArea* BuildRaceController(eng::GameObject* hub, const SceneRacers& racers,
                                    const SceneScreens& screens, const SceneLevels& levels,
                                    eng::ParticleSystem* celebration) {
  auto* area = hub->AddComponent<game::playArea>();
  auto* board = hub->AddComponent<game::ScoreBoard>();
  // The board has to exist by now, because the screen parts are built around it.
  game::RaceScreens::Parts screenParts = RaceScreenParts(*board, screens.play);
  area->Wire(RaceObjects(racers, levels, celebration), std::move(screenParts));
  board->All_Tips_String = game::ballmode::TipTexts();
  // Emptied first so that the list ends up with one picture for each icon name, in the names'
  // order.
  board->LVL_UPG_All_Img.clear();
  for (const std::string& icon : game::ballmode::TipIconNames()) {
    board->LVL_UPG_All_Img.push_back(eng::ui::Icons::Get(icon));
  }
  WireLevels(area, levels, screens.play.ends.results);
  return area;
}

void WireRacersToScreens(const SceneRacers& racers, const SceneScreens& screens,
                         eng::GameObject* camera) {
  const PlayerRig& player = racers.player;
  const std::vector<OpponentRig>& opponents = racers.opponents;
  const RaceScreenObjects& race = screens.play.race;
  if (player.controller) {
    // The same joystick also goes to the camera's follow component below, so steering and camera
    // read one input.
    player.controller->vj = race.joystick;
    player.controller->playerCamera = camera->transform();
  }
  if (player.balloon) player.balloon->gastext = race.gastext;
  if (auto* tags = race.Name_Tags ? race.Name_Tags->GetComponent<NameTags>() : nullptr) {
    for (size_t i = 0; i < opponents.size(); ++i) {
      if (opponents[i].follower) {
        // Colours go by the opponent's index, here and on the progress bar, so a racer's tag and
        // its mark match even when an earlier opponent has no follower and is skipped.
        tags->Add(opponents[i].follower->OP_Name_3D.get(), race.Name_Tags->transform(),
                  OpponentColour(static_cast<int>(i)));
      }
    }
  }
  if (race.gasFlyer) race.gasFlyer->from = player.root->transform();
  if (RaceProgress* bar = race.progress) {
    for (size_t i = 0; i < opponents.size(); ++i) {
      bar->Add(opponents[i].tracker, OpponentColour(static_cast<int>(i)), false);
    }
    // The player is added after the opponents, and the last argument sets it apart from them. Its
    // colour comes from the fog colour in force at this moment.
    bar->Add(player.tracker, HeroBalloonTint::ColourFor(eng::render::Settings().fogColor), true);
  }
  // The race lens sits on a child of the camera object, hence the search through children; the
  // follow component further down is on the object itself.
  if (auto* lens = camera->GetComponentInChildren<RaceLens>()) {
    lens->followed = player.root->transform();
    // Set inside this block because the speed lines need a lens that was actually found.
    if (race.speedLines) race.speedLines->lens = lens;
  }
  if (auto* follow = camera->GetComponent<game::CameraController>()) {
    follow->player = player.root->transform();
    follow->vj = race.joystick;
  }
}

}  // namespace content
