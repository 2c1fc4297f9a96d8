#include "engine/platform/frame_trace.h"

#include <time.h>

#include <cstdlib>

#include "engine/core/log.h"

namespace eng::platform {

namespace {
double CpuMs(clockid_t clock) {
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return 0.0;
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

const char* Tag(log::Level level) {
  switch (level) {
    case log::Level::Error:
      return "error: ";
    case log::Level::Warning:
      return "warning: ";
    case log::Level::Dev:
      return "dev: ";
    case log::Level::Info:
      break;
  }
  return "";
}
}  // namespace

std::unique_ptr<FrameTrace> FrameTrace::FromEnvironment() {
  const char* path = std::getenv("BR_FRAME_TRACE");
  if (!path || !*path) return nullptr;
  std::FILE* f = std::fopen(path, "w");
  if (!f) {
    log::Warning("BR_FRAME_TRACE: cannot write ", path, "; no frame trace");
    return nullptr;
  }
  return std::make_unique<FrameTrace>(f);
}

FrameTrace::FrameTrace(std::FILE* file) : file_(file), devWasOn_(log::DevEnabled()) {
  log::SetDevEnabled(true);
  // Developer lines go to the trace only; the others still reach stderr as they would.
  log::SetSink([f = file_](log::Level level, std::string_view message) {
    std::fprintf(f, "# %s%.*s\n", Tag(level), static_cast<int>(message.size()), message.data());
    if (level != log::Level::Dev) {
      std::fprintf(stderr, "%s%.*s\n", Tag(level), static_cast<int>(message.size()),
                   message.data());
    }
  });
  std::fprintf(file_, "# frame start_ms work_ms swap_ms dt_ms cpu_ms main_cpu_ms\n");
}

void FrameTrace::Started(double monotonicSeconds) {
  // perf record -k CLOCK_MONOTONIC stamps its samples on the same clock.
  std::fprintf(file_, "# start_ms 0 is monotonic %.6f s\n", monotonicSeconds);
}

FrameTrace::~FrameTrace() {
  log::SetSink({});
  log::SetDevEnabled(devWasOn_);
  std::fclose(file_);
}

void FrameTrace::Frame(std::int64_t frame, double startMs, double workMs, double swapMs,
                       double dt) {
  // CPU time of the whole process (the software GL's threads too) and of this thread since the
  // last line: on a loaded machine these say what a frame costs where its wall time cannot.
  const double cpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
  const double main = CpuMs(CLOCK_THREAD_CPUTIME_ID);
  std::fprintf(file_, "%lld %.3f %.3f %.3f %.3f %.3f %.3f\n", static_cast<long long>(frame),
               startMs, workMs, swapMs, dt * 1000.0, cpu - lastCpuMs_, main - lastMainMs_);
  lastCpuMs_ = cpu;
  lastMainMs_ = main;
}

}  // namespace eng::platform
