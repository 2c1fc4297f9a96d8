// The character as the race handles it: put back on the start line and held there until "GO !",
// released, stopped by the fall, lifted back into the air by the revive; and the follow camera's
// settings for each of those moments. An absent character, or a part of it, is skipped.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}

namespace game {

class PlayerController;
class NewPlayerController;
class TEST_Dist;
class CameraController;

class RaceCharacter {
 public:
  // The character the race handles from now on; the start line noted stays.
  void Use(eng::GameObject* character) { character_ = character; }

  PlayerController* controller() const;
  NewPlayerController* balloon() const;
  TEST_Dist* tracker() const;
  // The follow camera the controller steers by, else the scene's only one.
  CameraController* camera() const;

  // Where the character stands now is the start line.
  void NoteStartLine();
  eng::Vec3 startLine() const { return start_; }

  // On the start line, facing down the track, idle, the controller off until "GO !"; the jump
  // armed for the next race.
  void BackToStart();
  // The follow camera close behind, and the model facing down the track again.
  void FollowFromStart();
  // The reset's second look, once the first frames after it have run: the balloon's gas back to
  // its start, on the ground, back on the line.
  void SettleOnStart();
  // The countdown's framing; at "GO !" the controller takes over.
  void FrameCountdown();
  void Release();
  // The fall: the controller off.
  void Stop();
  // After the revive video: back up in the air with 7 gas, steering again.
  void ReviveInAir();

 private:
  void ResetPose();
  eng::Ref<eng::GameObject> character_;
  eng::Vec3 start_{0.0f};
};

}  // namespace game
