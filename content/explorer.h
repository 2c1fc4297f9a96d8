// A seeded monkey player for test runs (--explore SECONDS, --explore-replay TRACE): from the home
// screen on, it keeps picking one of the inputs a player could give at that moment (a button that
// shows, takes presses and is not covered; a tap anywhere; a drag on the stick; the back key; the
// pause key; leaving the app and coming back; a quick double tap), with eager and with human
// timings, from its own seeded random source. It reaches the game only through the input layer
// (and the platform's app events), writes every input it gives to a trace, and a replay of that
// trace gives the same inputs at the same frames. Every frame it checks the invariants of
// content/explore_checks.h; the first that fails ends the run with exit code 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/explore_checks.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace eng {
class Engine;
namespace platform {
class Summary;
}
}  // namespace eng

namespace content {

// One input as the host would feed it, given after the explorer's frame `frame` (counted from 1,
// once per host frame) and so seen by the next engine frame. Positions are window pixels.
struct ExploreInput {
  enum class Kind { Down, Move, Up, Back, Key, Leave };
  std::int64_t frame = 0;
  Kind kind = Kind::Down;
  eng::Vec2 at{0.0f};
  int key = 0;  // eng::Key, for Kind::Key (pressed and released)
};

// What a trace holds: the run's seed, the store it started from (every entry, as text) and the
// inputs in order.
struct ExploreTrace {
  std::uint64_t seed = 0;
  double seconds = 0.0;
  int width = 0, height = 0;       // window pixels the positions were given in
  std::vector<std::string> store;  // "int KEY VALUE", "float KEY VALUE", "string KEY TEXT"
  std::vector<ExploreInput> inputs;

  std::string Encode() const;
  // False with a one-line reason for a text that is not a trace.
  static bool Decode(const std::string& text, ExploreTrace* out, std::string* error);
};

class Explorer {
 public:
  // A fresh exploration of `seconds` run seconds from `seed`; the trace goes to tracePath
  // (written as it grows, so a crash keeps it).
  Explorer(std::uint64_t seed, double seconds, std::string tracePath);
  // A replay of a trace: its inputs at their frames, no choices of its own.
  explicit Explorer(ExploreTrace replay, std::string tracePath);

  // Before the first scene loads: records the starting store (an exploration) or writes the
  // trace's one into the fresh store (a replay).
  void Setup();
  // Once per frame, after the engine frame.
  void OnFrame(eng::Engine& e);
  // At the end of the run: the end-of-run checks.
  void Finish();

  bool failed() const { return !failure_.empty(); }
  // The invariant that failed, its frame and how to replay; empty while all holds.
  const std::string& failure() const { return failure_; }
  const ExploreTrace& trace() const { return trace_; }
  std::int64_t frames() const { return frame_; }
  // Adds explore_seed, explore_inputs, explore_frames, explore_failure, explore_trace.
  void AddSummary(eng::platform::Summary& s) const;

 private:
  void Choose(eng::Engine& e);
  void Give(const ExploreInput& in);
  void Queue(std::int64_t offset, ExploreInput in);
  void Fail(const std::string& why);
  void WriteTrace() const;

  bool replaying_ = false;
  ExploreTrace trace_;
  std::string tracePath_;
  eng::Random random_;
  std::int64_t frame_ = 0;
  std::int64_t nextChoice_ = 0;
  std::vector<ExploreInput> queued_;  // planned inputs of the gesture under way, by frame
  size_t replayNext_ = 0;
  bool started_ = false;
  ExploreChecks checks_;
  std::string failure_;
};

}  // namespace content
