// Small animations for game feel, in real (unscaled) time so that they also run while the game is
// paused: pop-in of dialogs, pulsing, count-up numbers. Each runs on a TweenRunner added to the
// object; a new tween of the same kind replaces the old one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng::ui {

class Text;

// Easings on t in 0 ... 1.
namespace ease {
float OutBack(float t);  // overshoots a little, then settles
float OutCubic(float t);
float InOutSine(float t);
float OutElastic(float t);
}  // namespace ease

class TweenRunner : public Behaviour {
 public:
  // step(t) with t from 0 to 1 over duration real seconds; done() once at the end.
  void Run(std::string kind, float duration, std::function<void(float)> step,
           std::function<void()> done = {}, bool loop = false);
  void Cancel(const std::string& kind);
  bool IsRunning(const std::string& kind) const;
  void Update() override;
  // The object's scale when no scale tween runs, so a pop started mid-pop settles on it.
  Vec3 restScale() const { return restScale_; }
  void SaveRestScale(Vec3 s) { restScale_ = s; }

 private:
  struct Item {
    std::string kind;
    float duration, elapsed;
    std::function<void(float)> step;
    std::function<void()> done;
    bool loop;
  };
  std::vector<Item> items_;
  Vec3 restScale_{1, 1, 1};
};

// Scales the object from `from` of its size up to its current scale with a slight overshoot.
void PopIn(GameObject* obj, float duration = 0.28f, float from = 0.6f);
// Breathes the object's scale between 1 and 1 + amount, forever (until Cancel "pulse").
void Pulse(GameObject* obj, float amount = 0.06f, float period = 1.2f);
// Counts the text from one number to another, formatting each value (default: the number).
void CountUp(Text* text, long long from, long long to, float duration = 0.8f,
             std::function<std::string(long long)> format = {});
// Fades the object's CanvasGroup (added if missing) from a to b.
void Fade(GameObject* obj, float from, float to, float duration = 0.25f);

// Pops the object in every time it becomes active (put it on dialog panels).
class PopInOnEnable : public Behaviour {
 public:
  float duration = 0.28f;
  float from = 0.6f;
  void OnEnable() override;
};

}  // namespace eng::ui
