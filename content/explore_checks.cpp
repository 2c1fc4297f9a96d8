/*
 * Watches a running game for broken states: after a frame, CheckFrame reads the scene and the
 * store and returns a text for the first rule that fails. Time rules keep running totals that drop
 * to zero when the thing they time is over. The back key and layout rules rest on Signature, a
 * coarse text of the screen: NoteBack saves one to compare later, and a changed one restarts the
 * wait before the layout is measured. CheckFrame has to be called once per engine frame, because
 * it adds that frame's time to the totals and matches that frame's diamond changes.
 */
#include "content/explore_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "content/ballmode/ball_field.h"
#include "content/ballmode/ball_mode.h"
#include "content/screens/layout_facts.h"
#include "engine/core/engine.h"
#include "engine/services/ads.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/context.h"
#include "game/flow/diamond_ledger.h"
#include "game/flow/play_area.h"
#include "game/flow/race_phase.h"
#include "game/flow/saved_store.h"
#include "game/race/distance_tracker.h"
#include "game/shop/purchase_ball_bat.h"

namespace content {

namespace {

using eng::ui::Rect;

bool Shown(const eng::GameObject* o) {
  return o && o->activeInHierarchy();
}

std::string Num(double v) {
  // A value too long for the buffer is cut short by snprintf, which is enough for a message.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string Where(eng::Vec3 p) {
  return "(" + Num(p.x) + ", " + Num(p.y) + ", " + Num(p.z) + ")";
}

// The race is under way: from the countdown until its results or its fail dialog.
bool RaceRunning(const game::playArea* a) {
  if (!a) return false;
  switch (a->phase()) {
    case game::RacePhase::Countdown:
    case game::RacePhase::Racing:
    case game::RacePhase::Won:
    case game::RacePhase::Finished:
      return true;
    default:
      return false;
  }
}

// Metres a body may stray outside its field before it counts as lost.
constexpr float kFieldSlack = 5.0f;
// Lowest height a racer may reach: the water lies at 1.2, the fall-off stops a racer there.
constexpr float kLowestRacer = -10.0f;
// Farthest a racer may get from the scene's origin, metres (tracks are a few hundred long).
constexpr float kFarthestRacer = 3000.0f;
// Share of a ladder's step a stored value may stray by float rounding.
constexpr float kValueSlack = 1e-3f;

}  // namespace

std::vector<PressableButton> PressableButtons() {
  std::vector<PressableButton> out;
  eng::ui::UISystem* ui = eng::ui::System();
  // Without a UI, or with an overlay over the screen, the list is empty, and callers read that as
  // nothing to press.
  if (!ui || ui->overlayCoversScreen()) return out;
  const eng::ui::CanvasFrame& f = ui->frame();
  for (eng::ui::Button* b : eng::FindObjectsOfType<eng::ui::Button>()) {
    eng::GameObject* o = b->gameObject();
    if (!o->activeInHierarchy() || !b->enabled() || !b->IsInteractable()) continue;
    auto* rt = o->GetComponent<eng::ui::RectTransform>();
    if (!rt) continue;
    const Rect r = rt->canvasBounds();
    // A press at the middle may land on a label or icon inside the button, so a hit on a
    // descendant counts. A hit on something else means the button is covered there.
    eng::GameObject* hit = ui->HitTest(r.center());
    if (!hit || !hit->transform()->IsChildOf(o->transform())) continue;
    PressableButton p;
    p.object = o;
    p.button = b;
    const eng::Vec2 a = f.ToWindow(eng::Vec2(r.x, r.y));
    const eng::Vec2 c = f.ToWindow(eng::Vec2(r.max().x, r.max().y));
    p.centrePx = f.ToWindow(r.center());
    // The corners are converted one by one and the difference made positive, so the size holds
    // even if the mapping to the window flips an axis.
    p.sizePx = eng::Vec2(std::abs(c.x - a.x), std::abs(c.y - a.y));
    out.push_back(p);
  }
  return out;
}

std::string ShownScreens() {
  std::string out;
  std::vector<eng::GameObject*> stack;
  for (eng::ui::Canvas* c : eng::FindObjectsOfType<eng::ui::Canvas>()) {
    if (Shown(c->gameObject())) stack.push_back(c->gameObject());
  }
  auto endsWith = [](const std::string& s, const char* tail) {
    const std::string t(tail);
    // The length test comes first because the unsigned subtraction would wrap for a name shorter
    // than the tail.
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
  };
  for (eng::GameObject* c : stack) {
    out += (out.empty() ? "" : "; ") + c->name;
    // Walks down with an explicit stack. The result is flat: in "A > B_Panel > C_Dialog; D" both
    // B_Panel and C_Dialog lie somewhere under canvas A, not necessarily one inside the other.
    std::vector<eng::GameObject*> walk{c};
    while (!walk.empty()) {
      eng::GameObject* o = walk.back();
      walk.pop_back();
      for (eng::Transform* t : o->transform()->children()) {
        eng::GameObject* k = t->gameObject();
        // The object's own flag is enough, since the walk starts at a shown canvas and goes down
        // through active objects only.
        if (!k->activeSelf()) continue;
        if (endsWith(k->name, "_Dialog") || endsWith(k->name, "_Can") ||
            endsWith(k->name, "_Panel")) {
          out += " > " + k->name;
        }
        walk.push_back(k);
      }
    }
  }
  return out;
}

void ExploreChecks::NoteBack(std::int64_t frame) {
  // One back key is tracked at a time; a newer one replaces one still waiting to be judged.
  backAt_ = frame;
  backSignature_ = Signature();
  inputSinceBack_ = false;
  // A full-screen ad is the ad network's (it ignores the back key until it closes), and a screen
  // with no pressable button is blocked for a timed step (a sweep, a hit) whose length the time
  // bounds check: the back key may wait there.
  backExempt_ = eng::ads::CurrentScreen() != eng::ads::Screen::None || PressableButtons().empty();
}

void ExploreChecks::NoteInput(std::int64_t) {
  // After another input a changed screen can no longer be credited to the back key, so CheckBack
  // drops that case.
  inputSinceBack_ = true;
}

// Phases are included so that a step of the game counts as a change even when the same buttons
// stay up. Buttons are known by name alone, so one that merely moves leaves the signature as it
// was.
std::string ExploreChecks::Signature() const {
  std::string s;
  if (const game::playArea* a = game::Ctx().area.get()) {
    s += "race:" + std::string(game::PhaseName(a->phase())) + ";";
  }
  if (const auto* st = game::Ctx().station.get()) {
    s += "throw:" + std::to_string(static_cast<int>(st->phase())) + ";";
  }
  s += "ad:" + std::to_string(static_cast<int>(eng::ads::CurrentScreen())) + ";";
  for (const PressableButton& p : PressableButtons()) s += p.object->name + ",";
  return s;
}

std::optional<std::string> ExploreChecks::CheckFrame(eng::Engine& e, std::int64_t frame) {
  if (!game::Ctx().area.get()) return std::nullopt;  // the loading screen
  if (!started_) {
    started_ = true;
    // The total and the ledger are taken together as the starting point; otherwise changes named
    // before the first check would be set against a total that already holds them.
    lastDiamonds_ = game::Get(game::keys::TOTAL_DIAMOND);
    game::diamond_ledger::Take();
  }
  if (auto f = CheckTimes(e)) return f;
  if (auto f = CheckDiamonds()) return f;
  if (auto f = CheckItems()) return f;
  if (auto f = CheckBodies()) return f;
  const std::string sig = Signature();
  // Must run before CheckLayout: with the old signatureSince_ a screen that has just appeared
  // would be measured at once, while it is still settling.
  if (sig != signature_) {
    signature_ = sig;
    signatureSince_ = frame;
    layoutChecked_ = false;
  }
  if (auto f = CheckBack(frame)) return f;
  if (auto f = CheckLayout(frame)) return f;
  return std::nullopt;
}

std::optional<std::string> ExploreChecks::CheckTimes(eng::Engine& e) {
  const double run = e.time.unscaledDeltaTime;
  game::playArea* area = game::Ctx().area.get();
  const bool ad = eng::ads::CurrentScreen() != eng::ads::Screen::None;

  // Scaled time is used, so a race held at time scale 0 adds nothing. Leaving the running phases
  // clears the total for the next race.
  raceGame_ = RaceRunning(area) ? raceGame_ + e.time.deltaTime : 0.0;
  if (raceGame_ > kRaceGameSeconds) {
    // The area cannot be null here, since the total only grows while RaceRunning accepts it.
    return "a race ran longer than " + Num(kRaceGameSeconds) + " s of game time (phase " +
           game::PhaseName(area->phase()) + ")";
  }

  const auto* st = game::Ctx().station.get();
  const BallModeDirector* mode = FindBallMode();
  const bool throwing =
      st && mode && mode->active() && st->phase() != game::Ball_Generate_Manager::Phase::Ready;
  // Time on an ad or on the score board waiting for the player is not the throw's.
  const bool boardShown = mode && Shown(mode->boardCanvas.get());
  // An ad freezes the total while the score board clears it: 30 s of throwing, a 20 s ad and 10 s
  // more make 40 s, inside the bound of 60.
  throwRun_ = throwing && !boardShown ? throwRun_ + (ad ? 0.0 : run) : 0.0;
  if (throwRun_ > kThrowSeconds) {
    std::string where;
    if (eng::GameObject* ball = st->TEMP_BALL.get())
      where = " (ball at " + Where(ball->transform()->position()) + ")";
    return "a throw ran longer than " + Num(kThrowSeconds) + " s" + where;
  }

  adRun_ = ad ? adRun_ + run : 0.0;
  if (adRun_ > kAdSeconds)
    return "an ad stayed on the screen longer than " + Num(kAdSeconds) + " s";

  const auto* shop = game::Ctx().shop.get();
  sweepRun_ = shop && shop->sweeping() ? sweepRun_ + run : 0.0;
  if (sweepRun_ > kSweepSeconds) {
    return "the shop's unlock sweep ran longer than " + Num(kSweepSeconds) + " s";
  }

  // Ads are left out because they have their own, longer bound: an ad that leaves nothing to press
  // for 25 s would break the 20 s bound here though it may stay for 40.
  noWayOut_ = !ad && PressableButtons().empty() ? noWayOut_ + run : 0.0;
  if (noWayOut_ > kNoWayOutSeconds) {
    return "no button could be pressed for " + Num(kNoWayOutSeconds) + " s (" + Signature() + ")";
  }
  return std::nullopt;
}

std::optional<std::string> ExploreChecks::CheckBack(std::int64_t frame) {
  // A key noted at frame 100 is judged at frame 140, when the screen has had kBackFrames to
  // change.
  if (backAt_ < 0 || frame < backAt_ + kBackFrames) return std::nullopt;
  const std::int64_t at = backAt_;
  // Cleared before the verdict, so one key is judged once.
  backAt_ = -1;
  if (inputSinceBack_ || backExempt_) return std::nullopt;
  if (Signature() == backSignature_) {
    return "the back key given after frame " + std::to_string(at) + " led nowhere (" +
           backSignature_ + ")";
  }
  return std::nullopt;
}

std::optional<std::string> ExploreChecks::CheckDiamonds() {
  const std::int64_t now = game::Get(game::keys::TOTAL_DIAMOND);
  std::int64_t named = 0;
  std::string causes;
  // Adds up the changes the game has named since the last call. Going from 100 to 130 passes if
  // they sum to 30 and fails if they sum to 20; a gain and an equal loss cancel out.
  for (const game::diamond_ledger::Change& c : game::diamond_ledger::Take()) {
    named += c.amount;
    causes += std::string(causes.empty() ? "" : ", ") + game::diamond_ledger::Name(c.cause) + " " +
              std::to_string(c.amount);
  }
  const std::int64_t before = lastDiamonds_;
  // Moved on before the tests, so the next frame is compared with this one whatever the outcome.
  lastDiamonds_ = now;
  if (now < 0) return "diamonds went negative: " + std::to_string(now);
  if (now - before != named) {
    return "diamonds changed by " + std::to_string(now - before) + " (" + std::to_string(before) +
           " to " + std::to_string(now) + ") but the game named " +
           (causes.empty() ? std::string("no cause") : causes);
  }
  return std::nullopt;
}

std::optional<std::string> ExploreChecks::CheckItems() {
  // While this flag is 0, none of the item and ladder rules below is applied.
  if (game::Get(game::keys::FirstTime_SHOP_DEFAULT_Value_NEW) == 0) return std::nullopt;
  for (int t = 1; t <= 3; ++t) {
    const game::ShopTab tab = *game::ShopTab::Of(t);
    const int selected = game::Get(tab.selectedKey);
    // The range is tested first, so ItemKey is not asked for an item outside 1 to kItemsPerTab.
    if (selected < 1 || selected > game::Purchase_Ball_Bat::kItemsPerTab ||
        game::Get(tab.ItemKey(selected)) != 1) {
      return std::string(tab.selectedKey.name) + " = " + std::to_string(selected) +
             " does not name an owned item";
    }
  }
  // The open tab as the shop shows it: an owned item's lock overlay is hidden.
  game::Purchase_Ball_Bat* shop = game::Ctx().shop.get();
  // An overlay is shown only while its slot is (the shop screen open).
  if (shop) {
    // An open tab number that names no tab skips the overlay check.
    if (const auto tab = game::ShopTab::Of(shop->openTab())) {
      for (size_t i = 0; i < shop->BuyObj.size(); ++i) {
        // Slots count from 0 and items from 1.
        const game::keys::IntKey& key = tab->ItemKey(static_cast<int>(i) + 1);
        if (game::Get(key) == 1 && Shown(shop->BuyObj[i].get())) {
          return std::string(key.name) + " is owned but its slot shows it locked";
        }
      }
    }
  }
  // One upgrade and its limits. A null value means that only the level is checked; when value is
  // set, min and max must be set too. A level that drives two values has two rows.
  struct Ladder {
    const game::keys::IntKey* level;
    int top;  // 0: no last level
    const game::keys::FloatKey* value;
    const game::keys::FloatKey* min;
    const game::keys::FloatKey* max;
  };
  namespace k = game::keys;
  static constexpr Ladder kLadders[] = {
      {&k::UPG_POWER_LVL, 0, &k::UPG_POWER, &k::UPG_POWER_MIN, &k::UPG_POWER_MAX},
      {&k::UPG_SPEED_LVL, 0, nullptr, nullptr, nullptr},
      {&k::UPG_BOUNCE_LVL, 0, &k::UPG_BOUNCE, &k::UPG_BOUNCE_MIN, &k::UPG_BOUNCE_MAX},
      {&k::UPG_BALLOON_LVL, 25, &k::UPG_BALLOON, &k::UPG_BALLOON_MIN, &k::UPG_BALLOON_MAX},
      {&k::UPG_BALLOON_LVL, 25, &k::UPG_BALLOON_POWER, &k::UPG_BALLOON_POWER_MIN,
       &k::UPG_BALLOON_POWER_MAX},
      {&k::UPG_COINCOUNT_LVL, 25, &k::UPG_COINCOUNT, &k::UPG_COINCOUNT_MIN, &k::UPG_COINCOUNT_MAX},
  };
  for (const Ladder& l : kLadders) {
    const int level = game::Get(*l.level);
    // Level 26 fails where top is 25 but passes where top is 0; level 0 fails in either case.
    if (level < 1 || (l.top > 0 && level > l.top)) {
      return std::string(l.level->name) + " = " + std::to_string(level) + " is off its ladder";
    }
    if (!l.value) continue;
    const float v = game::Get(*l.value), lo = game::Get(*l.min), hi = game::Get(*l.max);
    // The slack grows with the range but not below 0.001: a range 50 wide allows 0.05, one 0.6
    // wide still 0.001.
    const float slack = kValueSlack * std::max(1.0f, std::abs(hi - lo));
    // Written as a negated range test so that NaN fails too.
    if (!(v >= lo - slack && v <= hi + slack)) {
      return std::string(l.value->name) + " = " + Num(v) + " is outside " + Num(lo) + " .. " +
             Num(hi);
    }
  }
  return std::nullopt;
}

std::optional<std::string> ExploreChecks::CheckBodies() {
  if (const auto* st = game::Ctx().station.get()) {
    for (const eng::Ref<eng::GameObject>* r : {&st->TEMP_BALL, &st->TEMP_BALL_Thorow}) {
      eng::GameObject* ball = r->get();
      if (!ball) continue;
      const eng::Vec3 p = ball->transform()->position();
      // Sideways distance is taken from the field's own x, so with the slack the ball may be up to
      // 105 to either side. There is no ceiling: a high ball passes as long as its height is
      // finite.
      const float x = p.x - kBallFieldX, z = p.z;
      if (p.y < -2.0f || std::abs(x) > 100.0f + kFieldSlack || z < -120.0f - kFieldSlack ||
          z > kBallFieldLength + 120.0f + kFieldSlack || !std::isfinite(p.y)) {
        return "the ball left its field at " + Where(p);
      }
    }
  }
  if (RaceRunning(game::Ctx().area.get())) {
    for (game::TEST_Dist* d : eng::FindObjectsOfType<game::TEST_Dist>()) {
      const eng::Vec3 p = d->transform()->position();
      // Negated comparisons make a NaN coordinate count as having left the level.
      if (!(p.y >= kLowestRacer) || !(std::abs(p.x) <= kFarthestRacer) ||
          !(std::abs(p.z) <= kFarthestRacer)) {
        return "racer " + d->gameObject()->name + " left the level at " + Where(p);
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> ExploreChecks::CheckLayout(std::int64_t frame) {
  // A screen that changed at frame 200 is measured from frame 245 on, and once only until its
  // signature changes again.
  if (layoutChecked_ || frame < signatureSince_ + kSettleFrames) return std::nullopt;
  layoutChecked_ = true;
  // Brings the rectangles up to date before the buttons and texts are read from them.
  eng::ui::ForceLayout();
  const std::vector<PressableButton> buttons = PressableButtons();
  const Rect window = layout::WindowInCanvas();
  std::vector<Rect> boxes;
  for (const PressableButton& p : buttons) {
    // PressableButtons skips objects without a RectTransform, so this one is present. Boxes are
    // added in the order of buttons, which lets one index serve both lists below.
    boxes.push_back(p.object->GetComponent<eng::ui::RectTransform>()->canvasBounds());
    if (!layout::Inside(boxes.back(), window)) {
      return "button " + p.object->name + " " + layout::Str(boxes.back()) + " leaves the window " +
             layout::Str(window);
    }
  }
  // Compares each pair once: 4 buttons give 6 comparisons.
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      if (layout::Overlap(boxes[i], boxes[j])) {
        return "buttons " + buttons[i].object->name + " " + layout::Str(boxes[i]) + " and " +
               buttons[j].object->name + " " + layout::Str(boxes[j]) + " overlap";
      }
  for (eng::ui::Canvas* c : eng::FindObjectsOfType<eng::ui::Canvas>()) {
    const std::vector<std::string> faults = layout::TextsThatDoNotFit(c->gameObject());
    if (!faults.empty()) return "a text does not fit its box: " + faults.front();
  }
  return std::nullopt;
}

std::optional<std::string> ExploreChecks::CheckEnd() {
  // Anything other than "ok" is passed on as the reason for the failure.
  const std::string integrity = eng::store().CheckIntegrity();
  if (integrity != "ok") return "the store fails its integrity check: " + integrity;
  return std::nullopt;
}

}  // namespace content
