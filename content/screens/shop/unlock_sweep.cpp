/*
 * Makes the unlock burst and the press-blocking cover and stores both in the shop's fields,
 * through which it reaches them. The cover has to be built after the screen's other parts, since
 * later children of root draw over earlier ones.
 */
#include "content/screens/shop/unlock_sweep.h"

#include "content/particle_looks.h"
#include "content/screens/shop/preview.h"
#include "engine/core/engine.h"
#include "engine/render/particles.h"
#include "engine/ui/ui.h"
#include "game/shop/purchase_ball_bat.h"

namespace content::shop_ui {

void BuildUnlockSweepParts(game::Purchase_Ball_Bat& shop, const ShopPreview& preview,
                           eng::Transform* root) {
  eng::GameObject* unlockFx =
      eng::CreateGameObject("Shop_Unlock_Effect", preview.root->transform());
  unlockFx->transform()->SetLocalPosition(eng::Vec3(0, 0.8f, 0.5f));
  auto* fx = unlockFx->AddComponent<eng::ParticleSystem>();
  content::ApplyPreset(*fx, content::ParticlePreset::Celebration);
  // Set after ApplyPreset, so the preset cannot turn it back on.
  fx->playOnAwake = false;
  shop.Particle_Obj = fx;

  // Drawn over everything, shows nothing.
  auto* blocker = eng::ui::CreateUIObject("_BTN_Disable_Obj", root);
  blocker->GetComponent<eng::ui::RectTransform>()->Stretch();
  auto* blockImg = blocker->AddComponent<eng::ui::Image>();
  // At this alpha the cover adds about a quarter of one step in 255, too little to see.
  blockImg->color = eng::Vec4(0, 0, 0, 0.001f);
  blockImg->raycastTarget = true;
  shop._BTN_Disable_Obj = blocker;
}

}  // namespace content::shop_ui
