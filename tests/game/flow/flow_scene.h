// The race controller on a small stand-in of the play scene: the character of the controller
// test scene (ground at y = 3, controller, balloon, follow camera) with a distance tracker, plain
// objects for the screens and dialogs, texts for the read-outs and a row of level objects. One
// frame is 0.02 s. The store is an in-memory one that outlives the engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include "game/ballmode/score_board.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "game/race/distance_tracker.h"
#include "support/controller_scene.h"

namespace flowtest {

struct FlowOptions {
  int levels = 21;  // entries of each level array
  int places = 4;   // rows of the results table
  bool build = true;
  std::string storePath;  // empty: in memory
};

struct FlowScene {
  eng::ScopedStore store;
  std::unique_ptr<testscene::ControllerScene> cs;
  game::playArea* area = nullptr;
  game::ScoreBoard* board = nullptr;  // the ball mode's half of the results screen
  game::TEST_Dist* tracker = nullptr;
  eng::GameObject* hub = nullptr;
  FlowOptions options;

  explicit FlowScene(const FlowOptions& o = {})
      : store(o.storePath.empty() ? eng::Store::InMemory() : eng::Store::Open(o.storePath)),
        options(o) {
    eng::audio::SetMasterVolume(1.0f);
    cs = std::make_unique<testscene::ControllerScene>();
    if (o.build) Build();
  }
  ~FlowScene() { cs.reset(); }

  eng::Store& st() { return store.get(); }
  eng::Engine& engine() { return cs->harness.engine(); }

  static eng::GameObject* Obj(const std::string& name, bool active = true) {
    eng::GameObject* g = eng::CreateGameObject(name);
    g->SetActive(active);
    return g;
  }
  static eng::ui::Text* Txt(const std::string& name) {
    return eng::CreateGameObject(name)->AddComponent<eng::ui::Text>();
  }

  // Builds the race controller (as a fresh scene load does); its first run is the next frame.
  void Build() {
    cs->harness.Build([&] {
      tracker = cs->player->GetComponent<game::TEST_Dist>();
      if (!tracker) tracker = cs->player->AddComponent<game::TEST_Dist>();
      hub = eng::CreateGameObject("playArea");
      area = hub->AddComponent<game::playArea>();
      board = hub->AddComponent<game::ScoreBoard>();
      game::ScoreBoard& b = *board;
      game::RaceScene r;
      game::RaceScreens::Parts a;
      r.Main_Player = cs->player;
      a.HomeScren_Can = Obj("HomeScren_Can");
      a.PlayArea_Can = Obj("PlayArea_Can", false);
      a.ScoreBord_Can = Obj("ScoreBord_Can", false);
      a.LevelFail_Dialog = Obj("LevelFail_Dialog", false);
      a.Quit_Dialog = Obj("Quit_Dialog", false);
      a.Pause_Dialog = Obj("Pause_Dialog", false);
      a.RateUS_Dialog = Obj("RateUS_Dialog", false);
      b.Level_UP_Dialog = Obj("Level_UP_Dialog", false);
      a.Bonanza_Reward_Slot_Dialog = Obj("Bonanza_Reward_Slot_Dialog", false);
      a.Revive_Option_Obj = Obj("Revive_Option_Obj");
      a.Retry_Button = Obj("Retry_Button", false);
      a.Diamond_Anim_Obj_Home_SC = Obj("Diamond_Anim_Obj_Home_SC", false);
      Txt("HomePopText")->transform()->SetParent(a.Diamond_Anim_Obj_Home_SC->transform());
      a.Diamond_Anim_Obj = Obj("Diamond_Anim_Obj", false);
      Txt("PlayPopText")->transform()->SetParent(a.Diamond_Anim_Obj->transform());
      a.Start_Counting_TXT = Txt("Start_Counting_TXT");
      a.PlayerRANK_TXT = Txt("PlayerRANK_TXT");
      a.PlayerRANK_STR_TXT = Txt("PlayerRANK_STR_TXT");
      a.Current_LEVEL_TXT_Home_SC = Txt("Current_LEVEL_TXT_Home_SC");
      a.TEST_LVL_No_TXT = Txt("TEST_LVL_No_TXT");
      a.Collect_Reward_TXT = Txt("Collect_Reward_TXT");
      a.CollectBonus_2x_TXT = Txt("CollectBonus_2x_TXT");
      b.Distance_TXT = Txt("Distance_TXT");
      b.Reward_TXT = Txt("Reward_TXT");
      b.Target_UP_TXT = Txt("Target_UP_TXT");
      b.LVL_UPG_Tips_TXT = Txt("LVL_UPG_Tips_TXT");
      b.All_Tips_String = {"tip A", "tip B", "tip C"};
      b.LVL_UPG_All_Img = {11, 12, 13};
      r.Rank_STR = {"st", "nd", "rd", "th"};
      r.ALL_GAS_POINT_OBJ = Obj("ALL_GAS_POINT_OBJ");
      for (int i = 0; i < options.places; ++i) {
        a.Win_PlayerName_TXT.push_back(Txt("Name" + std::to_string(i)));
        a.Win_Reward_TXT.push_back(Txt("Reward" + std::to_string(i)));
      }
      r.Win_Reward_Value_Default = {100, 60, 40, 20};
      r.Win_Reward_Value_Default.resize(static_cast<size_t>(options.places), 10.0f);
      for (int i = 0; i < options.levels; ++i) {
        r.All_Environment_Obj.push_back(Obj("Env" + std::to_string(i + 1)));
        r.LEVEL_GAS_PATH_OBJ.push_back(Obj("Gas" + std::to_string(i + 1)));
        r.LEVEL_AI_PATH_OBJ.push_back(Obj("AI" + std::to_string(i + 1)));
      }
      area->Wire(std::move(r), std::move(a));
    });
  }

  // Destroys the race controller and builds a new one, as a reload of the play scene does.
  void Reload() {
    engine().DestroyImmediate(hub);
    Build();
  }

  void Step(int frames = 1) { cs->harness.Step(frames); }
  // Frames of 0.02 s covering the given scaled seconds.
  void Seconds(double s) { Step(static_cast<int>(s / 0.02 + 0.5)); }

  std::string Text(eng::ui::Text* t) const { return t ? t->text : "<null>"; }
  std::string Text(const eng::Ref<eng::ui::Text>& t) const { return Text(t.get()); }
  int ActiveIndex(const std::vector<eng::Ref<eng::GameObject>>& objs) const {
    int found = -1;
    for (size_t i = 0; i < objs.size(); ++i) {
      if (objs[i]->activeSelf()) {
        if (found != -1) return -2;  // more than one shown
        found = static_cast<int>(i);
      }
    }
    return found;
  }
  int Diamonds() { return st().GetInt(game::keys::TOTAL_DIAMOND); }
};

}  // namespace flowtest
