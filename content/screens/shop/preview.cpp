/*
 * Builds a small 3D stage with one group of models per shop tab and films it through the opening
 * in the shop's canvas. BuildShopPreview must run first: it measures each model while standing it
 * on the pedestal, and ShowPreviewOn hands the results to a PreviewStage on the canvas. From there
 * Frame() matches the camera to the window, Fit() picks a distance from the shown model's extent,
 * and Reveal() plays the unlock effect. What is on show is decided by which group and model are
 * active, and models and extents share their indices.
 */
#include "content/screens/shop/preview.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "content/items/item_models.h"
#include "content/looks.h"
#include "content/screens/screen_kit.h"
#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/ui.h"
#include "game/behaviours/item_rotation.h"
#include "game/context.h"
#include "game/flow/saved_store.h"
#include "game/shop/purchase_ball_bat.h"

namespace content::shop_ui {

namespace {

using eng::Vec2;
using eng::Vec3;
using eng::Vec4;

// Far below every level, beyond the race camera's far plane.
const Vec3 kPreviewSpot{0.0f, -5000.0f, 0.0f};
// Stage: the pedestal's top is at y = 0 of the preview; models stand on it.
constexpr float kPedestalRadius = 0.75f;
// Vertical angle in degrees. The camera and the distance sum in Fit() both use it, so they can't
// drift apart.
constexpr float kPreviewFov = 30;

// Measures a model as it stands (group unrotated) and stands it on the pedestal.
ModelExtent StandOnPedestal(eng::GameObject* model, eng::Transform* group) {
  const Vec3 origin = group->position();
  // The limits start inverted, so a model without mesh renderers leaves lo above hi; it is then
  // not moved and gets an empty extent.
  float lo = 1e9f, hi = -1e9f, r = 0.0f;
  for (auto* mr : model->GetComponentsInChildren<eng::MeshRenderer>(true)) {
    const Vec3 c = mr->boundsCenter() - origin, e = mr->boundsExtents();
    lo = std::min(lo, c.y - e.y);
    hi = std::max(hi, c.y + e.y);
    for (float sx : {-1.0f, 1.0f}) {
      for (float sz : {-1.0f, 1.0f}) {
        // The farthest corner of the box from the vertical axis is the radius the model sweeps as
        // it spins. A box centred at x = 0.1, z = 0 with half sizes 0.3 and 0.4 gives hypot(0.4,
        // 0.4), about 0.57.
        r = std::max(r, std::hypot(c.x + sx * e.x, c.z + sz * e.z));
      }
    }
  }
  if (lo > hi) return {};
  eng::Transform* t = model->transform();
  // A lowest point of -0.5 lifts the model by 0.5, to y = 0. The world measure can be used as a
  // local shift only because the group is neither rotated nor scaled yet.
  t->SetLocalPosition(t->localPosition() - Vec3(0, lo, 0));
  return {r, hi - lo};
}

// The stage behind the models: a floor, a back wall, a two-step pedestal and a spotlight beam
// from above, shown while an unlock is revealed (additive looks draw over what stands in front).
void BuildStage(ShopPreview& p) {
  eng::Transform* root = p.root->transform();
  using eng::ShaderKind;
  auto look = [root](const char* name, eng::Mesh* mesh, Vec4 colour, Vec3 pos, Vec3 scale,
                     ShaderKind kind = ShaderKind::Lit) {
    eng::GameObject* g = eng::CreateGameObject(name, root);
    g->AddComponent<eng::MeshRenderer>(mesh, looks::Shared(colour, kind));
    g->transform()->SetLocalPosition(pos);
    g->transform()->SetLocalScale(scale);
    return g;
  };
  look("Stage_Floor", eng::meshes::Cylinder(), Vec4(0.36f, 0.30f, 0.72f, 1), Vec3(0, -0.32f, 0),
       Vec3(14, 0.1f, 14));
  look("Stage_Wall", eng::meshes::Box(), Vec4(0.46f, 0.40f, 0.86f, 1), Vec3(0, 3, -4.5f),
       Vec3(30, 12, 0.2f), ShaderKind::Unlit);
  look("Preview_Stand_Base", eng::meshes::Cylinder(), Vec4(0.85f, 0.55f, 0.18f, 1),
       Vec3(0, -0.19f, 0), Vec3(kPedestalRadius * 2.5f, 0.09f, kPedestalRadius * 2.5f));
  look("Preview_Stand", eng::meshes::Cylinder(), Vec4(1.0f, 0.84f, 0.32f, 1), Vec3(0, -0.06f, 0),
       Vec3(kPedestalRadius * 2, 0.06f, kPedestalRadius * 2));
  // Parent of the beam and the pool of light, so one SetActive shows or hides both.
  eng::GameObject* spot = eng::CreateGameObject("Stage_Spotlight", root);
  auto beam = [spot](const char* name, eng::Mesh* mesh, Vec4 colour, Vec3 pos, Vec3 scale) {
    eng::GameObject* g = eng::CreateGameObject(name, spot->transform());
    g->AddComponent<eng::MeshRenderer>(mesh, looks::Shared(colour, eng::ShaderKind::Additive));
    g->transform()->SetLocalPosition(pos);
    g->transform()->SetLocalScale(scale);
  };
  beam("Spot_Beam", eng::meshes::Cone(), Vec4(0.20f, 0.18f, 0.10f, 1), Vec3(0, 2.6f, 0),
       Vec3(2.2f, 6.0f, 2.2f));
  beam("Spot_Pool", eng::meshes::Cylinder(), Vec4(0.45f, 0.40f, 0.20f, 1), Vec3(0, -0.21f, 0),
       Vec3(3.0f, 0.01f, 3.0f));
  spot->SetActive(false);
  p.spot = spot;
}

}  // namespace

ShopPreview BuildShopPreview() {
  ShopPreview p;
  p.root = eng::CreateGameObject("Shop_Preview");
  // Moved before any model is built, because StandOnPedestal measures in world space against the
  // group's position.
  p.root->transform()->SetPosition(kPreviewSpot);
  eng::GameObject* camObj = eng::CreateGameObject("Shop_Preview_Camera", p.root->transform());
  camObj->transform()->SetLocalPosition(Vec3(0, 0.95f, 4.6f));
  camObj->transform()->SetLocalEulerAngles(Vec3(4, 180, 0));
  p.camera = camObj->AddComponent<eng::Camera>();
  p.camera->fieldOfView = kPreviewFov;
  p.camera->nearClipPlane = 0.1f;
  p.camera->farClipPlane = 40;
  p.camera->depth = 5;
  p.camera->clearFlags = eng::CameraClearFlags::SolidColor;
  p.camera->backgroundColor = Vec4(0.30f, 0.24f, 0.62f, 1);
  // Stays off until PreviewStage::OnEnable, so the stage isn't drawn while the shop is closed.
  p.camera->set_enabled(false);
  BuildStage(p);

  const char* names[kTabs] = {"Preview_Bats", "Preview_Balls", "Preview_Skins"};
  for (int t = 0; t < kTabs; ++t) {
    eng::GameObject* g = eng::CreateGameObject(names[t], p.root->transform());
    p.groups[static_cast<size_t>(t)] = g;
    for (int n = 1; n <= kSlots; ++n) {
      eng::GameObject* m = nullptr;
      if (t == 0) {
        m = items::BuildBatModel(n, g->transform());
        // Scale and tilt have to be set before the model is measured below; changed afterwards, it
        // would no longer stand on the pedestal or match its extent.
        m->transform()->SetLocalScale(Vec3(2.0f));
        m->transform()->SetLocalEulerAngles(Vec3(0, 0, -20));
      } else if (t == 1) {
        m = items::BuildBallModel(n, g->transform());
        m->transform()->SetLocalScale(Vec3(4.0f));
      } else {
        m = items::BuildSkinModel(n, g->transform());
        if (auto* a = m->transform()->Find("Model")) {
          if (auto* anim = a->gameObject()->GetComponent<eng::Animation>()) anim->Play("idle");
        }
      }
      // Pushed in step with the models list: entry n - 1 of both describes item n, and Shown()
      // relies on that pairing.
      p.extents[static_cast<size_t>(t)].push_back(StandOnPedestal(m, g->transform()));
      m->SetActive(false);
      p.models[static_cast<size_t>(t)].push_back(m);
    }
    // Spins from here on: measured unrotated above.
    g->AddComponent<game::ItemRotation>()->direction = Vec3(0, 1.2f, 0);
    g->SetActive(false);  // the refresh shows the open tab's group
  }
  return p;
}

eng::ui::Text* ShowPreviewOn(eng::GameObject* canvas, const ShopPreview& preview,
                             eng::ui::RectTransform* window, eng::Transform* body) {
  using namespace kit;
  auto* nameLabel = Label("Preview_Name", body, kTop, Vec2(0, 36), Vec2(400, 60), "", 40);
  // Over the stage while an unlock is revealed.
  auto* reveal = Label("Unlock_Reveal", window->transform(), kTop, Vec2(0, -18), Vec2(560, 90),
                       "UNLOCKED!", 54, color::kYellow);
  reveal->style.bold = true;
  reveal->gameObject()->AddComponent<eng::ui::PopInOnEnable>();
  reveal->gameObject()->SetActive(false);

  // Sits on the canvas, so showing and hiding the item screen turns the preview camera on and off
  // with it.
  auto* stage = canvas->AddComponent<PreviewStage>();
  stage->camera = preview.camera;
  stage->window = window;
  stage->spot = preview.spot;
  stage->banner = reveal->gameObject();
  for (size_t t = 0; t < preview.groups.size(); ++t) stage->groups[t] = preview.groups[t];
  stage->models = preview.models;
  stage->extents = preview.extents;
  return nameLabel;
}

void PreviewStage::OnEnable() {
  if (camera) camera->set_enabled(true);
  distance_ = 0;  // jump to the first framing
  Frame();
}

// Ending the reveal here keeps a screen closed halfway through one from reopening with a shrunken
// group, the beam lit or the banner up.
void PreviewStage::OnDisable() {
  if (camera) camera->set_enabled(false);
  EndReveal();
}

void PreviewStage::Frame() {
  eng::ui::UISystem* ui = eng::engine().GetSubsystem<eng::ui::UISystem>();
  // Without a screen size the divisions below would have no meaning, so the camera keeps its last
  // rectangle.
  if (!camera || !window || !ui || ui->screenWidth() <= 0 || ui->screenHeight() <= 0) return;
  const eng::ui::CanvasFrame& f = ui->frame();
  const eng::ui::Rect r = window->canvasBounds();
  // Canvas units (y up) to window pixels (y down), then to the camera's normalised rectangle.
  const Vec2 topLeft = f.ToWindow(Vec2(r.x, r.y + r.height));
  const Vec2 bottomRight = f.ToWindow(Vec2(r.x + r.width, r.y));
  const float w = static_cast<float>(ui->screenWidth()), h = static_cast<float>(ui->screenHeight());
  // The camera's rectangle counts from the bottom, hence the flip. On a screen 1280 high, a window
  // from pixel 200 down to 700 gets y = 1 - 700 / 1280 = 0.45 and height 500 / 1280 = 0.39.
  camera->rect = Vec4(topLeft.x / w, 1.0f - bottomRight.y / h, (bottomRight.x - topLeft.x) / w,
                      (bottomRight.y - topLeft.y) / h);
  // Fit() goes first: it records the shown model that Reveal() scales, and reads wasSweeping_
  // before Reveal() updates it. Unscaled time keeps both moving when game time is slowed or
  // stopped.
  Fit(eng::time().unscaledDeltaTime);
  Reveal(eng::time().unscaledDeltaTime);
}

// Takes the first active model of an active group. On null, *model is left untouched; otherwise
// the result points into extents and is valid only while those lists stay unchanged.
const ModelExtent* PreviewStage::Shown(eng::GameObject** model) const {
  for (size_t t = 0; t < groups.size(); ++t) {
    if (!groups[t] || !groups[t]->activeSelf()) continue;
    for (size_t i = 0; i < models[t].size(); ++i) {
      if (models[t][i] && models[t][i]->activeSelf()) {
        *model = models[t][i].get();
        return &extents[t][i];
      }
    }
  }
  return nullptr;
}

// Back far enough that the model spinning on its pedestal fits with a margin both ways.
void PreviewStage::Fit(float dt) {
  eng::GameObject* model = nullptr;
  const ModelExtent* e = Shown(&model);
  if (!e) return;
  if (shownModel_.get() != model) {
    const bool swap = static_cast<bool>(shownModel_);
    shownModel_ = model;
    // On the frame a sweep swaps one model for another the camera holds still, which softens the
    // jumps between sizes. The first model ever shown is no swap and is framed at once.
    if (swap && wasSweeping_) return;
  }
  const float aspect = std::max(camera->aspect(), 0.2f);
  const float tanV = std::tan(kPreviewFov * 0.5f * eng::math::kDeg2Rad);
  // Never narrower than the pedestal's base, whose radius is also 0.75 * 1.25, about 0.94.
  const float radius = std::max(e->radius, kPedestalRadius * 1.25f);
  // With the pedestal, some air, and room for the reveal's overshoot and its banner above.
  const float halfH = e->height * 0.55f + 0.35f;
  // The tighter direction wins, and the radius is added because the model's near side comes that
  // much closer to the camera. With height 2, radius 0.94 and aspect 1: halfH is 1.45, 1.45 /
  // 0.268 = 5.41 beats 3.5, and 5.41 * 1.12 + 0.94 is about 7.
  const float d = std::max(halfH / tanV, radius / (tanV * aspect)) * 1.12f + radius;
  // Closes 8 * dt of the gap, about 13% in a 60th of a second. The clamp makes a long frame land
  // on the target instead of passing it.
  distance_ = distance_ <= 0 ? d : distance_ + (d - distance_) * eng::math::Clamp01(8 * dt);
  const float centreY = e->height * 0.56f;
  eng::Transform* t = camera->transform();
  // 0.07 is the tangent of the 4 degree pitch set below, so the view's centre line meets the spin
  // axis at centreY from any distance. Change the two together.
  t->SetLocalPosition(Vec3(0, centreY + distance_ * 0.07f, distance_));
  t->SetLocalEulerAngles(Vec3(4, 180, 0));
}

// The unlock: the sweep ends with an item unlocked (or not, when it could not pay).
void PreviewStage::Reveal(float dt) {
  game::Purchase_Ball_Bat* shop = game::Ctx().shop.get();
  const bool sweeping = shop && shop->sweeping();
  // Fires once, on the frame the sweep stops; a missing shop counts as not sweeping.
  if (wasSweeping_ && !sweeping) StartReveal();
  wasSweeping_ = sweeping;
  if (reveal_ <= 0) return;
  reveal_ = std::max(0.0f, reveal_ - dt);
  const float k = 1.0f - reveal_ / kRevealSeconds;  // 0 ... 1
  // The scale runs from 0.2 to 1.08 at k = 0.35, is back at 1.04 by k = 0.5, and rests at 1 from k
  // = 0.65 until the time is up.
  if (shownModel_) {
    // Pops up from small with an overshoot, then settles.
    const float pop = k < 0.35f
                          ? eng::math::Lerp(0.2f, 1.08f, k / 0.35f)
                          : eng::math::Lerp(1.08f, 1.0f, eng::math::Clamp01((k - 0.35f) / 0.3f));
    // The group is scaled, not the model, which keeps its own scale and offset. The group's origin
    // is at the pedestal's top, so the model grows from its feet.
    if (eng::GameObject* g = shownModel_->transform()->parent()->gameObject()) {
      g->transform()->SetLocalScale(Vec3(pop));
    }
  }
  if (reveal_ <= 0) EndReveal();
}

void PreviewStage::StartReveal() {
  reveal_ = kRevealSeconds;
  if (spot) spot->SetActive(true);
  if (banner) banner->SetActive(true);
}

void PreviewStage::EndReveal() {
  reveal_ = 0;
  if (spot) spot->SetActive(false);
  if (banner) banner->SetActive(false);
  // Resets every group, since the tab may have changed after the pop began. Calling this with no
  // reveal running changes nothing visible.
  for (const eng::Ref<eng::GameObject>& g : groups) {
    if (g) g->transform()->SetLocalScale(Vec3(1));
  }
}

void PreviewName::Update() {
  game::Purchase_Ball_Bat* s = game::Ctx().shop.get();
  if (!text || !s) return;
  const int tab = s->openTab();
  std::optional<game::ShopTab> t = game::ShopTab::Of(tab);
  // An open tab without a ShopTab entry leaves the last name standing.
  if (!t) return;
  text->SetText(items::ItemName(tab, game::Get(t->selectedKey)));
}

}  // namespace content::shop_ui
