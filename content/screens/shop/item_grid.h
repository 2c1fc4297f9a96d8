// The item screen's grid: two rows of five slots, each with its picture, a lock overlay while the
// item is not owned, a glow when it is selected and a light the unlock sweep moves over; the last
// slot can say "SOON". Pressing a slot selects its item.
#pragma once

namespace eng {
class Transform;
}

namespace game {
class Purchase_Ball_Bat;
}

namespace content::shop_ui {

// Builds the slots on body and hands them to the shop, slot by slot.
void BuildItemGrid(game::Purchase_Ball_Bat& shop, eng::Transform* body);

}  // namespace content::shop_ui
