#include "game/shop/slot_machine_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/controls.h"
#include "engine/ui/text.h"
#include "game/ads/ad_manager.h"
#include "game/context.h"
#include "game/flow/flow_links.h"
#include "game/frontend/haptics.h"
#include "game/frontend/sound_manager.h"

namespace game {

namespace {
// The digit a reel text reads as; a reel that never spun reads 0.
int DigitOf(const std::string& s) {
  if (s.empty() || s[0] < '0' || s[0] > '9') return 0;
  return s[0] - '0';
}
}  // namespace

void SlotMachine_Manager::OnEnable() {
  if (Collect) Collect->interactable = false;
  startOnClick();
  StartSequence(Wait_For_Stop_());
}

void SlotMachine_Manager::startOnClick() {
  startClicked = true;
  if (game::Ctx().sound.get()) game::Ctx().sound.get()->SlotMachineStart_Sound();
}

void SlotMachine_Manager::Update() {
  if (!startClicked) return;
  for (size_t i = 0; i < txtFields.size(); ++i) {
    std::string digit = std::to_string(eng::random().Range(0, 10));
    if (txtFields[i]) txtFields[i]->SetText(digit);
    if (i == 0) get_1 = digit;
    if (i == 1) get_2 = digit;
    if (i == 2) get_3 = digit;
  }
}

void SlotMachine_Manager::StopOnClick() {
  startClicked = false;
  haptics::Vibrate();
  if (game::Ctx().sound.get()) game::Ctx().sound.get()->SlotMachineStop_Sound();
  if (DigitOf(get_1) <= 4) {
    get_1 = "5";
    if (!txtFields.empty() && txtFields[0]) txtFields[0]->SetText("5");
  }
  if (txtFields.size() < 3) {
    eng::log::Warning("Slot machine has ", txtFields.size(),
                      " reels, needs 3; missing reels read 0");
  }
  Slot_Value = DigitOf(get_1) * 100 + DigitOf(get_2) * 10 + DigitOf(get_3);
  eng::log::Dev("Slot Machine Score : ", Slot_Value);
  flow::SetSlotReward(static_cast<float>(Slot_Value));
}

eng::Routine SlotMachine_Manager::Wait_For_Stop_() {
  co_await eng::Seconds(6.0f);
  StopOnClick();
  if (Collect) Collect->interactable = true;
}

void Bonanza_Video_Link::Awake() {
  // Only a video watched for this button's request opens the bonus.
  onVideo_ = FBAds::OnCompleted(RewardRoute::BonusSpin, [this] {
    if (!waiting_) return;
    waiting_ = false;
    videoDone_ = true;
  });
}

void Bonanza_Video_Link::Update() {
  // Opened in the frame update rather than inside the ad's event, so the reels start (and draw
  // their digits) on the same frame whatever the ad service's event timing.
  if (!videoDone_) return;
  videoDone_ = false;
  flow::OpenBonusSpin();
}

void Bonanza_Video_Link::OnDestroy() {
  onVideo_.reset();
}

void Bonanza_Video_Link::BT_Watch_Bonanza_Video() {
  if (!game::Ctx().ads.get() || !flow::RequestBonusSpin()) return;
  waiting_ = true;
  game::Ctx().ads.get()->ShowRewardedVideo();
}

}  // namespace game
