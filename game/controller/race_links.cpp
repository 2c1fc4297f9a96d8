/*
 * Forwards the character controller's requests to the part that owns the state. Balloon calls act
 * on the pointer FindBalloon returned, race flags and dialogs go through game::flow, and cues and
 * haptics go to the frontend. No pointer is kept here, so the caller holds the balloon and passes
 * it back in.
 */
#include "game/controller/race_links.h"

#include "engine/core/engine.h"
#include "game/race/balloon_gas.h"
#include "game/race/distance_tracker.h"

#include "game/context.h"
#include "game/flow/flow_links.h"
#include "game/frontend/haptics.h"
#include "game/frontend/sound_manager.h"

namespace game::links {

// The character's own component wins over the scene search. The search needs a running engine, so
// without one the result is nullptr.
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

// OnAir is static, so this needs no balloon and holds for all of them at once.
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
  return flow::GameWon();
}
// Clearing the flag is a phase change too: false goes to flow::LeftWin rather than being ignored.
void SetGameWon(bool won) {
  if (won) {
    flow::ReachedWin();
  } else {
    flow::LeftWin();
  }
}
bool WinDialog() {
  return flow::ResultDecided();
}
void SetWinDialog(bool open) {
  // The result, once decided, stays so until the reset.
  if (open) flow::DecideResult();
}
void ShowExtraRewards() {
  flow::ShowExtraRewards();
}
void LevelComplete() {
  flow::LevelComplete();
}
void LevelFailed() {
  flow::LevelFailed();
}
void ResetPlayer() {
  flow::ResetPlayer();
}

int Rank(const eng::GameObject* character) {
  const TEST_Dist* d = character ? character->GetComponent<TEST_Dist>() : nullptr;
  return d ? d->RANK_NUMBER : 0;
}

void Cue(SoundCue cue) {
  // Fetched on each cue, since the sound manager in the context can be absent.
  Sound_Manager* s = game::Ctx().sound.get();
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
