/*
 * Wraps the host's hooks around one shared Session, which either records the run or plays a file
 * back. The configure hook reads and checks the file, and setup then either fills the store from
 * it or copies the starting state and begins listening. Before each frame the session writes or
 * feeds that frame's events and step; after it, RaceWatch tells whether a race is running or over,
 * which drives the track and the kept best. At exit a replay compares its summary text with the
 * recorded one, and that verdict sets the exit code.
 */
#include "content/replay/replay_session.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/autopilot_buttons.h"
#include "content/levels/level_loader.h"
#include "content/replay/race_watch.h"
#include "content/replay/replay_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/storage/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/joystick.h"
#include "game/context.h"
#include "game/controller/player_controller.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_store.h"

namespace content::replay {

namespace {

// Seconds of race time between two points of the ghost's track.
constexpr double kTrackStep = 0.1;

// Looked up afresh on each call, because the play area or its controller may not exist at that
// frame. Callers must handle null.
eng::ui::FixedJoystick* RaceStick() {
  game::playArea* area = game::Ctx().area.get();
  game::PlayerController* pc = area ? area->playerController() : nullptr;
  return pc ? pc->vj.get() : nullptr;
}

// The store's every key, hashed, so a summary names a store that differs in any key.
std::uint64_t StoreHash(const eng::Store& st) {
  // Each byte is xored in and the result multiplied, with unsigned wrap-around, so the hash
  // depends on the order of the entries as well as on their content.
  std::uint64_t h = 1469598103934665603ull;
  auto bytes = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  for (const auto& [key, value] : st.Entries()) {
    // The extra byte is the terminating zero, which marks where the key ends: "ab" then "c" hashes
    // differently from "a" then "bc".
    bytes(key.data(), key.size() + 1);
    // The value's type goes in too. Without it an integer 0 and a float 0 under the same key would
    // hash alike, both being four zero bytes.
    const auto kind = static_cast<unsigned char>(value.index());
    bytes(&kind, 1);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      bytes(i, sizeof *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      bytes(f, sizeof *f);
    } else {
      // Whatever is neither integer nor float must be a string here; std::get throws for another
      // alternative, so a new value type needs its own branch.
      const std::string& s = std::get<std::string>(value);
      bytes(s.data(), s.size() + 1);
    }
  }
  return h;
}

// What a recording ends with and its replay must end with too.
std::string RunSummary(const eng::Engine& e, const RaceWatch& watch, std::int64_t frames) {
  // The replay compares this text as a whole, so adding or renaming a field makes earlier
  // recordings differ unless kGameVersion changes with it.
  eng::platform::Summary s;
  s.Add("level", game::Get(game::keys::GAME_LEVEL));
  s.Add("display_level", game::Get(game::keys::DISPLAY_LVL_NUMBER));
  s.Add("diamonds", game::Get(game::keys::TOTAL_DIAMOND));
  watch.AddSummary(s);
  s.Add("frames", frames);
  s.Add("sim_seconds", e.time.unscaledTime);
  char hash[24];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(StoreHash(eng::store())));
  s.Add("store_hash", hash);
  return s.ToJson();
}

// Shared by all the hook lambdas, which keep it alive through their shared_ptr copies. Recording
// starts only in a run that is not replaying.
struct Session {
  // --- options
  std::string replayPath, recordPath;
  // --- replaying
  bool replaying = false;
  ReplayFile file;
  // Points into file.ops, so file must stay unchanged while the reader is in use.
  std::unique_ptr<OpReader> reader;
  // Empty until onExit fills it; exitCode compares it with the exact words "as recorded".
  std::string verdict;
  // --- recording
  bool recording = false;
  OpWriter writer;
  ReplayFile start;  // version, seed, size, levels, store
  int lastW = 0, lastH = 0;
  // The stick state last written to the stream, against which the next frame's state is compared.
  bool stickSet = false;
  eng::Vec2 stick{0.0f};
  std::vector<TrackPoint> track;
  double nextTrackAt = 0;
  // --- both
  RaceWatch watch;
  RaceWatch finished;  // the last race that was over
  // A race that is over is moved to finished and watch is reset, so this gives the race under way
  // if there is one, otherwise the last one that ended.
  const RaceWatch& Reported() const { return watch.started() ? watch : finished; }
  std::int64_t frames = 0;

