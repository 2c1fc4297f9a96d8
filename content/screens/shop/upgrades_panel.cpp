/*
 * Builds the upgrades panel from a table of five rows and keeps their pips and price colours
 * current. BuildRow makes a row's widgets and records in UpgradeStates what needs recolouring,
 * HandRowToShop gives the shop its texts and connects the purchase, and UpgradeStates then polls
 * levels, prices and balance every frame. Position ties them together: the table, the price array
 * in Update and the switch in HandRowToShop must name the upgrades in the same order.
 */
#include "content/screens/shop/upgrades_panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/particle_looks.h"
#include "content/screens/button_names.h"
#include "content/screens/screen_kit.h"
#include "content/screens/shop/shop_kit.h"
#include "engine/core/engine.h"
#include "engine/render/particles.h"
#include "engine/services/ads.h"
#include "engine/ui/ui.h"
#include "game/context.h"
#include "game/flow/saved_store.h"
#include "game/shop/purchase_ball_bat.h"

namespace content::shop_ui {

namespace {

using namespace kit;
using eng::Vec2;
using eng::Vec3;
using eng::Vec4;
using game::Purchase_Ball_Bat;

// Levels of an upgrade shown as pips: how far its value has come of the levels that raise it.
class UpgradeStates : public eng::Behaviour {
 public:
  struct Row {
    eng::Ref<eng::ui::Button> button;
    eng::Ref<eng::ui::Text> price;
    std::vector<eng::Ref<eng::ui::Image>> pips;
    // Not null in a stored row: BuildRow sets it before adding the row, and Update dereferences
    // it.
    const game::keys::IntKey* levelKey = nullptr;
    int lastRaisingLevel = 25;  // the level from which buying no longer changes the value
  };
  std::vector<Row> rows;
  void Update() override {
    Purchase_Ball_Bat* shop = game::Ctx().shop.get();
    if (!shop) return;
    const Purchase_Ball_Bat::UpgradePrices& pr = shop->prices();
    // In row order, since prices[r] is weighed for rows[r]; the loop's bound of 5 is this array's
    // length.
    const int prices[] = {pr.power, pr.speed, pr.bounce, pr.balloons, pr.coinCount};
    for (size_t r = 0; r < rows.size() && r < 5; ++r) {
      Row& row = rows[r];
      ShowAffordable(row.button.get(), row.price.get(), Diamonds() >= prices[r]);
      // The level is read from the store each frame, so a purchase lights its pip without any call
      // to this class.
      const int filled = UpgradePipsFor(game::Get(*row.levelKey), row.lastRaisingLevel);
      for (size_t i = 0; i < row.pips.size(); ++i) {
        if (!row.pips[i]) continue;
        row.pips[i]->color =
            static_cast<int>(i) < filled ? color::kYellow : Vec4(0.78f, 0.82f, 0.92f, 1);
      }
    }
  }
};

// One line of the panel's table. The level key is held by reference, so its address stays good
// after the table itself is gone.
struct RowSpec {
  const char* op;
  const char* name;
  const char* icon;
  const char* hint;
  const game::keys::IntKey& levelKey;
  int lastRaisingLevel;  // buying past this level no longer changes the value
};

// What one row built, for the shop's fields.
struct RowParts {
  eng::ui::Button* buy = nullptr;
  // Holds the diamond and the price together, so hiding this one object clears the button for the
  // MAX label.
  eng::GameObject* priceObj = nullptr;
  eng::ui::Text* price = nullptr;
  eng::ui::Text* level = nullptr;
  eng::GameObject* max = nullptr;
};

// Besides returning the parts, this appends a row to states. Calls must therefore come in order of
// r, because the place in states.rows picks the price.
RowParts BuildRow(eng::Transform* root, int r, const RowSpec& row, UpgradeStates& states) {
  RowParts out;
  // Five rows about the middle of the list: a tall window spreads its room above and below them.
  const float y = 184.0f * (2.0f - static_cast<float>(r));
  // The rows sit at 368, 184, 0, -184 and -368. Each is 168 tall, which leaves 16 between
  // neighbours and makes the whole list 904 tall.
  auto* panel = Panel(std::string("Upgrade_Row_") + std::to_string(r + 1), root, kCenter,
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
  auto* hint = Label("Upgrade_Hint", panel->transform(), Vec2(0, 0.5f), Vec2(170, 8), Vec2(270, 30),
                     row.hint, 21, Vec4(0.4f, 0.45f, 0.6f, 1), false);
  hint->style.alignment = eng::ui::TextAnchor::MiddleLeft;
  hint->style.bestFit = true;
  hint->style.minSize = 14;
  hint->style.horizontalOverflow = eng::ui::HorizontalWrap::Wrap;
  // The level as pips under the hint, and as a number under them.
  UpgradeStates::Row state;
  for (int i = 0; i < kUpgradePips; ++i) {
    auto* pip = Panel("Upgrade_Pip", panel->transform(), Vec2(0, 0.5f),
                      Vec2(170 + 27.0f * static_cast<float>(i), -24), Vec2(23, 16),
                      Vec4(0.78f, 0.82f, 0.92f, 1), 8, Vec4(0.55f, 0.60f, 0.78f, 1));
    // With the pivot on the left edge, x is where a pip starts: the first at 170, the last at 170
    // + 9 * 27 = 413. That one ends at 436, within the 270 wide text column that ends at 440.
    pip->GetComponent<eng::ui::RectTransform>()->pivot = Vec2(0, 0.5f);
    pip->borderWidth = 2;
    pip->shadowSize = 0;
    pip->raycastTarget = false;
    state.pips.push_back(pip);
  }
  out.level = Label("Upgrade_Level", panel->transform(), Vec2(0, 0.5f), Vec2(170, -58),
                    Vec2(270, 38), "LVL 1", 28, color::kPurple, false);
  out.level->style.alignment = eng::ui::TextAnchor::MiddleLeft;

  // No caption of its own: the price object and the MAX label make up the button's face.
  out.buy = Button(row.op, panel->transform(), Vec2(1, 0.5f), Vec2(-20, 0), Vec2(190, 120), "",
                   color::kGreen, color::kGreenBottom);
  out.priceObj = eng::ui::CreateUIObject("Upgrade_Price", out.buy->transform(), kCenter, Vec2(0, 0),
                                         Vec2(190, 120));
  Icon("Upgrade_Diamond", out.priceObj->transform(), kCenter, Vec2(-58, 0), Vec2(48, 48),
       "diamond");
  out.price = Label("Upgrade_Price_TXT", out.priceObj->transform(), kCenter, Vec2(22, 2),
                    Vec2(130, 60), "0", 38);
  out.price->style.bestFit = true;
  out.price->style.minSize = 22;
  auto* maxLabel = Label("Upgrade_Max", out.buy->transform(), kCenter, Vec2(0, 2), Vec2(170, 80),
                         "MAX", 50, color::kYellow);
  // It shares the button's centre with the price, so one of the two has to be hidden; a new row
  // starts with the price showing.
  maxLabel->gameObject()->SetActive(false);
  out.max = maxLabel->gameObject();
  state.button = out.buy;
  state.price = out.price;
  // Points at the key itself, not at the RowSpec, which lives only as long as BuildUpgradesPanel
  // runs.
  state.levelKey = &row.levelKey;
  state.lastRaisingLevel = row.lastRaisingLevel;
  states.rows.push_back(state);
  return out;
}

// Row r's parts to the shop's fields of that upgrade, and its button to the purchase.
void HandRowToShop(Purchase_Ball_Bat& shop, int r, const RowParts& row) {
  Purchase_Ball_Bat* p = &shop;
  // Every row hands over its level and price texts. Balloons and coin counting also hand over the
  // button, the price object and the MAX label, so the shop can swap price for MAX on those two.
  switch (r) {
    case 0:
      shop.UPG_Power_LVL_TXT = row.level;
      shop.UPG_Power_Price_TXT = row.price;
      row.buy->onClick.AddListener([p] { p->BT_UPG_Power(); });
      break;
    case 1:
      shop.UPG_Speed_LVL_TXT = row.level;
      shop.UPG_Speed_Price_TXT = row.price;
      row.buy->onClick.AddListener([p] { p->BT_UPG_Speed(); });
      break;
    case 2:
      shop.UPG_Bounce_LVL_TXT = row.level;
      shop.UPG_Bounce_Price_TXT = row.price;
      row.buy->onClick.AddListener([p] { p->BT_UPG_Bounce(); });
      break;
    case 3:
      shop.UPG_balloon_LVL_TXT = row.level;
      shop.UPG_Ballons_Price_TXT = row.price;
      shop._UPG_Ballon_OBJ = row.buy;
      shop._UPG_Ballon_PRICE_OBJ = row.priceObj;
      shop._UPG_Ballon_MAX_TXT_OBJ = row.max;
      row.buy->onClick.AddListener([p] { p->BT_UPG_Ballons(); });
      break;
    // Row 4, the last one, takes this branch; a sixth row would land here too and overwrite its
    // fields.
    default:
      shop.UPG_CoinCount_LVL_TXT = row.level;
      shop.UPG_CoinCount_Price_TXT = row.price;
      shop._UPG_Coincount_OBJ = row.buy;
      shop._UPG_Coincount_PRICE_OBJ = row.priceObj;
      shop._UPG_Coincount_MAX_TXT_OBJ = row.max;
      row.buy->onClick.AddListener([p] { p->BT_UPG_Coin_Counting(); });
      break;
  }
}

// The purchase bursts play just in front of the race camera, over the panel's middle.
void BuildPurchaseBursts(Purchase_Ball_Bat& shop) {
  // Looked up once, so the camera must exist before the panel is built for the bursts to follow
  // it. Without one they are created with no parent.
  eng::GameObject* cam = eng::Find("Main Camera");
  const content::ParticlePreset looks[3] = {content::ParticlePreset::Celebration,
                                            content::ParticlePreset::PickupBurst,
                                            content::ParticlePreset::Celebration};
  // Pointers to the shop's own fields, so the loop can fill three separate members in turn.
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
}

}  // namespace

int UpgradePipsFor(int level, int lastRaisingLevel) {
  // With no raising levels the bar is simply full; this also keeps the division below from
  // dividing by zero.
  if (lastRaisingLevel <= 1) return kUpgradePips;
  // Raising steps already bought, held between none and all of them. The subtraction is done in
  // long long, so even the lowest int level does not overflow.
  const long long done = std::clamp<long long>(level - 1LL, 0, lastRaisingLevel - 1);
  // Rounds down, so the last pip waits for the last raising level. With 26 as that level, level 3
  // gives 2 * 10 / 25 = 0 pips, level 6 gives 2, level 25 gives 9 and level 26 all 10.
  return static_cast<int>(done * kUpgradePips / (lastRaisingLevel - 1));
}

UpgradesPanel BuildUpgradesPanel(Purchase_Ball_Bat& shop) {
  UpgradesPanel out;
  eng::GameObject* up = eng::ui::CreateCanvas("Upgrade_Can", 7);
  out.canvas = up;
  auto* upBg = eng::ui::CreateUIObject("Upgrade_Background", up->transform());
  upBg->GetComponent<eng::ui::RectTransform>()->Stretch();
  auto* upImg = upBg->AddComponent<eng::ui::Image>();
  upImg->color = color::kBlue;
  upImg->fullBleed = true;
  upImg->gradient = true;
  upImg->gradientBottom = Vec4(0.08f, 0.2f, 0.6f, 1);
  out.back = IconButton(buttons::kUpgradesBack, up->transform(), kTopLeft, Vec2(24, -22), 96,
                        "back", color::kRed, color::kRedBottom);
  Label("Upgrade_Title", up->transform(), kTop, Vec2(-50, -22), Vec2(300, 90), "UPGRADES", 46,
        color::kYellow);
  Balance(up->transform());

  namespace k = game::keys;
  // The last number is the level at which the pips are full, and it differs by upgrade: level 25
  // fills the bar for balloons but gives 24 * 10 / 28 = 8 pips for bounce.
  const RowSpec rows[] = {
      {buttons::kUpgPower, "POWER", "bat", "hit harder", k::UPG_POWER_LVL, 26},
      {buttons::kUpgSpeed, "SPEED", "arrow_up", "swing faster", k::UPG_SPEED_LVL, 26},
      {buttons::kUpgBounce, "BOUNCE", "ball", "bounce higher", k::UPG_BOUNCE_LVL, 29},
      {buttons::kUpgBallons, "BALLOONS", "balloon", "bigger balloon, less gas", k::UPG_BALLOON_LVL,
       25},
      {buttons::kUpgCoinCounting, "COIN COUNTING", "diamond", "more diamonds a race",
       k::UPG_COINCOUNT_LVL, 25},
  };
  // Lives on the canvas, so it rests while the panel is hidden. It must exist before the rows,
  // which register with it.
  auto* states = up->AddComponent<UpgradeStates>();
  // The list takes the height between the top bar and the ad banner.
  auto* list = eng::ui::CreateUIObject("Upgrade_List", up->transform());
  // The banner's height is doubled into canvas units: 50 dp keeps 100 units free. It is read once,
  // here, so a later change of the setting does not move the list.
  list->GetComponent<eng::ui::RectTransform>()->Stretch(
      0, eng::ads::settings().bannerHeightDp * 720.0f / 360.0f, 0, 130);
  for (int r = 0; r < 5; ++r)
    HandRowToShop(shop, r, BuildRow(list->transform(), r, rows[r], *states));
  BuildPurchaseBursts(shop);
  // Hidden last, once everything is in place; OpenUpgrades shows it.
  up->SetActive(false);
  return out;
}

}  // namespace content::shop_ui
