/*
 * Plays the game with random but repeatable input, or replays a recorded trace, and quits at the
 * first failed check. Setup comes first: it restores the recorded store for a replay, or writes
 * the head of a new trace. After that OnFrame runs the checks and then hands due inputs to Give;
 * when exploring with nothing queued and the wait over, it lets Choose queue the next gesture.
 * Give serves both modes: it injects the input, tells the checks, and records it when exploring.
 * Finish adds the end check if nothing has failed before.
 */
#include "content/explorer.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "content/play_scene.h"
#include "content/screens/race_screen.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/host.h"
#include "engine/platform/store_lines.h"
#include "engine/render/screen.h"
#include "engine/services/ads.h"
#include "engine/storage/store.h"
#include "engine/ui/ui.h"
#include "game/context.h"
#include "game/flow/play_area.h"

namespace content {

namespace {

using Kind = ExploreInput::Kind;

// These words are also the trace format, since KindFrom compares against them; changing one makes
// existing traces unreadable.
const char* KindName(Kind k) {
  switch (k) {
    case Kind::Down:
      return "down";
    case Kind::Move:
      return "move";
    case Kind::Up:
      return "up";
    case Kind::Back:
      return "back";
    case Kind::Key:
      return "key";
    case Kind::Leave:
      return "leave";
  }
  return "?";
}

bool KindFrom(const std::string& s, Kind* out) {
  // A new kind has to be added to this list as well, or its lines can be written but not read
  // back.
  for (Kind k : {Kind::Down, Kind::Move, Kind::Up, Kind::Back, Kind::Key, Kind::Leave}) {
    if (s == KindName(k)) {
      *out = k;
      return true;
    }
  }
  return false;
}

std::string InputLine(const ExploreInput& in) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%lld %s %.1f %.1f %d", static_cast<long long>(in.frame),
                KindName(in.kind), static_cast<double>(in.at.x), static_cast<double>(in.at.y),
                in.key);
  return buf;
}

// Keys a player may press besides the back key: pause, jump, the highlight's arrows and Return.
constexpr eng::Key kKeys[] = {eng::Key::P,         eng::Key::Space,     eng::Key::UpArrow,
                              eng::Key::DownArrow, eng::Key::LeftArrow, eng::Key::RightArrow,
                              eng::Key::Return};

// Buttons the explorer leaves alone: the one that ends the app ends the exploration with it.
bool LeftAlone(const PressableButton& p) {
  return p.object->name == buttons::kQuitYes;
}

}  // namespace

// ============================================================================================
// Trace
// ============================================================================================

std::string ExploreTrace::Encode() const {
  std::ostringstream out;
  out << "# balloon_race explore trace\n";
  out << "seed " << seed << "\n";
  out << "seconds " << seconds << "\n";
  out << "window " << width << " " << height << "\n";
  for (const std::string& s : store) out << "store " << s << "\n";
  // Inputs come last because Give appends later ones to the end of the same file.
  for (const ExploreInput& in : inputs) out << InputLine(in) << "\n";
  return out.str();
}

bool ExploreTrace::Decode(const std::string& text, ExploreTrace* out, std::string* error) {
  // Filled as a local and moved out at the end, so a failed read leaves *out untouched.
  ExploreTrace t;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  bool sawSeed = false;
  auto fail = [&](const std::string& why) {
    *error = "explore trace, line " + std::to_string(n) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++n;
    // Skipped lines have already been counted, so the number in an error matches the file.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "seed") {
      if (!(words >> t.seed)) return fail("a seed needs a whole number");
      sawSeed = true;
    } else if (first == "seconds") {
      if (!(words >> t.seconds)) return fail("seconds needs a number");
    } else if (first == "window") {
      if (!(words >> t.width >> t.height)) return fail("window needs a width and a height");
    } else if (first == "store") {
      // Takes the rest of the line after "store " in one piece, so spaces inside the entry
      // survive.
      t.store.push_back(line.substr(6));
    } else {
      ExploreInput e;
      std::string kind;
      long long frame = 0;
      char* end = nullptr;
      frame = std::strtoll(first.c_str(), &end, 10);
      // The whole word has to be a number of at least 1: "12x" and "0" are refused. A misspelt
      // heading also ends up here.
      if (!end || *end != '\0' || frame < 1) return fail("'" + first + "' is not a frame number");
      if (!(words >> kind >> e.at.x >> e.at.y >> e.key) || !KindFrom(kind, &e.kind)) {
        return fail("an input needs a kind, two coordinates and a key");
      }
      e.frame = frame;
      // Equal frames are fine, but a step back is not: the replay walks the list once and waits
      // for an exact frame, so a late entry would hold up everything after it.
      if (!t.inputs.empty() && e.frame < t.inputs.back().frame) {
        return fail("inputs out of frame order");
      }
      t.inputs.push_back(e);
    }
  }
  if (!sawSeed) return fail("no seed line");
  *out = std::move(t);
  return true;
}

