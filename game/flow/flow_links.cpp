/*
 * Passes calls from other parts of the game on to the playArea registered in the context. Each
 * function looks the controller up anew and, without one, does nothing or returns a neutral value.
 * CreditDiamonds is the exception, as it credits without a controller too. Most of the work
 * happens in playArea or on its screen objects; the functions here keep no state.
 */
#include "game/flow/flow_links.h"

#include "engine/render/particles.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/frontend/diamond_popup.h"
#include "game/frontend/optional_refs.h"

namespace game::flow {

namespace {

// Looked up on each call, not cached: playArea::Start registers itself in the context and
// OnDestroy takes it out, so a kept pointer could outlive its scene.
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
  if (playArea* a = Area()) a->SetRewardMultiply(multiply);
}
void ShowExtraRewards() {
  if (playArea* a = Area()) {
    // playArea::RESET_Player hides these objects again.
    for (const eng::Ref<eng::GameObject>& o : a->scene().LVL_Extra_Reward_Obj) SetActive(o, true);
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
  // Static, because the function returns a reference that must stay valid after the call.
  static const std::vector<std::string> none;
  return Area() ? Area()->scene().ALL_AI_PlayerName : none;
}
int FinisherRows() {
  // -1 keeps "no controller" apart from a controller whose table has no rows, which gives 0.
  return Area() ? static_cast<int>(Area()->finisherNames().size()) : -1;
}
void SetFinisherName(std::size_t row, const std::string& name) {
  if (playArea* a = Area()) a->SetFinisherName(row, name);
}

// --- Ball mode's score board ------------------------------------------------------------------

ScoreBoard* BallScoreBoard() {
  return Area() ? Area()->scoreBoard() : nullptr;
}

void ShowTouchStop(bool on) {
  if (playArea* a = Area()) SetActive(a->screens().Touch_Stop_BG, on);
}

void InPlayDiamonds(int val) {
  if (Area()) Area()->Diamond_Anim(val);
}

void HideInPlayDiamonds() {
  if (playArea* a = Area()) SetActive(a->screens().Diamond_Anim_Obj, false);
}

void ShowResultsScreen() {
  if (playArea* a = Area()) SetActive(a->screens().ScoreBord_Can, true);
}

void ShowHomeScreen() {
  playArea* a = Area();
  if (!a) return;
  // Refers to the controller's own parts, so it is used only within this call.
  const RaceScreens::Parts& s = a->screens();
  SetActive(s.ScoreBord_Can, false);
  SetActive(s.PlayArea_Can, false);
  SetActive(s.HomeScren_Can, true);
}

void HideHomeAndRaceScreens() {
  playArea* a = Area();
  if (!a) return;
  for (eng::GameObject* o : {a->screens().HomeScren_Can.get(), a->screens().PlayArea_Can.get()}) {
    // Only objects that are active themselves are switched, so a missing or already hidden screen
    // is left alone.
    if (o && o->activeSelf()) o->SetActive(false);
  }
}

eng::GameObject* UseInPlayPopup(eng::GameObject* popup) {
  playArea* a = Area();
  if (!a) return nullptr;
  return a->UseInPlayPopup(popup);
}

bool BonusSpinShown() {
  playArea* a = Area();
  if (!a) return false;
  const eng::GameObject* spin = a->screens().Bonanza_Reward_Slot_Dialog.get();
  // Asks for the hierarchy, so a dialog that is switched on under a hidden parent counts as not
  // shown.
  return spin && spin->activeInHierarchy();
}

void CollectOnHomeScreen(float val) {
  if (playArea* a = Area()) a->Collect_Diamond_Anim_HomeScreen(val);
}

void CreditDiamonds(int amount, diamond_ledger::Cause cause) {
  if (playArea* a = Area()) {
    a->CreditOrOwe(amount, cause);
  } else {
    // Without a controller the amount goes straight to diamonds::Credit, so the reward is not
    // skipped along with the pop-up handling.
    diamonds::Credit(amount, cause);
  }
}

bool TakeDoubleReward() {
  playArea* a = Area();
  if (!a || !a->doubleReward()) return false;
  // Cleared before returning, so a second call gives false and one doubling cannot be used twice.
  a->SetDoubleReward(false);
  return true;
}

float SlotReward() {
  return Area() ? Area()->slotReward() : 0.0f;
}

void ShowInterstitial() {
  if (playArea* a = Area()) a->FB_INS_ADS_Show();
}

void RatePrompt() {
  if (playArea* a = Area()) a->RateRule();
}

void PlayCelebration() {
  // Both the controller and its effect may be absent; the effect is tested before it is played.
  if (playArea* a = Area(); a && a->scene().LevelUP_Effect) a->scene().LevelUP_Effect->Play();
}

// --- Shop's slot machine ------------------------------------------------------------------------

void SetSlotReward(float bonus) {
  if (playArea* a = Area()) a->SetSlotReward(bonus);
}

bool RequestBonusSpin() {
  playArea* a = Area();
  if (!a) return false;
  // This call returns nothing, so reading the stored route back is how success is found. The
  // caller can then avoid showing a video whose reward would not be remembered.
  a->WatchVideo_To_BONANZA_Reward();
  // The store could not keep the request when it reads another one.
  return StoredRewardRoute() == RewardRoute::BonusSpin;
}

void OpenBonusSpin() {
  if (playArea* a = Area()) a->Bonanza_Video_Success();
}

}  // namespace game::flow
