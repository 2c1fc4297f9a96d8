/*
 * Builds the three tab buttons and the badge, and hands them to the two objects that keep them
 * current. The shop receives the presses, the badge image and the pictures to put in it;
 * ShopStates receives the buttons and colours them. Tabs are numbered from 1 towards the shop and
 * from 0 in the arrays.
 */
#include "content/screens/shop/tabs.h"

#include <string>

#include "content/screens/button_names.h"
#include "content/screens/screen_kit.h"
#include "content/screens/shop/shop_states.h"
#include "content/screens/shop/slot_pictures.h"
#include "engine/ui/ui.h"
#include "game/shop/purchase_ball_bat.h"

namespace content::shop_ui {

void BuildTabs(game::Purchase_Ball_Bat& shop, eng::Transform* root, eng::Transform* body,
               ShopStates& states) {
  using namespace kit;
  using eng::Vec2;
  const TabPictures& pictures = SlotPictures();
  game::Purchase_Ball_Bat* p = &shop;
  const char* tabTitles[kTabs] = {"BATS", "BALLS", "SKINS"};
  for (int t = 0; t < kTabs; ++t) {
    const float x = -230.0f + 230.0f * static_cast<float>(t);
    auto* b = Button(buttons::kTabPrefix + std::to_string(t + 1), body, kTop, Vec2(x, -58),
                     Vec2(210, 90), tabTitles[t], color::kPurple, color::kPurpleBottom, {}, 36);
    // The title moves right and narrows to leave the button's left end to the picture, which
    // reaches from 12 to 82.
    ButtonLabel(b)->gameObject()->GetComponent<eng::ui::RectTransform>()->anchoredPosition =
        Vec2(44, 2);
    ButtonLabel(b)->gameObject()->GetComponent<eng::ui::RectTransform>()->sizeDelta = Vec2(120, 80);
    auto* pic = eng::ui::CreateUIObject("Tab_Picture", b->transform(), Vec2(0, 0.5f), Vec2(12, 0),
                                        Vec2(70, 70))
                    ->AddComponent<eng::ui::RawImage>();
    // The id may still stand for a blank texture; the picture appears once RenderSlotPictures has
    // filled it.
    pic->texture = pictures[static_cast<size_t>(t)][0];
    pic->raycastTarget = false;
    // A copy per button, since the loop's t moves on: the first button keeps 1, the last 3.
    const int tab = t + 1;
    b->onClick.AddListener([p, tab] {
      p->BT_Button_Click_Sound();
      p->Main_Button_Select(tab);
    });
    states.tabs[static_cast<size_t>(t)] = b;
  }
  // The open tab's header picture, over the preview's corner.
  auto* badge = Panel("Tab_Badge", root, kTopLeft, Vec2(kPreviewInset + 62, -kPreviewTop - 62),
                      Vec2(104, 104), color::kWhite, 52, color::kPurple);
  badge->borderWidth = 5;
  badge->raycastTarget = false;
  auto* header =
      eng::ui::CreateUIObject("Selected_BT_", badge->transform(), kCenter, Vec2(0, 0), Vec2(84, 84))
          ->AddComponent<eng::ui::RawImage>();
  header->raycastTarget = false;
  shop.Selected_BT_ = header;
  // In tab order, each tab represented by its first item.
  shop.Selected_Texture = {pictures[0][0], pictures[1][0], pictures[2][0]};
}

}  // namespace content::shop_ui
