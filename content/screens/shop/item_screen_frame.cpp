#include "content/screens/shop/item_screen_frame.h"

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

// A thin light rim along the window's edges, so the stage reads as a framed box (a bordered
// panel would fill the window with its border colour).
void Rim(eng::Transform* window) {
  struct Edge {
    Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
  };
  const Edge edges[] = {{Vec2(0, 0), Vec2(0, 1), Vec2(0, 0), Vec2(5, 0)},
                        {Vec2(1, 0), Vec2(1, 1), Vec2(-5, 0), Vec2(0, 0)},
                        {Vec2(0, 0), Vec2(1, 0), Vec2(0, 0), Vec2(0, 5)},
                        {Vec2(0, 1), Vec2(1, 1), Vec2(0, -5), Vec2(0, 0)}};
  for (const Edge& e : edges) {
    auto* line = eng::ui::CreateUIObject("Preview_Rim", window);
    auto* rt = line->GetComponent<eng::ui::RectTransform>();
    rt->SetAnchors(e.anchorMin, e.anchorMax);
    rt->set_offsetMin(e.offsetMin);
    rt->set_offsetMax(e.offsetMax);
    auto* img = line->AddComponent<eng::ui::Image>();
    img->color = Vec4(1, 1, 1, 0.8f);
    img->raycastTarget = false;
  }
}

// "+N" under the balance: the free-diamond video's 500, paid at once in the shop.
eng::GameObject* DiamondPop(eng::Transform* root) {
  auto* pop =
      eng::ui::CreateUIObject("Diamond_Anim_Shop", root, kTopRight, Vec2(-16, -210), Vec2(230, 84));
  auto* popBody =
      eng::ui::CreateUIObject("Diamond_Pop", pop->transform(), kCenter, Vec2(0, 0), Vec2(230, 84));
  Icon("Diamond_Pop_Icon", popBody->transform(), Vec2(0, 0.5f), Vec2(10, 0), Vec2(64, 64),
       "diamond");
  Label("Diamond_Pop_TXT", popBody->transform(), kCenter, Vec2(34, 0), Vec2(156, 76), "+0", 48,
        color::kYellow);
  AddRisePop(pop);
  pop->SetActive(false);
  return pop;
}

}  // namespace

ItemScreenFrame BuildItemScreenFrame(game::Purchase_Ball_Bat& shop) {
  ItemScreenFrame out;
  eng::GameObject* can = eng::ui::CreateCanvas("Shop_Can", 6);
  out.canvas = can;
  eng::Transform* root = can->transform();

  // The preview's window: what the top bar, the sides and the body leave open. The UI draws after
  // the 3D scene, so the frame around it must not cover it; everything else reaches to the
  // window's edges.
  auto* window = eng::ui::CreateUIObject("Preview_Window", root);
  out.window = window->GetComponent<eng::ui::RectTransform>();
  out.window->Stretch(kPreviewInset, kBodyHeight, kPreviewInset, kPreviewTop);
  auto* top = eng::ui::CreateUIObject("Shop_Top", root, kTop, Vec2(0, 0), Vec2(720, kPreviewTop));
  top->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0.5f, 1);
  auto* topBg = top->AddComponent<eng::ui::Image>();
  topBg->color = color::kBlue;
  topBg->fullBleed = true;
  topBg->gradient = true;
  topBg->gradientBottom = color::kBlueBottom;
  for (float x : {-1.0f, 1.0f}) {
    auto* side = eng::ui::CreateUIObject("Preview_Side", root);
    auto* rt = side->GetComponent<eng::ui::RectTransform>();
    const float edge = x < 0 ? 0.0f : 1.0f;
    rt->SetAnchors(Vec2(edge, 0), Vec2(edge, 1));
    rt->pivot = Vec2(0.5f, 0.5f);
    rt->set_offsetMin(Vec2(x < 0 ? -kBleed : -kPreviewInset, kBodyHeight));
    rt->set_offsetMax(Vec2(x < 0 ? kPreviewInset : kBleed, -kPreviewTop));
    side->AddComponent<eng::ui::Image>()->color = color::kBlueBottom;
  }
  Rim(window->transform());
  // Stands at the window's foot and keeps its height: a taller window gives the preview more.
  auto* body =
      eng::ui::CreateUIObject("Shop_Body", root, kBottom, Vec2(0, 0), Vec2(720, kBodyHeight));
  body->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0.5f, 0);
  auto* bodyBg = body->AddComponent<eng::ui::Image>();
  bodyBg->color = color::kBlueBottom;
  bodyBg->fullBleed = true;
  bodyBg->gradient = true;
  bodyBg->gradientBottom = Vec4(0.08f, 0.2f, 0.6f, 1);
  out.body = body->transform();

  out.back = IconButton(buttons::kShopBack, root, kTopLeft, Vec2(24, -22), 96, "back", color::kRed,
                        color::kRedBottom);
  Label("Shop_Title", root, kTop, Vec2(0, -22), Vec2(220, 90), "SHOP", 60, color::kYellow);
  Balance(root);
  shop.Diamond_Anim_Shop = DiamondPop(root);
  return out;
}

}  // namespace content::shop_ui
