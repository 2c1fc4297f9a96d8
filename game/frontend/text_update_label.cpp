/*
 * Turns the name of a label's object into text built from saved values and writes it to the Text
 * component on the same object each frame. TextFor does the lookup without touching a label, and
 * an empty result leaves the label as it is.
 */
#include "game/frontend/text_update_label.h"

#include "engine/core/game_object.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include "game/flow/saved_store.h"

namespace game {

namespace {
int BallModeLevel() {
  // A target of 3000 gives level 2, and so does 3500, since the fraction is dropped.
  return Get(keys::NEXT_TARGET_DISTANCE) / 1000 - 1;
}
}  // namespace

std::optional<std::string> TEXT_Update_Label::TextFor(std::string_view name) {
  if (name == "Total_Coin_TXT") return std::to_string(Get(keys::TOTAL_DIAMOND));
  if (name == "NXT_Target_TXT") {
    return std::to_string(Get(keys::NEXT_TARGET_DISTANCE)) + " mtr";
  }
  if (name == "LVLUP_TXT") return std::to_string(BallModeLevel());
  if (name == "You_Reached_LVL_x") return "You've reached lvl " + std::to_string(BallModeLevel());
  // "Distance_TXT_M", "2X_Reward_TXT", "Normal_Reward_TXT" and every other name keep their text.
  return std::nullopt;
}

void TEXT_Update_Label::Update() {
  auto* label = GetComponent<eng::ui::Text>();
  if (!label) return;
  if (auto t = TextFor(gameObject()->name)) label->text = std::move(*t);
}

}  // namespace game
