// Game feel on the race HUD and the dialogs: a counter that pops (and says "+N") when its number
// rises, a place badge that pops when the place changes, the fail dialog fitted to what it
// offers, and the slot machine's win moment.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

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

// When the reels stop: once the last reel has landed the caption says what was won, in the
// form it is paid ("576 + 50"), and the reel frame pops; a new spin puts the offer back.
class SlotWinMoment : public eng::Behaviour {
 public:
  eng::Ref<game::SlotMachine_Manager> slot;
  eng::Ref<eng::ui::Text> caption;
  eng::Ref<eng::GameObject> frame;
  std::string offerText = "Win up to 999 diamonds!";
  float revealDelay = 0.0f;  // seconds from the stop until the last reel lands

  // "Won 576 + 50 diamonds!" for a slot value of 576.
  static std::string WinText(int slotValue);
  void OnEnable() override;
  void Update() override;

 private:
  bool spinning_ = false;
  float revealIn_ = -1.0f;
};

// Fades its object out (and back) while any of the dialogs shows over it, so the player sees one
// dialog at a time; what it holds keeps running underneath.
class HiddenUnderDialogs : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::GameObject>> dialogs;
  void LateUpdate() override;
};

// One reel of the slot machine as a player sees it: a strip of digits rolling down behind the
// reel's window while the machine spins, slowing onto the digit its text (the machine's own
// reel) reads when the machine stops, `stopDelay` seconds after it, with a little overshoot.
class SlotReel : public eng::ui::Graphic {
 public:
  eng::Ref<game::SlotMachine_Manager> slot;
  eng::Ref<eng::ui::Text> digit;  // the machine's reel text; not drawn itself
  float stopDelay = 0.0f;
  float digitsPerSecond = 16.0f;
  static constexpr float kLandSeconds = 0.45f;

  // Where the strip stands (in digits; the digit shown is its whole part, mod 10).
  float position() const { return pos_; }
  bool landed() const { return state_ == State::Landed; }
  void OnEnable() override;
  void Update() override;
  void OnDraw(eng::ui::Painter& painter, const eng::ui::Rect& r) override;

 private:
  enum class State { Rolling, Waiting, Landing, Landed };
  State state_ = State::Landed;
  float pos_ = 0.0f, from_ = 0.0f, to_ = 0.0f, clock_ = 0.0f;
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
  // The finish: confetti bursts from the arch (this high over the gate) and the race camera
  // takes a short close look.
  bool finish = false;
  float confettiHeight = 6.0f;
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  bool shown_ = false;  // once a race: the gate is re-armed when its level is shown again
 public:
  void OnEnable() override { shown_ = false; }
};

}  // namespace content

namespace content {

// A bottle taken: "+N" with a bottle leaves the runner on screen and flies into the gas
// counter, which pops as it lands.
class GainFlyer : public eng::Behaviour {
 public:
  eng::Ref<eng::ui::Text> watched;                // the counter's number
  eng::Ref<eng::GameObject> counter;              // pops on arrival
  eng::Ref<eng::Transform> from;                  // the runner
  std::vector<eng::Ref<eng::GameObject>> flyers;  // each with a "+N" text among its children
  float seconds = 0.55f;
  float lift = 1.9f;  // metres over the runner's feet where a flight starts

  void OnEnable() override;
  void Update() override;

 private:
  struct Flight {
    eng::Vec2 start{0.0f};
    float t = -1.0f;  // < 0: idle
  };
  std::vector<Flight> flights_;
  size_t next_ = 0;
  std::string last_;
  bool popDue_ = false;
};

}  // namespace content
