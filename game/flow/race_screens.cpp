/*
 * Turns requests such as "show the results" into on/off switches and texts on the parts held in
 * p_. Nothing here remembers which screen is up: homeShown and ratePromptShown read it back from
 * the objects themselves. The race's rules stay with the caller, who must ask for the screens in a
 * sensible order, since no method checks what was showing before.
 */
#include "game/flow/race_screens.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/text.h"
#include "game/flow/payout.h"
#include "game/frontend/diamond_popup.h"
#include "game/frontend/optional_refs.h"

namespace game {

// Also undoes ShowRevived: the revive option returns and the retry button goes, so the next race's
// fail dialog starts with its offer intact.
void RaceScreens::ShowHomeAfterReset() {
  SetActive(p_.Joystic_Can_Obj, true);
  SetActive(p_.Revive_Option_Obj, true);
  SetActive(p_.Retry_Button, false);
  SetActive(p_.LevelFail_Dialog, false);
  SetActive(p_.ScoreBord_Can, false);
  SetActive(p_.PlayArea_Can, false);
  SetActive(p_.HomeScren_Can, true);
  SetActive(p_.Pause_Dialog, false);
}

void RaceScreens::ShowHome() {
  SetActive(p_.ScoreBord_Can, false);
  SetActive(p_.PlayArea_Can, false);
  SetActive(p_.HomeScren_Can, true);
}

void RaceScreens::ShowResults() {
  SetActive(p_.ScoreBord_Can, true);
}

bool RaceScreens::homeShown() const {
  return p_.HomeScren_Can && p_.HomeScren_Can->activeSelf();
}

bool RaceScreens::ratePromptShown() const {
  return p_.RateUS_Dialog && p_.RateUS_Dialog->activeSelf();
}

void RaceScreens::ToggleQuitDialog() {
  if (eng::GameObject* q = p_.Quit_Dialog.get()) q->SetActive(!q->activeSelf());
}

void RaceScreens::ShowPause(bool on) {
  SetActive(p_.Pause_Dialog, on);
}

void RaceScreens::ShowRatePrompt() {
  SetActive(p_.RateUS_Dialog, true);
}

void RaceScreens::ShowFailDialog(bool on) {
  SetActive(p_.LevelFail_Dialog, on);
}

void RaceScreens::ShowRevived() {
  SetActive(p_.Revive_Option_Obj, false);
  SetActive(p_.Retry_Button, true);
  SetActive(p_.LevelFail_Dialog, false);
}

void RaceScreens::ShowSwipeHint(bool on) {
  SetActive(p_.Swipe_Tutorial_Obj, on);
}

void RaceScreens::ShowBonusSpin() {
  SetActive(p_.Bonanza_Reward_Slot_Dialog, true);
}

void RaceScreens::ShowLevel(int display) {
  SetText(p_.Current_LEVEL_TXT_Home_SC, "LEVEL " + std::to_string(display));
  SetText(p_.TEST_LVL_No_TXT, "LEVEL " + std::to_string(display));
}

void RaceScreens::ShowCountdown(const std::string& text, bool animate) {
  SetText(p_.Start_Counting_TXT, text);
  if (animate && p_.Start_Counting_TXT) {
    diamonds::PlayFromStart(p_.Start_Counting_TXT->gameObject());
  }
}

// Places count from 1, so `rank` must be at least 1: it is turned into an index by taking one off.
// Place 2 reads entry 1, "nd"; with a list of ten, place 11 falls past the end and gets "th".
void RaceScreens::ShowRank(int rank, const std::vector<std::string>& suffixes) {
  SetText(p_.PlayerRANK_TXT, std::to_string(rank));
  if (eng::ui::Text* t = p_.PlayerRANK_STR_TXT.get()) {
    const std::string suffix =
        rank <= static_cast<int>(suffixes.size()) ? suffixes[static_cast<size_t>(rank - 1)] : "th";
    t->SetText("<size=50>" + suffix + "</size>");
  }
}

void RaceScreens::ShowRankLabel(bool on) {
  if (eng::ui::Text* t = p_.PlayerRANK_TXT.get()) t->gameObject()->SetActive(on);
}

// The number of name rows drives the loop, so reward rows beyond it are left untouched. With six
// rows and four names, rows five and six are written as empty texts, which clears what an earlier
// race left there.
void RaceScreens::ShowPayout(const Payout& pay) {
  const size_t rows = p_.Win_PlayerName_TXT.size();
  for (size_t i = 0; i < rows; ++i) {
    SetText(p_.Win_PlayerName_TXT[i], i < pay.names.size() ? pay.names[i] : "");
    if (i < p_.Win_Reward_TXT.size()) {
      SetText(p_.Win_Reward_TXT[i], i < pay.values.size() ? pay.values[i] : "");
    }
  }
  SetText(p_.Collect_Reward_TXT, std::to_string(pay.diamonds));
  SetText(p_.CollectBonus_2x_TXT, std::to_string(pay.Paid(true)));
}

// Replaces only the name column; the reward column keeps its length, which is why ShowPayout
// checks the two sizes separately.
void RaceScreens::UseResultRows(std::vector<eng::Ref<eng::ui::Text>> names) {
  p_.Win_PlayerName_TXT = std::move(names);
}

void RaceScreens::PopupInPlay(const std::string& text) {
  diamonds::ShowPopup(p_.Diamond_Anim_Obj.get(), text);
}

void RaceScreens::PopupHome(const std::string& text) {
  diamonds::ShowPopup(p_.Diamond_Anim_Obj_Home_SC.get(), text);
}

// The caller needs the returned pointer to put the earlier pop-up back; it is null when there was
// none.
eng::GameObject* RaceScreens::UseInPlayPopup(eng::GameObject* popup) {
  eng::GameObject* previous = p_.Diamond_Anim_Obj.get();
  p_.Diamond_Anim_Obj = popup;
  return previous;
}

void RaceScreens::ShowTypedName(const std::string& name) {
  if (eng::ui::InputField* f = p_.Player_Name_Input.get()) f->text = name;
}

// False means there is no field, and `out` is left as it was. An empty field still returns true,
// with an empty text.
bool RaceScreens::TypedName(std::string& out) const {
  const eng::ui::InputField* f = p_.Player_Name_Input.get();
  if (!f) return false;
  out = f->text;
  return true;
}

}  // namespace game
