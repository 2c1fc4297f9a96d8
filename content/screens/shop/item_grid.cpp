/*
 * Builds the item slots in one loop and registers each slot's parts with the shop, which from then
 * on drives them through its lists. A slot is a panel with its own button, and under it hang the
 * selection glow, the picture, the lock and the sweep light. A press sends the slot's one-based
 * number to the shop. The last slot also carries the "SOON" label, whose activation switches the
 * lock's question mark off and on.
 */
#include "content/screens/shop/item_grid.h"

#include <string>

#include "content/screens/button_names.h"
#include "content/screens/screen_kit.h"
#include "content/screens/shop/shop_kit.h"
#include "engine/ui/ui.h"
#include "game/shop/purchase_ball_bat.h"

namespace content::shop_ui {

namespace {

using namespace kit;
using eng::Vec2;
using eng::Vec4;

// A dark round-cornered overlay with a lock, over a slot.
eng::GameObject* LockOverlay(eng::Transform* slot) {
  auto* lock = Panel("Lock", slot, kCenter, Vec2(0, 0), Vec2(118, 118),
                     Vec4(0.10f, 0.12f, 0.28f, 0.72f), 22, Vec4(1, 1, 1, 0.25f));
  // The overlay covers 118 of the slot's 122 units, so presses have to pass through it to the
  // slot's own button.
  lock->raycastTarget = false;
  lock->shadowSize = 0;
  Icon("Lock_Icon", lock->transform(), kCenter, Vec2(0, 4), Vec2(56, 56), "lock");
  // On the lock's body, not half under it.
  Label("Lock_Mark", lock->transform(), kCenter, Vec2(0, -8), Vec2(60, 40), "?", 28);
  return lock->gameObject();
}

// While "SOON" shows on a slot, the lock's "?" under it goes: the item is not for sale yet
// rather than unknown, and the two would sit on each other.
class SoonHidesMark : public eng::Behaviour {
 public:
  // Filled in after AddComponent has returned, so both handlers have to cope with it being null.
  eng::Ref<eng::GameObject> mark;
  void OnEnable() override {
    if (mark) mark->SetActive(false);
  }
  void OnDisable() override {
    if (mark) mark->SetActive(true);
  }
};

}  // namespace

void BuildItemGrid(game::Purchase_Ball_Bat& shop, eng::Transform* body) {
  game::Purchase_Ball_Bat* p = &shop;
  for (int i = 0; i < kSlots; ++i) {
    // Five columns centred on x = 0, from -264 to 264. Slot i = 7 is in column 2 of row 1: x =
    // -264 + 2 * 132 = 0 and y = -178 - 134 = -312.
    const float x = -264.0f + 132.0f * static_cast<float>(i % 5);
    const float y = -178.0f - 134.0f * static_cast<float>(i / 5);
    auto* slot = Panel(buttons::kItemPrefix + std::to_string(i + 1), body, kTop, Vec2(x, y),
                       Vec2(122, 122), color::kPanel, 24, Vec4(1, 1, 1, 1));
    slot->gradient = true;
    slot->gradientBottom = Vec4(0.86f, 0.9f, 1.0f, 1);
    slot->borderWidth = 4;
    auto* button = slot->gameObject()->AddComponent<eng::ui::Button>();
    button->targetGraphic = slot;
    button->pressedScale = 0.94f;
    const int n = i + 1;
    button->onClick.AddListener([p, n] { p->BT_Item_Select(n); });

    auto* glow = Panel("Selected_Glow", slot->transform(), kCenter, Vec2(0, 0), Vec2(134, 134),
                       Vec4(1.0f, 0.85f, 0.2f, 0.0f), 28, color::kYellow);
    glow->borderWidth = 8;
    glow->shadowSize = 0;
    glow->raycastTarget = false;
    auto* pic = eng::ui::CreateUIObject("Item_RawImg", slot->transform(), kCenter, Vec2(0, 0),
                                        Vec2(100, 100))
                    ->AddComponent<eng::ui::RawImage>();
    pic->raycastTarget = false;
    eng::GameObject* lock = LockOverlay(slot->transform());
    // A glowing ring: the slot stays readable under it.
    auto* light = Panel("Random_Light", slot->transform(), kCenter, Vec2(0, 0), Vec2(136, 136),
                        Vec4(1.0f, 0.95f, 0.55f, 0.16f), 28, Vec4(1.0f, 0.92f, 0.3f, 1));
    light->borderWidth = 8;
    light->shadowSize = 18;
    light->shadowOffset = Vec2(0, 0);
    light->shadowColor = Vec4(1.0f, 0.85f, 0.2f, 0.8f);
    light->raycastTarget = false;
    light->gameObject()->SetActive(false);

    // These four lists run in parallel: index i is slot i + 1 in each, so every pass must push
    // exactly one entry to each. ComingSoon_TXT is apart from them and gets a single entry, from
    // the last slot.
    shop.Item_RawImg.push_back(pic);
    shop.BuyObj.push_back(lock);
    shop.Selected_Glow_Obj.push_back(glow->gameObject());
    shop.Random_Light_Obj.push_back(light->gameObject());
    if (i == kSlots - 1) {
      auto* soon = Label("ComingSoon_TXT", slot->transform(), kCenter, Vec2(0, -42), Vec2(120, 40),
                         "SOON", 28, color::kYellow);
      // Found by name, so this string has to match the label made in LockOverlay.
      if (eng::Transform* mark = lock->transform()->Find("Lock_Mark"))
        soon->gameObject()->AddComponent<SoonHidesMark>()->mark = mark->gameObject();
      shop.ComingSoon_TXT.push_back(soon->gameObject());
    }
  }
}

}  // namespace content::shop_ui
