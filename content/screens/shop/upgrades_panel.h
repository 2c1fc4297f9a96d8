// The upgrades panel: five rows (power, speed, bounce, balloons, coin counting), each with its
// picture, name, hint, level as pips and as a number, and a buy button with its price (MAX once
// the level ends); the purchase bursts in front of the race camera.
#pragma once

namespace eng {
class GameObject;
namespace ui {
class Button;
}
}  // namespace eng

namespace game {
class Purchase_Ball_Bat;
}

namespace content::shop_ui {

struct UpgradesPanel {
  eng::GameObject* canvas = nullptr;  // "Upgrade_Can", hidden
  eng::ui::Button* back = nullptr;    // wired by the navigation
};

// Builds the panel and points the shop's upgrade fields at its rows and bursts.
UpgradesPanel BuildUpgradesPanel(game::Purchase_Ball_Bat& shop);

// Pips lit of kUpgradePips at a level: 0 at level 1, all once the value has stopped rising (from
// lastRaisingLevel on).
inline constexpr int kUpgradePips = 10;
int UpgradePipsFor(int level, int lastRaisingLevel);

}  // namespace content::shop_ui
