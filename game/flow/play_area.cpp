/*
 * Drives a race scene from the home screen through countdown, race and result back to the home
 * screen. Play_BTN starts the countdown, which releases the character; LevelComplete_Dialog prices
 * the result and keeps the diamonds in Ballon_Collect_RWD_Value until the collect pays them and
 * RESET_Player prepares the next race. Timed steps run as sequences, so state can change while
 * they wait. Character, screens, phase and credits each have a helper member, and Start needs the
 * references that Wire stored.
 */
#include "game/flow/play_area.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/wiring.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/services/services.h"
#include "engine/storage/store.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "game/ads/ad_manager.h"
#include "game/ballmode/score_board.h"
#include "game/cameras/camera_controller.h"
#include "game/context.h"
#include "game/controller/player_controller.h"
#include "game/flow/counters.h"
#include "game/flow/payout.h"
#include "game/flow/saved_store.h"
#include "game/flow/stored_values.h"
#include "game/frontend/diamond_popup.h"
#include "game/frontend/haptics.h"
#include "game/frontend/optional_refs.h"
#include "game/frontend/sound_manager.h"
#include "game/race/balloon_gas.h"
#include "game/race/distance_tracker.h"

namespace game {

namespace {

Sound_Manager* Sound() {
  return game::Ctx().sound.get();
}

}  // namespace

// ============================================================================================
// [start]
// ============================================================================================

void playArea::Wire(RaceScene scene, RaceScreens::Parts screens) {
  // From here on scene_ is read, since the parameter has been moved from. Both per-place lists get
  // one slot for each base reward, so they match before any race has finished.
  scene_ = std::move(scene);
  character_.Use(scene_.Main_Player.get());
  screens_ = RaceScreens(std::move(screens));
  Win_Reward_Value.assign(scene_.Win_Reward_Value_Default.size(), 0.0f);
  AI_PlayerName.assign(scene_.Win_Reward_Value_Default.size(), "");
}

void playArea::SetExtraRewards(const std::vector<eng::GameObject*>& bonus) {
  scene_.LVL_Extra_Reward_Obj = RefsTo(bonus);
}

void playArea::UseResultRows(std::vector<eng::Ref<eng::ui::Text>> names) {
  // An empty slot shows empty, never a stale name.
  AI_PlayerName.assign(std::max(AI_PlayerName.size(), names.size()), "");
  // Must stay after the assign above, which still needs names.size(). With 4 base rewards and 6
  // rows the name list gets 6 slots.
  screens_.UseResultRows(std::move(names));
}

void playArea::SetFinisherName(std::size_t row, const std::string& name) {
  // A row outside the list is ignored, so an opponent finishing beyond the table changes nothing.
  if (row < AI_PlayerName.size()) AI_PlayerName[row] = name;
}

PlayerController* playArea::playerController() const {
  return character_.controller();
}

NewPlayerController* playArea::balloon() const {
  return character_.balloon();
}

TEST_Dist* playArea::tracker() const {
  return character_.tracker();
}

ScoreBoard* playArea::scoreBoard() const {
  // A board on this object is preferred; the scene-wide search is the fallback and may find none,
  // so callers test for null.
  if (auto* board = gameObject()->GetComponent<ScoreBoard>()) return board;
  return eng::FindObjectOfType<ScoreBoard>();
}

CameraController* playArea::cameraController() const {
  return character_.camera();
}

float playArea::RewardFactor(int multiply) {
  return WinMarkerFactor(multiply);
}

int playArea::NextLevel(int level, int levelCount) {
  return LevelAfterWin(level, levelCount);
}

void playArea::SetMode(GameMode next) {
  mode_ = next;
  const bool want = ModeOf(next).opponents();
  eng::GameObject* field = scene_.ALL_AI_Player_Obj.get();
  // Switched only when the state differs, so choosing a mode with opponents again does not restart
  // a field that is already active.
  if (field && field->activeSelf() != want) field->SetActive(want);
}

void playArea::StartRace(bool hint) {
  Play_BTN();
  // Check_Swipe_Tutorial raises the same counter, so the hint stops by itself after
  // kSwipeHintRaces races.
  if (hint && Get(keys::SWIPE_TUTORIAL_INFO) < kSwipeHintRaces) Check_Swipe_Tutorial();
}

float playArea::raceSeconds() const {
  return flow_.raceSeconds(eng::time().time);
}

// Maps any level number to a playable one, counted from 1. With 30 levels, 31 gives 21 and 35
// gives 25; with 10 levels, 12 gives 2. Without levels there is no upper bound and only values
// below 1 are raised.
int playArea::WrapLevel(int level, int levelCount) {
  if (levelCount <= 0) return level < 1 ? 1 : level;
  if (level < 1) return 1;
  if (level <= levelCount) return level;
  // Levels from 21 on repeat; with fewer than 21 levels all of them do.
  int first = levelCount >= 21 ? 21 : 1;
  int span = levelCount - first + 1;
  return first + (level - first) % span;
}

void playArea::ReachedWin() {
  flow_.ReachedWin();
}

void playArea::LeftWin() {
  flow_.LeftWin();
}

// Each string names the field beside it and has to change with it. The opponent field, the
// opponents' paths and the bonus objects are not declared, as the code using them copes when they
// are absent or empty.
void playArea::DeclareWiring(eng::Wiring& w) const {
  const RaceScreens::Parts& s = screens_.parts();
  const RaceScene& r = scene_;
  w.Required("PlayArea_Can", s.PlayArea_Can);
  w.Required("HomeScren_Can", s.HomeScren_Can);
  w.Required("ScoreBord_Can", s.ScoreBord_Can);
  w.Required("LevelFail_Dialog", s.LevelFail_Dialog);
  w.Required("Quit_Dialog", s.Quit_Dialog);
  w.Required("Pause_Dialog", s.Pause_Dialog);
  w.Required("RateUS_Dialog", s.RateUS_Dialog);
  w.Required("Diamond_Anim_Obj", s.Diamond_Anim_Obj);
  w.Required("Diamond_Anim_Obj_Home_SC", s.Diamond_Anim_Obj_Home_SC);
  w.Required("Bonanza_Reward_Slot_Dialog", s.Bonanza_Reward_Slot_Dialog);
  w.Required("Swipe_Tutorial_Obj", s.Swipe_Tutorial_Obj);
  w.Required("LevelUP_Effect", r.LevelUP_Effect);
  w.Required("Player_Name_Input", s.Player_Name_Input);
  w.Required("Player_Name_3D", r.Player_Name_3D);
  w.Required("Current_LEVEL_TXT_Home_SC", s.Current_LEVEL_TXT_Home_SC);
  w.Required("TEST_LVL_No_TXT", s.TEST_LVL_No_TXT);
  w.RequiredList("Win_Reward_Value_Default", r.Win_Reward_Value_Default);
  w.RequiredList("Win_PlayerName_TXT", s.Win_PlayerName_TXT);
  w.RequiredList("Win_Reward_TXT", s.Win_Reward_TXT);
  w.Required("Collect_Reward_TXT", s.Collect_Reward_TXT);
  w.Required("CollectBonus_2x_TXT", s.CollectBonus_2x_TXT);
  w.RequiredList("Rank_STR", r.Rank_STR);
  w.Required("Main_Player", r.Main_Player);
  w.Required("Revive_Option_Obj", s.Revive_Option_Obj);
  w.Required("Retry_Button", s.Retry_Button);
  w.Required("Start_Counting_TXT", s.Start_Counting_TXT);
  w.RequiredList("ALL_AI_PlayerName", r.ALL_AI_PlayerName);
  w.Required("ALL_GAS_POINT_OBJ", r.ALL_GAS_POINT_OBJ);
  w.RequiredList("All_Environment_Obj", r.All_Environment_Obj);
  w.RequiredList("LEVEL_GAS_PATH_OBJ", r.LEVEL_GAS_PATH_OBJ);
}

void playArea::DecideResult() {
  flow_.DecideResult();
}

bool playArea::countdownRunning() const {
  // The handle alone is not enough, because it can still be set for a sequence that no longer
  // runs.
  return countdown_.valid() && eng::engine().IsRunning(countdown_);
}

// The callbacks capture this, so what OnCompleted returns is kept in rewardRoutes_ until OnDestroy
// clears it.
void playArea::RegisterRewardRoutes() {
  // The free diamonds are the shop's: it pays them at once, over its own balance.
  rewardRoutes_.push_back(FBAds::OnCompleted(RewardRoute::DoubleReward, [this] {
    // Set before the collect, which reads and clears the flag.
    double_reward = true;
    BT_Balloon_Collect_Reward();
  }));
  rewardRoutes_.push_back(
      FBAds::OnCompleted(RewardRoute::Revive, [this] { Bt_Revive_TO_ContinueGame(); }));
}

void playArea::Start() {
  // Registered first, so that game::flow calls made during the rest of Start already reach this
  // controller.
  Ctx().area = this;
  RegisterRewardRoutes();
  // Credits shown before an earlier session ended but not paid then are paid now.
  if (std::optional<std::int32_t> late = credits_.SettleEarlier(); late && *late != 0) {
    eng::log::Info("Paid ", *late, " diamonds still owed from the last session");
  }
  character_.NoteStartLine();
  SetPhase(RacePhase::Home);
  eng::services::KeepScreenAwake(true);
  double_reward = false;
  if (ScoreBoard* board = scoreBoard()) board->StartWithRace();

  int env = Get(keys::SELECTED_ENVIRONMENT);
  // Steps through 1, 2, 3 and back to 1, once for each start; a stored 0 also gives 1.
  Set(keys::SELECTED_ENVIRONMENT, env < 3 ? env + 1 : 1);

  if (game::Ctx().ads.get()) game::Ctx().ads.get()->Show_Banner_ADS();

  std::string name = Get(keys::Player_NAME);
  screens_.ShowTypedName(name);
  if (eng::TextMesh* label = scene_.Player_Name_3D.get()) label->text = name;

  // A stored level of 0 counts as not yet set; levels start at 1.
  if (Get(keys::GAME_LEVEL) == 0) Set(keys::GAME_LEVEL, 1);
  int level = Get(keys::GAME_LEVEL);
  int levels = static_cast<int>(scene_.All_Environment_Obj.size());
  if (levels > 0) {
    // LevelAfterWin can store 21 in a scene with fewer levels. The wrapped number is saved, so
    // later reads agree with what is played.
    int wrapped = WrapLevel(level, levels);
    if (wrapped != level) {
      eng::log::Warning("GAME_LEVEL ", level, " is outside the ", levels, " levels; playing level ",
                        wrapped);
      Set(keys::GAME_LEVEL, wrapped);
    }
  }
  // The shown number may run ahead of the level, since levels repeat while it keeps counting, but
  // it must not lie below it.
  if (Get(keys::DISPLAY_LVL_NUMBER) < Get(keys::GAME_LEVEL)) {
    Set(keys::DISPLAY_LVL_NUMBER, Get(keys::GAME_LEVEL));
  }

  // Comes last, because it shows the level settled just above.
  RESET_Player();
}

void playArea::OnDestroy() {
  rewardRoutes_.clear();
  // Cleared only while it still points here, so a controller that has registered since keeps its
  // place.
  if (Ctx().area == this) Ctx().area.reset();
}

void playArea::Update() {
  credits_.Frame();
  if (eng::Material* sky = eng::render::Settings().skybox) {
    // Taken from the clock rather than added up per frame, so the turning speed does not depend on
    // the frame rate.
    sky->SetFloat("_Rotation", static_cast<float>(eng::time().time * 0.5));
  }

  if (TEST_Dist* td = tracker()) {
    int r = td->RANK_NUMBER;
    // Rank 0 means the place is not known yet, and the label is left as it is.
    if (r >= 1) screens_.ShowRank(r, scene_.Rank_STR);
  }

  // The back key opens or closes the quit dialog only on the home screen, and not while the rate
  // prompt is up.
  if (screens_.homeShown() && !screens_.ratePromptShown()) {
    eng::Input* in = eng::engine().GetSubsystem<eng::Input>();
    if (in && in->BackKeyUp()) {
      screens_.ToggleQuitDialog();
      if (Sound()) Sound()->BT_CLICK_Sound();
    }
  }
}

// ============================================================================================
// [reset]
// ============================================================================================

void playArea::RESET_Player() {
  // Returns everything to the home screen from whatever state the race is in. Start, the collect
  // and the pause dialog's way home all use it, so each step has to work when nothing was running.
  if (eng::ParticleSystem* fx = scene_.LevelUP_Effect.get()) fx->Stop();
  // Needed when coming from the pause dialog, which set the scale to 0; BT_Balloon_HomeScreen
  // relies on this line.
  eng::time().timeScale = 1.0f;
  // A countdown left running would go on writing digits and then show the rank label over the home
  // screen.
  if (countdown_.valid()) {
    StopSequence(countdown_);
    countdown_ = {};
  }

  character_.BackToStart();
  // Reads GAME_LEVEL again, so after a win this is where the next level appears.
  Level_Data_Reset();
  EndMode();  // back on the home screen, whatever ran
  character_.FollowFromStart();

  screens_.ShowHomeAfterReset();
  for (const eng::Ref<eng::GameObject>& o : scene_.LVL_Extra_Reward_Obj) SetActive(o, false);
  if (eng::GameObject* gas = scene_.ALL_GAS_POINT_OBJ.get()) {
    // Off and then on, so that the gas points are activated afresh even if the object was already
    // active.
    gas->SetActive(false);
    gas->SetActive(true);
  }
  flow_.Set(RacePhase::Home);
  screens_.ShowCountdown("", false);
  screens_.ShowRankLabel(false);

  // The rest of the reset follows after short waits, outside this call.
  StartSequence(Wait_Reset_DATA());
  if (Sound()) Sound()->STOP_Player_FLY_WALK_Sound();
}

void playArea::Level_Data_Reset() {
  int L = Get(keys::GAME_LEVEL);
  int D = Get(keys::DISPLAY_LVL_NUMBER);
  screens_.ShowLevel(D);

  for (const std::vector<eng::Ref<eng::GameObject>>* arr :
       {&scene_.All_Environment_Obj, &scene_.LEVEL_GAS_PATH_OBJ, &scene_.LEVEL_AI_PATH_OBJ}) {
    // An empty list has to be skipped: WrapLevel puts no upper bound on the level when the count
    // is 0, so the index would fall outside.
    if (arr->empty()) continue;
    // All go off before one goes on, so the previous level's object does not stay visible.
    for (const eng::Ref<eng::GameObject>& o : *arr) SetActive(o, false);
    int n = static_cast<int>(arr->size());
    // Levels count from 1, entries from 0. Each list wraps by its own length: level 12 with 10
    // entries shows entry 2, and the stored level stays as it is.
    int index = L - 1;
    if (index < 0 || index >= n) {
      int wrapped = WrapLevel(L, n) - 1;
      eng::log::Warning("Level ", L, " has no entry among ", n, " level objects; showing entry ",
                        wrapped + 1);
      index = wrapped;
    }
    SetActive((*arr)[static_cast<size_t>(index)], true);
  }

  if (!All_SkyBox.empty()) {
    // i is used as an index, so this relies on Range leaving out its upper bound. An empty slot
    // keeps the current sky.
    int i = eng::random().Range(0, static_cast<int>(All_SkyBox.size()));
    if (All_SkyBox[static_cast<size_t>(i)]) {
      eng::render::Settings().skybox = All_SkyBox[static_cast<size_t>(i)];
    }
  }
}

// Settles the character 0.2 s after the reset and restarts the opponents 0.1 s later. The mode is
// read after the waits, so a mode chosen in between counts.
eng::Routine playArea::Wait_Reset_DATA() {
  co_await eng::Seconds(0.2f);
  character_.SettleOnStart();
  co_await eng::Seconds(0.1f);
  // Restarted from scratch on the level just shown, in a mode that has them.
  if (eng::GameObject* field = scene_.ALL_AI_Player_Obj.get()) {
    field->SetActive(false);
    if (ModeOf(mode_).opponents()) field->SetActive(true);
  }
}

// ============================================================================================
// [countdown]
// ============================================================================================

void playArea::Play_BTN() {
  character_.FrameCountdown();
  // Set before the sequence starts, since Wait_GameStart releases the character only if the phase
  // is still Countdown.
  flow_.Set(RacePhase::Countdown);
  // A second press replaces the running countdown instead of letting two write to the same label.
  if (countdown_.valid()) StopSequence(countdown_);
  // The routine waits several times before it clears countdown_ at its end, so this assignment
  // cannot overwrite that clearing.
  countdown_ = StartSequence(Wait_GameStart());
}

// Three digits of 0.5 s each put "GO !" at 1.5 s; the label disappears at 2 s.
eng::Routine playArea::Wait_GameStart() {
  for (const char* digit : {"3", "2", "1"}) {
    screens_.ShowCountdown(digit, true);
    if (Sound()) Sound()->Count_Down_321_Sound();
    co_await eng::Seconds(0.5f);
  }
  screens_.ShowCountdown("GO !", true);
  if (Sound()) Sound()->Count_Down_GO_Sound();
  // The phase may have changed during the waits; the character is then not released and the race
  // clock does not start.
  if (flow_.phase() == RacePhase::Countdown) {
    character_.Release();
    flow_.Go(eng::time().time);
  }
  co_await eng::Seconds(0.5f);
  screens_.ShowCountdown("", false);
  screens_.ShowRankLabel(true);
  // Drops the finished sequence's handle, so a later reset has nothing to stop.
  countdown_ = {};
}

void playArea::SetMasterVolumeFromSettings() {
  // A stored 0 means sound on, so the default of a zero setting is audible.
  eng::audio::SetMasterVolume(Get(keys::SoundOnOff) == 0 ? 1.0f : 0.0f);
}

void playArea::BT_Pause_Game() {
  screens_.ShowPause(true);
  eng::time().timeScale = 0.0f;
  // Mutes without touching the setting, which is what resuming reads.
  eng::audio::SetMasterVolume(0.0f);
}

void playArea::BT_Resume_Game() {
  eng::time().timeScale = 1.0f;
  screens_.ShowPause(false);
  // Restores from the setting instead of assuming full volume, so a player who turned the sound
  // off stays in silence.
  SetMasterVolumeFromSettings();
}

void playArea::BT_Balloon_HomeScreen() {
  RESET_Player();
  // RESET_Player restores the time scale but not the volume, which a pause may have muted.
  SetMasterVolumeFromSettings();
}

void playArea::BT_Restart_Game() {
  eng::engine().LoadScene("PlayArea");
}

void playArea::BT_Quit_YES() {
  eng::services::Quit();
}

void playArea::Save_Player_Detail() {
  // If TypedName reports nothing, the stored name stays. The label is then filled from the store,
  // so it shows what was kept.
  if (std::string typed; screens_.TypedName(typed)) Set(keys::Player_NAME, typed);
  if (eng::TextMesh* label = scene_.Player_Name_3D.get()) label->text = Get(keys::Player_NAME);
}

void playArea::Check_Swipe_Tutorial() {
  screens_.ShowSwipeHint(true);
  StartSequence(Wait_Swipe_Info_End());
  // Counted when the hint is shown, not when it ends, so a race left early uses up one showing.
  Set(keys::SWIPE_TUTORIAL_INFO, CountUp(Get(keys::SWIPE_TUTORIAL_INFO)));
}

eng::Routine playArea::Wait_Swipe_Info_End() {
  co_await eng::Seconds(4.0f);
  screens_.ShowSwipeHint(false);
}

void playArea::FB_INS_ADS_Show() {
  if (game::Ctx().ads.get()) game::Ctx().ads.get()->ShowInterstitial();
}

// ============================================================================================
// [results]
// ============================================================================================

void playArea::LevelComplete_Dialog() {
  // The result is computed and the level saved before the wait in Wait_Comp_Dialog, so the table
  // is filled by the time it appears 3 s later.
  WIN_Dialog_Calculation_Display();
  if (Sound()) {
    Sound()->Crowd_New_Record_Sound();
    Sound()->STOP_Player_FLY_WALK_Sound();
  }
  if (eng::ParticleSystem* fx = scene_.LevelUP_Effect.get()) fx->Play();
  StartSequence(Wait_Comp_Dialog());
}

eng::Routine playArea::Wait_Comp_Dialog() {
  co_await eng::Seconds(3.0f);
  if (Sound()) Sound()->ScoreBoard_Sound();
  screens_.ShowResults();
  // The phase moves on only once the results are on screen.
  flow_.ResultsShown();
}

void playArea::WIN_Dialog_Calculation_Display() {
  PayoutInput in;
  in.baseByPlace.resize(Win_Reward_Value.size());
  for (size_t i = 0; i < in.baseByPlace.size(); ++i) {
    const std::vector<float>& base = scene_.Win_Reward_Value_Default;
    // A place without a base reward counts as 0, which keeps the lists the same length.
    in.baseByPlace[i] = i < base.size() ? base[i] : 0.0f;
  }
  in.coinUpgrade = stored::UpgradeValue(keys::UPG_COINCOUNT);
  in.level = Get(keys::GAME_LEVEL);
  in.levelCount = static_cast<int>(scene_.All_Environment_Obj.size());
  in.rows = screens_.resultRows();
  in.namesByPlace = AI_PlayerName;
  TEST_Dist* td = tracker();
  // Without a tracker the player counts as first. A tracker that still reports 0 is passed on, and
  // RacePayout shows it in the first row with a warning.
  Cur_PlayerRank = td ? td->RANK_NUMBER : 1;
  in.place = Cur_PlayerRank;
  in.multiply = Cur_Reward_Multiply;
  in.playerName = Get(keys::Player_NAME);
  in.seconds = raceSeconds();
  const Mode& rules = ModeOf(mode_);
  rules.Finish(in);
  // The current mode prices the result, so the numbers need not be those of RacePayout.
  const Payout pay = rules.Pay(in);

  Win_Reward_Value = pay.placeRewards;
  if (pay.advancesLevel) {
    // Both or neither: the shown number never runs ahead of the level or falls behind it.
    SetAll({Change(keys::GAME_LEVEL, pay.nextLevel),
            Change(keys::DISPLAY_LVL_NUMBER, CountUp(Get(keys::DISPLAY_LVL_NUMBER)))});
  }
  const size_t P = static_cast<size_t>(screens_.resultRows());
  if (Win_Reward_Value.size() < P || static_cast<size_t>(screens_.rewardRows()) < P ||
      AI_PlayerName.size() < P) {
    eng::log::Warning("Results table has ", P,
                      " rows but fewer names or rewards; missing ones "
                      "show empty");
  }
  ShowPayout(pay);
}

void playArea::ShowPayout(const Payout& pay) {
  // Keeps the factor and the diamonds in fields: the collect runs later, from a button or a
  // finished video, and reads the amount from there.
  TEMP_REWARD_Multiply = pay.factor;
  Ballon_Collect_RWD_Value = pay.diamonds;
  screens_.ShowPayout(pay);
}

void playArea::BT_Balloon_Collect_Reward() {
  if (double_reward) {
    // Cleared before paying, so the next collect is single again. A result of 450 pays 900 here
    // and 450 in the other branch, which alone is followed by an interstitial.
    double_reward = false;
    Collect_Diamond_Anim_HomeScreen(2.0f * static_cast<float>(Ballon_Collect_RWD_Value));
  } else {
    // A mode whose end pays nothing shows no "+0".
    if (Ballon_Collect_RWD_Value != 0) {
      Collect_Diamond_Anim_HomeScreen(static_cast<float>(Ballon_Collect_RWD_Value));
    }
    FB_INS_ADS_Show();
  }
  if (Sound()) Sound()->CollectGas_Sound();
  // Runs after the pop-up has been started, because the reset leads back to the home screen where
  // the amount is shown.
  RESET_Player();
  screens_.ShowHome();
  RateRule();
}

void playArea::RateRule() {
  // Counts calls 0, 1, 2: the first two raise the counter, the third resets it and shows the
  // prompt. Once RATE_CLICK is not 0 the prompt stays away and the counter only rises.
  if (Get(keys::RATE_Dialog_Open) < 2 || Get(keys::RATE_CLICK) != 0) {
    Set(keys::RATE_Dialog_Open, CountUp(Get(keys::RATE_Dialog_Open)));
    return;
  }
  Set(keys::RATE_Dialog_Open, 0);
  screens_.ShowRatePrompt();
}

void playArea::WatchVideo_To_2X_Reward() {
  // A request the store cannot keep would pay nothing: no video for it.
  if (!StoreRewardRoute(RewardRoute::DoubleReward)) return;
  // Nothing is paid here. The DoubleReward callback from RegisterRewardRoutes does the collect
  // once the video is completed.
  if (game::Ctx().ads.get()) game::Ctx().ads.get()->ShowRewardedVideo();
}

void playArea::BT_Collect_Reward_2X_Double() {
  // Same path as the completed video: flag first, then collect.
  double_reward = true;
  BT_Balloon_Collect_Reward();
}

void playArea::WatchVideo_To_REVIVE_CALL() {
  // A request the store cannot keep would pay nothing: no video for it.
  if (!StoreRewardRoute(RewardRoute::Revive)) return;
  // The Revive callback continues the race after the video; until then the fail state stays.
  if (game::Ctx().ads.get()) game::Ctx().ads.get()->ShowRewardedVideo();
}

void playArea::Diamond_Anim(int val) {
  // Credited right away, unlike Collect_Diamond_Anim_HomeScreen, which holds the amount for 1.2 s.
  CreditOrOwe(val, diamond_ledger::Cause::Reward);
  screens_.PopupInPlay(diamonds::PopupText(val));
}

void playArea::CreditOrOwe(std::int64_t amount, diamond_ledger::Cause cause) {
  credits_.CreditOrOwe(amount, cause);
}

void playArea::Collect_Diamond_Anim_HomeScreen(float val) {
  if (!std::isfinite(val)) {
    eng::log::Warning("Diamond credit of ", val, " is not a number; nothing credited");
    // Infinity or NaN becomes 0 before the amount is shown or held, so the pop-up and the credit
    // agree.
    val = 0.0f;
  }
  screens_.PopupHome("+" + Rounded(val));
  // The amount is handed to credits_ before the wait begins. What Hold returns travels with the
  // sequence, so several pop-ups can wait at once without sharing a field.
  const RaceCredits::Held held = credits_.Hold(Truncated(val));
  StartSequence(Wait_Collect_Diamond(held.unsaved, held.journalId));
}

eng::Routine playArea::Wait_Collect_Diamond(std::int32_t unsaved, int journalId) {
  co_await eng::Seconds(1.2f);
  // Rebuilds the same Held value that Hold gave out, so exactly this credit is released.
  credits_.Release(RaceCredits::Held{unsaved, journalId});
  if (Sound()) Sound()->Coin_Collect_Button_Sound();
}

void playArea::Vibrate_Call() {
  haptics::Vibrate();
}

// ============================================================================================
// [fail]
// ============================================================================================

void playArea::LevelFailed_Dialog() {
  // The phase changes at once, while the dialog follows 0.7 s later, so the fall is already known
  // during the wait.
  flow_.Fell();
  character_.Stop();
  haptics::Success();
  if (Sound()) {
    Sound()->PlayerInWater_Sound();
    Sound()->STOP_Player_FLY_WALK_Sound();
  }
  StartSequence(Wait_Fail_Dialog());
}

eng::Routine playArea::Wait_Fail_Dialog() {
  co_await eng::Seconds(0.7f);
  screens_.ShowFailDialog(true);
  if (Sound()) Sound()->Fail_Dialog_Sound();
}

// Runs when a Revive video is completed. It continues the same race: neither RESET_Player nor a
// new countdown is involved.
void playArea::Bt_Revive_TO_ContinueGame() {
  character_.ReviveInAir();
  screens_.ShowRevived();
  flow_.Revived();
}

// ============================================================================================
// [ballmode]
// ============================================================================================

void playArea::Show_ScoreBoard() {
  // This and the other ball mode buttons pass the press to the score board and do nothing in a
  // scene without one.
  if (ScoreBoard* board = scoreBoard()) board->Show_ScoreBoard();
}

void playArea::BT_Collect_Reward() {
  if (ScoreBoard* board = scoreBoard()) board->BT_Collect_Reward();
}

void playArea::BT_Retry_game() {
  if (ScoreBoard* board = scoreBoard()) board->BT_Retry_game();
}

void playArea::BT_Level_UPDialog__OK_Button() {
  // Counts towards the rate prompt just as a collected race reward does.
  RateRule();
}

void playArea::WatchVideo_To_BONANZA_Reward() {
  // Only stores the request; showing the video is left to the caller. flow::RequestBonusSpin reads
  // the route back to learn whether it was kept.
  StoreRewardRoute(RewardRoute::BonusSpin);
}

void playArea::WatchVideo_To_NormalCollect() {
  StoreRewardRoute(RewardRoute::NormalCollect);
}

void playArea::Bonanza_Video_Success() {
  // Reached through flow::OpenBonusSpin once the video has been watched.
  screens_.ShowBonusSpin();
  Vibrate_Call();
}

void playArea::BT_Bonanza_Reward_Collect() {
  if (ScoreBoard* board = scoreBoard()) board->BT_Bonanza_Reward_Collect();
}

}  // namespace game
