#include "content/screens/play_screens.h"

#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/ballmode/score_board.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/frontend/home_screen.h"
#include "game/frontend/sound_manager.h"
#include "game/shop/slot_machine_manager.h"

namespace content {

namespace {

// What PLAY starts; a developer option of the whole run.
game::GameMode playButtonMode = game::GameMode::Race;

// Fades an object out while the dialog it sits on is open: the race's hint card would stick out
// from under the pause dialog's panel.
class FadeWhileOpen : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> target;
  void OnEnable() override { SetAlpha(0.0f); }
  void OnDisable() override { SetAlpha(1.0f); }

 private:
  void SetAlpha(float a) {
    if (!target) return;
    auto* g = target->GetComponent<eng::ui::CanvasGroup>();
    if (!g) g = target->AddComponent<eng::ui::CanvasGroup>();
    g->alpha = a;
  }
};

void Click() {
  if (game::Ctx().sound.get()) game::Ctx().sound.get()->BT_CLICK_Sound();
}

// Calls the race controller's handler if one is running (the screens may outlive a reload's
// controller for a frame, and tests build screens alone).
template <class Fn>
void OnArea(eng::ui::Button* b, Fn fn, bool click = true) {
  if (!b) return;
  b->onClick.AddListener([fn, click] {
    if (click) Click();
    if (game::playArea* a = game::Ctx().area.get()) fn(*a);
  });
}

// The results screen's bonus spin: a rewarded video, then the slot machine (the link opens it on
// a completed video). The slot's collect pays the bonus and goes back to the results screen that
// offered it, where the race reward is still to be collected.
void WireBonusSpin(PlayScreens& s) {
  ResultsObjects& r = s.ends.results;
  if (r.BonusVideo && r.bonusLink) {
    game::Bonanza_Video_Link* link = r.bonusLink;
    r.BonusVideo->onClick.AddListener([link] {
      Click();
      link->BT_Watch_Bonanza_Video();
    });
  }
  if (!s.ends.slot.Collect) return;
  eng::GameObject* results = r.ScoreBord_Can;
  eng::GameObject* race = s.race.PlayArea_Can;
  eng::GameObject* home = s.home.HomeScren_Can;
  BonusSpinOffer* offer = r.BonusVideo ? r.BonusVideo->GetComponent<BonusSpinOffer>() : nullptr;
  s.ends.slot.Collect->onClick.AddListener([results, race, home, offer] {
    Click();
    game::playArea* a = game::Ctx().area.get();
    if (!a) return;
    const bool fromResults = results && results->activeSelf();
    const bool raceShown = race && race->activeSelf();
    const int paid = 50 + static_cast<int>(a->slotReward());
    a->BT_Bonanza_Reward_Collect();
    if (!fromResults) return;
    results->SetActive(true);
    if (race) race->SetActive(raceShown);
    if (home) home->SetActive(false);
    if (offer) offer->Taken(paid);
  });
}

}  // namespace

void SetPlayButtonMode(game::GameMode mode) {
  playButtonMode = mode;
}

game::GameMode PlayButtonMode() {
  return playButtonMode;
}

PlayScreens BuildPlayScreens(int places, const PlayScreenHooks& hooks) {
  PlayScreens s;
  s.race = BuildRaceScreen();
  s.home = BuildHomeScreen();
  s.ends = BuildResultScreens(places);
  s.dialogs = BuildDialogs();
  WirePlayScreens(s, hooks);
  return s;
}

