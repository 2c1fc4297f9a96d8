// Timed sequences: C++20 coroutines owned by a component, resumed once a frame after Update.
//
//   eng::Routine Wait_GameStart() {
//     countdown->SetText("3");
//     co_await eng::Seconds(0.5f);  // scaled seconds: time scale 0 freezes the wait
//     ...
//   }
//   StartSequence(Wait_GameStart());
//
// A wait ends at the first frame whose scaled time has reached it. Deactivating the owner's object
// or destroying the owner stops its sequences; disabling the owner does not.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

class Component;

// Waits in scaled seconds. (Constructors, so Seconds(0.5f) builds with every compiler.)
struct Seconds {
  constexpr explicit Seconds(float s) : seconds(s) {}
  float seconds;
};
// Waits in real (unscaled) seconds.
struct RealSeconds {
  constexpr explicit RealSeconds(float s) : seconds(s) {}
  float seconds;
};
// Waits until the next frame's resume pass.
struct NextFrame {};
// Waits until the predicate holds, checked once a frame.
struct WaitUntil {
  std::function<bool()> predicate;
};

class Routine;

namespace detail {

enum class WaitKind : std::uint8_t { None, Scaled, Real, Frame, Until, Child };

struct RoutinePromise {
  WaitKind wait = WaitKind::None;
  double wakeAt = 0.0;
  std::uint64_t frameStarted = 0;
  std::function<bool()> until;
  std::uint64_t childId = 0;
  std::uint64_t selfId = 0;
  bool done = false;

  Routine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept {
    done = true;
    return {};
  }
  void return_void() {}
  void unhandled_exception();

  std::suspend_always await_transform(Seconds s);
  std::suspend_always await_transform(RealSeconds s);
  std::suspend_always await_transform(NextFrame);
  std::suspend_always await_transform(WaitUntil w);
  std::suspend_always await_transform(Routine&& child);
};

}  // namespace detail

// The return type of every timed sequence. Owns the coroutine until it is started.
class Routine {
 public:
  using promise_type = detail::RoutinePromise;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  Handle h_{};
};

// Names a running sequence; stale handles are harmless.
struct SequenceHandle {
  std::uint64_t id = 0;
  bool valid() const { return id != 0; }
  bool operator==(const SequenceHandle&) const = default;
};

}  // namespace eng