// ============================================================================================
// Explorer
// ============================================================================================

Explorer::Explorer(std::uint64_t seed, double seconds, std::string tracePath)
    : tracePath_(std::move(tracePath)), random_(seed ^ 0x9e3779b97f4a7c15ULL) {
  // The seed is kept as it was given, not as mixed for random_, so passing the recorded number
  // again starts the same sequence.
  trace_.seed = seed;
  trace_.seconds = seconds;
}

Explorer::Explorer(ExploreTrace replay, std::string tracePath)
    : replaying_(true), trace_(std::move(replay)), tracePath_(std::move(tracePath)) {}

void Explorer::Setup() {
  if (replaying_) {
    // The replay has to start from the store the trace began with, or the same taps would meet a
    // different game.
    eng::platform::ApplyStoreLines(eng::store(), trace_.store);
    // Inputs are in window pixels, so at another size they land elsewhere. The replay goes on
    // after the warning.
    if (trace_.width != eng::Screen::width() || trace_.height != eng::Screen::height()) {
      eng::log::Warning("explore replay: the trace was taken at ", trace_.width, "x", trace_.height,
                        ", this run is ", eng::Screen::width(), "x", eng::Screen::height(),
                        "; give --size to match it");
    }
    return;
  }
  trace_.width = eng::Screen::width();
  trace_.height = eng::Screen::height();
  // Taken before any input is given, so the trace holds the state the run started from.
  trace_.store = eng::platform::StoreLines(eng::store());
  WriteTrace();
}

void Explorer::WriteTrace() const {
  // A replay must not overwrite the trace it is reading.
  if (tracePath_.empty() || replaying_) return;
  std::ofstream out(tracePath_, std::ios::trunc);
  out << trace_.Encode();
  // Testing the stream after writing catches a failed open as well as a failed write.
  if (!out) eng::log::Warning("explore: could not write the trace to ", tracePath_);
}

void Explorer::Fail(const std::string& why) {
  // The first failure is kept; later ones may only follow from it.
  if (failed()) return;
  const double runSeconds = static_cast<double>(frame_) / 60.0;
  char when[64];
  std::snprintf(when, sizeof when, " (frame %lld, run time %.2f s)", static_cast<long long>(frame_),
                runSeconds);
  failure_ = why + when + " on [" + ShownScreens() + "]";
  eng::log::Error("explore: invariant failed: ", failure_);
  const std::string trace = tracePath_.empty() ? "TRACE" : tracePath_;
  eng::log::Error("explore: replay with: balloon_race --headless --explore-replay ", trace);
}

void Explorer::Give(const ExploreInput& in) {
  switch (in.kind) {
    case Kind::Down:
      eng::input::InjectPointer(in.at, true);
      break;
    case Kind::Move:
      if (eng::Input* i = eng::input::Current()) i->FeedMouseMove(in.at);
      break;
    case Kind::Up:
      eng::input::InjectPointer(in.at, false);
      break;
    case Kind::Back:
      eng::input::InjectBack();
      break;
    case Kind::Key:
      // Press and release go in together, so one trace line stands for the whole key stroke.
      eng::input::InjectKey(static_cast<eng::Key>(in.key), true);
      eng::input::InjectKey(static_cast<eng::Key>(in.key), false);
      break;
    case Kind::Leave:
      eng::platform::InjectAppAwayAndBack();
      break;
  }
  if (in.kind == Kind::Back) {
    checks_.NoteBack(frame_);
  } else {
    checks_.NoteInput(frame_);
  }
  if (!replaying_) {
    trace_.inputs.push_back(in);
    if (!tracePath_.empty()) {
      // Opened and closed for each input, so the inputs given so far are handed to the file even
      // if the game crashes on the next frame.
      std::ofstream out(tracePath_, std::ios::app);
      out << InputLine(in) << "\n";
    }
  }
}

void Explorer::Queue(std::int64_t offset, ExploreInput in) {
  // Overwrites the frame in the input, which is why callers pass 0 there. At frame 500 an offset
  // of 4 makes it due at 504.
  in.frame = frame_ + offset;
  queued_.push_back(in);
}

