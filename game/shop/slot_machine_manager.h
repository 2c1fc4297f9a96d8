// The bonus slot machine: three digit reels spin for 6 s when the dialog opens, then stop on a
// bonus between 500 and 999 that the race controller pays on collect.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/ads/ad_manager.h"

namespace eng::ui {
class Text;
class Button;
}  // namespace eng::ui

namespace game {

class SlotMachine_Manager : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::ui::Text>> txtFields;  // reels, left to right; the first three count
  eng::Ref<eng::ui::Button> Collect;               // not pressable while the reels spin
  std::string get_1, get_2, get_3;                 // digits last shown on reels 1 to 3
  int Slot_Value = 0;                              // bonus of the last stop
  bool startClicked = false;                       // reels spinning

  void OnEnable() override;
  void Update() override;
  void startOnClick();
  void StopOnClick();
  eng::Routine Wait_For_Stop_();
};

// The results screen's bonus button: stores the bonus request, plays a rewarded video and opens
// the slot machine once that video has been watched to the end.
class Bonanza_Video_Link : public eng::Behaviour {
 public:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void BT_Watch_Bonanza_Video();
  bool waiting() const { return waiting_; }

 private:
  bool waiting_ = false;
  bool videoDone_ = false;  // the video ended; the slot machine opens at the next frame update
  RewardRegistration onVideo_;
};

}  // namespace game
