#include "content/ballmode/ball_autopilot.h"

#include <cmath>

#include "content/autopilot_buttons.h"
#include "content/ballmode/ball_mode.h"
#include "content/ballmode/ball_screens.h"
#include "content/screens/button_names.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/platform/host.h"
#include "engine/services/ads.h"
#include "engine/storage/store.h"
#include "game/ballmode/ball_collide_check.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/ballmode/score_board.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_store.h"

namespace content {

namespace {
// Frames a player's thumb takes to reach a button that has just appeared.
constexpr int kReactionFrames = 30;
// Degrees of aim short of the chosen one within which the arrow's turning point counts as
// reaching it (the swing's end is sampled once a frame and may fall between two frames).
constexpr float kTurnSlack = 1.0f;

bool Shown(const eng::GameObject* o) {
  return o && o->activeInHierarchy();
}
}  // namespace

void BallAutopilot::OnFrame(eng::Engine&) {
  game::playArea* area = game::Ctx().area.get();
  if (!area || phase_ == Phase::Done) return;
  if (eng::ads::CurrentScreen() != eng::ads::Screen::None) {
    if (eng::ads::CloseButtonShown()) eng::ads::PressClose();
    return;
  }
  game::Ball_Generate_Manager* st = game::Ctx().station.get();
  BallModeDirector* mode = FindBallMode();
  using StationPhase = game::Ball_Generate_Manager::Phase;

  switch (phase_) {
    case Phase::WaitHome:
      if (Shown(area->screens().HomeScren_Can.get()) && !area->countdownRunning()) {
        if (++frames_ >= kReactionFrames && PressButton(buttons::kBallMode)) {
          phase_ = Phase::Aiming;
          frames_ = 0;
          havePrev_ = false;
        }
      } else {
        frames_ = 0;
      }
      break;

    case Phase::Aiming: {
      if (!st || !mode || !mode->active() || st->phase() != StationPhase::Ready) break;
      if (++frames_ < kReactionFrames || !st->Target_Arrow) break;
      // The aim the station will read at the next step, from the arrow as it stands now.
      const float a = game::Ball_Generate_Manager::AimFromYaw(
          st->Target_Arrow->transform()->localEulerAngles().y);
      // Crossing the chosen aim, or turning back short of it: an aim at or past the end of the
      // swing is tapped where the arrow turns, as close to it as the arrow comes.
      const bool crossed = havePrev_ && (prevAim_ - aim_) * (a - aim_) <= 0.0f;
      const bool turnedShort = havePrev_ && std::abs(prevAim_ - aim_) < kTurnSlack &&
                               std::abs(a - aim_) > std::abs(prevAim_ - aim_);
      if (crossed || turnedShort) {
        if (PressButton(ball_buttons::kTapToHit)) {
          tappedAim_ = a;
          phase_ = Phase::Flying;
          frames_ = 0;
        }
      }
      prevAim_ = a;
      havePrev_ = true;
      break;
    }

    case Phase::Flying: {
      if (mode && Shown(mode->boardCanvas.get())) {
        phase_ = Phase::Board;
        frames_ = 0;
        break;
      }
      if (!st || st->phase() != StationPhase::Flying) break;
      eng::GameObject* ball = st->TEMP_BALL.get();
      if (bounced_) break;
      auto* check = ball ? ball->GetComponent<game::Ball_Collide_Check>() : nullptr;
      // One bounce, from the ground after the first landing: it carries the ball on.
      if (check && !check->AirRotete && check->isgrounded) {
        if (PressButton(ball_buttons::kTapToBounce)) bounced_ = true;
      }
      break;
    }

    case Phase::Board:
      if (++frames_ < kReactionFrames) break;
      if (st) {
        distance_ = st->_Distance;
        perfect_ = st->lastLaunchPerfect();
        bounces_ = st->bouncesUsed();
      }
      goal_ = mode && mode->goals() > 0;
      water_ = (area->scoreBoard() && area->scoreBoard()->IS_Water_IN_BALL);
      if (PressButton(ball_buttons::kCollect)) {
        phase_ = Phase::Collected;
        frames_ = 0;
      }
      break;

    case Phase::Collected:
      if (Shown(area->screens().HomeScren_Can.get()) && area->pendingCredits() == 0 &&
          !Shown((area->scoreBoard() ? area->scoreBoard()->Level_UP_Dialog.get() : nullptr)) &&
          ++frames_ > 45) {
        phase_ = Phase::Done;
      } else if (Shown(
                     (area->scoreBoard() ? area->scoreBoard()->Level_UP_Dialog.get() : nullptr)) &&
                 ++frames_ > kReactionFrames) {
        PressButton(buttons::kLevelUpOk);
        frames_ = 0;
      }
      break;

    case Phase::Done:
      break;
  }
}

void BallAutopilot::AddSummary(eng::platform::Summary& s) const {
  s.Add("mode", "ball");
  s.Add("distance", static_cast<double>(distance_));
  s.Add("best_distance", game::Get(game::keys::BEST_DISTANCE));
  s.Add("next_target", game::Get(game::keys::NEXT_TARGET_DISTANCE));
  s.Add("aim", static_cast<double>(tappedAim_));
  s.Add("perfect", perfect_);
  s.Add("goal", goal_);
  s.Add("water", water_);
  s.Add("bounces_used", bounces_);
  s.Add("autoplay_done", phase_ == Phase::Done);
}

}  // namespace content
