// Keeps a label in step with a saved value. The label's object name says which value it shows
// ("Total_Coin_TXT", "NXT_Target_TXT", "LVLUP_TXT", "You_Reached_LVL_x"); other names are left
// alone. Refreshed every frame from the store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace game {

class TEXT_Update_Label : public eng::Behaviour {
 public:
  void Update() override;

  // The text a label of that name shows now, or nothing when the name keeps its own text.
  static std::optional<std::string> TextFor(std::string_view objectName);
};

}  // namespace game
