// ScoreBoard, the ball mode's score board and level-up panel.
#include "game/ballmode/score_board.h"
#include "engine/core/wiring.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/store.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ballmode/ball_generate_manager.h"
#include "game/context.h"
#include "game/flow/flow_links.h"
#include "game/flow/saved_store.h"
#include "game/frontend/diamond_popup.h"
#include "game/frontend/haptics.h"
#include "game/frontend/optional_refs.h"
#include "game/frontend/sound_manager.h"
#include "game/modes/game_mode.h"

namespace game {

namespace {

Sound_Manager* Sound() {
  return game::Ctx().sound.get();
}

}  // namespace

void ScoreBoard::StartWithRace() {
  Bonanza_reward = false;
  IS_Water_IN_BALL = false;
  // The default is written back to the store because Show_ScoreBoard compares the throw with the
  // stored target; a stored 0 would make every throw a level-up.
  if (Get(keys::NEXT_TARGET_DISTANCE) <= 0) Set(keys::NEXT_TARGET_DISTANCE, 2000);
  Next_Target = Get(keys::NEXT_TARGET_DISTANCE);
  Best_Distance = Get(keys::BEST_DISTANCE);
  SetActive(Capture_cam_Obj, false);
  int t = Get(keys::LVL_UP_TIPS_ID);
  if (LVL_UPG_Tips_TXT) {
    // The index comes from the saved store, so it is checked against each list separately, as the
    // two may differ in length.
    if (t >= 0 && t < static_cast<int>(All_Tips_String.size())) {
      LVL_UPG_Tips_TXT->SetText(All_Tips_String[static_cast<size_t>(t)]);
    } else {
      eng::log::Warning("LVL_UP_TIPS_ID ", t, " has no tip text; tip left as it is");
    }
  }
  if (LVL_UPG_Icon) {
    if (t >= 0 && t < static_cast<int>(LVL_UPG_All_Img.size())) {
      LVL_UPG_Icon->texture = LVL_UPG_All_Img[static_cast<size_t>(t)];
    } else {
      eng::log::Warning("LVL_UP_TIPS_ID ", t, " has no tip icon; icon left as it is");
    }
  }
}

void ScoreBoard::Update() {
  // Read from the store every frame, so a best distance saved by Show_ScoreBoard appears without
  // any further call.
  int best = Get(keys::BEST_DISTANCE);
  SetText(Best_Score_TXT, std::to_string(best));
  if (Best_Score_Slider) Best_Score_Slider->set_value(static_cast<float>(best));
  SetText(Target_UP_TXT,
          "Reach  <color=green>" + std::to_string(Next_Target) + "</color>  meters to level up");
}

float ScoreBoard::BoardDistance() {
  const Ball_Generate_Manager* st = game::Ctx().station.get();
  // Without a station in the scene the board works with a fixed 100 m.
  float d = st ? st->_Distance : 100.0f;
  // A distance no throw can give (a broken flight) is shown and stored as nothing.
  if (!std::isfinite(d) || d < 0.0f) d = 0.0f;
  // The cap keeps the later casts to int in range, including the next target, which can be up to
  // 1000 above the distance.
  return d > 1e9f ? 1e9f : d;
}

void ScoreBoard::ShowBoard(bool on) {
  // With no canvas of its own the board falls back to the results screen, but only for showing;
  // hiding then does nothing here.
  if (ScoreBord_Can) {
    SetActive(ScoreBord_Can, on);
  } else if (on) {
    flow::ShowResultsScreen();
  }
}

void ScoreBoard::Show_ScoreBoard() {
  ShowBoard(true);
  if (Sound()) Sound()->ScoreBoard_Sound();
  // The throw's measured distance (a fixed 100 would make every throw a new best only once).
  const float d = BoardDistance();
  // Whole metres, cut as the best distance is stored, so a new best reads the same in both.
  SetText(Distance_TXT, std::to_string(static_cast<long long>(d)) + " <size=35>Mtr</size>");
  // What the collect pays.
  SetText(Reward_TXT, "50");
  SetActive(Capture_cam_Obj, true);
  if (d >= static_cast<float>(Get(keys::NEXT_TARGET_DISTANCE))) {
    // The next whole thousand strictly above the distance: 2350 gives 2 * 1000 + 1000 = 3000, and
    // exactly 2000 also gives 3000. One long throw can therefore skip several targets.
    int t = static_cast<int>(std::floor(d / 1000.0f)) * 1000 + 1000;
    eng::log::Dev("Next Target : ", t);
    Set(keys::NEXT_TARGET_DISTANCE, t);
    // Only noted here; BT_Collect_Reward opens the dialog once the board is closed.
    ShowLevelUP = true;
  }
  if (d > static_cast<float>(Get(keys::BEST_DISTANCE))) {
    Set(keys::BEST_DISTANCE, static_cast<int>(d));
    Best_Distance = Get(keys::BEST_DISTANCE);
  }
  SetActive(Normal_Score_BTN_Obj, false);
  SetActive(Best_Score_BTN_Obj, true);
  SetActive(Stamp_Anim_Obj, false);
  SetActive(Cap_Best_Dist_Obj, false);
}

void ScoreBoard::BT_Collect_Reward() {
  haptics::Vibrate();
  // The doubled reward is asked for first and wins over the others. A bonanza credits 50 directly
  // and hands the slot reward to the home screen, while a plain collect hands over 50 and shows an
  // interstitial unless the ball ended in the water.
  if (flow::TakeDoubleReward()) {
    eng::log::Dev("Double Collect...");
    flow::CollectOnHomeScreen(100.0f);
  } else if (Bonanza_reward) {
    Bonanza_reward = false;
    diamonds::Credit(50, diamond_ledger::Cause::Bonus);
    flow::CollectOnHomeScreen(flow::SlotReward());
  } else {
    flow::CollectOnHomeScreen(50.0f);
    if (!IS_Water_IN_BALL) flow::ShowInterstitial();
  }
  ShowBoard(false);
  flow::ShowHomeScreen();
  // Show_ScoreBoard wrote a new target only to the store, so the "Reach ... meters" text keeps the
  // old one until this line.
  Next_Target = Get(keys::NEXT_TARGET_DISTANCE);
  if (ShowLevelUP) {
    // Cleared before the sequence starts, so the next collect does not open the dialog again.
    ShowLevelUP = false;
    StartSequence(Wait_For_LevelUP_Dialog());
  }
  if (Sound()) Sound()->Coin_Collect_Button_Sound();
  SetActive(Capture_cam_Obj, false);
  EndMode();
}

// Leaves the board without paying a reward. The distance and target records stay as they are,
// since Show_ScoreBoard saved them when the board opened.
void ScoreBoard::BT_Retry_game() {
  ShowBoard(false);
  flow::ShowHomeScreen();
  IS_Water_IN_BALL = false;
  Next_Target = Get(keys::NEXT_TARGET_DISTANCE);
  SetActive(Capture_cam_Obj, false);
  flow::ShowInterstitial();
  EndMode();
}

void ScoreBoard::BT_Level_UPDialog__OK_Button() {
  flow::RatePrompt();
}

void ScoreBoard::BT_Bonanza_Reward_Collect() {
  // Has to be set before the call, because BT_Collect_Reward picks its branch by this flag.
  Bonanza_reward = true;
  BT_Collect_Reward();
}

eng::Routine ScoreBoard::Wait_For_LevelUP_Dialog() {
  co_await eng::Seconds(0.2f);
  SetActive(Level_UP_Dialog, true);
  if (Sound()) Sound()->Crowd_New_Record_Sound();
  co_await eng::Seconds(0.3f);
  flow::PlayCelebration();
  haptics::Vibrate();

  const int icons = static_cast<int>(LVL_UPG_All_Img.size());
  int t = Get(keys::LVL_UP_TIPS_ID);
  if (t < 0 || t >= icons) {
    // A hand edit: start the tips again from the first rather than index outside the lists.
    eng::log::Warning("LVL_UP_TIPS_ID ", t, " is outside the ", icons, " tips; showing the first");
    t = 0;
  } else {
    // Moves on to the next tip and wraps at the end of the icon list: with six icons, 4 becomes 5
    // and 5 becomes 0.
    t = t < icons - 1 ? t + 1 : 0;
  }
  // Saved so that StartWithRace shows this same tip the next time it runs, and the next level-up
  // continues from it.
  Set(keys::LVL_UP_TIPS_ID, t);
  // The index was fitted to the icon list only, so a shorter text list needs its own check; the
  // old text then stays.
  if (LVL_UPG_Tips_TXT && t < static_cast<int>(All_Tips_String.size())) {
    LVL_UPG_Tips_TXT->SetText(All_Tips_String[static_cast<size_t>(t)]);
  }
  if (LVL_UPG_Icon && t < icons) LVL_UPG_Icon->texture = LVL_UPG_All_Img[static_cast<size_t>(t)];
}

// Names the level-up panel's parts that the scene has to supply. Both lists are indexed by the
// same LVL_UP_TIPS_ID, so their entries have to be in matching order.
void ScoreBoard::DeclareWiring(eng::Wiring& w) const {
  w.Required("Level_UP_Dialog", Level_UP_Dialog);
  w.Required("LVL_UPG_Icon", LVL_UPG_Icon);
  w.Required("LVL_UPG_Tips_TXT", LVL_UPG_Tips_TXT);
  w.RequiredList("All_Tips_String", All_Tips_String);
  w.RequiredList("LVL_UPG_All_Img", LVL_UPG_All_Img);
}

}  // namespace game
