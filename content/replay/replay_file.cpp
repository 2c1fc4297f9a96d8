/*
 * Packs a recorded race into a compact, checksummed byte string, reads it back, and tells whether
 * it still fits the game's level files. Encode writes a head, the operations and a checksum;
 * DecodeParts reads the same fields in the same order, so the writing and reading functions must
 * change together. While a race is recorded, OpWriter keeps operations already encoded and folds
 * successive frames into runs, and Encode copies those bytes in as they are. OpReader later
 * unrolls the runs one frame at a time.
 */
#include "content/replay/replay_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "game/flow/save_transfer.h"

namespace content::replay {

// Mismatch compares this text exactly, so changing it turns away recordings made under the old
// value.
const char* const kGameVersion = "1.0.0";

namespace {

// Eight characters without a terminating zero, so sizeof is the length in the file.
constexpr char kMagic[8] = {'B', 'R', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Caps on what a file may say it holds, so a damaged count cannot ask for gigabytes.
constexpr std::uint64_t kMaxItems = 1u << 22;

// Xors in each byte and multiplies, wrapping at 64 bits, so the order of the bytes matters. The
// file checksum and the level hashes both rest on it: other constants would make existing files
// fail to load.
std::uint64_t Fnv(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

class Writer {
 public:
  void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  // Seven bits a byte, lowest first, with the high bit set while more follow: 300 is written as
  // 0xAC 0x02.
  void Var(std::uint64_t v) {
    while (v >= 0x80) {
      U8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    U8(static_cast<std::uint8_t>(v));
  }
  // Folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3. Small negative numbers
  // then take one byte instead of ten.
  void SVar(std::int64_t v) {
    Var((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
  }
  // Written by shifts, lowest byte first, so the file does not depend on the machine's byte order.
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Copies the bit pattern, so the value read back is exact.
  void F32(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, 4);
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(b >> (8 * i)));
  }
  void F64(double d) {
    std::uint64_t b = 0;
    std::memcpy(&b, &d, 8);
    U64(b);
  }
  void Str(std::string_view s) {
    Var(s.size());
    out_.append(s);
  }
  std::string& out() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool done() const { return at_ == in_.size(); }
  // Reading past the end gives 0 and clears ok_, which nothing sets again. Callers can therefore
  // read several fields in a row and check ok() once.
  std::uint8_t U8() {
    if (at_ >= in_.size()) {
      ok_ = false;
      return 0;
    }
    return static_cast<std::uint8_t>(in_[at_++]);
  }
  std::uint64_t Var() {
    std::uint64_t v = 0;
    // Allows ten bytes, enough for 64 bits; a number that still continues after them is refused.
    // When the input runs out, the 0 from U8 ends the loop with ok_ already false.
    for (int shift = 0; shift < 64 && ok_; shift += 7) {
      const std::uint8_t b = U8();
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) return v;
    }
    ok_ = false;
    return 0;
  }
  std::int64_t SVar() {
    const std::uint64_t u = Var();
    // Undoes the writer's folding: 3 gives 1 ^ -1, which is -2.
    return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
  }
  std::uint64_t U64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(U8()) << (8 * i);
    return v;
  }
  float F32() {
    std::uint32_t b = 0;
    for (int i = 0; i < 4; ++i) b |= static_cast<std::uint32_t>(U8()) << (8 * i);
    float f = 0;
    std::memcpy(&f, &b, 4);
    return f;
  }
  double F64() {
    const std::uint64_t b = U64();
    double d = 0;
    std::memcpy(&d, &b, 8);
    return d;
  }
  std::string Str() {
    const std::uint64_t n = Var();
    // Compares with the bytes left instead of adding n to at_, since a huge n could wrap that sum
    // round.
    if (!ok_ || n > in_.size() - at_) {
      ok_ = false;
      return {};
    }
    std::string s(in_.substr(at_, n));
    at_ += n;
    return s;
  }
  // A count of items of at least minBytes each that the rest of the input can hold.
  std::uint64_t Count(std::uint64_t minBytes) {
    const std::uint64_t n = Var();
    // The kMaxItems test comes first so that the product cannot overflow. Three items of 20 bytes
    // need 60 bytes left. A refused count comes back as 0, so the caller's loop does not run.
    if (!ok_ || n > kMaxItems || n * minBytes > in_.size() - at_) ok_ = false;
    return ok_ ? n : 0;
  }

 private:
  std::string_view in_;
  size_t at_ = 0;
  bool ok_ = true;
};

using IK = eng::InputEvent::Kind;

// Stores only the fields the kind uses, and GetInput must read the same ones in the same order. No
// length is stored, so a difference would shift everything after it.
void PutInput(Writer& w, const eng::InputEvent& e) {
  w.U8(static_cast<std::uint8_t>(e.kind));
  switch (e.kind) {
    case IK::Key:
    case IK::PadButton:
      w.SVar(e.code);
      w.U8(static_cast<std::uint8_t>(e.state));
      break;
    case IK::KeyRepeat:
      w.SVar(e.code);
      break;
    case IK::MouseMove:
      w.F32(e.position.x);
      w.F32(e.position.y);
      break;
    case IK::MouseButton:
    case IK::Touch:
      w.SVar(e.code);
      w.U8(static_cast<std::uint8_t>(e.state));
      w.F32(e.position.x);
      w.F32(e.position.y);
      break;
    case IK::MouseWheel:
      w.F32(e.value);
      break;
    case IK::PadAxis:
      w.SVar(e.code);
      w.F32(e.value);
      break;
    case IK::PadConnected:
      w.U8(static_cast<std::uint8_t>(e.state));
      break;
    case IK::Text:
      w.Str(e.text);
      break;
    case IK::ReleaseAll:
      break;
  }
}

bool GetInput(Reader& r, eng::InputEvent* e) {
  const std::uint8_t k = r.U8();
  // Relies on ReleaseAll having the highest value of the kinds; a kind numbered above it would be
  // refused here.
  if (k > static_cast<std::uint8_t>(IK::ReleaseAll)) return false;
  e->kind = static_cast<IK>(k);
  switch (e->kind) {
    case IK::Key:
    case IK::PadButton:
      e->code = static_cast<int>(r.SVar());
      e->state = r.U8();
      break;
    case IK::KeyRepeat:
      e->code = static_cast<int>(r.SVar());
      break;
    case IK::MouseMove:
      e->position.x = r.F32();
      e->position.y = r.F32();
      break;
    case IK::MouseButton:
    case IK::Touch:
      e->code = static_cast<int>(r.SVar());
      e->state = r.U8();
      e->position.x = r.F32();
      e->position.y = r.F32();
      break;
    case IK::MouseWheel:
      e->value = r.F32();
      break;
    case IK::PadAxis:
      e->code = static_cast<int>(r.SVar());
      e->value = r.F32();
      break;
    case IK::PadConnected:
      e->state = r.U8();
      break;
    case IK::Text:
      e->text = r.Str();
      break;
    case IK::ReleaseAll:
      break;
  }
  return r.ok();
}

}  // namespace

// Steps and inputs do not count: runs of 100 and 20 frames with a step between them give 120.
std::uint64_t ReplayFile::FrameCount() const {
  std::uint64_t n = 0;
  for (const Op& op : ops) {
    if (op.kind == Op::Kind::Frames) n += op.frames;
  }
  return n;
}

namespace {

void PutHead(Writer& w, const ReplayFile& f) {
  w.out().append(kMagic, sizeof kMagic);
  w.Var(kFileFormat);
  w.Str(f.version);
  w.U64(f.seed);
  // Var takes unsigned numbers, and a negative size would turn into a huge one, so it is stored as
  // 0.
  w.Var(static_cast<std::uint64_t>(std::max(f.width, 0)));
  w.Var(static_cast<std::uint64_t>(std::max(f.height, 0)));
  w.SVar(f.level);
  w.F64(f.raceSeconds);
  w.Var(f.levels.size());
  for (const LevelHash& l : f.levels) {
    w.Str(l.file);
    w.U64(l.hash);
  }
  w.Var(f.store.size());
  for (const eng::Store::Change& c : f.store) {
    w.Str(c.key);
    // The variant's index is the type tag, read back as 0 for an integer, 1 for a float and 2 for
    // a string. The order of the variant's alternatives is therefore part of the file format.
    w.U8(static_cast<std::uint8_t>(c.value.index()));
    if (const auto* i = std::get_if<std::int32_t>(&c.value)) {
      w.SVar(*i);
    } else if (const auto* fl = std::get_if<float>(&c.value)) {
      w.F32(*fl);
    } else {
      w.Str(std::get<std::string>(c.value));
    }
  }
  w.Str(f.summary);
  w.Var(f.track.size());
  for (const TrackPoint& p : f.track) {
    for (float v : {p.t, p.x, p.y, p.z, p.yaw}) w.F32(v);
  }
}

void PutOp(Writer& w, const Op& op) {
  w.U8(static_cast<std::uint8_t>(op.kind));
  switch (op.kind) {
    case Op::Kind::Frames:
      w.Var(op.frames);
      break;
    case Op::Kind::Step:
      w.F64(op.step);
      break;
    case Op::Kind::Input:
      PutInput(w, op.input);
      break;
    case Op::Kind::Press:
      w.Str(op.name);
      break;
    case Op::Kind::Stick:
      w.F32(op.h);
      w.F32(op.v);
      break;
    case Op::Kind::StickFree:
    case Op::Kind::Leave:
      break;
    case Op::Kind::Resize:
      w.SVar(op.w);
      w.SVar(op.hPixels);
      break;
  }
}

std::string Finish(Writer& w) {
  // The hash covers everything written so far, magic included, so it has to be the last thing
  // added. The buffer is then moved out, which ends the writer's use.
  w.U64(Fnv(w.out()));
  return std::move(w.out());
}

}  // namespace

std::string Encode(const ReplayFile& f) {
  Writer w;
  PutHead(w, f);
  w.Var(f.ops.size());
  for (const Op& op : f.ops) PutOp(w, op);
  return Finish(w);
}

std::string Encode(const ReplayFile& f, const OpWriter& stream) {
  Writer w;
  PutHead(w, f);
  // The open run is not in bytes_ yet, so it counts as one more operation and is written after
  // them: 5 stored operations and a run of 30 frames make 6. The stream itself is not changed, so
  // recording can go on.
  w.Var(stream.count_ + (stream.run_ > 0 ? 1 : 0));
  w.out() += stream.bytes_;
  if (stream.run_ > 0) {
    Op run;
    run.kind = Op::Kind::Frames;
    run.frames = stream.run_;
    PutOp(w, run);
  }
  return Finish(w);
}

namespace {

// One operation of the stream; false with why for one this game does not know.
bool GetOp(Reader& r, Op* out, std::string* why) {
  Op& op = *out;
  const std::uint8_t kind = r.U8();
  // A byte with no matching kind ends up in the default branch, which refuses it.
  op.kind = static_cast<Op::Kind>(kind);
  switch (op.kind) {
    case Op::Kind::Frames:
      op.frames = r.Var();
      break;
    case Op::Kind::Step:
      op.step = r.F64();
      break;
    case Op::Kind::Input:
      if (!GetInput(r, &op.input)) {
        *why = "its input stream holds an unknown event";
        return false;
      }
      break;
    case Op::Kind::Press:
      op.name = r.Str();
      break;
    case Op::Kind::Stick:
      op.h = r.F32();
      op.v = r.F32();
      break;
    case Op::Kind::StickFree:
    case Op::Kind::Leave:
      break;
    case Op::Kind::Resize:
      op.w = static_cast<int>(r.SVar());
      op.hPixels = static_cast<int>(r.SVar());
      break;
    default:
      *why = "its input stream holds an unknown operation";
      return false;
  }
  return true;
}

// *out is reset first and filled along the way, so after a failure it may hold part of a replay.
bool DecodeParts(std::string_view bytes, ReplayFile* out, std::string* why, bool withOps) {
  *out = ReplayFile{};
  // The 8 is the closing checksum; this length test keeps the subtractions below from wrapping.
  if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    *why = "it is not a race replay of this game";
    return false;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  Reader tail(bytes.substr(bytes.size() - 8));
  Reader r(body.substr(sizeof kMagic));
  const std::uint64_t format = r.Var();
  // Checked before the checksum, so a file in a later format is reported as newer and not as
  // damaged.
  if (r.ok() && format > kFileFormat) {
    *why =
        "it was made by a newer version of the game (replay format " + std::to_string(format) + ")";
    return false;
  }
  if (tail.U64() != Fnv(body)) {
    *why = "its checksum does not match: the file is cut short or damaged";
    return false;
  }
  out->version = r.Str();
  out->seed = r.U64();
  // Capped at 65536 while still 64 bits wide, so narrowing to int cannot overflow.
  out->width = static_cast<int>(std::min<std::uint64_t>(r.Var(), 1u << 16));
  out->height = static_cast<int>(std::min<std::uint64_t>(r.Var(), 1u << 16));
  out->level = static_cast<int>(r.SVar());
  out->raceSeconds = r.F64();
  // The smallest entry is 9 bytes: one for an empty name's length and eight for the hash.
  for (std::uint64_t n = r.Count(9); r.ok() && n > 0; --n) {
    LevelHash l;
    l.file = r.Str();
    l.hash = r.U64();
    out->levels.push_back(std::move(l));
  }
  // At least 3 bytes each: the key's length, the kind and one byte of value.
  for (std::uint64_t n = r.Count(3); r.ok() && n > 0; --n) {
    eng::Store::Change c;
    c.key = r.Str();
    const std::uint8_t kind = r.U8();
    if (kind == 0) {
      c.value = static_cast<std::int32_t>(r.SVar());
    } else if (kind == 1) {
      c.value = r.F32();
    } else if (kind == 2) {
      c.value = r.Str();
    } else {
      *why = "its saved store holds an unknown kind of value";
      return false;
    }
    out->store.push_back(std::move(c));
  }
  out->summary = r.Str();
  // Five floats of 4 bytes make the 20.
  for (std::uint64_t n = r.Count(20); r.ok() && n > 0; --n) {
    TrackPoint p;
    p.t = r.F32();
    p.x = r.F32();
    p.y = r.F32();
    p.z = r.F32();
    p.yaw = r.F32();
    out->track.push_back(p);
  }
  // The operations stay unread here, so done() would be false and is not asked. The checksum has
  // still covered them.
  if (!withOps) return r.ok();
  for (std::uint64_t n = r.Count(1); r.ok() && n > 0; --n) {
    Op op;
    if (!GetOp(r, &op, why)) return false;
    out->ops.push_back(std::move(op));
  }
  // Bytes left over are an error too, not only missing ones.
  if (!r.ok() || !r.done()) {
    *why = "its contents do not add up to a replay";
    return false;
  }
  return true;
}

}  // namespace

bool Decode(std::string_view bytes, ReplayFile* out, std::string* why) {
  return DecodeParts(bytes, out, why, true);
}

namespace {

bool ReadBytes(const std::string& path, std::string* bytes, std::string* why) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || !std::filesystem::is_regular_file(path, ec)) {
    *why = "cannot read " + path;
    return false;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxFileBytes) {
    *why = path + " is larger than a replay can be";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  bytes->assign(static_cast<size_t>(size), '\0');
  // Also fails when the file has become shorter since its size was taken.
  if (!in.read(bytes->data(), static_cast<std::streamsize>(size))) {
    *why = "cannot read " + path;
    return false;
  }
  return true;
}

bool WriteBytes(const std::string& path, const std::string& bytes, std::string* why) {
  if (bytes.size() > kMaxFileBytes) {
    *why = "the replay is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return game::save_transfer::WriteFileAtomically(path, bytes, why);
}

}  // namespace

bool ReadFile(const std::string& path, ReplayFile* out, std::string* why) {
  std::string bytes;
  return ReadBytes(path, &bytes, why) && Decode(bytes, out, why);
}

bool ReadFileWithoutOps(const std::string& path, ReplayFile* out, std::string* why) {
  std::string bytes;
  return ReadBytes(path, &bytes, why) && DecodeParts(bytes, out, why, false);
}

bool WriteFile(const std::string& path, const ReplayFile& f, std::string* why) {
  return WriteBytes(path, Encode(f), why);
}

bool WriteFile(const std::string& path, const ReplayFile& f, const OpWriter& stream,
               std::string* why) {
  return WriteBytes(path, Encode(f, stream), why);
}

// An empty answer means the recording fits; otherwise only the first difference found is told.
std::string Mismatch(const ReplayFile& f, const std::vector<LevelHash>& levelsNow) {
  if (f.version != kGameVersion) {
    return "it was recorded by version " + f.version + " of the game, this is " + kGameVersion;
  }
  // Levels count from 1 and the list from 0, so level 3 is levels[2]. A level outside the list
  // leaves the name empty.
  const std::string raced = f.level >= 1 && static_cast<size_t>(f.level) <= f.levels.size()
                                ? f.levels[static_cast<size_t>(f.level - 1)].file
                                : std::string();
  // Goes to the end of the longer list, so an added or removed level file is a mismatch too.
  // Entries are compared by position, so both lists must be in the same order.
  for (size_t i = 0; i < std::max(f.levels.size(), levelsNow.size()); ++i) {
    if (i < f.levels.size() && i < levelsNow.size() && f.levels[i] == levelsNow[i]) continue;
    const std::string name = i < f.levels.size() ? f.levels[i].file : levelsNow[i].file;
    if (name == raced)
      return "the file of its level " + std::to_string(f.level) + " (" + name +
             ") has changed since it was recorded";
    return "the level file " + name + " is not the one it was recorded with";
  }
  return "";
}

std::vector<LevelHash> HashLevelFiles(const std::string& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->path().extension() == ".json") files.push_back(it->path());
  }
  // A directory is listed in no fixed order; sorting makes the lists comparable by position in
  // Mismatch.
  std::sort(files.begin(), files.end());
  std::vector<LevelHash> out;
  for (const auto& p : files) {
    std::ifstream in(p, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out.push_back({p.filename().string(), Fnv(text)});
  }
  return out;
}

void OpWriter::Event(const Op& op) {
  if (dropped_) return;
  // Closes the frames counted so far first, so the event lands between the frames it happened
  // between.
  FlushRun();
  Writer w;
  PutOp(w, op);
  bytes_ += w.out();
  ++count_;
}

void OpWriter::Frame(double step) {
  if (dropped_) return;
  // Compares bits, so only an identical step continues the run. A steady frame rate writes one
  // Step and then just counts. On a change, Event closes the old run before the new step is
  // stored.
  if (!haveStep_ || std::memcmp(&step, &step_, sizeof step) != 0) {
    Op s;
    s.kind = Op::Kind::Step;
    s.step = step;
    Event(s);
    step_ = step;
    haveStep_ = true;
  }
  ++run_;
}

void OpWriter::FlushRun() {
  if (run_ == 0) return;
  Op run;
  run.kind = Op::Kind::Frames;
  run.frames = run_;
  run_ = 0;
  Writer w;
  PutOp(w, run);
  bytes_ += w.out();
  ++count_;
}

std::vector<Op> OpWriter::ops() const {
  std::vector<Op> out;
  Reader r(bytes_);
  std::string why;
  for (std::uint64_t i = 0; i < count_; ++i) {
    Op op;
    if (!GetOp(r, &op, &why)) break;  // not reached: the bytes were written by PutOp
    out.push_back(std::move(op));
  }
  // Adds the run still being counted without closing it, so the recording can go on.
  if (run_ > 0) {
    Op run;
    run.kind = Op::Kind::Frames;
    run.frames = run_;
    out.push_back(run);
  }
  return out;
}

void OpWriter::Drop() {
  // Swapping with an empty string gives the memory back, where clear() may keep it. With dropped_
  // set, later events and frames are ignored.
  std::string().swap(bytes_);
  count_ = 0;
  run_ = 0;
  dropped_ = true;
}

// Keeps the pointer, and Next hands out pointers to the elements, so the list must outlive the
// reader and stay unchanged.
OpReader::OpReader(const std::vector<Op>* ops) : ops_(ops) {
  for (const Op& op : *ops_) {
    if (op.kind == Op::Kind::Frames) total_ += op.frames;
  }
}

// Gathers the events up to the next run, then uses up one frame of it. For a press followed by a
// run of 2, the first call gives the press, the second nothing and the third returns false. Events
// are appended, so the caller empties the list between frames.
bool OpReader::Next(std::vector<const Op*>* events, double* step) {
  while (leftInRun_ == 0) {
    // Events after the last run have been appended by now, although no frame is left to play them
    // in.
    if (at_ >= ops_->size()) return false;
    const Op& op = (*ops_)[at_++];
    if (op.kind == Op::Kind::Frames) {
      // An empty run leaves the count at 0, and the loop simply moves on.
      leftInRun_ = op.frames;
    } else if (op.kind == Op::Kind::Step) {
      step_ = op.step;
    } else {
      events->push_back(&op);
    }
  }
  --leftInRun_;
  ++done_;
  *step = step_;
  return true;
}

}  // namespace content::replay
