// The modes of play and the one seam between them. Each mode answers a few questions (are there
// opponents, which hint shows at its start, what its end pays) and is entered from the home
// screen with StartMode and left with EndMode, the one place a mode ends; the race flow asks the
// current mode and never which mode it is. A new mode is a folder under game/modes/ plus its line
// in the table (game/modes/mode_table.cpp).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/flow/payout.h"

namespace game {

// Every mode of the table, in its order.
enum class GameMode : std::uint8_t {
  Race,       // the balloon race against the opponents
  Ball,       // the ball-and-bat distance game
  TimeTrial,  // the race alone against the clock (a developer option, no home button)
};

class Mode {
 public:
  virtual ~Mode() = default;
  virtual GameMode id() const = 0;
  // Its name for the developer option (--mode NAME) and log lines.
  virtual const char* name() const = 0;
  // Whether the AI opponents ride while it runs.
  virtual bool opponents() const = 0;
  // Whether its end pays diamonds: the results screen shows its reward, its doubling video and
  // its bonus spin only then.
  virtual bool paysDiamonds() const { return true; }
  // Whether the steering hint may show at its start (the first few races).
  virtual bool swipeHint() const { return false; }
  // The mode's own bookkeeping when its round is won, before Pay (a best time kept, ...); may
  // fill in what Pay shows.
  virtual void Finish(PayoutInput&) const {}
  // What a won round pays and shows in the results table; pure.
  virtual Payout Pay(const PayoutInput& in) const = 0;
  // From the home screen into the mode (its screens, its start).
  virtual void Enter() const = 0;
  // Back to the home screen; runs once for each Enter.
  virtual void Leave() const {}
};

// The mode of an id; every id has one.
const Mode& ModeOf(GameMode id);
// The mode called `name`, or nullptr.
const Mode* ModeNamed(std::string_view name);
// Every mode, in table order.
const std::vector<const Mode*>& Modes();

// Enters a mode from the home screen: the race controller learns it (opponents on or off as the
// mode wants), then the mode starts. Skipped without a race controller.
void StartMode(GameMode id);
// Ends the current mode: it leaves, and the home screen's mode (the race) is current again.
void EndMode();

}  // namespace game
