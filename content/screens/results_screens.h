// The screens that close a race: the results screen (places, names, rewards, collect and double by
// video), the fail dialog (revive by video with its ring, retry), the level-up panel and the bonus
// slot dialog.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/draw2d.h"

namespace eng::ui {
class Button;
class Image;
class RawImage;
class Text;
}  // namespace eng::ui

namespace game {
class Bonanza_Video_Link;
class Fill_Circle;
class OpponentLineup;
class playArea;
class SlotMachine_Manager;
class Stamp_Anim;
}  // namespace game

namespace content {

struct ResultsObjects {
  eng::GameObject* ScoreBord_Can = nullptr;        // canvas, starts hidden
  std::vector<eng::ui::Text*> Win_PlayerName_TXT;  // one per place
  std::vector<eng::ui::Text*> Win_Reward_TXT;
  eng::ui::Text* Collect_Reward_TXT = nullptr;
  eng::ui::Text* CollectBonus_2x_TXT = nullptr;
  eng::ui::Button* Collect = nullptr;      // "BT_Collect"
  eng::ui::Button* DoubleVideo = nullptr;  // "BT_Collect_2X"
  eng::ui::Button* BonusVideo = nullptr;   // "BT_Bonus_Spin": a video, then the slot machine
  game::Bonanza_Video_Link* bonusLink = nullptr;
  std::vector<eng::GameObject*> rows;         // one per place, all that were built
  eng::GameObject* panel = nullptr;           // the panel, sized to the rows shown
  eng::GameObject* rewardBlock = nullptr;     // reward and trophy, right under the last shown row
  eng::GameObject* Stamp_Anim_Obj = nullptr;  // "WINNER" stamp, played on enable
  game::Stamp_Anim* stamp = nullptr;
};

struct FailObjects {
  eng::GameObject* LevelFail_Dialog = nullptr;  // starts hidden
  eng::GameObject* Revive_Option_Obj = nullptr;
  eng::ui::Button* ReviveVideo = nullptr;  // "BT_Revive"
  eng::ui::Image* Heart_IMG = nullptr;     // the ring
  eng::ui::Text* Count_TXT = nullptr;
  game::Fill_Circle* ring = nullptr;
  eng::GameObject* Retry_Button = nullptr;  // starts hidden
  eng::ui::Button* Retry = nullptr;         // "BT_Retry"
};

struct LevelUpObjects {
  eng::GameObject* Level_UP_Dialog = nullptr;  // starts hidden
  eng::ui::Text* LVL_UPG_Tips_TXT = nullptr;
  eng::ui::RawImage* LVL_UPG_Icon = nullptr;
  eng::ui::Text* LVLUP_TXT = nullptr;  // object "LVLUP_TXT" with TEXT_Update_Label
  eng::ui::Button* Ok = nullptr;       // "BT_LevelUp_OK"
};

struct SlotObjects {
  eng::GameObject* Bonanza_Reward_Slot_Dialog = nullptr;  // starts hidden
  std::vector<eng::ui::Text*> reels;                      // three digit reels
  eng::ui::Button* Collect = nullptr;                     // "BT_Slot_Collect"
  game::SlotMachine_Manager* slot = nullptr;
};

struct ResultScreens {
  ResultsObjects results;
  FailObjects fail;
  LevelUpObjects levelUp;
  SlotObjects slot;
  eng::GameObject* canvas = nullptr;  // holds the fail, level-up and slot dialogs
};

// places: rows of the results table (the racers, player included).
ResultScreens BuildResultScreens(int places);

// Gives the results table one row per racer of the shown level: the race controller writes only
// those rows, the others are hidden, and no opponent name of an earlier race is left to show.
void FitResultsTable(game::playArea& area, const ResultsObjects& table, int racers);

// On each level's opponent set: fits the results table to the level's racers whenever the level
// is shown.
class ResultsTableForLevel : public eng::Behaviour {
 public:
  game::playArea* area = nullptr;
  ResultsObjects table;
  int racers = 0;
  // When set, the racers are the player and the opponents this lineup starts (its paths can be
  // laid again when the level's file fails on being shown).
  const game::OpponentLineup* lineup = nullptr;
  void OnEnable() override;
};

// The bonus spin offer on the results screen: once per results screen, so after its payout it
// shows what was won instead of offering another spin.
class BonusSpinOffer : public eng::Behaviour {
 public:
  eng::ui::Button* button = nullptr;
  eng::ui::Text* label = nullptr;
  eng::ui::RawImage* icon = nullptr;
  // Marks the offer as taken for the results screen now showing, with the bonus it paid.
  void Taken(int paid);
  bool taken() const;
  void Update() override;

 private:
  int takenAt_ = -1;  // the shown level number of the results screen whose offer was taken
  int paid_ = 0;
};

}  // namespace content
