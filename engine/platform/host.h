// The hosts: the SDL window host (GL context, events, variable frames) and the headless host
// (no window, null renderer, fixed 1/60 s frames as fast as possible). Both run the same engine
// frame; only drawing differs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace eng::platform {

struct HostOptions {
  bool headless = false;
  bool autoplay = false;
  std::string autoplayMode;  // the optional word after --autoplay
  double seconds = 0.0;  // seconds of run time (frame time, unscaled), 0: until quit (headless 10)
  std::uint64_t seed = 1;
  bool seedGiven = false;
  std::string dataDir;     // empty: the per-user data directory
  std::string screenshot;  // PNG path; empty: none
  double at = 2.0;         // run time in seconds (unscaled) at which the screenshot is taken
  int level = -1;          // -1: the saved level
  double aim = 0.0;        // ball-mode autoplay: degrees from centre at which to tap
  bool gallery = false;
  int width = 540, height = 960;  // window size in screen points
  bool help = false;
};

// Parses argv. Unknown or malformed options give false and a message in error.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions* out, std::string* error);
std::string HostUsage();

// Extra fields of the one-line JSON summary printed at exit.
class Summary {
 public:
  void Add(const std::string& key, double v);
  void Add(const std::string& key, std::int64_t v);
  void Add(const std::string& key, int v) { Add(key, static_cast<std::int64_t>(v)); }
  void Add(const std::string& key, bool v);
  void Add(const std::string& key, const std::string& v);
  void Add(const std::string& key, const char* v) { Add(key, std::string(v)); }
  // key and already-encoded JSON value.
  void AddRaw(const std::string& key, std::string json);
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
  std::string ToJson() const;  // {"k":v,...}

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

struct GameHooks {
  // Registers scenes and prefabs, after the subsystems are installed and before the first scene
  // loads. With no scene registered the host shows its demo scene.
  std::function<void(Engine&, const HostOptions&)> setup;
  // After every frame (the autopilot drives input from here).
  std::function<void(Engine&)> onFrame;
  // At exit, before the summary is printed.
  std::function<void(Engine&, Summary&)> onExit;
};

// Runs the game; returns the process exit code.
int RunHost(const HostOptions& options, const GameHooks& hooks);
// Parses argv (exit code 2 with a message on bad options, 0 after --help) and runs.
int Main(int argc, char** argv, const GameHooks& hooks);

// The game calls it when the home screen first shows; the summary reports the wall time to it
// as "home_ms".
void MarkHomeShown();

// Installs the subsystems every host has (physics, input, renderer (GL or null), UI, audio,
// services), in frame order. A second call on the same engine does nothing.
void InstallSubsystems(Engine& e, bool glRenderer);

// Scene index used when the game registered none.
inline constexpr int kDemoSceneIndex = 0;
// A small lit scene with a sky, boxes, a character and particles.
void BuildDemoScene();
void RegisterDemoScene(Engine& e);

}  // namespace eng::platform
