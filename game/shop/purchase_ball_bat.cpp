#include "game/shop/purchase_ball_bat.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "game/flow/saved_keys.h"
#include "game/frontend/sound_manager.h"

namespace game {

namespace {

std::vector<Purchase_Ball_Bat::SeedWrite> MakeWrites() {
  std::vector<Purchase_Ball_Bat::SeedWrite> w;
  auto i = [&w](std::string key, int v) { w.push_back({std::move(key), v}); };
  auto f = [&w](std::string key, float v) { w.push_back({std::move(key), v}); };
  // Item 1 of each category is owned from the start.
  for (const char* prefix : {keys::BALL_PREFIX, keys::BAT_PREFIX, keys::SKIN_PREFIX}) {
    for (int n = 1; n <= Purchase_Ball_Bat::kItemsPerTab; ++n) {
      i(std::string(prefix) + std::to_string(n) + keys::BUY_SUFFIX, n == 1 ? 1 : 0);
    }
  }
  i(keys::PLAYER_SELECTED_BAT, 1);
  i(keys::PLAYER_SELECTED_BALL, 1);
  i(keys::PLAYER_SELECTED_SKIN, 1);
  i(keys::BAT_BUY_SLOT, 0);
  i(keys::BALL_BUY_SLOT, 0);
  i(keys::SKIN_BUY_SLOT, 0);
  i(keys::NEXT_TARGET_DISTANCE, Purchase_Ball_Bat::kFirstTarget);
  // Upgrades: level, then value, minimum, maximum.
  i(keys::UPG_POWER_LVL, 1);
  f(keys::UPG_POWER, 100);
  f(keys::UPG_POWER_MIN, 100);
  f(keys::UPG_POWER_MAX, 300);
  i(keys::UPG_SPEED_LVL, 1);
  f(keys::UPG_SPEED, 100);
  f(keys::UPG_SPEED_MIN, 100);
  f(keys::UPG_SPEED_MAX, 200);
  i(keys::UPG_BOUNCE_LVL, 1);
  f(keys::UPG_BOUNCE, 20);
  f(keys::UPG_BOUNCE_MIN, 20);
  f(keys::UPG_BOUNCE_MAX, 50);
  i(keys::UPG_BALLOON_LVL, 1);
  f(keys::UPG_BALLOON, 1);
  f(keys::UPG_BALLOON_MIN, 1);
  f(keys::UPG_BALLOON_MAX, 1.5f);
  f(keys::UPG_BALLOON_POWER, 2.1f);
  f(keys::UPG_BALLOON_POWER_MIN, 1);
  f(keys::UPG_BALLOON_POWER_MAX, 2.1f);
  i(keys::UPG_COINCOUNT_LVL, 1);
  f(keys::UPG_COINCOUNT, 1);
  f(keys::UPG_COINCOUNT_MIN, 1);
  f(keys::UPG_COINCOUNT_MAX, 3);
  i(keys::TOTAL_DIAMOND, Purchase_Ball_Bat::kStartDiamonds);
  // Last, so a run cut short before it seeds again from the start.
  i(keys::FirstTime_SHOP_DEFAULT_Value_NEW, Purchase_Ball_Bat::kSeededMark);
  return w;
}

}  // namespace

const std::vector<Purchase_Ball_Bat::SeedWrite>& Purchase_Ball_Bat::FirstRunWrites() {
  static const std::vector<SeedWrite> writes = MakeWrites();
  return writes;
}

bool Purchase_Ball_Bat::SeedFirstRun() {
  eng::Store& s = eng::store();
  if (s.GetInt(keys::FirstTime_SHOP_DEFAULT_Value_NEW) != 0) return false;
  for (const SeedWrite& w : FirstRunWrites()) {
    if (const int* v = std::get_if<int>(&w.value)) {
      s.SetInt(w.key, *v);
    } else {
      s.SetFloat(w.key, std::get<float>(w.value));
    }
  }
  eng::log::Info("Shop: first-run values written");
  return true;
}

void Purchase_Ball_Bat::Start() {
  instance = this;
  SeedFirstRun();
  if (_BTN_Disable_Obj) _BTN_Disable_Obj->SetActive(false);
}

void Purchase_Ball_Bat::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Purchase_Ball_Bat::BT_Button_Click_Sound() {
  if (Sound_Manager::instance) Sound_Manager::instance->BT_CLICK_Sound();
}

}  // namespace game
