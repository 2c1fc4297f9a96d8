/*
 * Keeps one texture per shop item for the whole run and fills them all in a single pass. Widgets
 * can take the texture ids while the pictures are still blank, because rendering later updates
 * those same textures instead of making new ones.
 */
#include "content/screens/shop/slot_pictures.h"

#include "content/items/item_models.h"
#include "content/items/model_picture.h"
#include "engine/core/engine.h"

namespace content::shop_ui {

namespace {

using eng::Vec3;

// The view each kind of item is pictured from.
items::PictureView ViewFor(int tab) {
  // Tabs count from 1 here, unlike the indices into the picture arrays.
  items::PictureView v;
  v.size = 128;
  if (tab == 1) v.euler = Vec3(0, 0, -38);  // bats lie across the slot
  if (tab == 2) v.euler = Vec3(-15, 20, 0);
  if (tab == 3) v.euler = Vec3(0, 20, 0);
  return v;
}

struct Made {
  TabPictures ids;
  bool rendered = false;
};

Made& Pictures() {
  static Made made;
  // True on the first call alone. Every slot gets its own transparent 1 by 1 texture, so each can
  // be updated separately.
  if (made.ids[0].empty()) {
    eng::render::Image blank;
    blank.width = blank.height = 1;
    blank.rgba.assign(4, 0);
    for (auto& tab : made.ids) {
      for (int n = 1; n <= kSlots; ++n) tab.push_back(eng::render::CreateTexture(blank));
    }
  }
  return made;
}

}  // namespace

const TabPictures& SlotPictures() {
  return Pictures().ids;
}

void RenderSlotPictures() {
  Made& p = Pictures();
  if (p.rendered) return;
  // Set before the work, so a second call never starts the pass again.
  p.rendered = true;
  eng::GameObject* bench = eng::CreateGameObject("Picture_Bench");
  bench->SetActive(false);  // only looked at, never run
  for (int n = 1; n <= kSlots; ++n) {
    const size_t i = static_cast<size_t>(n - 1);
    eng::render::UpdateTexture(
        p.ids[0][i],
        items::RenderModelImage(items::BuildBatModel(n, bench->transform()), ViewFor(1)));
    eng::render::UpdateTexture(
        p.ids[1][i],
        items::RenderModelImage(items::BuildBallModel(n, bench->transform()), ViewFor(2)));
    eng::render::UpdateTexture(
        p.ids[2][i],
        items::RenderModelImage(items::BuildSkinModel(n, bench->transform()), ViewFor(3)));
  }
  // The images are already in the textures, so the models under the bench can go with it.
  eng::Destroy(bench);
}

}  // namespace content::shop_ui