void Explorer::OnFrame(eng::Engine& e) {
  ++frame_;
  if (failed()) return;
  // Checks come before this frame's inputs, so they judge what earlier inputs led to.
  if (auto f = checks_.CheckFrame(e, frame_)) {
    Fail(*f);
    e.Quit();
    return;
  }
  if (replaying_) {
    // Several inputs may share a frame and are given in their recorded order.
    while (replayNext_ < trace_.inputs.size() && trace_.inputs[replayNext_].frame == frame_) {
      Give(trace_.inputs[replayNext_++]);
    }
    return;
  }
  // The gesture under way first: its inputs are due at their frames.
  for (size_t i = 0; i < queued_.size();) {
    if (queued_[i].frame <= frame_) {
      ExploreInput in = queued_[i];
      // Recorded with the frame it is really given at: a press queued for frame 500 by Choose goes
      // out at 501, and the replay must give it at 501 too.
      in.frame = frame_;
      // The next entry slides into slot i, so i stays put. Erasing in order keeps a press ahead of
      // its release when both are due.
      queued_.erase(queued_.begin() + static_cast<std::ptrdiff_t>(i));
      Give(in);
    } else {
      ++i;
    }
  }
  if (!queued_.empty() || frame_ < nextChoice_) return;
  game::playArea* area = game::Ctx().area.get();
  if (!started_) {
    // From the home screen on, as a player's first look.
    if (!area || !area->screens().HomeScren_Can ||
        !area->screens().HomeScren_Can->activeInHierarchy())
      return;
    started_ = true;
  }
  Choose(e);
}

