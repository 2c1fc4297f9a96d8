/*
 * Records what a timed sequence waits for at each co_await. An overload picks the kind of wait and
 * writes it to the promise with its deadline, predicate or child id. All of them suspend, so the
 * code that resumes the routine must read those fields to tell whether the wait is over.
 */
#include "engine/core/sequence.h"

#include <exception>

#include "engine/core/engine.h"

namespace eng::detail {

Routine RoutinePromise::get_return_object() {
  return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

void RoutinePromise::unhandled_exception() {
  // Game code does not throw; an escaping exception is a programming error.
  std::terminate();
}

std::suspend_always RoutinePromise::await_transform(Seconds s) {
  const Time& t = Engine::Current().time;
  wait = WaitKind::Scaled;
  // The deadline is absolute: at time 12.0, Seconds(0.5f) gives 12.5.
  wakeAt = t.time + static_cast<double>(s.seconds);
  frameStarted = static_cast<std::uint64_t>(t.frameCount);
  return {};
}

std::suspend_always RoutinePromise::await_transform(RealSeconds s) {
  const Time& t = Engine::Current().time;
  wait = WaitKind::Real;
  wakeAt = t.unscaledTime + static_cast<double>(s.seconds);
  frameStarted = static_cast<std::uint64_t>(t.frameCount);
  return {};
}

std::suspend_always RoutinePromise::await_transform(NextFrame) {
  wait = WaitKind::Frame;
  frameStarted = static_cast<std::uint64_t>(Engine::Current().time.frameCount);
  return {};
}

std::suspend_always RoutinePromise::await_transform(WaitUntil w) {
  wait = WaitKind::Until;
  until = std::move(w.predicate);
  frameStarted = static_cast<std::uint64_t>(Engine::Current().time.frameCount);
  return {};
}

std::suspend_always RoutinePromise::await_transform(Routine&& child) {
  wait = WaitKind::Child;
  // selfId is read here, so it must be set before the body first runs; the initial suspend leaves
  // room for that.
  childId = Engine::Current().StartChildSequence(selfId, std::move(child));
  return {};
}

}  // namespace eng::detail
