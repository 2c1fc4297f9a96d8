// The state-machine animator: parameters, named states, transitions with conditions, cross-fades.
// A state may drive a clip of an Animation component on the same object.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"

namespace eng {

class Animation;

enum class AnimatorParamType { Float, Int, Bool, Trigger };

struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  std::string parameter;
  Mode mode = Mode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  // Length of the blend as a fraction of the source state's length.
  float duration = 0.1f;
  // When set, the transition waits until the source state reaches exitTime (normalised).
  bool hasExitTime = false;
  float exitTime = 1.0f;
};

struct AnimatorState {
  std::string name;
  float length = 1.0f;  // seconds of one cycle
  bool loop = true;
  float speed = 1.0f;
  // Clip of the object's Animation component to play while in this state; empty for none.
  std::string clip;
};

struct AnimatorParameter {
  std::string name;
  AnimatorParamType type = AnimatorParamType::Bool;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

// A reusable description; many animators may share one.
struct AnimatorController {
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // the first state when empty

  AnimatorController& AddParameter(std::string name, AnimatorParamType type);
  AnimatorController& AddState(AnimatorState s);
  AnimatorController& AddTransition(AnimatorTransition t);
  const AnimatorState* FindState(std::string_view name) const;
};

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0.0f;  // whole cycles played, plus the fraction
  float length = 0.0f;
  bool loop = true;
  bool IsName(std::string_view n) const { return name == n; }
};

struct AnimatorTransitionInfo {
  std::string name;             // "From -> To", empty when not in a transition
  float normalizedTime = 0.0f;  // progress of the blend, 0..1
  bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

class Animator : public Component {
 public:
  float speed = 1.0f;

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }
  bool hasController() const { return controller_ != nullptr; }

  // Parameters. Unknown names are created on first write (and read as 0/false), so a scene
  // without a controller still takes every write.
  void SetBool(std::string_view name, bool v);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int v);
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  // Blends into state over normalizedDuration of the current state's length (0: at once).
  // Cross-fading to the current state restarts it through a blend; an unknown state is logged
  // and ignored, and so is every call without a controller.
  void CrossFade(std::string_view state, float normalizedDuration);
  // Switches at once.
  void Play(std::string_view state);

  std::string GetCurrentStateName() const { return current_.name; }
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  // "From -> To" while in a transition, else empty.
  std::string GetTransitionName() const;
  AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer = 0) const;

  // Advances by dt seconds: transitions, then state times (Update calls it with scaled time).
  void Tick(float dt);

  void Awake() override;
  void Update() override;

 private:
  struct Value {
    AnimatorParamType type = AnimatorParamType::Float;
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct Running {
    std::string name;
    float time = 0.0f;  // seconds
    float length = 1.0f;
    bool loop = true;
    float speed = 1.0f;
    std::string clip;
  };
  Value& Slot(std::string_view name, AnimatorParamType type);
  const Value* Find(std::string_view name) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  void BeginTransition(const AnimatorState& to, float seconds);
  void EnterState(const AnimatorState& s, Running& r);
  void DriveClip(const std::string& clip);
  Running MakeRunning(const AnimatorState& s) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::unordered_map<std::string, Value> params_;
  Running current_;
  Running next_;
  bool inTransition_ = false;
  float transitionTime_ = 0.0f;
  float transitionLength_ = 0.0f;
};

}  // namespace eng
