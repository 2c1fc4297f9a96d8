// The ball mode's tips, shown on its level-up panel: one text and one icon name per tip, in
// the order "LVL_UP_TIPS_ID" walks them.
#pragma once

#include <string>
#include <vector>

namespace game::ballmode {

const std::vector<std::string>& TipTexts();
const std::vector<std::string>& TipIconNames();

}  // namespace game::ballmode
