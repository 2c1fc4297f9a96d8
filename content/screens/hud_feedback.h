// Game feel on the race HUD and the dialogs: a counter that pops (and says "+N") when its number
// rises, a place badge that pops when the place changes, the fail dialog fitted to what it
// offers, and the slot machine's win moment.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Animation;
class GameObject;
namespace ui {
class RectTransform;
class Text;
}  // namespace ui
}  // namespace eng

namespace game {
class SlotMachine_Manager;
}

namespace content {

// Watches a number on screen; when it changes (or only when it rises), pops `pulse` and, with a
// gain label, shows "+N" on its rise pop-up.
class CounterPulse : public eng::Behaviour {
 public:
  eng::Ref<eng::ui::Text> watched;
  eng::Ref<eng::GameObject> pulse;
  eng::Ref<eng::ui::Text> gainLabel;  // optional: the "+N" text
  eng::Ref<eng::Animation> gainPop;   // its rise pop-up
  bool anyChange = false;             // pop on every change, not only on a rise

  void OnEnable() override;
  void Update() override;

 private:
  std::string last_;
};

// Keeps the fail dialog's panel as tall as what it shows: the revive offer, or just the retry.
class FailPanelFit : public eng::Behaviour {
 public:
  eng::Ref<eng::ui::RectTransform> panel;
  eng::Ref<eng::GameObject> offer;
  float withOffer = 800.0f;  // canvas units
  float retryOnly = 470.0f;
  void Update() override;
};

// When the reels stop: the caption says what was won, the reel frame pops; a new spin puts the
// offer back.
class SlotWinMoment : public eng::Behaviour {
 public:
  eng::Ref<game::SlotMachine_Manager> slot;
  eng::Ref<eng::ui::Text> caption;
  eng::Ref<eng::GameObject> frame;
  std::string offerText = "Win up to 999 diamonds!";

  void OnEnable() override;
  void Update() override;

 private:
  bool spinning_ = false;
};

}  // namespace content

namespace content {

// A big word in the middle of the race view for a moment ("FINISH!", "x4"): what a gate crossed
// was worth.
class Callout : public eng::Behaviour {
 public:
  eng::Ref<eng::ui::Text> text;
  eng::Ref<eng::Animation> pop;
  float seconds = 1.2f;  // real seconds it stays

  // The callout of the running race screen, if there is one.
  static Callout* Find();
  void Show(const std::string& words);
  void Update() override;

 private:
  float left_ = 0;
};

// On a race gate: the player passing through shows its words on the callout.
class GateCallout : public eng::Behaviour {
 public:
  std::string words;
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  bool shown_ = false;  // once a race: the gate is re-armed when its level is shown again
 public:
  void OnEnable() override { shown_ = false; }
};

}  // namespace content