  void NoteInput(const eng::InputEvent& ev) {
    Op op;
    op.kind = Op::Kind::Input;
    op.input = ev;
    writer.Event(std::move(op));
  }
  void NotePress(const eng::ui::Button& b) {
    Op op;
    op.kind = Op::Kind::Press;
    op.name = b.gameObject()->name;
    writer.Event(std::move(op));
  }
  // Size and stick changes are written before the frame itself, because the reader hands out
  // events together with the frame that follows them.
  void RecordBeforeFrame(double dt) {
    if (eng::Screen::width() != lastW || eng::Screen::height() != lastH) {
      lastW = eng::Screen::width();
      lastH = eng::Screen::height();
      Op op;
      op.kind = Op::Kind::Resize;
      op.w = lastW;
      op.hPixels = lastH;
      writer.Event(op);
    }
    eng::ui::FixedJoystick* vj = RaceStick();
    const bool set = vj && vj->hasExternal();
    const eng::Vec2 value = set ? vj->external() : eng::Vec2(0.0f);
    // Only changes are written: a stick held at (0.5, 0) for 100 frames gives one Stick operation,
    // and letting go gives one StickFree. While the stick stays free its value is not compared.
    if (set != stickSet || (set && (value.x != stick.x || value.y != stick.y))) {
      Op op;
      op.kind = set ? Op::Kind::Stick : Op::Kind::StickFree;
      op.h = value.x;
      op.v = value.y;
      writer.Event(op);
      stickSet = set;
      stick = value;
    }
    writer.Frame(dt);
    if (!writer.dropped() && writer.encodedBytes() > kMaxFileBytes) {
      // A replay runs from the start of the game, so a run this long can no longer be kept:
      // stop holding it rather than grow for as long as the game is played.
      writer.Drop();
      eng::log::Info(
          "This run is longer than a replay can hold: best races are kept again "
          "from the next start of the game");
    }
  }
  // The first point of a race is taken at once, later ones when at least kTrackStep has passed.
  // The next time counts from the point taken, not from a fixed grid: with frames of 0.03 s the
  // points fall at 0, 0.12 and 0.24. The 1e-9 lets a time that rounding left just short of the
  // mark count as reached.
  void Sample(const eng::Engine& e) {
    game::playArea* area = game::Ctx().area.get();
    if (!watch.racing() || !area || !area->scene().Main_Player) return;
    const double t = watch.raceTime(e);
    if (!track.empty() && t + 1e-9 < nextTrackAt) return;
    const eng::Transform* tr = area->scene().Main_Player->transform();
    const eng::Vec3 p = tr->position();
    track.push_back({static_cast<float>(t), p.x, p.y, p.z, tr->eulerAngles().y});
    nextTrackAt = t + kTrackStep;
  }
  // The operations stay out of the copy; WriteFile takes them from writer, which goes on recording
  // afterwards.
  ReplayFile Snapshot(const eng::Engine& e) const {
    ReplayFile f = start;
    const RaceWatch& w = Reported();
    f.level = w.level();
    f.raceSeconds = w.won() ? w.winSeconds() : 0.0;
    f.summary = RunSummary(e, w, frames);
    f.track = track;
    return f;
  }
  // Must run before onFrame resets watch, since the level, the winning time and the snapshot all
  // come from it.
  void KeepIfBest(const eng::Engine& e) {
    const std::string path = BestRacePath(eng::store().path(), watch.level());
    if (path.empty() || !watch.won() || watch.winSeconds() <= 0 || writer.dropped()) return;
    ReplayFile old;
    std::string why;
    // An old file that cannot be read, or that this game could not play, counts as no best and is
    // replaced. A tie keeps the old file: against a kept 42.5 s, a new 42.5 s is dropped and 42.4
    // s is written.
    if (ReadFileWithoutOps(path, &old, &why) && Mismatch(old, start.levels).empty() &&
        old.raceSeconds > 0 && old.raceSeconds <= watch.winSeconds())
      return;
    if (!WriteFile(path, Snapshot(e), writer, &why)) {
      eng::log::Warning("Best race of level ", watch.level(), " not kept: ", why);
      return;
    }
    eng::log::Info("Best race of level ", watch.level(), " kept in ", path);
  }
  // Overwrites dt with the recorded step, so the simulation follows the recording and not the
  // host's clock.
  void ReplayBeforeFrame(eng::Engine& e, double& dt) {
    std::vector<const Op*> events;
    if (!reader->Next(&events, &dt)) {
      // Not reached: the run quits after the stream's last frame.
      dt = 0;
      return;
    }
    eng::Input* in = e.GetSubsystem<eng::Input>();
    // Fed in recorded order, since a later event may depend on what an earlier one did.
    for (const Op* op : events) {
      switch (op->kind) {
        case Op::Kind::Input:
          if (in) in->Feed(op->input);
          break;
        case Op::Kind::Press:
          PressButton(op->name.c_str());
          break;
        case Op::Kind::Stick:
          if (eng::ui::FixedJoystick* vj = RaceStick()) vj->SetExternal(op->h, op->v);
          break;
        case Op::Kind::StickFree:
          if (eng::ui::FixedJoystick* vj = RaceStick()) vj->ClearExternal();
          break;
        case Op::Kind::Leave:
          // Calls the hook that was there before the recording wrapper, so the game reacts as it
          // did to the real leave.
          if (onLeave) onLeave(e);
          break;
        case Op::Kind::Resize:
          eng::Screen::SetSize(op->w, op->hPixels);
          if (auto* ui = e.GetSubsystem<eng::ui::UISystem>()) ui->SetScreenSize(op->w, op->hPixels);
          break;
        // The reader has already turned these into frames and dt; they are listed so that the
        // switch names every kind.
        case Op::Kind::Frames:
        case Op::Kind::Step:
          break;
      }
    }
  }
  std::function<void(eng::Engine&)> onLeave;
};

}  // namespace

