// A recorded run: what it started from (the game's version, the seed, the window size, every
// level file's hash, the whole store), every frame's time step and the input fed before it, and
// how the race it ends with went (its summary, the player's track for the ghost). The run starts
// at the start of the game, so replaying it from a fresh start meets the same state at every
// frame.
//
// The file is binary, little-endian, with a checksum over everything before it. The frame
// stream holds operations; each frame's events come before it:
//   Frames n         n frames at the current step, no events between them
//   Step s           the current step becomes s seconds (a double, bit for bit)
//   Input e          an input event (eng::InputEvent)
//   Press name       a press made by code (an autopilot) on the button of that object name
//   Stick h v        the race stick is steered by code to (h, v); StickFree lets it go
//   Leave            the player left the app (a running race pauses)
//   Resize w h       the window's size changed, in pixels
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/storage/store.h"

namespace content::replay {

// Bumped when the file's layout changes.
inline constexpr std::uint32_t kFileFormat = 1;
// A best-race file larger than this is not kept (a windowed race of several minutes stays well
// below); a file on disk larger than this is not read.
inline constexpr size_t kMaxFileBytes = 2 * 1024 * 1024;

// The game's version: a replay made by another version is refused.
extern const char* const kGameVersion;

struct LevelHash {
  std::string file;  // file name, "level_09.json"
  std::uint64_t hash = 0;
  bool operator==(const LevelHash&) const = default;
};

// One point of the player's race: seconds of race time since "GO !", feet position, yaw degrees.
struct TrackPoint {
  float t = 0, x = 0, y = 0, z = 0, yaw = 0;
  bool operator==(const TrackPoint&) const = default;
};

struct Op {
  enum class Kind : std::uint8_t {
    Frames = 1,
    Step = 2,
    Input = 3,
    Press = 4,
    Stick = 5,
    StickFree = 6,
    Leave = 7,
    Resize = 8,
  };
  Kind kind = Kind::Frames;
  std::uint64_t frames = 0;  // Frames
  double step = 0;           // Step
  eng::InputEvent input;     // Input
  std::string name;          // Press
  float h = 0, v = 0;        // Stick
  int w = 0, hPixels = 0;    // Resize
  bool operator==(const Op&) const = default;
};

struct ReplayFile {
  std::string version;
  std::uint64_t seed = 0;
  int width = 0, height = 0;  // window pixels at the start
  int level = 0;              // the level the race ended on ("GAME_LEVEL" when it started)
  double raceSeconds = 0;     // the race's time, "GO !" to the win (0: not won)
  std::vector<LevelHash> levels;
  std::vector<eng::Store::Change> store;  // every key at the start
  std::string summary;                    // the run's summary at its end, as JSON
  std::vector<TrackPoint> track;
  std::vector<Op> ops;

  // Frames the stream holds.
  std::uint64_t FrameCount() const;
};

std::string Encode(const ReplayFile& f);
// False with why (one sentence) for a file that is not a whole replay of this format.
bool Decode(std::string_view bytes, ReplayFile* out, std::string* why);

bool ReadFile(const std::string& path, ReplayFile* out, std::string* why);
// Written through a temporary file and a rename. False with why.
bool WriteFile(const std::string& path, const ReplayFile& f, std::string* why);

// Why this replay cannot be played by this game with these level files, in one line naming
// what differs ("" when it can).
std::string Mismatch(const ReplayFile& f, const std::vector<LevelHash>& levelsNow);

// The level files of dir (file-name order) with their hashes.
std::vector<LevelHash> HashLevelFiles(const std::string& dir);

// Builds the op stream as a run goes: events, then the frame they come before. The stream is
// kept as the file holds it (a few bytes an operation): a session plays for hours, and a run of
// operations held as structs would grow by tens of megabytes an hour.
class OpWriter {
 public:
  void Event(const Op& op);
  void Frame(double step);
  // At most the bytes the stream takes in a file (the run of frames under way counted as its
  // largest).
  size_t encodedBytes() const { return bytes_.size() + 11; }
  // The stream read back (for a snapshot that needs its operations, and for tests).
  std::vector<Op> ops() const;
  // Forgets the stream (it is too long to keep); later operations are ignored.
  void Drop();
  bool dropped() const { return dropped_; }

 private:
  friend std::string Encode(const ReplayFile& f, const OpWriter& stream);
  void FlushRun();
  std::string bytes_;        // the encoded operations before the run of frames under way
  std::uint64_t count_ = 0;  // operations in bytes_
  std::uint64_t run_ = 0;    // frames at the current step not yet written out
  bool haveStep_ = false;
  bool dropped_ = false;
  double step_ = 0;
};

// The file of f with the operations of stream instead of f.ops.
std::string Encode(const ReplayFile& f, const OpWriter& stream);
// Written through a temporary file and a rename, with the operations of stream. False with why.
bool WriteFile(const std::string& path, const ReplayFile& f, const OpWriter& stream,
               std::string* why);
// The file's header, store, summary and track, without its operations (checked as a whole all
// the same): enough to compare race times.
bool ReadFileWithoutOps(const std::string& path, ReplayFile* out, std::string* why);

// Walks an op stream frame by frame.
class OpReader {
 public:
  explicit OpReader(const std::vector<Op>* ops);
  // The events before the next frame (appended to *events) and that frame's step; false when
  // the stream has no frame left.
  bool Next(std::vector<const Op*>* events, double* step);
  // No frame is left.
  bool Done() const { return done_ >= total_; }

 private:
  const std::vector<Op>* ops_;
  size_t at_ = 0;
  std::uint64_t leftInRun_ = 0;
  std::uint64_t total_ = 0, done_ = 0;
  double step_ = 0;
};

}  // namespace content::replay
