// What must hold on every frame of an exploration, however the player got there:
//   - a race, a throw, a sweep, a video and every wait ends within its bound, and no screen is
//     left without a pressable way out;
//   - the back key always leads somewhere (a screen or dialog changes);
//   - diamonds never go negative and never change without a cause the game names (see
//     game/flow/diamond_ledger.h);
//   - no item is owned and shown locked, a selection names an owned item, upgrade levels and
//     values stay within their ladders;
//   - the ball and every racer stay inside their field or level;
//   - on a settled screen every text fits its box, no two pressable buttons overlap and none
//     leaves the window;
//   - at the end, the store passes its integrity check.
// Each check reads the scene and the store as they stand; none changes anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {
class Engine;
class GameObject;
namespace ui {
class Button;
}
}  // namespace eng

namespace content {

// A button a press at its middle reaches now: shown, interactable and not covered.
struct PressableButton {
  eng::GameObject* object = nullptr;
  eng::ui::Button* button = nullptr;
  eng::Vec2 centrePx{0.0f};  // window pixels
  eng::Vec2 sizePx{0.0f};
};
// Every pressable button of the screen shown, in scene order.
std::vector<PressableButton> PressableButtons();
// The canvases shown and, under them, the shown objects whose names end in "_Dialog", "_Can"
// or "_Panel": what a failure line tells about the screen.
std::string ShownScreens();

class ExploreChecks {
 public:
  // Bounds, in run seconds (frames of 1/60 s) unless said otherwise.
  static constexpr double kRaceGameSeconds = 180.0;  // scaled game time of one race
  static constexpr double kThrowSeconds = 60.0;
  static constexpr double kAdSeconds = 40.0;
  static constexpr double kSweepSeconds = 20.0;
  static constexpr double kNoWayOutSeconds = 20.0;
  // Frames after a back key by which the screen must have changed.
  static constexpr int kBackFrames = 40;
  // Frames a screen must stay the same before its layout is measured (pop-ins settle).
  static constexpr int kSettleFrames = 45;

  // The explorer gave the back key after frame `frame`.
  void NoteBack(std::int64_t frame);
  // The explorer gave some other input after frame `frame`.
  void NoteInput(std::int64_t frame);
  // After each engine frame: the first invariant that fails, or nothing.
  std::optional<std::string> CheckFrame(eng::Engine& e, std::int64_t frame);
  // At the end of the run.
  std::optional<std::string> CheckEnd();

 private:
  std::optional<std::string> CheckTimes(eng::Engine& e);
  std::optional<std::string> CheckBack(std::int64_t frame);
  std::optional<std::string> CheckDiamonds();
  std::optional<std::string> CheckItems();
  std::optional<std::string> CheckBodies();
  std::optional<std::string> CheckLayout(std::int64_t frame);
  // What the player sees, coarsely: the pressable buttons' names, the race and throw phases,
  // the ad on screen.
  std::string Signature() const;

  bool started_ = false;
  std::int64_t lastDiamonds_ = 0;
  double raceGame_ = 0.0, throwRun_ = 0.0, adRun_ = 0.0, sweepRun_ = 0.0, noWayOut_ = 0.0;
  std::int64_t backAt_ = -1;
  std::string backSignature_;
  bool inputSinceBack_ = false;  // something else may have changed the screen meanwhile
  bool backExempt_ = false;
  std::string signature_;
  std::int64_t signatureSince_ = 0;
  bool layoutChecked_ = false;
};

}  // namespace content
