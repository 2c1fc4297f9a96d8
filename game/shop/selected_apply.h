// Shows one model of a set of alternatives: the selected bat, ball or skin, or one drawn at random
// (opponents). It acts each time its object is enabled, so switching the object off and on again
// applies a new selection.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Random;
}  // namespace eng

namespace game {

class Selected_Apply : public eng::Behaviour {
 public:
  bool BAT = false;                                   // follows "PLAYER_SELECTED_BAT"
  bool BALL = false;                                  // follows "PLAYER_SELECTED_BALL"
  bool Character = false;                             // follows "PLAYER_SELECTED_SKIN"
  bool Random_Character = false;                      // one model at random at every enable
  std::vector<eng::Ref<eng::GameObject>> All_Object;  // the alternatives, in item order
  // Optional: where the ninth bat model sits (it is held differently from the others).
  eng::Ref<eng::GameObject> Weapon_9_POS;
  // Where a random model is drawn from; unset: the game's random source. Looks that must not
  // change a seeded race's later draws get a stream of their own.
  std::shared_ptr<eng::Random> source;

  void OnEnable() override;

  // The model shown, counted from 1.
  int index() const { return INDEX; }

 private:
  int INDEX = 1;
};

}  // namespace game
