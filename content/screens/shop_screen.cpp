#include "content/screens/shop_screen.h"

#include <array>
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
// Canvas rectangle of the preview, from the top-left of the 720x1280 reference.
constexpr float kPreviewTop = 140, kPreviewHeight = 340, kPreviewInset = 40;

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

// Turns the preview camera on only while the shop shows.
class PreviewSwitch : public eng::Behaviour {
 public:
  eng::Ref<eng::Camera> camera;
  void OnEnable() override {
    if (camera) camera->set_enabled(true);
  }
  void OnDisable() override {
    if (camera) camera->set_enabled(false);
  }
};

struct Preview {
  eng::GameObject* root = nullptr;
  eng::Camera* camera = nullptr;
  std::array<eng::GameObject*, kTabs> groups{};
  std::array<std::vector<eng::Ref<eng::GameObject>>, kTabs> models;
};

Preview BuildPreview() {
  Preview p;
  p.root = eng::CreateGameObject("Shop_Preview");
  eng::GameObject* camObj = eng::CreateGameObject("Shop_Preview_Camera", p.root->transform());
  camObj->transform()->SetLocalPosition(Vec3(0, 0.95f, 4.6f));
  camObj->transform()->SetLocalEulerAngles(Vec3(4, 180, 0));
  p.camera = camObj->AddComponent<eng::Camera>();
  p.camera->fieldOfView = 30;
  p.camera->nearClipPlane = 0.1f;
  p.camera->farClipPlane = 20;
  p.camera->depth = 5;
  p.camera->clearFlags = eng::CameraClearFlags::SolidColor;
  p.camera->backgroundColor = Vec4(0.80f, 0.90f, 1.0f, 1);
  p.camera->rect = Vec4(kPreviewInset / 720.0f, 1.0f - (kPreviewTop + kPreviewHeight) / 1280.0f,
                        1.0f - 2 * kPreviewInset / 720.0f, kPreviewHeight / 1280.0f);
  p.camera->set_enabled(false);

  eng::GameObject* stand = eng::CreateGameObject("Preview_Stand", p.root->transform());
  stand->AddComponent<eng::MeshRenderer>(eng::meshes::Cylinder(),
                                         looks::Shared(Vec4(1.0f, 0.85f, 0.35f, 1)));
  stand->transform()->SetLocalScale(Vec3(1.3f, 0.05f, 1.3f));
  stand->transform()->SetLocalPosition(Vec3(0, -0.05f, 0));

  const char* names[kTabs] = {"Preview_Bats", "Preview_Balls", "Preview_Skins"};
  for (int t = 0; t < kTabs; ++t) {
    eng::GameObject* g = eng::CreateGameObject(names[t], p.root->transform());
    g->AddComponent<game::ItemRotation>()->direction = Vec3(0, 1.2f, 0);
    g->SetActive(false);  // the refresh shows the open tab's group
    p.groups[static_cast<size_t>(t)] = g;
    for (int n = 1; n <= kSlots; ++n) {
      eng::GameObject* m = nullptr;
      if (t == 0) {
        m = items::BuildBatModel(n, g->transform());
        m->transform()->SetLocalScale(Vec3(2.0f));
        m->transform()->SetLocalPosition(Vec3(0, 0.05f, 0));
        m->transform()->SetLocalEulerAngles(Vec3(0, 0, -20));
      } else if (t == 1) {
        m = items::BuildBallModel(n, g->transform());
        m->transform()->SetLocalScale(Vec3(4.0f));
        m->transform()->SetLocalPosition(Vec3(0, 0.8f, 0));
      } else {
        m = items::BuildSkinModel(n, g->transform());
        if (auto* a = m->transform()->Find("Model")) {
          if (auto* anim = a->gameObject()->GetComponent<eng::Animation>()) anim->Play("idle");
        }
      }
      m->SetActive(false);
      p.models[static_cast<size_t>(t)].push_back(m);
    }
  }
  p.root->transform()->SetPosition(kPreviewSpot);
  return p;
}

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
  can->AddComponent<PreviewSwitch>()->camera = preview.camera;

  // A frame around the preview window; the window itself is the preview camera's.
  auto* top = eng::ui::CreateUIObject("Shop_Top", root, kTop, Vec2(0, 0), Vec2(720, kPreviewTop));
  top->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0.5f, 1);
  auto* topBg = top->AddComponent<eng::ui::Image>();
  topBg->color = color::kBlue;
  topBg->gradient = true;
  topBg->gradientBottom = color::kBlueBottom;
  for (float x : {-1.0f, 1.0f}) {
    auto* side =
        eng::ui::CreateUIObject("Preview_Side", root, Vec2(x < 0 ? 0.0f : 1.0f, 1.0f),
                                Vec2(0, -kPreviewTop), Vec2(kPreviewInset, kPreviewHeight));
    auto* img = side->AddComponent<eng::ui::Image>();
    img->color = color::kBlueBottom;
  }
  // Hangs from the preview's lower edge and reaches past the screen's foot.
  auto* body = eng::ui::CreateUIObject("Shop_Body", root, kTop,
                                       Vec2(0, -kPreviewTop - kPreviewHeight), Vec2(720, 1100));
  body->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0.5f, 1);
  auto* bodyBg = body->AddComponent<eng::ui::Image>();
  bodyBg->color = color::kBlueBottom;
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
  auto* nameLabel = Label("Preview_Name", root, kTop, Vec2(0, -kPreviewTop - kPreviewHeight + 36),
                          Vec2(400, 60), "", 40);

  // Tabs, each with the picture of its first item; the header shows the open tab's picture.
  const char* tabTitles[kTabs] = {"BATS", "BALLS", "SKINS"};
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
    auto* light = Panel("Random_Light", slot->transform(), kCenter, Vec2(0, 0), Vec2(130, 130),
                        Vec4(1.0f, 1.0f, 0.6f, 0.45f), 26, Vec4(1.0f, 0.95f, 0.3f, 1));
    light->borderWidth = 7;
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
  };
  const Row rows[] = {
      {buttons::kUpgPower, "POWER", "bat", "hit harder"},
      {buttons::kUpgSpeed, "SPEED", "arrow_up", "swing faster"},
      {buttons::kUpgBounce, "BOUNCE", "ball", "bounce higher"},
      {buttons::kUpgBallons, "BALLOONS", "balloon", "bigger balloon, less gas"},
      {buttons::kUpgCoinCounting, "COIN COUNTING", "diamond", "more diamonds a race"},
  };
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
    auto* name = Label("Upgrade_Name", panel->transform(), Vec2(0, 0.5f), Vec2(170, 35),
                       Vec2(270, 56), row.name, 36, color::kInk, false);
    name->style.alignment = eng::ui::TextAnchor::MiddleLeft;
    name->style.bestFit = true;
    name->style.minSize = 22;
    name->style.horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
    auto* hint = Label("Upgrade_Hint", panel->transform(), Vec2(0, 0.5f), Vec2(170, -12),
                       Vec2(270, 36), row.hint, 22, Vec4(0.4f, 0.45f, 0.6f, 1), false);
    hint->style.alignment = eng::ui::TextAnchor::MiddleLeft;
    hint->style.bestFit = true;
    hint->style.minSize = 14;
    hint->style.horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
    auto* level = Label("Upgrade_Level", panel->transform(), Vec2(0, 0.5f), Vec2(170, -52),
                        Vec2(270, 44), "LVL 1", 32, color::kPurple, false);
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
  auto* msg = Label("Not_Enough_TXT", nePanel->transform(), kCenter, Vec2(0, -15), Vec2(480, 120),
                    "Not enough diamonds!\nWin races or watch a video.", 34, color::kInk, false);
  msg->style.horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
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
