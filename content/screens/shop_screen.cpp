#include "content/screens/shop_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/items/item_models.h"
#include "content/items/model_picture.h"
#include "content/looks.h"
#include "content/particle_looks.h"
#include "content/screens/button_names.h"
#include "content/screens/screen_kit.h"
#include "engine/anim/animation.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/behaviours/item_rotation.h"
#include "game/context.h"
#include "game/flow/saved_store.h"
#include "game/shop/purchase_ball_bat.h"

// [SECTION] pictures and the 3D preview
// [SECTION] shop screen
// [SECTION] upgrades panel
// [SECTION] not-enough-diamonds panel and navigation

namespace content {

namespace {

using namespace kit;
using eng::Vec2;
using eng::Vec3;
using eng::Vec4;
using game::Purchase_Ball_Bat;

constexpr int kTabs = 3;
constexpr int kSlots = items::kItemsPerTab;
// Far below every level, beyond the race camera's far plane.
const Vec3 kPreviewSpot{0.0f, -5000.0f, 0.0f};
// The preview window lies between the top bar and the body below it (canvas units). The body
// keeps its height at the window's foot, so a taller window gives the preview the extra height.
constexpr float kPreviewTop = 140, kBodyHeight = 800, kPreviewInset = 40;
// Reaches from a letterboxed canvas's edge to the window's.
constexpr float kBleed = 4000;
// Stage: the pedestal's top is at y = 0 of the preview; models stand on it.
constexpr float kPedestalRadius = 0.75f;
constexpr float kPreviewFov = 30;

// Prices of the tabs' unlocks: the last entry of each list is shown but never charged.
// The first unlock of each tab is within the starting diamonds.
const std::vector<int> kBatPrices = {300, 500, 750, 1000, 1400, 1800, 2300, 2900, 3600, 4500};
const std::vector<int> kBallPrices = {250, 450, 700, 950, 1300, 1700, 2200, 2800, 3500, 4400};
const std::vector<int> kSkinPrices = {400, 650, 900, 1250, 1700, 2200, 2800, 3500, 4400};

// [SECTION] pictures and the 3D preview -------------------------------------------------------

// The view each kind of item is pictured from.
items::PictureView ViewFor(int tab) {
  items::PictureView v;
  v.size = 128;
  if (tab == 1) v.euler = Vec3(0, 0, -38);  // bats lie across the slot
  if (tab == 2) v.euler = Vec3(-15, 20, 0);
  if (tab == 3) v.euler = Vec3(0, 20, 0);
  return v;
}

// Slot pictures. Their textures exist from the start; they are rendered from models built for
// the purpose the first time the shop opens (pictures outlive scenes, so only once).
struct SlotPictures {
  std::array<std::vector<eng::render::TextureId>, kTabs> ids;
  bool rendered = false;
};

SlotPictures& Pictures() {
  static SlotPictures made;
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

void RenderPictures() {
  SlotPictures& p = Pictures();
  if (p.rendered) return;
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
  eng::Destroy(bench);
}

// How far a model reaches around its group's spin axis and up from its base (group space).
struct ModelExtent {
  float radius = 0.5f;
  float height = 1.0f;
};

// Measures a model as it stands (group unrotated) and stands it on the pedestal.
ModelExtent StandOnPedestal(eng::GameObject* model, eng::Transform* group) {
  const Vec3 origin = group->position();
  float lo = 1e9f, hi = -1e9f, r = 0.0f;
  for (auto* mr : model->GetComponentsInChildren<eng::MeshRenderer>(true)) {
    const Vec3 c = mr->boundsCenter() - origin, e = mr->boundsExtents();
    lo = std::min(lo, c.y - e.y);
    hi = std::max(hi, c.y + e.y);
    for (float sx : {-1.0f, 1.0f}) {
      for (float sz : {-1.0f, 1.0f}) {
        r = std::max(r, std::hypot(c.x + sx * e.x, c.z + sz * e.z));
      }
    }
  }
  if (lo > hi) return {};
  eng::Transform* t = model->transform();
  t->SetLocalPosition(t->localPosition() - Vec3(0, lo, 0));
  return {r, hi - lo};
}

struct Preview {
  eng::GameObject* root = nullptr;
  eng::Camera* camera = nullptr;
  eng::GameObject* spot = nullptr;  // the spotlight's beam and its pool on the floor
  std::array<eng::GameObject*, kTabs> groups{};
  std::array<std::vector<eng::Ref<eng::GameObject>>, kTabs> models;
  std::array<std::vector<ModelExtent>, kTabs> extents;
};

// The stage behind the models: a floor, a back wall, a two-step pedestal and a spotlight beam
// from above, shown while an unlock is revealed (additive looks draw over what stands in front).
void BuildStage(Preview& p) {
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

Preview BuildPreview() {
  Preview p;
  p.root = eng::CreateGameObject("Shop_Preview");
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

// Fits the preview camera into the window the shop's layout leaves for it, frames the shown model
// on its pedestal at whatever shape that window has, and plays the reveal of an unlocked item.
class PreviewStage : public eng::Behaviour {
 public:
  eng::Ref<eng::Camera> camera;
  eng::Ref<eng::ui::RectTransform> window;
  eng::Ref<eng::GameObject> spot, banner;
  std::array<eng::GameObject*, kTabs> groups{};
  std::array<std::vector<eng::Ref<eng::GameObject>>, kTabs> models;
  std::array<std::vector<ModelExtent>, kTabs> extents;
  static constexpr float kRevealSeconds = 1.8f;

  void OnEnable() override {
    if (camera) camera->set_enabled(true);
    distance_ = 0;  // jump to the first framing
    Frame();
  }
  void OnDisable() override {
    if (camera) camera->set_enabled(false);
    EndReveal();
  }
  void LateUpdate() override { Frame(); }
  float revealLeft() const { return reveal_; }

 private:
  void Frame() {
    eng::ui::UISystem* ui = eng::engine().GetSubsystem<eng::ui::UISystem>();
    if (!camera || !window || !ui || ui->screenWidth() <= 0 || ui->screenHeight() <= 0) return;
    const eng::ui::CanvasFrame& f = ui->frame();
    const eng::ui::Rect r = window->canvasBounds();
    // Canvas units (y up) to window pixels (y down), then to the camera's normalised rectangle.
    const Vec2 topLeft = f.ToWindow(Vec2(r.x, r.y + r.height));
    const Vec2 bottomRight = f.ToWindow(Vec2(r.x + r.width, r.y));
    const float w = static_cast<float>(ui->screenWidth()),
                h = static_cast<float>(ui->screenHeight());
    camera->rect = Vec4(topLeft.x / w, 1.0f - bottomRight.y / h, (bottomRight.x - topLeft.x) / w,
                        (bottomRight.y - topLeft.y) / h);
    Fit(eng::time().unscaledDeltaTime);
    Reveal(eng::time().unscaledDeltaTime);
  }

  const ModelExtent* Shown(eng::GameObject** model) const {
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
  void Fit(float dt) {
    eng::GameObject* model = nullptr;
    const ModelExtent* e = Shown(&model);
    if (!e) return;
    if (model != shownModel_) {
      const bool swap = shownModel_ != nullptr;
      shownModel_ = model;
      if (swap && wasSweeping_) return;
    }
    const float aspect = std::max(camera->aspect(), 0.2f);
    const float tanV = std::tan(kPreviewFov * 0.5f * eng::math::kDeg2Rad);
    const float radius = std::max(e->radius, kPedestalRadius * 1.25f);
    // With the pedestal, some air, and room for the reveal's overshoot and its banner above.
    const float halfH = e->height * 0.55f + 0.35f;
    const float d = std::max(halfH / tanV, radius / (tanV * aspect)) * 1.12f + radius;
    distance_ = distance_ <= 0 ? d : distance_ + (d - distance_) * eng::math::Clamp01(8 * dt);
    const float centreY = e->height * 0.56f;
    eng::Transform* t = camera->transform();
    t->SetLocalPosition(Vec3(0, centreY + distance_ * 0.07f, distance_));
    t->SetLocalEulerAngles(Vec3(4, 180, 0));
  }

  // The unlock: the sweep ends with an item unlocked (or not, when it could not pay).
  void Reveal(float dt) {
    Purchase_Ball_Bat* shop = game::Ctx().shop.get();
    const bool sweeping = shop && shop->sweeping();
    if (wasSweeping_ && !sweeping) StartReveal();
    wasSweeping_ = sweeping;
    if (reveal_ <= 0) return;
    reveal_ = std::max(0.0f, reveal_ - dt);
    const float k = 1.0f - reveal_ / kRevealSeconds;  // 0 ... 1
    if (shownModel_) {
      // Pops up from small with an overshoot, then settles.
      const float pop = k < 0.35f
                            ? eng::math::Lerp(0.2f, 1.08f, k / 0.35f)
                            : eng::math::Lerp(1.08f, 1.0f, eng::math::Clamp01((k - 0.35f) / 0.3f));
      if (eng::GameObject* g = shownModel_->transform()->parent()->gameObject()) {
        g->transform()->SetLocalScale(Vec3(pop));
      }
    }
    if (reveal_ <= 0) EndReveal();
  }
  void StartReveal() {
    reveal_ = kRevealSeconds;
    if (spot) spot->SetActive(true);
    if (banner) banner->SetActive(true);
  }
  void EndReveal() {
    reveal_ = 0;
    if (spot) spot->SetActive(false);
    if (banner) banner->SetActive(false);
    for (eng::GameObject* g : groups) {
      if (g) g->transform()->SetLocalScale(Vec3(1));
    }
  }

  float distance_ = 0;
  float reveal_ = 0;
  bool wasSweeping_ = false;
  eng::GameObject* shownModel_ = nullptr;
};

// [SECTION] shop screen ---------------------------------------------------------------------

// Keeps a label on the diamond balance.
class BalanceLabel : public eng::Behaviour {
 public:
  eng::ui::Text* text = nullptr;
  void Update() override {
    if (text) text->SetText(std::to_string(game::Get(game::keys::TOTAL_DIAMOND)));
  }
};

eng::ui::Text* Balance(eng::Transform* root) {
  auto* coins = Panel("Shop_Diamonds", root, kTopRight, Vec2(-16, -28), Vec2(240, 80),
                      Vec4(0.08f, 0.12f, 0.32f, 0.85f), 42, Vec4(1, 1, 1, 0.9f));
  Icon("Shop_Diamond_Icon", coins->transform(), Vec2(0, 0.5f), Vec2(10, 0), Vec2(66, 66),
       "diamond");
  // Right of the icon, never over it; seven digits shrink to fit (0 to 9,999,999).
  auto* t = Label("Shop_Diamond_TXT", coins->transform(), Vec2(0, 0.5f), Vec2(80, 2), Vec2(148, 66),
                  "0", 40);
  t->style.bestFit = true;
  t->style.minSize = 22;
  coins->gameObject()->AddComponent<BalanceLabel>()->text = t;
  return t;
}

// A dark round-cornered overlay with a lock, over a slot.
eng::GameObject* LockOverlay(eng::Transform* slot) {
  auto* lock = Panel("Lock", slot, kCenter, Vec2(0, 0), Vec2(118, 118),
                     Vec4(0.10f, 0.12f, 0.28f, 0.72f), 22, Vec4(1, 1, 1, 0.25f));
  lock->raycastTarget = false;
  lock->shadowSize = 0;
  Icon("Lock_Icon", lock->transform(), kCenter, Vec2(0, 4), Vec2(56, 56), "lock");
  Label("Lock_Mark", lock->transform(), kBottom, Vec2(0, 18), Vec2(110, 36), "?", 28);
  return lock->gameObject();
}

// Leaves the shop and the upgrades panel, by the back key too: the upgrades panel opened from the
// shop goes back to the shop, everything else to the home screen.
class ShopNavigation : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> shopCan, upgradeCan, notEnough, home;
  // The upgrades panel on screen was opened from the shop.
  bool upgradesFromShop = false;
  void Close() {
    Purchase_Ball_Bat* shop = game::Ctx().shop.get();
    if (shop && shop->sweeping()) return;  // the sweep keeps the shop until it unlocks
    if (notEnough && notEnough->activeSelf()) {
      notEnough->SetActive(false);
      return;
    }
    const bool backToShop = upgradesFromShop && upgradeCan && upgradeCan->activeSelf();
    upgradesFromShop = false;
    if (backToShop) {
      upgradeCan->SetActive(false);
      if (shopCan) shopCan->SetActive(true);
      if (shop) shop->Main_Button_Select(shop->openTab());
      return;
    }
    if (shopCan) shopCan->SetActive(false);
    if (upgradeCan) upgradeCan->SetActive(false);
    if (home) home->SetActive(true);
  }
  // After the updates, so the home screen's own back-key handling does not see the same press.
  void LateUpdate() override {
    const bool open =
        (shopCan && shopCan->activeSelf()) || (upgradeCan && upgradeCan->activeSelf());
    if (!open) return;
    eng::Input* in = eng::engine().GetSubsystem<eng::Input>();
    if (in && in->BackKeyUp()) {
      if (game::Ctx().shop.get()) game::Ctx().shop.get()->BT_Button_Click_Sound();
      Close();
    }
  }
};

// The look of a button the balance can or cannot pay: a price out of reach is greyed, still
// pressable (it opens the not-enough panel).
void ShowAffordable(eng::ui::Button* b, eng::ui::Text* price, bool affordable) {
  if (!b) return;
  if (auto* img = dynamic_cast<eng::ui::Image*>(b->targetGraphic)) {
    img->color = affordable ? color::kGreen : Vec4(0.66f, 0.70f, 0.78f, 1);
    img->gradientBottom = affordable ? color::kGreenBottom : Vec4(0.46f, 0.50f, 0.60f, 1);
  }
  if (price) price->style.color = affordable ? color::kYellow : Vec4(1.0f, 0.62f, 0.62f, 1);
}

int Diamonds() {
  return game::Get(game::keys::TOTAL_DIAMOND);
}

// The open tab stands out (gold, raised); the buy button greys when its price is out of reach.
class ShopStates : public eng::Behaviour {
 public:
  std::array<eng::Ref<eng::ui::Button>, kTabs> tabs;
  eng::Ref<eng::ui::Button> buy;
  eng::Ref<eng::ui::Text> price;
  void Update() override {
    Purchase_Ball_Bat* shop = game::Ctx().shop.get();
    if (!shop) return;
    for (int t = 0; t < kTabs; ++t) {
      eng::ui::Button* b = tabs[static_cast<size_t>(t)].get();
      auto* img = b ? dynamic_cast<eng::ui::Image*>(b->targetGraphic) : nullptr;
      if (!img) continue;
      const bool open = shop->openTab() == t + 1;
      img->color = open ? color::kYellow : Vec4(0.52f, 0.40f, 0.86f, 1);
      img->gradientBottom = open ? color::kYellowBottom : Vec4(0.34f, 0.22f, 0.68f, 1);
      img->borderColor = open ? color::kWhite : Vec4(1, 1, 1, 0.45f);
      b->transform()->SetLocalScale(Vec3(open ? 1.06f : 0.96f));
    }
    const std::optional<int> next = shop->NextPrice();
    ShowAffordable(buy.get(), price.get(), !next || Diamonds() >= *next);
  }
};

// Levels of an upgrade shown as pips: how far its value has come of the levels that raise it.
constexpr int kPips = 10;
class UpgradeStates : public eng::Behaviour {
 public:
  struct Row {
    eng::Ref<eng::ui::Button> button;
    eng::Ref<eng::ui::Text> price;
    std::vector<eng::Ref<eng::ui::Image>> pips;
    const game::keys::IntKey* levelKey = nullptr;
    int lastRaisingLevel = 25;  // the level from which buying no longer changes the value
  };
  std::vector<Row> rows;
  void Update() override {
    Purchase_Ball_Bat* shop = game::Ctx().shop.get();
    if (!shop) return;
    const Purchase_Ball_Bat::UpgradePrices& pr = shop->prices();
    const int prices[] = {pr.power, pr.speed, pr.bounce, pr.balloons, pr.coinCount};
    for (size_t r = 0; r < rows.size() && r < 5; ++r) {
      Row& row = rows[r];
      ShowAffordable(row.button.get(), row.price.get(), Diamonds() >= prices[r]);
      const int filled = PipsFor(game::Get(*row.levelKey), row.lastRaisingLevel);
      for (size_t i = 0; i < row.pips.size(); ++i) {
        if (!row.pips[i]) continue;
        row.pips[i]->color =
            static_cast<int>(i) < filled ? color::kYellow : Vec4(0.78f, 0.82f, 0.92f, 1);
      }
    }
  }
  // Pips lit at a level: 0 at level 1, all once the value has stopped rising.
  static int PipsFor(int level, int lastRaisingLevel) {
    if (lastRaisingLevel <= 1) return kPips;
    const long long done = std::clamp<long long>(level - 1LL, 0, lastRaisingLevel - 1);
    return static_cast<int>(done * kPips / (lastRaisingLevel - 1));
  }
};

}  // namespace

ShopScreens BuildShopScreens(Purchase_Ball_Bat& shop, eng::GameObject* home,
                             eng::GameObject* character) {
  ShopScreens out;
  const auto& pictures = Pictures().ids;
  Preview preview = BuildPreview();
  out.previewRoot = preview.root;
  Purchase_Ball_Bat* p = &shop;

  eng::GameObject* can = eng::ui::CreateCanvas("Shop_Can", 6);
  out.Shop_Can = can;
  eng::Transform* root = can->transform();

  // The preview's window: what the top bar, the sides and the body leave open. The preview
  // camera draws into it (the UI draws after the 3D scene, so the frame around it must not
  // cover it); everything else reaches to the window's edges.
  auto* window = eng::ui::CreateUIObject("Preview_Window", root);
  auto* windowRt = window->GetComponent<eng::ui::RectTransform>();
  windowRt->Stretch(kPreviewInset, kBodyHeight, kPreviewInset, kPreviewTop);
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
  // A thin light rim along the window's edges, so the stage reads as a framed box (a bordered
  // panel would fill the window with its border colour).
  struct Edge {
    Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
  };
  const Edge edges[] = {{Vec2(0, 0), Vec2(0, 1), Vec2(0, 0), Vec2(5, 0)},
                        {Vec2(1, 0), Vec2(1, 1), Vec2(-5, 0), Vec2(0, 0)},
                        {Vec2(0, 0), Vec2(1, 0), Vec2(0, 0), Vec2(0, 5)},
                        {Vec2(0, 1), Vec2(1, 1), Vec2(0, -5), Vec2(0, 0)}};
  for (const Edge& e : edges) {
    auto* line = eng::ui::CreateUIObject("Preview_Rim", window->transform());
    auto* rt = line->GetComponent<eng::ui::RectTransform>();
    rt->SetAnchors(e.anchorMin, e.anchorMax);
    rt->set_offsetMin(e.offsetMin);
    rt->set_offsetMax(e.offsetMax);
    auto* img = line->AddComponent<eng::ui::Image>();
    img->color = Vec4(1, 1, 1, 0.8f);
    img->raycastTarget = false;
  }
  // Stands at the window's foot and keeps its height: a taller window gives the preview more.
  auto* body =
      eng::ui::CreateUIObject("Shop_Body", root, kBottom, Vec2(0, 0), Vec2(720, kBodyHeight));
  body->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0.5f, 0);
  auto* bodyBg = body->AddComponent<eng::ui::Image>();
  bodyBg->color = color::kBlueBottom;
  bodyBg->fullBleed = true;
  bodyBg->gradient = true;
  bodyBg->gradientBottom = Vec4(0.08f, 0.2f, 0.6f, 1);

  auto* shopBack = IconButton(buttons::kShopBack, root, kTopLeft, Vec2(24, -22), 96, "back",
                              color::kRed, color::kRedBottom);
  Label("Shop_Title", root, kTop, Vec2(0, -22), Vec2(220, 90), "SHOP", 60, color::kYellow);
  Balance(root);
  // "+N" under the balance: the free-diamond video's 500, paid at once in the shop.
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
  shop.Diamond_Anim_Shop = pop;
  auto* nameLabel =
      Label("Preview_Name", body->transform(), kTop, Vec2(0, 36), Vec2(400, 60), "", 40);
  // Over the stage while an unlock is revealed.
  auto* reveal = Label("Unlock_Reveal", window->transform(), kTop, Vec2(0, -18), Vec2(560, 90),
                       "UNLOCKED!", 54, color::kYellow);
  reveal->style.bold = true;
  reveal->gameObject()->AddComponent<eng::ui::PopInOnEnable>();
  reveal->gameObject()->SetActive(false);

  auto* stage = can->AddComponent<PreviewStage>();
  stage->camera = preview.camera;
  stage->window = windowRt;
  stage->spot = preview.spot;
  stage->banner = reveal->gameObject();
  stage->groups = preview.groups;
  stage->models = preview.models;
  stage->extents = preview.extents;

  // Tabs, each with the picture of its first item; the header shows the open tab's picture.
  const char* tabTitles[kTabs] = {"BATS", "BALLS", "SKINS"};
  auto* states = can->AddComponent<ShopStates>();
  for (int t = 0; t < kTabs; ++t) {
    const float x = -230.0f + 230.0f * static_cast<float>(t);
    auto* b =
        Button(buttons::kTabPrefix + std::to_string(t + 1), body->transform(), kTop, Vec2(x, -58),
               Vec2(210, 90), tabTitles[t], color::kPurple, color::kPurpleBottom, {}, 36);
    ButtonLabel(b)->gameObject()->GetComponent<eng::ui::RectTransform>()->anchoredPosition =
        Vec2(44, 2);
    ButtonLabel(b)->gameObject()->GetComponent<eng::ui::RectTransform>()->sizeDelta = Vec2(120, 80);
    auto* pic = eng::ui::CreateUIObject("Tab_Picture", b->transform(), Vec2(0, 0.5f), Vec2(12, 0),
                                        Vec2(70, 70))
                    ->AddComponent<eng::ui::RawImage>();
    pic->texture = pictures[static_cast<size_t>(t)][0];
    pic->raycastTarget = false;
    const int tab = t + 1;
    b->onClick.AddListener([p, tab] {
      p->BT_Button_Click_Sound();
      p->Main_Button_Select(tab);
    });
    states->tabs[static_cast<size_t>(t)] = b;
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
  shop.Selected_Texture = {pictures[0][0], pictures[1][0], pictures[2][0]};

  // The grid: two rows of five slots.
  for (int i = 0; i < kSlots; ++i) {
    const float x = -264.0f + 132.0f * static_cast<float>(i % 5);
    const float y = -178.0f - 134.0f * static_cast<float>(i / 5);
    auto* slot = Panel(buttons::kItemPrefix + std::to_string(i + 1), body->transform(), kTop,
                       Vec2(x, y), Vec2(122, 122), color::kPanel, 24, Vec4(1, 1, 1, 1));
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

    shop.Item_RawImg.push_back(pic);
    shop.BuyObj.push_back(lock);
    shop.Selected_Glow_Obj.push_back(glow->gameObject());
    shop.Random_Light_Obj.push_back(light->gameObject());
    if (i == kSlots - 1) {
      auto* soon = Label("ComingSoon_TXT", slot->transform(), kCenter, Vec2(0, -36), Vec2(120, 40),
                         "SOON", 28, color::kYellow);
      shop.ComingSoon_TXT.push_back(soon->gameObject());
    }
  }

  // Buy (with its price) and free unlock by video.
  auto* buyObj = eng::ui::CreateUIObject("Buy_BTN_Obj", body->transform(), kTop, Vec2(-170, -440),
                                         Vec2(300, 120));
  shop.Buy_BTN_Obj = buyObj;
  auto* buy = Button(buttons::kUnlockRandom, buyObj->transform(), kCenter, Vec2(0, 0),
                     Vec2(300, 120), "", color::kGreen, color::kGreenBottom);
  Label("Buy_Title", buy->transform(), kTop, Vec2(0, -12), Vec2(280, 44), "UNLOCK RANDOM", 28);
  Icon("Buy_Diamond", buy->transform(), kBottom, Vec2(-62, 12), Vec2(48, 48), "diamond");
  auto* price = Label("BuyPrice_TXT", buy->transform(), kBottom, Vec2(26, 8), Vec2(150, 56), "0",
                      44, color::kYellow);
  shop.BuyPrice_TXT = price;
  shop._BTN_BUY_Button = buy;
  states->buy = buy;
  states->price = price;
  buy->onClick.AddListener([p] { p->BT_Unlock_Random(); });

  auto* free = Button(buttons::kFreeUnlock, body->transform(), kTop, Vec2(170, -440),
                      Vec2(300, 120), "FREE UNLOCK", color::kPink, color::kPinkBottom, "video", 34);
  shop._BTN_Free_Unlock_Button = free;
  free->onClick.AddListener([p] {
    p->BT_Button_Click_Sound();
    p->WatchVideo_To_Free_Item();
  });

  auto* freeDiamonds =
      Button(buttons::kFreeDiamond, body->transform(), kTop, Vec2(-170, -570), Vec2(300, 110),
             "+500", color::kYellow, color::kYellowBottom, "video", 44);
  freeDiamonds->onClick.AddListener([p] {
    p->BT_Button_Click_Sound();
    p->WatchVideo_To_Free_Diamond();
  });
  auto* toUpgrades =
      Button(buttons::kUpgradesFromShop, body->transform(), kTop, Vec2(170, -570), Vec2(300, 110),
             "UPGRADES", color::kHeader, color::kHeaderBottom, "arrow_up", 30);

  eng::GameObject* unlockFx =
      eng::CreateGameObject("Shop_Unlock_Effect", preview.root->transform());
  unlockFx->transform()->SetLocalPosition(Vec3(0, 0.8f, 0.5f));
  auto* fx = unlockFx->AddComponent<eng::ParticleSystem>();
  content::ApplyPreset(*fx, content::ParticlePreset::Celebration);
  fx->playOnAwake = false;
  shop.Particle_Obj = fx;

  // Blocks every press while the sweep runs (drawn over everything, shows nothing).
  auto* blocker = eng::ui::CreateUIObject("_BTN_Disable_Obj", root);
  blocker->GetComponent<eng::ui::RectTransform>()->Stretch();
  auto* blockImg = blocker->AddComponent<eng::ui::Image>();
  blockImg->color = Vec4(0, 0, 0, 0.001f);
  blockImg->raycastTarget = true;
  shop._BTN_Disable_Obj = blocker;

  for (int t = 0; t < kTabs; ++t) {
    shop.Model_Main_Obj.push_back(preview.groups[static_cast<size_t>(t)]);
  }
  shop.AllBAT_Model = preview.models[0];
  shop.AllBall_Model = preview.models[1];
  shop.AllCharacter_Model = preview.models[2];
  shop.All_Bat_Img = pictures[0];
  shop.All_Ball_Img = pictures[1];
  shop.All_Skin_Img = pictures[2];
  shop.BuyPrice_Value_BAT = kBatPrices;
  shop.BuyPrice_Value_BALL = kBallPrices;
  shop.BuyPrice_Value_SKIN = kSkinPrices;
  if (character) shop.Main_Player = character;

  // The preview's name follows the selection of the open tab.
  class PreviewName : public eng::Behaviour {
   public:
    eng::ui::Text* text = nullptr;
    void Update() override {
      Purchase_Ball_Bat* s = game::Ctx().shop.get();
      if (!text || !s) return;
      const int tab = s->openTab();
      std::optional<game::ShopTab> t = game::ShopTab::Of(tab);
      if (!t) return;
      text->SetText(items::ItemName(tab, game::Get(t->selectedKey)));
    }
  };
  can->AddComponent<PreviewName>()->text = nameLabel;
  can->SetActive(false);

  // [SECTION] upgrades panel ------------------------------------------------------------------
  eng::GameObject* up = eng::ui::CreateCanvas("Upgrade_Can", 7);
  out.Upgrade_Can = up;
  auto* upBg = eng::ui::CreateUIObject("Upgrade_Background", up->transform());
  upBg->GetComponent<eng::ui::RectTransform>()->Stretch();
  auto* upImg = upBg->AddComponent<eng::ui::Image>();
  upImg->color = color::kBlue;
  upImg->fullBleed = true;
  upImg->gradient = true;
  upImg->gradientBottom = Vec4(0.08f, 0.2f, 0.6f, 1);
  auto* upBack = IconButton(buttons::kUpgradesBack, up->transform(), kTopLeft, Vec2(24, -22), 96,
                            "back", color::kRed, color::kRedBottom);
  Label("Upgrade_Title", up->transform(), kTop, Vec2(-50, -22), Vec2(300, 90), "UPGRADES", 46,
        color::kYellow);
  Balance(up->transform());

  struct Row {
    const char* op;
    const char* name;
    const char* icon;
    const char* hint;
    const game::keys::IntKey& levelKey;
    int lastRaisingLevel;  // buying past this level no longer changes the value
  };
  namespace k = game::keys;
  const Row rows[] = {
      {buttons::kUpgPower, "POWER", "bat", "hit harder", k::UPG_POWER_LVL, 26},
      {buttons::kUpgSpeed, "SPEED", "arrow_up", "swing faster", k::UPG_SPEED_LVL, 26},
      {buttons::kUpgBounce, "BOUNCE", "ball", "bounce higher", k::UPG_BOUNCE_LVL, 29},
      {buttons::kUpgBallons, "BALLOONS", "balloon", "bigger balloon, less gas", k::UPG_BALLOON_LVL,
       25},
      {buttons::kUpgCoinCounting, "COIN COUNTING", "diamond", "more diamonds a race",
       k::UPG_COINCOUNT_LVL, 25},
  };
  auto* upStates = up->AddComponent<UpgradeStates>();
  for (int r = 0; r < 5; ++r) {
    const Row& row = rows[r];
    const float y = -150.0f - 184.0f * static_cast<float>(r);
    auto* panel = Panel(std::string("Upgrade_Row_") + std::to_string(r + 1), up->transform(), kTop,
                        Vec2(0, y), Vec2(660, 168));
    auto* disc = Panel("Upgrade_Picture", panel->transform(), Vec2(0, 0.5f), Vec2(20, 0),
                       Vec2(130, 130), color::kBlue, 65, color::kWhite);
    disc->gradient = true;
    disc->gradientBottom = color::kBlueBottom;
    disc->raycastTarget = false;
    Icon("Upgrade_Icon", disc->transform(), kCenter, Vec2(0, 0), Vec2(90, 90), row.icon);
    auto* name = Label("Upgrade_Name", panel->transform(), Vec2(0, 0.5f), Vec2(170, 46),
                       Vec2(270, 50), row.name, 34, color::kInk, false);
    name->style.alignment = eng::ui::TextAnchor::MiddleLeft;
    name->style.bestFit = true;
    name->style.minSize = 22;
    name->style.horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
    auto* hint = Label("Upgrade_Hint", panel->transform(), Vec2(0, 0.5f), Vec2(170, 8),
                       Vec2(270, 30), row.hint, 21, Vec4(0.4f, 0.45f, 0.6f, 1), false);
    hint->style.alignment = eng::ui::TextAnchor::MiddleLeft;
    hint->style.bestFit = true;
    hint->style.minSize = 14;
    hint->style.horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
    // The level as pips under the hint, and as a number under them.
    UpgradeStates::Row state;
    for (int i = 0; i < kPips; ++i) {
      auto* pip = Panel("Upgrade_Pip", panel->transform(), Vec2(0, 0.5f),
                        Vec2(170 + 27.0f * static_cast<float>(i), -24), Vec2(23, 16),
                        Vec4(0.78f, 0.82f, 0.92f, 1), 8, Vec4(0.55f, 0.60f, 0.78f, 1));
      pip->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0, 0.5f);
      pip->borderWidth = 2;
      pip->shadowSize = 0;
      pip->raycastTarget = false;
      state.pips.push_back(pip);
    }
    auto* level = Label("Upgrade_Level", panel->transform(), Vec2(0, 0.5f), Vec2(170, -58),
                        Vec2(270, 38), "LVL 1", 28, color::kPurple, false);
    level->style.alignment = eng::ui::TextAnchor::MiddleLeft;

    auto* buyUp = Button(row.op, panel->transform(), Vec2(1, 0.5f), Vec2(-20, 0), Vec2(190, 120),
                         "", color::kGreen, color::kGreenBottom);
    auto* priceObj = eng::ui::CreateUIObject("Upgrade_Price", buyUp->transform(), kCenter,
                                             Vec2(0, 0), Vec2(190, 120));
    Icon("Upgrade_Diamond", priceObj->transform(), kCenter, Vec2(-58, 0), Vec2(48, 48), "diamond");
    auto* priceText = Label("Upgrade_Price_TXT", priceObj->transform(), kCenter, Vec2(22, 2),
                            Vec2(130, 60), "0", 38);
    priceText->style.bestFit = true;
    priceText->style.minSize = 22;
    auto* maxLabel = Label("Upgrade_Max", buyUp->transform(), kCenter, Vec2(0, 2), Vec2(170, 80),
                           "MAX", 50, color::kYellow);
    maxLabel->gameObject()->SetActive(false);
    state.button = buyUp;
    state.price = priceText;
    state.levelKey = &row.levelKey;
    state.lastRaisingLevel = row.lastRaisingLevel;
    upStates->rows.push_back(state);

    switch (r) {
      case 0:
        shop.UPG_Power_LVL_TXT = level;
        shop.UPG_Power_Price_TXT = priceText;
        buyUp->onClick.AddListener([p] { p->BT_UPG_Power(); });
        break;
      case 1:
        shop.UPG_Speed_LVL_TXT = level;
        shop.UPG_Speed_Price_TXT = priceText;
        buyUp->onClick.AddListener([p] { p->BT_UPG_Speed(); });
        break;
      case 2:
        shop.UPG_Bounce_LVL_TXT = level;
        shop.UPG_Bounce_Price_TXT = priceText;
        buyUp->onClick.AddListener([p] { p->BT_UPG_Bounce(); });
        break;
      case 3:
        shop.UPG_balloon_LVL_TXT = level;
        shop.UPG_Ballons_Price_TXT = priceText;
        shop._UPG_Ballon_OBJ = buyUp;
        shop._UPG_Ballon_PRICE_OBJ = priceObj;
        shop._UPG_Ballon_MAX_TXT_OBJ = maxLabel->gameObject();
        buyUp->onClick.AddListener([p] { p->BT_UPG_Ballons(); });
        break;
      default:
        shop.UPG_CoinCount_LVL_TXT = level;
        shop.UPG_CoinCount_Price_TXT = priceText;
        shop._UPG_Coincount_OBJ = buyUp;
        shop._UPG_Coincount_PRICE_OBJ = priceObj;
        shop._UPG_Coincount_MAX_TXT_OBJ = maxLabel->gameObject();
        buyUp->onClick.AddListener([p] { p->BT_UPG_Coin_Counting(); });
        break;
    }
  }
  // The purchase bursts play just in front of the race camera, over the panel's middle.
  eng::GameObject* cam = eng::Find("Main Camera");
  const content::ParticlePreset looks[3] = {content::ParticlePreset::Celebration,
                                            content::ParticlePreset::PickupBurst,
                                            content::ParticlePreset::Celebration};
  eng::Ref<eng::ParticleSystem>* slots[3] = {&shop.Particle_Obj_1, &shop.Particle_Obj_2,
                                             &shop.Particle_Obj_3};
  for (int i = 0; i < 3; ++i) {
    eng::GameObject* fxObj = eng::CreateGameObject("Upgrade_Effect_" + std::to_string(i + 1),
                                                   cam ? cam->transform() : nullptr);
    fxObj->transform()->SetLocalPosition(Vec3(0, 0, 4));
    auto* burst = fxObj->AddComponent<eng::ParticleSystem>();
    content::ApplyPreset(*burst, looks[i]);
    burst->playOnAwake = false;
    *slots[i] = burst;
  }
  up->SetActive(false);

  // [SECTION] not-enough-diamonds panel and navigation ------------------------------------------
  eng::GameObject* ne = eng::ui::CreateCanvas("Not_Enough_Can", 9);
  out.Not_Enough_Can = ne;
  auto* dim = eng::ui::CreateUIObject("Not_Enough_Dim", ne->transform());
  dim->GetComponent<eng::ui::RectTransform>()->Stretch();
  auto* dimImg = dim->AddComponent<eng::ui::Image>();
  dimImg->color = color::kDim;
  dimImg->fullBleed = true;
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
  eng::GameObject* neObj = ne;
  neClose->onClick.AddListener([p, neObj] {
    p->BT_Button_Click_Sound();
    neObj->SetActive(false);
  });
  neVideo->onClick.AddListener([p, neObj] {
    p->BT_Button_Click_Sound();
    neObj->SetActive(false);
    p->WatchVideo_To_Free_Diamond();
  });
  ne->SetActive(false);
  shop.Not_Enough_Can = ne;

  eng::GameObject* navObj = eng::CreateGameObject("Shop_Navigation");
  auto* navigation = navObj->AddComponent<ShopNavigation>();
  navigation->shopCan = can;
  navigation->upgradeCan = up;
  navigation->notEnough = ne;
  navigation->home = home;
  shopBack->onClick.AddListener([navigation, p] {
    p->BT_Button_Click_Sound();
    navigation->Close();
  });
  upBack->onClick.AddListener([navigation, p] {
    p->BT_Button_Click_Sound();
    navigation->Close();
  });
  ShopScreens copy = out;
  toUpgrades->onClick.AddListener([p, copy, home, navigation] {
    p->BT_Button_Click_Sound();
    OpenUpgrades(copy, home);
    navigation->upgradesFromShop = true;
  });
  return out;
}

void OpenShop(const ShopScreens& s, eng::GameObject* home) {
  RenderPictures();
  if (s.Upgrade_Can) s.Upgrade_Can->SetActive(false);
  if (s.Shop_Can) s.Shop_Can->SetActive(true);
  if (home) home->SetActive(false);
  if (Purchase_Ball_Bat* shop = game::Ctx().shop.get()) {
    shop->Main_Button_Select(shop->openTab());
  }
}

void RenderShopPictures() {
  RenderPictures();
}

void OpenUpgrades(const ShopScreens& s, eng::GameObject* home) {
  if (s.Shop_Can) s.Shop_Can->SetActive(false);
  if (s.Upgrade_Can) s.Upgrade_Can->SetActive(true);
  if (home) home->SetActive(false);
}

}  // namespace content
