// The two volumes of the field that end a throw early: the hole (goal bonus) and the water (the
// ball sinks). Each ignores further balls for a few seconds after it fired.
#pragma once

#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace game {

// On the hole's trigger volume, on the hole base's parent or below it.
class Golf_Detect : public eng::Behaviour {
 public:
  bool OneTimeGoal = true;  // a goal may fire

  void Start() override;
  void OnTriggerEnter(eng::Collider& other) override;
  eng::Routine WaitFor_Goal_Reset();

  int goals() const { return goals_; }

 private:
  int goals_ = 0;
};

// On a water surface with a solid collider.
class Water_Detect : public eng::Behaviour {
 public:
  bool OneTimeWater = true;  // a splash may fire

  void OnCollisionEnter(const eng::Collision& c) override;
  eng::Routine Wait_Rearm();

  int splashes() const { return splashes_; }

 private:
  int splashes_ = 0;
};

}  // namespace game