// Picks one gesture and queues its inputs. What a seed plays depends on the order and number of
// random draws, so adding, removing or moving a draw changes the run from there on.
void Explorer::Choose(eng::Engine&) {
  const float w = static_cast<float>(eng::Screen::width());
  const float h = static_cast<float>(eng::Screen::height());
  auto chance = [&](float p) { return random_.value() < p; };
  auto within = [&](const PressableButton& b) {
    // A finger lands near the middle, not on the very edge.
    return b.centrePx + eng::Vec2(random_.Range(-0.3f, 0.3f) * b.sizePx.x,
                                  random_.Range(-0.3f, 0.3f) * b.sizePx.y);
  };
  auto tap = [&](std::int64_t at, eng::Vec2 p, int hold) {
    Queue(at, {0, Kind::Down, p, 0});
    Queue(at + hold, {0, Kind::Up, p, 0});
  };
  // Eager thumbs tap again within a few frames; a player looking first waits a second or more.
  const bool eager = chance(0.35f);
  // The upper end of an integer Range is left out, as the index picks below rely on. Eager taps
  // are held 1 to 2 frames and spaced 2 to 10; the others are held 3 to 8 and spaced 15 to 100.
  const int hold = eager ? random_.Range(1, 3) : random_.Range(3, 9);
  std::int64_t gap = eager ? random_.Range(2, 11) : random_.Range(15, 101);

  std::vector<PressableButton> buttons;
  for (const PressableButton& b : PressableButtons()) {
    if (!LeftAlone(b)) buttons.push_back(b);
  }

  if (eng::ads::CurrentScreen() != eng::ads::Screen::None) {
    // A full-screen ad: mostly wait for the close button and tap it, sometimes tap elsewhere.
    const eng::Vec2 close = eng::ads::CloseButtonPixel();
    // Each chance applies only if the ones before it failed. With the close button shown that
    // gives 60% close, 6% elsewhere, 3.4% back and about 31% nothing.
    if (eng::ads::CloseButtonShown() && chance(0.6f)) {
      tap(0, close, hold);
    } else if (chance(0.15f)) {
      tap(0, eng::Vec2(random_.Range(0.0f, w), random_.Range(0.0f, h)), hold);
    } else if (chance(0.1f)) {
      Queue(0, {0, Kind::Back, eng::Vec2(0.0f), 0});
      gap = std::max<std::int64_t>(gap, ExploreChecks::kBackFrames + 1);
    }
    nextChoice_ = frame_ + hold + gap;
    return;
  }

  game::playArea* area = game::Ctx().area.get();
  const bool racing = area && area->phase() == game::RacePhase::Racing;
  // Weights of the kinds of input; a running race invites steering.
  const float wButton = buttons.empty() ? 0.0f : 55.0f;
  const float wDouble = buttons.empty() ? 2.0f : 8.0f;
  const float wAnywhere = 7.0f;
  const float wDrag = racing ? 45.0f : 4.0f;
  const float wBack = 6.0f;
  const float wKey = 5.0f;
  const float wLeave = 2.0f;
  // Without a race and with buttons the total is 87; racing raises it to 128.
  const float total = wButton + wDouble + wAnywhere + wDrag + wBack + wKey + wLeave;
  float pick = random_.Range(0.0f, total);
  std::int64_t busy = hold;
  // Takes the weights off one after another until the pick drops below zero: a pick of 60 loses 55
  // and then 8, so it is a double tap. With no buttons the weight is 0, the pick cannot go below
  // zero here, and the empty list is not indexed.
  if ((pick -= wButton) < 0.0f) {
    const PressableButton& b =
        buttons[static_cast<size_t>(random_.Range(0, static_cast<int>(buttons.size())))];
    tap(0, within(b), hold);
  } else if ((pick -= wDouble) < 0.0f) {
    // Two quick taps on one spot: a button, or anywhere.
    eng::Vec2 p =
        buttons.empty()
            ? eng::Vec2(random_.Range(0.0f, w), random_.Range(0.0f, h))
            : within(
                  buttons[static_cast<size_t>(random_.Range(0, static_cast<int>(buttons.size())))]);
    // Counted from the first release, so the second press comes at least 2 frames after it.
    const int second = hold + random_.Range(2, 10);
    tap(0, p, hold);
    tap(second, p, hold);
    busy = second + hold;
  } else if ((pick -= wAnywhere) < 0.0f) {
    tap(0, eng::Vec2(random_.Range(0.0f, w), random_.Range(0.0f, h)), hold);
  } else if ((pick -= wDrag) < 0.0f) {
    // A thumb on the lower screen (where the stick is) pulled left or right and held.
    eng::Vec2 from(random_.Range(0.25f, 0.75f) * w, random_.Range(0.72f, 0.92f) * h);
    if (eng::GameObject* stick = eng::Find("Fixed_Joystick");
        stick && stick->activeInHierarchy() && chance(0.7f)) {
      if (auto* rt = stick->GetComponent<eng::ui::RectTransform>()) {
        from = eng::ui::System()->frame().ToWindow(rt->canvasBounds().center());
      }
    }
    const float reach = random_.Range(-0.3f, 0.3f) * w;
    const int steps = random_.Range(3, 12);
    const int held = random_.Range(10, 150);
    Queue(0, {0, Kind::Down, from, 0});
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      // One move every second frame; the last has t = 1 and so covers the full reach.
      Queue(i * 2, {0, Kind::Move, from + eng::Vec2(reach * t, random_.Range(-4.0f, 4.0f)), 0});
    }
    // The release must follow the last move: 11 steps end at offset 22, so a drawn hold of 10 is
    // raised to 23.
    const std::int64_t end = std::max<std::int64_t>(steps * 2 + 1, held);
    Queue(end, {0, Kind::Up, from + eng::Vec2(reach, 0.0f), 0});
    busy = end;
  } else if ((pick -= wBack) < 0.0f) {
    // Chosen at frame 500, the key goes out at 501 and is judged at 541. With a gap of at least 41
    // the next choice also falls at 541 or later, and that frame's checks run before it.
    Queue(0, {0, Kind::Back, eng::Vec2(0.0f), 0});
    // Nothing else until the back key's effect has been seen.
    gap = std::max<std::int64_t>(gap, ExploreChecks::kBackFrames + 1);
    busy = 0;
  } else if ((pick -= wKey) < 0.0f) {
    const eng::Key k = kKeys[random_.Range(0, static_cast<int>(std::size(kKeys)))];
    Queue(0, {0, Kind::Key, eng::Vec2(0.0f), static_cast<int>(k)});
    busy = 0;
  } else {
    Queue(0, {0, Kind::Leave, eng::Vec2(0.0f), 0});
    busy = 0;
  }
  // The pause counts from the end of the gesture: a tap held 5 frames with a gap of 20, chosen at
  // frame 500, allows the next choice at 525.
  nextChoice_ = frame_ + busy + gap;
}

void Explorer::Finish() {
  // A run that has already failed keeps its own failure and skips the store check.
  if (failed()) return;
  if (auto f = checks_.CheckEnd()) Fail(*f);
}

void Explorer::AddSummary(eng::platform::Summary& s) const {
  s.Add("explore_seed", static_cast<double>(trace_.seed));
  s.Add("explore_replay", replaying_);
  s.Add("explore_frames", static_cast<double>(frame_));
  // In a replay this counts the inputs given so far, which is fewer than the trace holds if the
  // run stopped early.
  s.Add("explore_inputs", static_cast<double>(replaying_ ? replayNext_ : trace_.inputs.size()));
  if (!tracePath_.empty()) s.Add("explore_trace", tracePath_);
  s.Add("explore_ok", !failed());
  if (failed()) s.Add("explore_failure", failure_);
}

}  // namespace content
