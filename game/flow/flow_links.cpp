#include "game/flow/flow_links.h"

#include "engine/render/particles.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/frontend/optional_refs.h"

namespace game::flow {

namespace {

playArea* Area() {
  return game::Ctx().area.get();
}

}  // namespace

// --- Modes --------------------------------------------------------------------------------------

GameMode CurrentMode() {
  return Area() ? Area()->mode() : GameMode::Race;
}
void SetMode(GameMode mode) {
  if (playArea* a = Area()) a->SetMode(mode);
}
void StartRace(bool hint) {
  if (playArea* a = Area()) a->StartRace(hint);
}

// --- Race actors and the character controller ---------------------------------------------------

RacePhase Phase() {
  return Area() ? Area()->phase() : RacePhase::Home;
}
bool RaceStarted() {
  return Area() && Area()->IS_gameStart;
}
bool GameWon() {
  return Area() && Area()->IS_gameWin;
}
bool ResultDecided() {
  return Area() && Area()->IS_WIN_Dialog;
}
bool Present() {
  return Area() != nullptr;
}
void ReachedWin() {
  if (playArea* a = Area()) a->ReachedWin();
}
void LeftWin() {
  if (playArea* a = Area()) a->LeftWin();
}
void DecideResult() {
  if (playArea* a = Area()) a->DecideResult();
}
void SetRewardMultiply(int multiply) {
  if (playArea* a = Area()) a->Cur_Reward_Multiply = multiply;
}
void ShowExtraRewards() {
  if (playArea* a = Area()) {
    for (eng::GameObject* o : a->LVL_Extra_Reward_Obj) SetActive(o, true);
  }
}
void LevelComplete() {
  if (playArea* a = Area()) a->LevelComplete_Dialog();
}
void LevelFailed() {
  if (playArea* a = Area()) a->LevelFailed_Dialog();
}
void ResetPlayer() {
  if (playArea* a = Area()) a->RESET_Player();
}
const std::vector<std::string>& OpponentNamePool() {
  static const std::vector<std::string> none;
  return Area() ? Area()->ALL_AI_PlayerName : none;
}
int FinisherRows() {
  return Area() ? static_cast<int>(Area()->AI_PlayerName.size()) : -1;
}
void SetFinisherName(std::size_t row, const std::string& name) {
  if (playArea* a = Area(); a && row < a->AI_PlayerName.size()) a->AI_PlayerName[row] = name;
}

// --- Ball mode's score board ------------------------------------------------------------------

ScoreBoard* BallScoreBoard() {
  return Area() ? Area()->scoreBoard() : nullptr;
}

void ShowTouchStop(bool on) {
  if (Area() && Area()->Touch_Stop_BG) Area()->Touch_Stop_BG->SetActive(on);
}

void InPlayDiamonds(int val) {
  if (Area()) Area()->Diamond_Anim(val);
}

void HideInPlayDiamonds() {
  if (Area() && Area()->Diamond_Anim_Obj) Area()->Diamond_Anim_Obj->SetActive(false);
}

void ShowResultsScreen() {
  if (playArea* a = Area()) SetActive(a->ScoreBord_Can, true);
}

void ShowHomeScreen() {
  playArea* a = Area();
  if (!a) return;
  SetActive(a->ScoreBord_Can, false);
  SetActive(a->PlayArea_Can, false);
  SetActive(a->HomeScren_Can, true);
}

void HideHomeAndRaceScreens() {
  playArea* a = Area();
  if (!a) return;
  for (eng::GameObject* o : {a->HomeScren_Can, a->PlayArea_Can}) {
    if (o && o->activeSelf()) o->SetActive(false);
  }
}

eng::GameObject* UseInPlayPopup(eng::GameObject* popup) {
  playArea* a = Area();
  if (!a) return nullptr;
  eng::GameObject* previous = a->Diamond_Anim_Obj;
  a->Diamond_Anim_Obj = popup;
  return previous;
}

bool BonusSpinShown() {
  playArea* a = Area();
  return a && a->Bonanza_Reward_Slot_Dialog && a->Bonanza_Reward_Slot_Dialog->activeInHierarchy();
}

void CollectOnHomeScreen(float val) {
  if (playArea* a = Area()) a->Collect_Diamond_Anim_HomeScreen(val);
}

bool TakeDoubleReward() {
  playArea* a = Area();
  if (!a || !a->double_reward) return false;
  a->double_reward = false;
  return true;
}

float SlotReward() {
  return Area() ? Area()->Slot_Reward_Val : 0.0f;
}

void ShowInterstitial() {
  if (playArea* a = Area()) a->FB_INS_ADS_Show();
}

void RatePrompt() {
  if (playArea* a = Area()) a->RateRule();
}

void PlayCelebration() {
  if (playArea* a = Area(); a && a->LevelUP_Effect) a->LevelUP_Effect->Play();
}

// --- Shop's slot machine ------------------------------------------------------------------------

void SetSlotReward(float bonus) {
  if (playArea* a = Area()) a->Slot_Reward_Val = bonus;
}

bool RequestBonusSpin() {
  playArea* a = Area();
  if (!a) return false;
  a->WatchVideo_To_BONANZA_Reward();
  return true;
}

void OpenBonusSpin() {
  if (playArea* a = Area()) a->Bonanza_Video_Success();
}

}  // namespace game::flow
