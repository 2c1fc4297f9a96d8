// The clip-playing component. A clip is code: a function that poses the children of the object
// it plays on for a time in seconds. Clips run in scaled time, posed in the frame update.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds
  WrapMode wrapMode = WrapMode::Loop;
  // Poses root's descendants for t seconds into the clip (t already wrapped into [0, length]).
  std::function<void(float t, Transform& root)> pose;
};

class Animation : public Component {
 public:
  // Name of the default clip, played by Play() and on enable when playAutomatically is set.
  std::string clip;
  bool playAutomatically = true;
  float speed = 1.0f;

  // Adds or replaces a clip. The first clip added becomes the default unless clip is set.
  void AddClip(AnimationClip c);
  void AddClip(std::string name, AnimationClip c);
  bool HasClip(std::string_view name) const;
  const AnimationClip* GetClip(std::string_view name) const;
  int clipCount() const { return static_cast<int>(clips_.size()); }

  // Plays the default clip from its start, unless it is already playing (then it continues).
  bool Play();
  // Plays a named clip; the clip already playing continues where it is. False for an unknown
  // name (logged once per name).
  bool Play(std::string_view name);
  // Blends from the current pose into name over fadeLength seconds.
  bool CrossFade(std::string_view name, float fadeLength = 0.3f);
  // Restarts the named clip from its start even if it is playing.
  bool Rewind(std::string_view name);
  void Stop();

  bool isPlaying() const { return !current_.empty() && playing_; }
  bool IsPlaying(std::string_view name) const { return isPlaying() && current_ == name; }
  const std::string& currentClip() const { return current_; }
  // Seconds into the current clip (unwrapped).
  float time() const { return time_; }
  void set_time(float t) { time_ = t; }

  // Advances by dt seconds and poses (Update calls it with the frame's scaled time).
  void Sample(float dt);

  void OnEnable() override;
  void Update() override;

 private:
  struct Snapshot {
    Ref<GameObject> o;  // a child destroyed mid-fade is skipped
    Vec3 p;
    Quat r;
    Vec3 s;
  };
  void TakeSnapshot();
  std::vector<AnimationClip> clips_;
  std::string current_;
  float time_ = 0.0f;
  bool playing_ = false;
  std::vector<Snapshot> fadeFrom_;
  float fadeLength_ = 0.0f;
  float fadeTime_ = 0.0f;
};

}  // namespace eng
