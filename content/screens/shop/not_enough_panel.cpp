/*
 * Builds a popup on a canvas of its own, wires its two buttons and leaves it hidden. The shop
 * receives the canvas object and the caller gets the same pointer, so either can show the whole
 * panel by activating it. Both buttons close it by deactivating that canvas, which keeps it ready
 * for the next opening.
 */
#include "content/screens/shop/not_enough_panel.h"

#include "content/screens/button_names.h"
#include "content/screens/screen_kit.h"
#include "engine/ui/ui.h"
#include "game/shop/purchase_ball_bat.h"

namespace content::shop_ui {

eng::GameObject* BuildNotEnoughPanel(game::Purchase_Ball_Bat& shop) {
  using namespace kit;
  using eng::Vec2;
  using eng::Vec4;
  game::Purchase_Ball_Bat* p = &shop;
  // The 9 is above the 6 given to Shop_Can, which puts this panel over the item screen.
  eng::GameObject* ne = eng::ui::CreateCanvas("Not_Enough_Can", 9);
  auto* dim = eng::ui::CreateUIObject("Not_Enough_Dim", ne->transform());
  dim->GetComponent<eng::ui::RectTransform>()->Stretch();
  auto* dimImg = dim->AddComponent<eng::ui::Image>();
  dimImg->color = color::kDim;
  dimImg->fullBleed = true;
  // Catches presses beside the panel, so they don't reach the screen underneath while it is open.
  dimImg->raycastTarget = true;
  auto* nePanel = Panel("Not_Enough_Panel", ne->transform(), kCenter, Vec2(0, 0), Vec2(560, 600));
  nePanel->gameObject()->AddComponent<eng::ui::PopInOnEnable>();
  Ribbon(nePanel->transform(), "OOPS!", 360);
  Icon("Not_Enough_Icon", nePanel->transform(), kCenter, Vec2(0, 110), Vec2(120, 120), "diamond");
  // Two lines that never break on their own: each shrinks to its width instead.
  auto* msg = Label("Not_Enough_TXT", nePanel->transform(), kCenter, Vec2(0, 2), Vec2(500, 54),
                    "Not enough diamonds!", 38, color::kInk, false);
  msg->style.bold = true;
  auto* how = Label("Not_Enough_How", nePanel->transform(), kCenter, Vec2(0, -50), Vec2(500, 48),
                    "Win races or watch a video.", 31, Vec4(0.35f, 0.40f, 0.60f, 1), false);
  for (eng::ui::Text* t : {msg, how}) {
    t->style.horizontalOverflow = eng::ui::HorizontalWrap::Overflow;
    t->style.bestFit = true;
    t->style.minSize = 18;
  }
  auto* neVideo = Button(buttons::kNotEnoughVideo, nePanel->transform(), kBottom, Vec2(0, 40),
                         Vec2(320, 110), "+500", color::kYellow, color::kYellowBottom, "video", 44);
  auto* neClose = IconButton(buttons::kNotEnoughClose, nePanel->transform(), kTopRight,
                             Vec2(-10, -10), 88, "close", color::kRed, color::kRedBottom);
  neClose->onClick.AddListener([p, ne] {
    p->BT_Button_Click_Sound();
    ne->SetActive(false);
  });
  neVideo->onClick.AddListener([p, ne] {
    p->BT_Button_Click_Sound();
    // Closed before the video is requested, so the panel is already gone when the shop handles the
    // request.
    ne->SetActive(false);
    p->WatchVideo_To_Free_Diamond();
  });
  ne->SetActive(false);
  shop.Not_Enough_Can = ne;
  return ne;
}

}  // namespace content::shop_ui
