// The game's characters and small props made of primitives, with the named clips that animate
// them.
//
// A humanoid's children (under the root passed in, feet at the root's origin, facing +Z):
//   "Model" (the part clips turn and bob)
//     "Hips"
//       "Body" ("Head" on it), "ArmL", "ArmR" (shoulder pivots), "LegL", "LegR" (hip pivots)
#pragma once

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"

namespace content {

struct CharacterParts {
  eng::GameObject* model = nullptr;  // "Model", the object that carries the Animation
  eng::Animation* animation = nullptr;
};

struct CharacterLook {
  eng::Vec4 body{0.95f, 0.3f, 0.3f, 1.0f};
  eng::Vec4 skin{1.0f, 0.82f, 0.66f, 1.0f};
  eng::Vec4 legs{0.2f, 0.3f, 0.55f, 1.0f};
  bool cap = true;  // a little cap on the head
  eng::Vec4 capColor{1.0f, 0.85f, 0.2f, 1.0f};
};

// Builds a 1.6 m tall humanoid under root, adds an Animation with every humanoid clip on
// "Model" and returns its parts. A blob shadow goes on root.
CharacterParts BuildCharacterModel(eng::GameObject* root, const CharacterLook& look);
CharacterParts BuildCharacterModel(eng::GameObject* root, eng::Vec4 bodyColour);

// The humanoid clips: "idle", "running", "Idle_fly", "jump", "dance", "dance1", "dance2",
// "hit_ball", "idel" (a looser idle). Each poses the children named above; missing children are
// skipped.
void AddHumanoidClips(eng::Animation& animation);
eng::AnimationClip HumanoidClip(std::string_view name);

// Default clip of a balloon's scale pop: a quick swell and settle of the object's own scale
// about its starting scale (name "Balloon_Scale", 0.35 s, once).
eng::AnimationClip BalloonScalePop(eng::Vec3 baseScale = eng::Vec3(1.0f));
// Default clip of the countdown text pop: scale from 2.2 down to 1 with an overshoot
// (name "CountDown_Pop", 0.45 s, once). Poses the object's own transform.
eng::AnimationClip CountdownTextPop(eng::Vec3 baseScale = eng::Vec3(1.0f));

}  // namespace content
