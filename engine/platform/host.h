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

// The options the host itself understands; the game adds its own through GameHooks::options.
struct HostOptions {
  bool headless = false;
  double seconds = 0.0;  // seconds of run time (frame time, unscaled), 0: until quit (headless 10)
  std::uint64_t seed = 1;
  bool seedGiven = false;
  std::string dataDir;     // empty: the per-user data directory
  std::string screenshot;  // PNG path; empty: none
  double at = 2.0;         // run time in seconds (unscaled) at which the screenshot is taken
  bool atGiven = false;
  int width = 0, height = 0;  // window size in screen points; 0: fit the screen
  bool help = false;
  // Set by the game when a script drives the run (an autopilot, pressed buttons): window focus
  // is ignored and, without --data-dir, the run plays on a fresh temporary store.
  bool scripted = false;
};

// Who the app is: the window title and the per-user data folder
// (~/.local/share/<organisation>/<appName>/).
struct AppIdentity {
  std::string title = "Game";
  std::string organisation = "Game";
  std::string appName = "Game";
  std::string executable = "game";  // name in the usage text and in option errors
  // The window icon: size x size RGBA pixels, row by row from the top; empty or unset: none.
  std::function<std::vector<std::uint8_t>(int size)> icon;
};

// A command-line option of the game's own. The host lists it in --help and hands its value over.
struct GameOption {
  std::string name;            // "--level"
  std::string valueName;       // "N" in the help text; empty for a flag
  bool valueOptional = false;  // the value may be left out ("--autoplay [MODE]")
  std::string help;            // what it does; lines after the first are indented
  // Takes the value ("" for a flag or a value left out); false with a message in *error when
  // the value is not acceptable.
  std::function<bool(const std::string& value, std::string* error)> take;
};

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
  AppIdentity app;
  std::vector<GameOption> options;
  // After every option was read: checks that need several options, and the host options the
  // game sets (seconds for an autopilot, scripted). False with a message: the run exits 2.
  std::function<bool(HostOptions&, std::string* error)> configure;
  // Registers scenes and prefabs, after the subsystems are installed and before the first scene
  // loads. With no scene registered the host shows its demo scene.
  std::function<void(Engine&, const HostOptions&)> setup;
  // After every frame (the autopilot drives input from here).
  std::function<void(Engine&)> onFrame;
  // At exit, before the summary is printed.
  std::function<void(Engine&, Summary&)> onExit;
  // At exit: a nonzero code when something the game's test hooks asked for did not happen.
  std::function<int()> exitCode;
  // Frames a second the player chose (0: the display's rate).
  std::function<int()> frameRateLimit;
  // Nothing on screen moves now (a home screen at rest): the host redraws slowly until input.
  std::function<bool(Engine&)> still;
  // The player left the app (window focus lost, app sent to the background): a running race
  // pauses. Called before the frames stop.
  std::function<void(Engine&)> onLeave;
};

// Parses argv: the host's options and the game's (hooks.options). Unknown or malformed options
// give false and a message naming the option in *error; *out is then untouched.
bool ParseOptions(int argc, const char* const* argv, const GameHooks& hooks, HostOptions* out,
                  std::string* error);
// The host's options only.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions* out, std::string* error);
// Every option with what it does: the host's, then the game's.
std::string Usage(const GameHooks& hooks);

// Runs the game; returns the process exit code.
int RunHost(const HostOptions& options, const GameHooks& hooks);
// The one main: parses argv (exit code 2 with a message on bad options, 0 after --help),
// lets the game configure, and runs.
int Main(int argc, char** argv, GameHooks hooks);

// The game calls it when the home screen first shows; the summary reports the wall time to it
// as "home_ms", and a "progress is not being saved" toast waits for it.
void MarkHomeShown();

// The app goes to the background and comes back, as a phone's home button and a return to the
// app would: both events reach the loop before its next frame (test players use it).
void InjectAppAwayAndBack();

// Installs the subsystems every host has (physics, input, renderer (GL or null), UI, audio,
// services), in frame order. A second call on the same engine does nothing.
void InstallSubsystems(Engine& e, bool glRenderer);

// Scene index used when the game registered none.
inline constexpr int kDemoSceneIndex = 0;
// A small lit scene with a sky, boxes, a character and particles.
void BuildDemoScene();
void RegisterDemoScene(Engine& e);

}  // namespace eng::platform
