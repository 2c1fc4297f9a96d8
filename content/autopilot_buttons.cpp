/*
 * Plays one race the way a player would, by pressing buttons and steering, as a state machine
 * advanced once a frame. It goes from the home screen through countdown and race to the results,
 * then waits for the home screen again; a paid revive leads from the results back into the race.
 * Ads are dealt with first, and the phases stand still while one is up. The figures gathered on
 * the way go into the exit summary.
 */
#include "content/autopilot_buttons.h"

#include "content/play_scene.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/host.h"
#include "engine/services/ads.h"
#include "engine/ui/controls.h"
#include "game/context.h"
#include "game/controller/player_controller.h"
#include "game/flow/play_area.h"

namespace content {

namespace {

// Frames a player's thumb takes to reach a button that has just appeared.
constexpr int kReactionFrames = 30;
// Seconds of game time a revive video may take before the autopilot gives up on it.
constexpr double kReviveWaitSeconds = 15.0;

bool Shown(const eng::GameObject* o) {
  return o && o->activeInHierarchy();
}

}  // namespace

AutopilotButtons::AutopilotButtons(game::AutopilotMode mode) : mode_(mode) {}

// Returns false when there is no such button or it does not take the press, so callers change
// phase only on true and otherwise try again next frame.
bool PressButton(const char* name) {
  eng::GameObject* obj = eng::Find(name);
  auto* button = obj ? obj->GetComponent<eng::ui::Button>() : nullptr;
  if (!button) return false;
  return button->Press();
}

void AutopilotButtons::OnFrame(eng::Engine& e) {
  game::playArea* area = game::Ctx().area.get();
  if (!area || phase_ == Phase::Done) return;
  const double now = e.time.time;
  // Full-screen ads close as soon as they let the player; a rewarded video pays on completion.
  if (eng::ads::CurrentScreen() != eng::ads::Screen::None) {
    // A rewarded video is left alone until its seconds have run out, since closing it early would
    // lose the reward.
    const bool rewardedRunning = eng::ads::CurrentScreen() == eng::ads::Screen::Rewarded &&
                                 eng::ads::RewardedSecondsLeft() > 0.0f;
    if (!rewardedRunning && eng::ads::CloseButtonShown()) eng::ads::PressClose();
    return;
  }

  switch (phase_) {
    case Phase::WaitHome:
      if (playerPressesPlay_) {
        // When the player presses PLAY, the start is recognised from the area's state instead of
        // from a press made here.
        if (area->countdownRunning() || area->IS_gameStart) {
          phase_ = Phase::Countdown;
          phaseStart_ = now;
        }
      } else if (Shown(area->screens().HomeScren_Can.get()) && !area->countdownRunning()) {
        // Counts frames with the home screen up without a break; from the 30th on, plus any set
        // delay, it presses each frame until a press is taken.
        if (++homeFrames_ >= kReactionFrames + homeDelayFrames_ && PressButton(buttons::kPlay)) {
          phase_ = Phase::Countdown;
          phaseStart_ = now;
        }
      } else {
        homeFrames_ = 0;
      }
      break;

    case Phase::Countdown:
      if (area->IS_gameStart) {
        phase_ = Phase::Racing;
        raceStart_ = now;
        // Steering state left from earlier flying must not carry over into a new start.
        steer_.Reset();
        started_ = true;
      }
      break;

    case Phase::Racing: {
      if (Shown(area->screens().ScoreBord_Can.get()) ||
          Shown(area->screens().LevelFail_Dialog.get())) {
        raceEnd_ = now;
        if (Shown(area->screens().LevelFail_Dialog.get())) ++fails_;
        phase_ = Phase::Results;
        phaseStart_ = now;
        // The counter is used again to time the reaction on the results screen.
        homeFrames_ = 0;
        break;
      }
      game::PlayerController* pc = area->playerController();
      if (pc && pc->isActiveAndEnabled()) {
        // Looked up once and kept; while none are found, the search is repeated each frame.
        if (waypoints_.empty()) waypoints_ = game::FindGasPathWaypoints();
        game::SteerTowardsPath(pc, waypoints_, steer_, mode_);
      }
      break;
    }

    case Phase::Results:
      if (holdAtResults_ || ++homeFrames_ < kReactionFrames) break;
      if (Shown(area->screens().ScoreBord_Can.get())) {
        won_ = true;
        // The figures are read while the score board is up, before the press on collect can change
        // them.
        place_ = area->playerRank();
        reward_ = area->collectReward();
        multiplier_ = area->rewardMultiply();
        if (PressButton(buttons::kCollect)) {
          phase_ = Phase::Collected;
          homeFrames_ = 0;
        }
      } else if (Shown(area->screens().LevelFail_Dialog.get())) {
        if (awaitingRevive_ && now - reviveStart_ > kReviveWaitSeconds) {
          // No video came: take the retry like a player would.
          eng::log::Info("Autopilot: revive video did not come; retrying");
          awaitingRevive_ = false;
          // -1 rules out another revive, as the test below wants exactly 0, and leads to the retry
          // button. The summary shows it as 0.
          revives_ = -1;
        }
        // Only one revive is taken: after it revives_ is 1, so a second fail goes to retry.
        if (Shown(area->screens().Revive_Option_Obj.get()) && revives_ == 0 && !awaitingRevive_) {
          if (PressButton(buttons::kRevive)) {
            awaitingRevive_ = true;
            reviveStart_ = now;
          }
        } else if (!awaitingRevive_ && Shown(area->screens().Retry_Button.get())) {
          if (PressButton(buttons::kRetry)) {
            phase_ = Phase::Collected;
            homeFrames_ = 0;
          }
        }
      } else if (awaitingRevive_) {
        // The video paid the revive: the race goes on.
        awaitingRevive_ = false;
        ++revives_;
        // The race resumes without passing Countdown, so raceStart_ stays and race_seconds
        // includes the time before the revive.
        steer_.Reset();
        phase_ = Phase::Racing;
      } else {
        phase_ = Phase::Collected;
      }
      break;

    case Phase::Collected:
      // Waits until no credits are pending, so the run does not end while the reward is still
      // being paid.
      if (Shown(area->screens().HomeScren_Can.get()) && area->pendingCredits() == 0 &&
          !area->IS_gameStart) {
        phase_ = Phase::Done;
      }
      break;

    case Phase::Done:
      break;
  }
}

void AutopilotButtons::AddSummary(eng::platform::Summary& s) const {
  // A win outranks earlier fails: a race revived once and then won gives "win" with fails 1.
  s.Add("result", won_ ? "win" : (fails_ > 0 ? "fail" : "none"));
  s.Add("place", place_);
  s.Add("reward", reward_);
  s.Add("multiplier", multiplier_);
  // raceEnd_ is still 0 when no result was reached, and the time is then 0. A start at 12.5 and an
  // end at 80.0 give 67.5.
  double end = raceEnd_ > 0.0 ? raceEnd_ : raceStart_;
  s.Add("race_seconds", started_ ? end - raceStart_ : 0.0);
  s.Add("fails", fails_);
  s.Add("revives", revives_ > 0 ? revives_ : 0);
  s.Add("autoplay_done", phase_ == Phase::Done);
}

}  // namespace content
