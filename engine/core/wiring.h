// Wiring checked where it is made: a component names the references the scene must set (its
// DeclareWiring), and CheckWiring lists every one left unset on the objects of the scene, by
// component and field, so that a scene assembly missing a line says so instead of playing on
// with a silent gap.
#pragma once

#include <string>
#include <vector>

namespace eng {

class Component;

// What one component declares; passed to Component::DeclareWiring.
class Wiring {
 public:
  // A reference (pointer, Ref, ...) the scene must set.
  template <class R>
  void Required(const char* field, const R& ref) {
    Add(field, static_cast<bool>(ref));
  }
  // A list the scene must fill.
  template <class L>
  void RequiredList(const char* field, const L& list) {
    Add(field, !list.empty());
  }
  // Fields declared and left unset, in declaration order.
  const std::vector<std::string>& missing() const { return missing_; }

 private:
  void Add(const char* field, bool set) {
    if (!set) missing_.emplace_back(field);
  }
  std::vector<std::string> missing_;
};

// One required reference left unset.
struct WiringFault {
  std::string object;     // the scene object's name
  std::string component;  // the component's class
  std::string field;
  // "playArea on 'playArea': RateUS_Dialog is not wired".
  std::string Describe() const;
};

// Every required reference left unset on the components of every object of the current engine's
// scene, active or not, in object order.
std::vector<WiringFault> CheckWiring();
// The same, each fault logged as an error line; returns how many there were.
int LogWiringFaults(const char* sceneName);

}  // namespace eng