void WirePlayScreens(PlayScreens& s, const PlayScreenHooks& hooks) {
  eng::GameObject* home = s.home.HomeScren_Can;
  eng::GameObject* race = s.race.PlayArea_Can;

  // The play button's own wiring swaps the screens; the controller runs the countdown.
  if (s.home.Play) {
    s.home.Play->onClick.AddListener([home, race] {
      Click();
      if (race) race->SetActive(true);
      if (home) home->SetActive(false);
      game::StartMode(playButtonMode);
    });
  }
  auto hook = [](eng::ui::Button* b, std::function<void()> fn) {
    if (!b) return;
    b->onClick.AddListener([fn] {
      Click();
      if (fn) fn();
    });
  };
  hook(s.home.Shop, hooks.openShop);
  hook(s.home.BallMode, hooks.openBallMode);
  if (s.home.Player_Name_Input) {
    s.home.Player_Name_Input->onEndEdit.AddListener([](const std::string&) {
      if (game::playArea* a = game::Ctx().area.get()) a->Save_Player_Detail();
    });
  }

  // Click first: pausing silences everything.
  OnArea(s.race.Pause, [](game::playArea& a) { a.BT_Pause_Game(); });
  OnArea(s.dialogs.Resume, [](game::playArea& a) { a.BT_Resume_Game(); });
  OnArea(s.dialogs.PauseHome, [](game::playArea& a) { a.BT_Balloon_HomeScreen(); });
  OnArea(s.dialogs.Restart, [](game::playArea& a) { a.BT_Restart_Game(); });
  OnArea(s.dialogs.QuitYes, [](game::playArea& a) { a.BT_Quit_YES(); });
  if (s.dialogs.QuitNo) s.dialogs.QuitNo->onClick.AddListener([] { Click(); });

  OnArea(
      s.ends.results.Collect, [](game::playArea& a) { a.BT_Balloon_Collect_Reward(); }, false);
  OnArea(s.ends.results.DoubleVideo, [](game::playArea& a) { a.WatchVideo_To_2X_Reward(); });
  OnArea(s.ends.fail.ReviveVideo, [](game::playArea& a) { a.WatchVideo_To_REVIVE_CALL(); });
  OnArea(s.ends.fail.Retry, [](game::playArea& a) { a.BT_Balloon_HomeScreen(); });
  OnArea(s.ends.levelUp.Ok, [](game::playArea& a) { a.BT_Level_UPDialog__OK_Button(); });
  WireBonusSpin(s);
}

game::RaceScreens::Parts RaceScreenParts(game::ScoreBoard& board, const PlayScreens& s) {
  game::RaceScreens::Parts p;
  p.PlayArea_Can = s.race.PlayArea_Can;
  p.HomeScren_Can = s.home.HomeScren_Can;
  p.ScoreBord_Can = s.ends.results.ScoreBord_Can;
  p.LevelFail_Dialog = s.ends.fail.LevelFail_Dialog;
  p.Quit_Dialog = s.dialogs.Quit_Dialog;
  p.Pause_Dialog = s.dialogs.Pause_Dialog;
  board.Level_UP_Dialog = s.ends.levelUp.Level_UP_Dialog;
  p.RateUS_Dialog = s.dialogs.RateUS_Dialog;
  p.Diamond_Anim_Obj = s.race.Diamond_Anim_Obj;
  p.Diamond_Anim_Obj_Home_SC = s.home.Diamond_Anim_Obj_Home_SC;
  p.Bonanza_Reward_Slot_Dialog = s.ends.slot.Bonanza_Reward_Slot_Dialog;
  p.Swipe_Tutorial_Obj = s.race.Swipe_Tutorial_Obj;
  if (s.dialogs.Pause_Dialog && s.race.Swipe_Tutorial_Obj) {
    s.dialogs.Pause_Dialog->AddComponent<FadeWhileOpen>()->target = s.race.Swipe_Tutorial_Obj;
  }
  p.Joystic_Can_Obj = s.race.Joystic_Can_Obj;
  board.LVL_UPG_Icon = s.ends.levelUp.LVL_UPG_Icon;
  board.LVL_UPG_Tips_TXT = s.ends.levelUp.LVL_UPG_Tips_TXT;
  p.Player_Name_Input = s.home.Player_Name_Input;
  p.Current_LEVEL_TXT_Home_SC = s.home.Current_LEVEL_TXT_Home_SC;
  p.TEST_LVL_No_TXT = s.race.TEST_LVL_No_TXT;
  p.Win_PlayerName_TXT = game::RefsTo(s.ends.results.Win_PlayerName_TXT);
  p.Win_Reward_TXT = game::RefsTo(s.ends.results.Win_Reward_TXT);
  p.Collect_Reward_TXT = s.ends.results.Collect_Reward_TXT;
  p.CollectBonus_2x_TXT = s.ends.results.CollectBonus_2x_TXT;
  p.PlayerRANK_TXT = s.race.PlayerRANK_TXT;
  p.PlayerRANK_STR_TXT = s.race.PlayerRANK_STR_TXT;
  p.Revive_Option_Obj = s.ends.fail.Revive_Option_Obj;
  p.Retry_Button = s.ends.fail.Retry_Button;
  p.Start_Counting_TXT = s.race.Start_Counting_TXT;
  // The race results' trophy stamp plays by itself whenever the results screen opens; the ball
  // mode's score board keeps its own stamp object.
  return p;
}

}  // namespace content
