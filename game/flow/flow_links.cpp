#include "game/flow/flow_links.h"

#include "engine/render/particles.h"
#include "game/flow/play_area.h"

namespace game::flow {

namespace {

playArea* Area() {
  return playArea::instance;
}

void SetActive(eng::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

// --- Ball mode's score board ------------------------------------------------------------------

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
