// The shop component. For now it performs the one-time first-run seeding of the settings store
// (owned items, selections, slot counts, the ball mode's first target, the upgrade values and the
// starting diamonds) when it first runs; the item and upgrade screens build on it.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/core/component.h"

namespace eng {
class GameObject;
}

namespace game {

class Purchase_Ball_Bat : public eng::Behaviour {
 public:
  // The shop once it has run for the first time; nullptr before that and after it is destroyed.
  static inline Purchase_Ball_Bat* instance = nullptr;

  eng::GameObject* _BTN_Disable_Obj = nullptr;  // optional overlay that blocks the shop
  eng::GameObject* Not_Enough_Can = nullptr;    // "not enough diamonds" panel
  eng::GameObject* Main_Player = nullptr;       // optional character preview

  // Items per tab, and the value that marks the seeding as done.
  static constexpr int kItemsPerTab = 10;
  static constexpr int kSeededMark = 100;
  static constexpr int kStartDiamonds = 500;
  static constexpr int kFirstTarget = 2000;

  void Start() override;
  void OnDestroy() override;

  // One first-run write: a key and its int or float value.
  struct SeedWrite {
    std::string key;
    std::variant<int, float> value;
  };
  // Every first-run write, in the order it is made (the completion mark last).
  static const std::vector<SeedWrite>& FirstRunWrites();

  // Writes the first-run values, in their fixed order, when "FirstTime_SHOP_DEFAULT_Value_NEW"
  // reads 0; otherwise writes nothing. Returns whether it wrote.
  static bool SeedFirstRun();

  void BT_Button_Click_Sound();
};

}  // namespace game
