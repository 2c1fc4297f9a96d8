#include "game/controller/race_links.h"

#include "engine/core/engine.h"
#include "game/race/new_player_controller.h"
#include "game/race/test_dist.h"

#if __has_include("game/flow/play_area.h")
#include "game/flow/play_area.h"
#define BR_HAVE_PLAY_AREA 1
#endif
#if __has_include("game/frontend/sound_manager.h")
#include "game/frontend/sound_manager.h"
#define BR_HAVE_SOUND 1
#endif
#if __has_include("game/frontend/haptics.h")
#include "game/frontend/haptics.h"
#define BR_HAVE_HAPTICS 1
#endif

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

#ifdef BR_HAVE_PLAY_AREA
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
#else
bool GameWon() {
  return false;
}
void SetGameWon(bool) {}
bool WinDialog() {
  return false;
}
void SetWinDialog(bool) {}
void ShowExtraRewards() {}
void LevelComplete() {}
void LevelFailed() {}
void ResetPlayer() {}
#endif

int Rank(const eng::GameObject* character) {
  const TEST_Dist* d = character ? character->GetComponent<TEST_Dist>() : nullptr;
  return d ? d->RANK_NUMBER : 0;
}

void Cue(SoundCue cue) {
#ifdef BR_HAVE_SOUND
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
#else
  (void)cue;
#endif
}

void SuccessHaptic() {
#ifdef BR_HAVE_HAPTICS
  haptics::Success();
#endif
}

}  // namespace game::links
