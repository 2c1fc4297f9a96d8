// The few calls the character controller makes into the rest of the race (balloon, race
// controller, sound, haptics). Each one skips silently when its partner is absent, so the
// controller also runs in scenes without a race around it.
#pragma once

namespace eng {
class GameObject;
}

namespace game {
class NewPlayerController;
}

namespace game::links {

// The balloon on the character's own object, else the scene's only one.
NewPlayerController* FindBalloon(eng::GameObject* character);
bool WinGameDone(const NewPlayerController* balloon);
float Gas(const NewPlayerController* balloon);
void AddGas(NewPlayerController* balloon, float amount);
void SetOnAir(bool onAir);
void SetLastWinStop(NewPlayerController* balloon, eng::GameObject* marker);
void DisableBalloon(NewPlayerController* balloon);

// Race controller flags and dialogs. The flags mirror the race phase: setting one moves the phase
// (won: Racing -> Won, not won: Won -> Racing, the result decided: -> Finished).
bool GameWon();
void SetGameWon(bool won);
bool WinDialog();
void SetWinDialog(bool open);
void ShowExtraRewards();
void LevelComplete();
void LevelFailed();
void ResetPlayer();

// The character's place in the race (0 before it is known).
int Rank(const eng::GameObject* character);

enum class SoundCue { Walk, Fly, Jump, CollectGas };
void Cue(SoundCue cue);
void SuccessHaptic();

}  // namespace game::links