// Level 7 with a store at data/store.json gives data/replays/level-07.replay. Two digits are a
// minimum, so level 123 gives level-123.replay.
std::string BestRacePath(const std::string& storePath, int level) {
  if (storePath.empty() || level < 1) return "";
  char name[32];
  std::snprintf(name, sizeof name, "level-%02d.replay", level);
  return (std::filesystem::path(storePath).parent_path() / "replays" / name).string();
}

// Call it after the game has set its own hooks: each is copied here and called from its wrapper,
// and a hook assigned later would replace that wrapper.
void AddReplayOptions(eng::platform::GameHooks& hooks) {
  auto s = std::make_shared<Session>();
  hooks.options.push_back({"--replay", "FILE", false,
                           "play the race recorded in FILE (a best race from the data folder's\n"
                           "replays/, or one written by --record) headless or in the window,\n"
                           "ending with the summary it was recorded with",
                           [s](const std::string& v, std::string* error) {
                             if (v.empty()) {
                               *error = "--replay needs a file";
                               return false;
                             }
                             s->replayPath = v;
                             return true;
                           }});
  hooks.options.push_back({"--record", "FILE", false,
                           "write this run's replay to FILE at exit (for --replay)",
                           [s](const std::string& v, std::string* error) {
                             if (v.empty()) {
                               *error = "--record needs a file";
                               return false;
                             }
                             s->recordPath = v;
                             return true;
                           }});

  auto configure = hooks.configure;
  hooks.configure = [s, configure](eng::platform::HostOptions& o, std::string* error) {
    // The earlier configure goes first, so the checks below see the options as it leaves them.
    if (configure && !configure(o, error)) return false;
    if (s->replayPath.empty()) return true;
    if (o.scripted || !o.screenshot.empty() || !s->recordPath.empty()) {
      *error =
          "--replay plays a recorded run as it was: no --autoplay, --press, --record or "
          "--screenshot with it";
      return false;
    }
    std::string why;
    if (!ReadFile(s->replayPath, &s->file, &why)) {
      *error = "--replay " + s->replayPath + ": refused, " + why;
      return false;
    }
    std::string differs = Mismatch(s->file, HashLevelFiles(levels::DefaultLevelDirectory()));
    // A seed given for the run must agree with the file's; with none given, the file's is used.
    if (differs.empty() && o.seedGiven && o.seed != s->file.seed) {
      differs = "it was recorded with seed " + std::to_string(s->file.seed) + ", not " +
                std::to_string(o.seed);
    }
    if (!differs.empty()) {
      *error = "--replay " + s->replayPath + ": refused, " + differs;
      return false;
    }
    s->replaying = true;
    o.seed = s->file.seed;
    o.seedGiven = true;
    o.scripted = true;  // a fresh temporary store unless --data-dir, and no focus pauses
    o.ignoreDeviceInput = true;
    o.width = s->file.width;
    o.height = s->file.height;
    if (o.seconds <= 0.0) o.seconds = 1e9;  // the stream ends the run
    return true;
  };

  auto setup = hooks.setup;
  hooks.setup = [s, setup](eng::Engine& e, const eng::platform::HostOptions& o) {
    if (setup) setup(e, o);
    if (e.quitRequested()) return;
    if (s->replaying) {
      game::SetAll(s->file.store);
      s->reader = std::make_unique<OpReader>(&s->file.ops);
      return;
    }
    s->recording = true;
    // Taken after the chained setup, so that whatever it changed in the store belongs to the
    // starting state.
    s->start.version = kGameVersion;
    s->start.seed = o.seed;
    s->start.width = eng::Screen::width();
    s->start.height = eng::Screen::height();
    s->lastW = s->start.width;
    s->lastH = s->start.height;
    s->start.levels = HashLevelFiles(levels::DefaultLevelDirectory());
    for (auto& [key, value] : eng::store().Entries()) s->start.store.push_back({key, value});
    // Listeners are set only when recording, as a replay has returned above; events it feeds are
    // not written down again.
    if (eng::Input* in = e.GetSubsystem<eng::Input>())
      in->SetFeedListener([s](const eng::InputEvent& ev) { s->NoteInput(ev); });
    if (auto* ui = e.GetSubsystem<eng::ui::UISystem>())
      ui->SetPressListener([s](const eng::ui::Button& b) { s->NotePress(b); });
  };

  auto beforeFrame = hooks.beforeFrame;
  hooks.beforeFrame = [s, beforeFrame](eng::Engine& e, double& dt) {
    // Runs first, so presses and stick moves it makes are written ahead of this frame, and a dt it
    // changes is recorded as changed.
    if (beforeFrame) beforeFrame(e, dt);
    if (s->replaying) {
      s->ReplayBeforeFrame(e, dt);
    } else if (s->recording) {
      s->RecordBeforeFrame(dt);
    }
    ++s->frames;
  };

  auto onFrame = hooks.onFrame;
  hooks.onFrame = [s, onFrame](eng::Engine& e) {
    if (onFrame) onFrame(e);
    if (!s->recording && !s->replaying) return;
    s->watch.OnFrame(e);
    if (s->recording) {
      // Empties the track while race time is still exactly 0, so points of an earlier race do not
      // mix in; Sample then adds the new first point.
      if (s->watch.racing() && s->watch.raceTime(e) == 0.0) s->track.clear();
      s->Sample(e);
      if (s->watch.overThisFrame()) s->KeepIfBest(e);
    }
    if (s->watch.overThisFrame()) {
      // The next race reports afresh; a summary at the end names the last one.
      s->finished = s->watch;
      if (!e.quitRequested()) s->watch.Reset();
    }
    // Tested after the frame, so the last recorded frame runs in full before the quit.
    if (s->replaying && s->reader->Done()) e.Quit();
  };

  auto onLeave = hooks.onLeave;
  s->onLeave = onLeave;
  hooks.onLeave = [s, onLeave](eng::Engine& e) {
    if (s->recording) {
      Op op;
      op.kind = Op::Kind::Leave;
      s->writer.Event(op);
    }
    if (onLeave) onLeave(e);
  };

  auto onExit = hooks.onExit;
  hooks.onExit = [s, onExit](eng::Engine& e, eng::platform::Summary& sum) {
    if (onExit) onExit(e, sum);
    if (s->replaying) {
      s->Reported().AddSummary(sum);
      const std::string now = RunSummary(e, s->Reported(), s->frames);
      // The texts must match character for character, the store hash and frame count included.
      s->verdict = now == s->file.summary ? "as recorded" : "differs: " + now;
      sum.Add("replay", s->verdict);
      if (now != s->file.summary) {
        eng::log::Error("Replay of ", s->replayPath, " ended otherwise than recorded: recorded ",
                        s->file.summary, ", replayed ", now);
      }
    }
    if (s->recording) {
      if (!s->recordPath.empty()) {
        // Stands as the reason when the stream was dropped, as WriteFile is then not called;
        // otherwise WriteFile gives its own.
        std::string why = "the run is longer than a replay can hold";
        if (!s->writer.dropped() && WriteFile(s->recordPath, s->Snapshot(e), s->writer, &why)) {
          sum.Add("recorded", s->recordPath);
        } else {
          eng::log::Error("--record ", s->recordPath, ": not written, ", why);
        }
      }
    }
  };

  auto exitCode = hooks.exitCode;
  hooks.exitCode = [s, exitCode] {
    // A replay that did not match exits with 1 without asking the chained hook.
    if (s->replaying && s->verdict != "as recorded") return 1;
    return exitCode ? exitCode() : 0;
  };
}

}  // namespace content::replay
