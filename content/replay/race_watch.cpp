/*
 * Pieces together how one race went from the play area's flags and from which screens are visible.
 * OnFrame compares each frame with the one before, so a fail or a result counts when its screen
 * appears, not for as long as it stays. AddSummary reports what was gathered. The start is
 * latched, so another race is picked up only after Reset.
 */
#include "content/replay/race_watch.h"

#include "engine/core/engine.h"
#include "engine/platform/host.h"
#include "engine/storage/store.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_store.h"
#include "game/race/balloon_gas.h"

namespace content::replay {

namespace {
bool Shown(const eng::GameObject* o) {
  return o && o->activeInHierarchy();
}
}  // namespace

double RaceWatch::raceTime(const eng::Engine& e) const {
  return racing_ ? e.time.time - raceStart_ : 0.0;
}

void RaceWatch::OnFrame(eng::Engine& e) {
  overThisFrame_ = false;
  game::playArea* area = game::Ctx().area.get();
  if (!area) return;
  const double now = e.time.time;
  if (!started_) {
    if (!area->IS_gameStart) return;
    started_ = racing_ = true;
    raceStart_ = now;
    level_ = game::Get(game::keys::GAME_LEVEL);
  }
  // Tested before the result screen, which clears racing_; a win and its result in the same frame
  // still get a win time.
  if (racing_ && area->IS_gameWin && !sawWin_) {
    sawWin_ = true;
    winSeconds_ = now - raceStart_;
  }
  const bool result = Shown(area->screens().ScoreBord_Can.get());
  const bool fail = Shown(area->screens().LevelFail_Dialog.get());
  // Rank and reward are copied as the results appear, so later changes in the play area do not
  // alter the summary.
  if (result && !resultShown_) {
    won_ = true;
    racing_ = false;
    raceEnd_ = now;
    place_ = area->playerRank();
    reward_ = area->collectReward();
    multiplier_ = area->rewardMultiply();
  }
  if (fail && !failShown_) {
    ++fails_;
    racing_ = false;
    raceEnd_ = now;
  }
  // raceStart_ is kept, so the race time includes game time spent in the dialog.
  if (!fail && failShown_ && area->IS_gameStart && !Shown(area->screens().HomeScren_Can.get())) {
    // The fail dialog went and the race goes on: a revive.
    ++revives_;
    racing_ = true;
  }
  resultShown_ = result;
  failShown_ = fail;
  if (game::NewPlayerController* b = area->balloon()) {
    gasUsed_ = b->gasUsed();
    drainSeconds_ = b->drainSeconds();
  }
  if (Shown(area->screens().HomeScren_Can.get()) && area->pendingCredits() == 0 &&
      !area->IS_gameStart) {
    overThisFrame_ = true;
    racing_ = false;
  }
}

void RaceWatch::AddSummary(eng::platform::Summary& s) const {
  s.Add("result", won_ ? "win" : (fails_ > 0 ? "fail" : "none"));
  s.Add("place", won_ ? place_ : 0);
  s.Add("reward", won_ ? reward_ : 0);
  s.Add("multiplier", won_ ? multiplier_ : 1);
  // A race whose end was not seen reports 0 seconds.
  const double end = raceEnd_ > 0.0 ? raceEnd_ : raceStart_;
  s.Add("race_seconds", started_ ? end - raceStart_ : 0.0);
  s.Add("fails", fails_);
  s.Add("revives", revives_);
  s.Add("balloon_size", static_cast<double>(game::Get(game::keys::UPG_BALLOON)));
  s.Add("balloon_drain", static_cast<double>(game::Get(game::keys::UPG_BALLOON_POWER)));
  s.Add("gas_used", static_cast<double>(gasUsed_));
  s.Add("drain_seconds", static_cast<double>(drainSeconds_));
}

}  // namespace content::replay
