// The screens and dialogs the race shows: the home, race and results screens, the pause, quit,
// rate, fail and bonus-spin dialogs, the in-play and home "+N" pop-ups and the read-outs on them.
// The play scene's builder fills the parts once; the race controller asks for a screen by what
// it is for. Every part may be absent (a test scene, a screen built without one): it is skipped.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"

namespace eng {
class GameObject;
namespace ui {
class Text;
class InputField;
}  // namespace ui
}  // namespace eng

namespace game {

struct Payout;

class RaceScreens {
 public:
  struct Parts {
    eng::Ref<eng::GameObject> Touch_Stop_BG;  // the ball mode's tap guard; optional
    eng::Ref<eng::GameObject> PlayArea_Can;   // in-race screen
    eng::Ref<eng::GameObject> HomeScren_Can;
    eng::Ref<eng::GameObject> ScoreBord_Can;  // results screen
    eng::Ref<eng::GameObject> LevelFail_Dialog;
    eng::Ref<eng::GameObject> Quit_Dialog;
    eng::Ref<eng::GameObject> Pause_Dialog;
    eng::Ref<eng::GameObject> RateUS_Dialog;
    // "+N" pop-ups: a Text somewhere under the object; an eng::Animation on it is played if
    // present.
    eng::Ref<eng::GameObject> Diamond_Anim_Obj;
    eng::Ref<eng::GameObject> Diamond_Anim_Obj_Home_SC;
    eng::Ref<eng::GameObject> Bonanza_Reward_Slot_Dialog;
    eng::Ref<eng::GameObject> Swipe_Tutorial_Obj;
    eng::Ref<eng::GameObject> Joystic_Can_Obj;  // optional
    eng::Ref<eng::ui::InputField> Player_Name_Input;
    eng::Ref<eng::ui::Text> Current_LEVEL_TXT_Home_SC;
    eng::Ref<eng::ui::Text> TEST_LVL_No_TXT;
    // Results table: one name and one reward per shown row.
    std::vector<eng::Ref<eng::ui::Text>> Win_PlayerName_TXT;
    std::vector<eng::Ref<eng::ui::Text>> Win_Reward_TXT;
    eng::Ref<eng::ui::Text> Collect_Reward_TXT;
    eng::Ref<eng::ui::Text> CollectBonus_2x_TXT;
    eng::Ref<eng::ui::Text> PlayerRANK_TXT;      // optional
    eng::Ref<eng::ui::Text> PlayerRANK_STR_TXT;  // optional
    eng::Ref<eng::GameObject> Revive_Option_Obj;
    eng::Ref<eng::GameObject> Retry_Button;
    eng::Ref<eng::ui::Text> Start_Counting_TXT;  // an eng::Animation on its object is played
  };

  RaceScreens() = default;
  explicit RaceScreens(Parts parts) : p_(std::move(parts)) {}
  const Parts& parts() const { return p_; }

  // --- Which screen shows --------------------------------------------------------------------
  // Back on the home screen after a reset: every race screen and end dialog closed, the fail
  // dialog's revive offered again.
  void ShowHomeAfterReset();
  // Home screen up, race and results screens down.
  void ShowHome();
  void ShowResults();
  bool homeShown() const;
  bool ratePromptShown() const;
  void ToggleQuitDialog();
  void ShowPause(bool on);
  void ShowRatePrompt();
  void ShowFailDialog(bool on);
  // After the revive: the fail dialog offers a retry instead of a second revive.
  void ShowRevived();
  void ShowSwipeHint(bool on);
  void ShowBonusSpin();

  // --- Read-outs -----------------------------------------------------------------------------
  // The level number on the home and race screens.
  void ShowLevel(int display);
  // The countdown's text ("" hides it); `animate` plays its animation from the start.
  void ShowCountdown(const std::string& text, bool animate);
  // The race's place read-out with its suffix ("th" past the list).
  void ShowRank(int rank, const std::vector<std::string>& suffixes);
  void ShowRankLabel(bool on);
  // The results table's names and values, the collect and the doubled collect.
  void ShowPayout(const Payout& pay);
  int resultRows() const { return static_cast<int>(p_.Win_PlayerName_TXT.size()); }
  int rewardRows() const { return static_cast<int>(p_.Win_Reward_TXT.size()); }
  // The rows a level's racers fill (the rest of the built table stays hidden).
  void UseResultRows(std::vector<eng::Ref<eng::ui::Text>> names);
  void PopupInPlay(const std::string& text);
  void PopupHome(const std::string& text);
  // Swaps the in-play pop-up (the ball mode has its own); returns the one it replaces.
  eng::GameObject* UseInPlayPopup(eng::GameObject* popup);
  void SetTouchStop(eng::GameObject* guard) { p_.Touch_Stop_BG = guard; }

  // --- The name the player typed -------------------------------------------------------------
  void ShowTypedName(const std::string& name);
  // The typed name, or nothing when the home screen has no name field.
  bool TypedName(std::string& out) const;

 private:
  Parts p_;
};

}  // namespace game
