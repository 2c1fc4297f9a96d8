// The upgrades of the shop component: prices and labels, and the five purchases. Each purchase
// commits its charge, level and value together, so a kill never leaves one without the other.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/particles.h"
#include "engine/storage/store.h"
#include "engine/ui/controls.h"
#include "engine/ui/text.h"
#include "game/flow/diamond_ledger.h"
#include "game/flow/saved_store.h"
#include "game/frontend/sound_manager.h"
#include "game/shop/purchase_ball_bat.h"

namespace game {

namespace {

// The scene references may be unset, so this helper and the two below skip an empty one. A refresh
// or purchase then carries on with the parts that are there.
void SetText(const eng::Ref<eng::ui::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}

void Show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

void Play(const eng::Ref<eng::ParticleSystem>& p) {
  if (p) p->Play();
}

// The cast to int makes the total print as a whole number, so level 3 reads "LVL 3/" followed by
// the plain slot count.
std::string LevelLabel(int level) {
  return "LVL " + std::to_string(level) + "/" +
         std::to_string(static_cast<int>(Purchase_Ball_Bat::UPG_TOTAL_SLOT));
}

}  // namespace

namespace {

// base + level * (15 * factorLevel + 95), worked in doubles (exact for every real price) so that a
// hand-edited level cannot overflow; saturated into what the store keeps.
int Price(int base, int level, int factorLevel) {
  // With base 100, level 2 and factorLevel 2 this gives 100 + 2 * (30 + 95) = 350; level 0 costs
  // the base alone. The clamp has to come before the cast, since casting a double outside int's
  // range is undefined.
  const double p = base + static_cast<double>(level) * (15.0 * factorLevel + 95.0);
  return static_cast<int>(
      std::clamp(p, 0.0, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

// level + 1, stopping at the largest stored int.
int NextLevel(int level) {
  return level == std::numeric_limits<std::int32_t>::max() ? level : level + 1;
}

}  // namespace

Purchase_Ball_Bat::UpgradePrices Purchase_Ball_Bat::PricesFor(int power, int speed, int bounce,
                                                              int balloons, int coinCount) {
  // Power, speed and bounce share the factor of the power level; the other two use their own.
  UpgradePrices p;
  p.power = Price(S_Power_Price, power, power);
  // The power level enters here as the factor, so buying power also raises this price once speed
  // is above level 0: at speed level 2, each power level adds 2 * 15 = 30.
  p.speed = Price(S_Speed_Price, speed, power);
  p.bounce = Price(S_Bounce_Price, bounce, power);
  p.balloons = Price(S_balloon_Price, balloons, balloons);
  p.coinCount = Price(S_coincount_Price, coinCount, coinCount);
  return p;
}

void Purchase_Ball_Bat::Require_Calculation() {
  const int power = Get(keys::UPG_POWER_LVL);
  const int speed = Get(keys::UPG_SPEED_LVL);
  const int bounce = Get(keys::UPG_BOUNCE_LVL);
  const int balloons = Get(keys::UPG_BALLOON_LVL);
  const int coins = Get(keys::UPG_COINCOUNT_LVL);
  Multiply_Val = static_cast<int>(
      std::clamp<std::int64_t>(Multiply_Val_With_LVL * static_cast<std::int64_t>(power) + 95, 0,
                               std::numeric_limits<std::int32_t>::max()));
  prices_ = PricesFor(power, speed, bounce, balloons, coins);

  SetText(UPG_Ballons_Price_TXT, std::to_string(prices_.balloons));
  SetText(UPG_CoinCount_Price_TXT, std::to_string(prices_.coinCount));
  SetText(UPG_balloon_LVL_TXT, LevelLabel(balloons));
  SetText(UPG_CoinCount_LVL_TXT, LevelLabel(coins));
  // These three have no last level: their labels show the level alone.
  SetText(UPG_Power_Price_TXT, std::to_string(prices_.power));
  SetText(UPG_Speed_Price_TXT, std::to_string(prices_.speed));
  SetText(UPG_Bounce_Price_TXT, std::to_string(prices_.bounce));
  SetText(UPG_Power_LVL_TXT, "LVL " + std::to_string(power));
  SetText(UPG_Speed_LVL_TXT, "LVL " + std::to_string(speed));
  SetText(UPG_Bounce_LVL_TXT, "LVL " + std::to_string(bounce));

  const int last = static_cast<int>(UPG_TOTAL_SLOT);
  const bool balloonsOpen = balloons < last;
  if (_UPG_Ballon_OBJ) _UPG_Ballon_OBJ->interactable = balloonsOpen;
  Show(_UPG_Ballon_MAX_TXT_OBJ, !balloonsOpen);
  Show(_UPG_Ballon_PRICE_OBJ, balloonsOpen);
  const bool coinsOpen = coins < last;
  if (_UPG_Coincount_OBJ) _UPG_Coincount_OBJ->interactable = coinsOpen;
  Show(_UPG_Coincount_MAX_TXT_OBJ, !coinsOpen);
  Show(_UPG_Coincount_PRICE_OBJ, coinsOpen);
}

bool Purchase_Ball_Bat::Charge(int price, Changes changes) {
  const int balance = Get(keys::TOTAL_DIAMOND);
  if (balance < price) {
    Show(Not_Enough_Can, true);
    BT_Button_Click_Sound();
    return false;
  }
  changes.push_back(Change(keys::TOTAL_DIAMOND, balance - price));
  SetAll(changes);
  diamond_ledger::Record(diamond_ledger::Cause::Upgrade, -static_cast<std::int64_t>(price));
  BT_Upgrade_Sound();
  return true;
}

void Purchase_Ball_Bat::BT_UPG_Power() {
  Require_Calculation();  // the price of the levels stored now
  const int level = NextLevel(Get(keys::UPG_POWER_LVL));
  float power = Get(keys::UPG_POWER);
  if (level <= 26) power += (Get(keys::UPG_POWER_MAX) - Get(keys::UPG_POWER_MIN)) / 50;
  if (Charge(prices_.power, {Change(keys::UPG_POWER_LVL, level), Change(keys::UPG_POWER, power)})) {
    Play(Particle_Obj_1);
    eng::log::Dev("Power force :- ", Get(keys::UPG_POWER));
  }
  Require_Calculation();
}

void Purchase_Ball_Bat::BT_UPG_Speed() {
  Require_Calculation();  // the price of the levels stored now
  const int level = NextLevel(Get(keys::UPG_SPEED_LVL));
  float power = Get(keys::UPG_POWER);
  if (level <= 26) power += (Get(keys::UPG_POWER_MAX) - Get(keys::UPG_POWER_MIN)) / 50;
  if (Charge(prices_.speed, {Change(keys::UPG_SPEED_LVL, level), Change(keys::UPG_POWER, power)})) {
    Play(Particle_Obj_2);
  }
  Require_Calculation();
}

void Purchase_Ball_Bat::BT_UPG_Bounce() {
  Require_Calculation();  // the price of the levels stored now
  const int level = NextLevel(Get(keys::UPG_BOUNCE_LVL));
  float bounce = Get(keys::UPG_BOUNCE);
  if (level <= 29) {
    bounce += (Get(keys::UPG_BOUNCE_MAX) - Get(keys::UPG_BOUNCE_MIN)) / 30;
  }
  if (Charge(prices_.bounce,
             {Change(keys::UPG_BOUNCE_LVL, level), Change(keys::UPG_BOUNCE, bounce)})) {
    Play(Particle_Obj_3);
  }
  Require_Calculation();
}

void Purchase_Ball_Bat::BT_UPG_Ballons() {
  Require_Calculation();  // the price of the levels stored now
  const int level = Get(keys::UPG_BALLOON_LVL);
  float size = Get(keys::UPG_BALLOON);
  float drain = Get(keys::UPG_BALLOON_POWER);
  if (level < static_cast<int>(UPG_TOTAL_SLOT)) {
    size += (Get(keys::UPG_BALLOON_MAX) - Get(keys::UPG_BALLOON_MIN)) / UPG_TOTAL_SLOT;
    drain -= (Get(keys::UPG_BALLOON_POWER_MAX) - Get(keys::UPG_BALLOON_POWER_MIN)) / UPG_TOTAL_SLOT;
  }
  if (Charge(prices_.balloons,
             {Change(keys::UPG_BALLOON, size), Change(keys::UPG_BALLOON_POWER, drain),
              Change(keys::UPG_BALLOON_LVL, NextLevel(level))})) {
    Play(Particle_Obj_1);
    eng::log::Dev("UPG_BALLOON :- ", Get(keys::UPG_BALLOON));
    eng::log::Dev("UPG_BALLOON_ Power :- ", Get(keys::UPG_BALLOON_POWER));
  }
  Require_Calculation();
}

void Purchase_Ball_Bat::BT_UPG_Coin_Counting() {
  Require_Calculation();  // the price of the levels stored now
  const int level = Get(keys::UPG_COINCOUNT_LVL);
  float factor = Get(keys::UPG_COINCOUNT);
  if (level < static_cast<int>(UPG_TOTAL_SLOT)) {
    factor += (Get(keys::UPG_COINCOUNT_MAX) - Get(keys::UPG_COINCOUNT_MIN)) / UPG_TOTAL_SLOT;
  }
  if (Charge(prices_.coinCount, {Change(keys::UPG_COINCOUNT, factor),
                                 Change(keys::UPG_COINCOUNT_LVL, NextLevel(level))})) {
    Play(Particle_Obj_2);
  }
  Require_Calculation();
}

}  // namespace game
