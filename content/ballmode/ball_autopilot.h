// The desktop host's autopilot for the ball-and-bat mode: from the home screen it presses
// BATTING, taps to hit when the swinging arrow crosses the chosen aim, taps to bounce once in
// flight, waits for the score board, collects, and reports the throw for the exit summary.
#pragma once

namespace eng {
class Engine;
namespace platform {
class Summary;
}
}  // namespace eng

namespace content {

class BallAutopilot {
 public:
  enum class Phase { WaitHome, Aiming, Flying, Board, Collected, Done };

  // aim: degrees from centre (the station's aim, 0.3 of the arrow's yaw).
  explicit BallAutopilot(float aim) : aim_(aim) {}

  void OnFrame(eng::Engine& e);
  bool done() const { return phase_ == Phase::Done; }
  Phase phase() const { return phase_; }
  // Adds mode, distance, best_distance, next_target, perfect, goal, water, bounces_used.
  void AddSummary(eng::platform::Summary& s) const;

 private:
  float aim_;
  Phase phase_ = Phase::WaitHome;
  int frames_ = 0;
  bool havePrev_ = false;
  float prevAim_ = 0.0f;
  bool bounced_ = false;
  float distance_ = 0.0f;
  bool perfect_ = false;
  bool goal_ = false;
  bool water_ = false;
  int bounces_ = 0;
  float tappedAim_ = 0.0f;
};

}  // namespace content
