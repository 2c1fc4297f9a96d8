// Hands a race controller its parts again with some changed, as a scene built that way would.
#pragma once

#include <utility>

#include "game/flow/play_area.h"

namespace test {

template <class Edit>
void Rewire(game::playArea& area, Edit edit) {
  game::RaceScene scene = area.scene();
  game::RaceScreens::Parts screens = area.screens();
  edit(scene, screens);
  area.Wire(std::move(scene), std::move(screens));
}

}  // namespace test
