// A test hook of the desktop host: once the home screen is up, presses named buttons in order as
// a finger would, each as soon as it shows, takes presses and is not covered (at most 10 s of run
// time each). Full-screen ads in between are watched to the end and closed, as a player would.
#pragma once

#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace content {

class ButtonPresser {
 public:
  // Run seconds a button may take to become pressable.
  static constexpr double kWaitSeconds = 10.0;

  explicit ButtonPresser(std::vector<std::string> names);

  // "A,B,C" into its names; false (and why) for an empty list or an empty name.
  static bool ParseList(const std::string& text, std::vector<std::string>* out, std::string* error);

  // Once per frame, after the engine frame.
  void OnFrame(eng::Engine& e);
  bool done() const { return next_ >= names_.size(); }
  bool failed() const { return !error_.empty(); }
  // What went wrong, naming the button; empty while all is well.
  const std::string& error() const { return error_; }
  int pressed() const { return static_cast<int>(next_); }

 private:
  std::vector<std::string> names_;
  size_t next_ = 0;
  bool started_ = false;
  double waitStart_ = 0.0;
  std::string error_;
};

}  // namespace content
