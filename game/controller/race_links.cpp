#include "game/controller/race_links.h"

#include "engine/core/engine.h"
#include "game/race/balloon_gas.h"
#include "game/race/distance_tracker.h"

#include "game/flow/play_area.h"
#include "game/frontend/haptics.h"
#include "game/frontend/sound_manager.h"

namespace game::links {

NewPlayerController* FindBalloon(eng::GameObject* character) {
  if (character) {
    if (auto* b = character->GetComponent<NewPlayerController>()) return b;
  }
  return eng::Engine::HasCurrent() ? eng::FindObjectOfType<NewPlayerController>() : nullptr;
}

bool WinGameDone(const NewPlayerController* balloon) {
  return balloon && balloon->WinGame_Done;
}

float Gas(const NewPlayerController* balloon) {
  return balloon ? balloon->gas : 0.0f;
}

void AddGas(NewPlayerController* balloon, float amount) {
  if (balloon) balloon->gas += amount;
}

void SetOnAir(bool onAir) {
  NewPlayerController::OnAir = onAir;
}

void SetLastWinStop(NewPlayerController* balloon, eng::GameObject* marker) {
  if (balloon) balloon->Last_WinStop_OBJ = marker;
}

void DisableBalloon(NewPlayerController* balloon) {
  if (balloon) balloon->set_enabled(false);
}

bool GameWon() {
  return playArea::instance && playArea::instance->IS_gameWin;
}
void SetGameWon(bool won) {
  if (playArea::instance) playArea::instance->IS_gameWin = won;
}
bool WinDialog() {
  return playArea::instance && playArea::instance->IS_WIN_Dialog;
}
void SetWinDialog(bool open) {
  if (playArea::instance) playArea::instance->IS_WIN_Dialog = open;
}
void ShowExtraRewards() {
  if (!playArea::instance) return;
  for (eng::GameObject* o : playArea::instance->LVL_Extra_Reward_Obj) {
    if (o) o->SetActive(true);
  }
}
void LevelComplete() {
  if (playArea::instance) playArea::instance->LevelComplete_Dialog();
}
void LevelFailed() {
  if (playArea::instance) playArea::instance->LevelFailed_Dialog();
}
void ResetPlayer() {
  if (playArea::instance) playArea::instance->RESET_Player();
}

int Rank(const eng::GameObject* character) {
  const TEST_Dist* d = character ? character->GetComponent<TEST_Dist>() : nullptr;
  return d ? d->RANK_NUMBER : 0;
}

void Cue(SoundCue cue) {
  Sound_Manager* s = Sound_Manager::instance;
  if (!s) return;
  switch (cue) {
    case SoundCue::Walk:
      s->PlayerWALK_Sound();
      break;
    case SoundCue::Fly:
      s->PlayerFly_Sound();
      break;
    case SoundCue::Jump:
      s->PlayerJUMP_Sound();
      break;
    case SoundCue::CollectGas:
      s->CollectGas_Sound();
      break;
  }
}

void SuccessHaptic() {
  haptics::Success();
}

}  // namespace game::links
