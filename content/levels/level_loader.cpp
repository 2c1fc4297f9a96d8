/*
 * Turns level files into checked LevelData and leaves the game with at least one level to play.
 * LoadGameLevels picks a directory, LoadLevelDirectory lists and sorts it, and each file goes
 * through ReadLevelText for its bytes and ParseLevel for its fields. Parse walks the JSON with
 * Reader objects that know their own dotted path; the first bad field throws a FieldError, which
 * ParseLevel turns into one line of text. FallbackLevel fills the place of a file that failed.
 * ParseLevelPaths is a shorter road that parses two fields alone, sharing ReadPaths with the full
 * parse so both apply the same checks.
 */
#include "content/levels/level_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/levels/level_fields.h"
#include "engine/core/log.h"

namespace content::levels {

namespace {

using nlohmann::json;

// Far above any real level (the largest has about 130 waypoints and 100 decorations), low
// enough that a hand-made or damaged file cannot take the memory or the start-up time.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{4} << 20;  // 4 MiB
// These caps count the entries of one array. Reader::Array applies them before anything is copied
// into LevelData, but after the JSON text itself has been parsed.
constexpr size_t kMaxGround = 1000;
constexpr size_t kMaxDecorations = 5000;
constexpr size_t kMaxPoints = 5000;  // waypoints, extra bottles, each opponent path
constexpr size_t kMaxVolumes = 200;  // high jumps, win markers
constexpr size_t kMaxBonus = 1000;
constexpr size_t kMaxColours = 64;

// A bad field: what the message names.
struct FieldError {
  // Dotted path with zero-based indexes, such as "opponents[2].tag".
  std::string field;
  std::string problem;
};

// Reads fields of one JSON object with their dotted path, so errors can name them.
class Reader {
 public:
  // Keeps a reference to j, not a copy, so the JSON must outlive the Reader. An empty path marks
  // the top level.
  Reader(const json& j, std::string path) : j_(j), path_(std::move(path)) {}

  // With path "opponents[2]", key "tag" gives "opponents[2].tag"; at the top level the key stands
  // alone.
  std::string Field(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
  }
  // A key whose value is null counts as present, so the readers with a default refuse null instead
  // of using the default.
  bool Has(std::string_view key) const { return j_.is_object() && j_.contains(key); }

  // The returned reference points into the parsed document and lives as long as that does.
  const json& Require(std::string_view key) const {
    if (!j_.is_object()) throw FieldError{path_.empty() ? "(top)" : path_, "not an object"};
    auto it = j_.find(key);
    if (it == j_.end()) throw FieldError{Field(key), "missing"};
    return *it;
  }

  float Number(std::string_view key) const { return ToNumber(Require(key), Field(key)); }
  // The default is for an absent key alone; a present value of the wrong type still throws.
  float Number(std::string_view key, float def) const { return Has(key) ? Number(key) : def; }
  // Checked against [lo, hi] before narrowing, so 4294967296 is not read as 0.
  // problem, when given, is what a number outside the range is told.
  int Integer(std::string_view key, int def, int lo, int hi,
              const std::string& problem = "") const {
    if (!Has(key)) return def;
    const json& v = Require(key);
    // The JSON library stores 2.0 or 1e3 as floating point, so these are refused even though their
    // value is whole.
    if (!v.is_number_integer()) throw FieldError{Field(key), "expected a whole number"};
    // The parser keeps non-negative integers as unsigned 64-bit and negative ones as signed. Each
    // is compared in its own type, so a value above the signed range does not wrap to a negative
    // one and slip under hi.
    const bool fits = v.is_number_unsigned()
                          ? hi >= 0 && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                          : v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi;
    if (!fits) {
      // The offending value goes at the end: a 9 where 0..5 is allowed reads "whole number outside
      // 0..5 (9)".
      throw FieldError{Field(key), (problem.empty() ? "whole number outside " + std::to_string(lo) +
                                                          ".." + std::to_string(hi)
                                                    : problem) +
                                       " (" + v.dump() + ")"};
    }
    return static_cast<int>(v.get<std::int64_t>());
  }
  std::string String(std::string_view key) const {
    const json& v = Require(key);
    if (!v.is_string()) throw FieldError{Field(key), "expected a string"};
    return v.get<std::string>();
  }
  std::string String(std::string_view key, const std::string& def) const {
    return Has(key) ? String(key) : def;
  }
  eng::Vec3 Vec(std::string_view key) const { return ToVec3(Require(key), Field(key)); }
  eng::Vec3 Vec(std::string_view key, eng::Vec3 def) const { return Has(key) ? Vec(key) : def; }
  eng::Vec4 Colour(std::string_view key) const { return ToColour(Require(key), Field(key)); }
  // An array of at most cap entries.
  const json& Array(std::string_view key, size_t cap) const {
    const json& v = Require(key);
    if (!v.is_array()) throw FieldError{Field(key), "expected an array"};
    if (v.size() > cap) {
      throw FieldError{Field(key),
                       std::to_string(v.size()) + " entries, at most " + std::to_string(cap)};
    }
    return v;
  }

  // Takes whole and fractional numbers alike, from -1e6 to 1e6 inclusive. The check is made on the
  // double, because a huge value could become infinite once narrowed to float.
  static float ToNumber(const json& v, const std::string& field) {
    if (!v.is_number()) throw FieldError{field, "expected a number"};
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e6) throw FieldError{field, "number out of range"};
    return static_cast<float>(d);
  }
  static eng::Vec3 ToVec3(const json& v, const std::string& field) {
    if (!v.is_array() || v.size() != 3) throw FieldError{field, "expected [x, y, z]"};
    // Each element passes its own index, so a text in the middle slot of "size" is reported as
    // "size[1]".
    return {ToNumber(v[0], field + "[0]"), ToNumber(v[1], field + "[1]"),
            ToNumber(v[2], field + "[2]")};
  }
  static eng::Vec4 ToColour(const json& v, const std::string& field) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
      throw FieldError{field, "expected [r, g, b] or [r, g, b, a]"};
    }
    // Starts with all four channels at 1, so a colour of three numbers comes out opaque.
    eng::Vec4 c(1.0f);
    for (size_t i = 0; i < v.size(); ++i) {
      float x = ToNumber(v[i], field + "[" + std::to_string(i) + "]");
      if (x < 0.0f || x > 1.0f) throw FieldError{field, "colour channel outside 0..1"};
      c[static_cast<int>(i)] = x;
    }
    return c;
  }

 private:
  const json& j_;
  std::string path_;
};

// Names one array entry: "ground" and 3 give "ground[3]".
std::string Item(const std::string& arrayField, size_t i) {
  return arrayField + "[" + std::to_string(i) + "]";
}

// Shared by the high jumps, win markers, final zone and restart zone, so a rule added here binds
// all four. field is the volume's own path and prefixes the errors from inside it.
Volume ReadVolume(const json& j, const std::string& field) {
  Reader r(j, field);
  Volume v;
  v.position = r.Vec("position");
  v.size = r.Vec("size");
  if (v.size.x <= 0 || v.size.y <= 0 || v.size.z <= 0) {
    throw FieldError{r.Field("size"), "every side must be above 0"};
  }
  v.yaw = r.Number("yaw", 0.0f);
  return v;
}

// An empty array gives an empty list; a caller that needs a minimum number of points checks that
// itself.
std::vector<eng::Vec3> ReadPoints(const Reader& r, std::string_view key) {
  std::vector<eng::Vec3> out;
  const json& a = r.Array(key, kMaxPoints);
  for (size_t i = 0; i < a.size(); ++i) out.push_back(Reader::ToVec3(a[i], Item(r.Field(key), i)));
  return out;
}

// The spellings a level file may use, compared exactly, so "Tree" is refused. The list is built on
// the first call and shared afterwards.
const std::vector<std::string>& DecorationTypes() {
  static const std::vector<std::string> kTypes{"tree", "pine",     "palm",    "rock",  "flower",
                                               "bush", "pillar",   "arch",    "cloud", "balloon",
                                               "flag", "mushroom", "crystal", "lamp"};
  return kTypes;
}

// Exact, case-sensitive lookup. A new Look needs a row here before a level file can name it; field
// serves only the error message.
content::sky::Look SkyByName(const std::string& s, const std::string& field) {
  static const std::pair<const char*, content::sky::Look> kLooks[] = {
      {"ClearDay", content::sky::Look::ClearDay},       {"Sunset", content::sky::Look::Sunset},
      {"CandyPink", content::sky::Look::CandyPink},     {"Twilight", content::sky::Look::Twilight},
      {"MintMorning", content::sky::Look::MintMorning},
  };
  for (auto& [name, look] : kLooks) {
    if (s == name) return look;
  }
  throw FieldError{field, "unknown sky \"" + s + "\""};
}

MovingPlatformData ReadPlatform(const json& j, const std::string& field) {
  Reader r(j, field);
  MovingPlatformData p;
  p.start = r.Vec("start");
  // Without an end the platform stays at its start. As start and end are then equal, the speed
  // check at the bottom lets it pass with speed 0.
  p.end = r.Vec("end", p.start);
  p.size = r.Vec("size");
  if (p.size.x <= 0 || p.size.y <= 0 || p.size.z <= 0) {
    throw FieldError{r.Field("size"), "every side must be above 0"};
  }
  // A rider is held at the walking surface, so a platform it can reach has its top there.
  for (const char* key : {"start", "end"}) {
    // An absent end falls back to start again here, so both passes have a height to test. The
    // tolerance is one hundredth of a unit either way.
    if (std::fabs(r.Vec(key, p.start).y - kSurfaceY) > 0.01f) {
      throw FieldError{r.Field(key), "top must be at the walking surface (y = 3)"};
    }
  }
  p.yaw = r.Number("yaw", 0.0f);
  // An absent speed keeps the value MovingPlatformData starts with, and that value goes through
  // the same range check. The wait below works alike.
  p.speed = r.Number("speed", p.speed);
  if (p.speed < 0 || p.speed > 20) throw FieldError{r.Field("speed"), "must be 0 to 20 m/s"};
  p.wait = r.Number("wait", p.wait);
  if (p.wait < 0 || p.wait > 30) throw FieldError{r.Field("wait"), "must be 0 to 30 s"};
  if (r.Has("startMovingImmediately")) {
    const json& v = r.Require("startMovingImmediately");
    // The number 1 or the string "true" is not a boolean in JSON and is refused.
    if (!v.is_boolean())
      throw FieldError{r.Field("startMovingImmediately"), "expected true or false"};
    p.startMovingImmediately = v.get<bool>();
  }
  p.rotation = r.Vec("rotation", p.rotation);
  // The sign is free, so -10 and 10 both pass.
  for (int a = 0; a < 3; ++a) {
    if (std::fabs(p.rotation[a]) > 10.0f) {
      throw FieldError{r.Field("rotation"), "at most 10 degrees per step about each axis"};
    }
  }
  if (r.Has("onlyRotateWhenMoving")) {
    const json& v = r.Require("onlyRotateWhenMoving");
    if (!v.is_boolean())
      throw FieldError{r.Field("onlyRotateWhenMoving"), "expected true or false"};
    p.onlyRotateWhenMoving = v.get<bool>();
  }
  p.look = r.String("look", p.look);
  if (p.look != "raft" && p.look != "turntable") {
    throw FieldError{r.Field("look"), "expected \"raft\" or \"turntable\""};
  }
  // Speed 0 is fine for a platform that turns or has one position. With speed 0, no rotation and
  // end 5 units away from start, it could never reach that end, so the file is refused.
  if (p.speed == 0 && p.rotation == eng::Vec3(0.0f) && p.start != p.end) {
    throw FieldError{r.Field("speed"), "a platform with two ends needs a speed above 0"};
  }
  return p;
}

// The gas path and the opponents' paths: the part of a level the scene builds for every level at
// start.
void ReadPaths(const Reader& r, LevelData& L) {
  // ParseLevelPaths hands in a root that holds nothing but gasPath and opponents. Requiring
  // another top-level field in this function would make that quick read fail for each level.
  Reader gp(r.Require("gasPath"), "gasPath");
  L.gasPath.waypoints = ReadPoints(gp, "waypoints");
  if (L.gasPath.waypoints.size() < 2) {
    throw FieldError{"gasPath.waypoints", "needs at least two waypoints"};
  }
  // All in one place, the path has no length and the race would never start.
  const bool spread = std::any_of(
      L.gasPath.waypoints.begin(), L.gasPath.waypoints.end(),
      [&](const eng::Vec3& p) { return glm::distance(p, L.gasPath.waypoints.front()) > 0.01f; });
  if (!spread) throw FieldError{"gasPath.waypoints", "needs at least two distinct points"};
  // Required, unlike "extra" below; 0 is accepted.
  L.gasPath.itemGenerateValue = gp.Number("itemGenerateValue");
  if (L.gasPath.itemGenerateValue < 0) {
    throw FieldError{"gasPath.itemGenerateValue", "must not be negative"};
  }
  if (gp.Has("extra")) L.gasPath.extra = ReadPoints(gp, "extra");

  // The key must be there, but an empty array is accepted and adds no opponents. The cap of 5 is
  // far tighter than the caps at the top.
  const json& opp = r.Array("opponents", 5);
  for (size_t i = 0; i < opp.size(); ++i) {
    Reader o(opp[i], Item("opponents", i));
    OpponentPath p;
    p.tag = o.String("tag");
    if (p.tag.empty()) throw FieldError{o.Field("tag"), "must not be empty"};
    // The path object carries the tag: one of the race's own would make it a finish line, the
    // player or a gas bottle to whoever looks that tag up.
    static const char* kRaceTags[] = {"Player",    "MainCamera",   "win", "win_final",
                                      "HIGH_JUMP", "Auto_Restart", "gas", "Untagged"};
    // The comparison is by content and case: "gas" is refused, "Gas" is not.
    if (std::find(std::begin(kRaceTags), std::end(kRaceTags), p.tag) != std::end(kRaceTags)) {
      throw FieldError{o.Field("tag"), "\"" + p.tag + "\" is a tag the race itself uses"};
    }
    // Finished paths are appended at the end of the outer loop, so this sees the earlier ones
    // only. If entries 0 and 2 share a tag, the error names opponents[2].tag.
    for (const OpponentPath& other : L.opponents) {
      if (other.tag == p.tag) {
        throw FieldError{o.Field("tag"), "\"" + p.tag + "\" is already another path's tag"};
      }
    }
    p.points = ReadPoints(o, "points");
    // Also guards the lines below, which use points[0] and points[1] unchecked.
    if (p.points.size() < 2) throw FieldError{o.Field("points"), "needs at least two points"};
    p.spawn = o.Vec("spawn", p.points.front());
    // Without a spawnYaw the opponent faces along its first segment, measured from +z towards +x.
    // A step of (0, 0, 6) gives 0 degrees and (6, 0, 0) gives 90; two equal points give 0. A
    // custom spawn does not change this direction.
    eng::Vec3 d = p.points[1] - p.points[0];
    p.spawnYaw = o.Number("spawnYaw", std::atan2(d.x, d.z) * eng::math::kRad2Deg);
    L.opponents.push_back(p);
  }
}

// Stops at the first problem, so a file with several faults reports them one load at a time. The
// order matters in one place: palette.decor must be complete before the decorations, whose colour
// index is checked against its size.
LevelData Parse(const json& root) {
  Reader r(root, "");
  LevelData L;
  L.name = r.String("name");
  L.sky = SkyByName(r.String("sky"), "sky");

  Reader pal(r.Require("palette"), "palette");
  L.palette.track = pal.Colour("track");
  L.palette.trackSide = pal.Colour("trackSide");
  L.palette.island = pal.Colour("island");
  L.palette.water = pal.Colour("water");
  L.palette.accent = pal.Colour("accent");
  L.palette.fog = pal.Colour("fog");
  L.palette.light = pal.Colour("light");
  // Drops anything the default palette holds, so index 0 is the first colour in the file.
  L.palette.decor.clear();
  const json& decor = pal.Array("decor", kMaxColours);
  for (size_t i = 0; i < decor.size(); ++i) {
    L.palette.decor.push_back(Reader::ToColour(decor[i], Item("palette.decor", i)));
  }
  // Keeps the upper bound of the decoration index below from becoming -1, and makes the default
  // index 0 valid.
  if (L.palette.decor.empty()) throw FieldError{"palette.decor", "needs at least one colour"};

  L.playerStart = r.Vec("playerStart");
  L.waterY = r.Number("waterY");
  // Equal height is refused too: water at exactly 3 fails.
  if (L.waterY >= kSurfaceY) throw FieldError{"waterY", "must lie below the track surface (3)"};

  const json& ground = r.Array("ground", kMaxGround);
  for (size_t i = 0; i < ground.size(); ++i) {
    Reader g(ground[i], Item("ground", i));
    GroundPiece p;
    p.center = g.Vec("center");
    p.size = g.Vec("size");
    if (p.size.x <= 0 || p.size.y <= 0 || p.size.z <= 0) {
      throw FieldError{g.Field("size"), "every side must be above 0"};
    }
    p.yaw = g.Number("yaw", 0.0f);
    // A piece without a kind is track.
    p.kind = g.String("kind", "track");
    if (p.kind != "track" && p.kind != "island") {
      throw FieldError{g.Field("kind"), "expected \"track\" or \"island\""};
    }
    L.ground.push_back(p);
  }
  if (L.ground.empty()) throw FieldError{"ground", "needs at least one piece"};

  if (r.Has("decorations")) {
    const json& d = r.Array("decorations", kMaxDecorations);
    for (size_t i = 0; i < d.size(); ++i) {
      Reader g(d[i], Item("decorations", i));
      Decoration dec;
      dec.type = g.String("type");
      const auto& types = DecorationTypes();
      if (std::find(types.begin(), types.end(), dec.type) == types.end()) {
        throw FieldError{g.Field("type"), "unknown decoration \"" + dec.type + "\""};
      }
      dec.position = g.Vec("position");
      dec.yaw = g.Number("yaw", 0.0f);
      dec.scale = g.Number("scale", 1.0f);
      if (dec.scale <= 0) throw FieldError{g.Field("scale"), "must be above 0"};
      // With three decor colours the accepted indexes are 0 to 2; an absent one means 0, which the
      // non-empty check on the palette guarantees to exist.
      dec.colour = g.Integer("colour", 0, 0, static_cast<int>(L.palette.decor.size()) - 1,
                             "index out of range of palette.decor");
      L.decorations.push_back(dec);
    }
  }

  // Fills gasPath and opponents in L, with their own checks.
  ReadPaths(r, L);

  if (r.Has("highJumps")) {
    const json& h = r.Array("highJumps", kMaxVolumes);
    for (size_t i = 0; i < h.size(); ++i)
      L.highJumps.push_back(ReadVolume(h[i], Item("highJumps", i)));
  }
  const json& wm = r.Array("winMarkers", kMaxVolumes);
  for (size_t i = 0; i < wm.size(); ++i) {
    WinMarker m;
    m.volume = ReadVolume(wm[i], Item("winMarkers", i));
    static const int kAllowed[] = {1, 2, 4, 6, 8, 10};
    // One text for two checks. A 12 is above the range and Integer refuses it, adding the value in
    // brackets; a 3 is within the range but not in the list, so the search below refuses it. An
    // absent multiplier is 1.
    const char* allowed = "must be 1, 2, 4, 6, 8 or 10";
    m.multiplier = Reader(wm[i], Item("winMarkers", i)).Integer("multiplier", 1, 1, 10, allowed);
    if (std::find(std::begin(kAllowed), std::end(kAllowed), m.multiplier) == std::end(kAllowed)) {
      throw FieldError{Item("winMarkers", i) + ".multiplier", allowed};
    }
    L.winMarkers.push_back(m);
  }
  // The array being present is not enough; [] fails here.
  if (L.winMarkers.empty()) throw FieldError{"winMarkers", "needs at least one marker"};
  L.winFinal = ReadVolume(r.Require("winFinal"), "winFinal");
  L.autoRestart = ReadVolume(r.Require("autoRestart"), "autoRestart");

  if (r.Has("bonus")) {
    const json& b = r.Array("bonus", kMaxBonus);
    for (size_t i = 0; i < b.size(); ++i) {
      Reader o(b[i], Item("bonus", i));
      BonusObject bo;
      bo.type = o.String("type");
      static const char* kKinds[] = {"diamond", "chest", "star", "crown"};
      if (std::find(std::begin(kKinds), std::end(kKinds), bo.type) == std::end(kKinds)) {
        throw FieldError{o.Field("type"), "unknown bonus object \"" + bo.type + "\""};
      }
      bo.position = o.Vec("position");
      bo.scale = o.Number("scale", 1.0f);
      if (bo.scale <= 0) throw FieldError{o.Field("scale"), "must be above 0"};
      L.bonus.push_back(bo);
    }
  }
  if (r.Has("platforms")) {
    constexpr size_t kMaxPlatforms = 64;
    const json& a = r.Array("platforms", SIZE_MAX);  // counted below, in the platforms' words
    if (a.size() > kMaxPlatforms) {
      throw FieldError{"platforms", std::to_string(a.size()) + " platforms, at most " +
                                        std::to_string(kMaxPlatforms)};
    }
    for (size_t i = 0; i < a.size(); ++i)
      L.platforms.push_back(ReadPlatform(a[i], Item("platforms", i)));
  }
  return L;
}

}  // namespace

std::optional<LevelData> ParseLevel(std::string_view text, std::string_view fileName,
                                    std::string* error) {
  // error may be null when the caller does not want the text. Returning nullopt lets each failure
  // be a single return statement.
  auto fail = [&](const std::string& field, const std::string& problem) {
    if (error) *error = std::string(fileName) + ": " + field + ": " + problem;
    return std::nullopt;
  };
  // The last argument turns parse exceptions off; bad syntax comes back as a discarded value,
  // tested next.
  json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) return fail("(file)", "not valid JSON");
  if (!root.is_object()) return fail("(file)", "expected a JSON object");
  try {
    LevelData L = Parse(root);
    // Parse knows field paths but not the file, so the name is filled in afterwards.
    L.file = std::string(fileName);
    return L;
  } catch (const FieldError& e) {
    return fail(e.field, e.problem);
  } catch (const json::exception& e) {
    return fail("(file)", e.what());
  }
}

// text must not be null, while error may be. After a failure late in the read, *text can already
// hold part of the file, so use it only when this returns true.
bool ReadLevelText(const std::string& path, std::string* text, std::string* error) {
  namespace fs = std::filesystem;
  std::string name = fs::path(path).filename().string();
  auto fail = [&](const std::string& problem) {
    if (error) *error = name + ": (file): " + problem;
    return false;
  };
  // Only a regular file (a link to one is fine): a pipe would wait forever, a device never end.
  std::error_code ec;
  // The overloads taking an error_code report a missing or unreachable path through ec instead of
  // throwing.
  fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return fail("cannot be read");
  if (!fs::is_regular_file(st)) return fail("not a regular file");
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return fail("cannot be read");
  // The limit is inclusive: 4194304 bytes pass, 4194305 do not.
  if (size > kMaxFileBytes) {
    return fail(std::to_string(size) + " bytes, at most " + std::to_string(kMaxFileBytes));
  }
  // Binary mode keeps line endings untouched, so the bytes read agree with the measured size on
  // platforms that would translate them.
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot be read");
  // Read no more than the cap, even if the file grew since it was measured.
  text->assign(static_cast<size_t>(size), '\0');
  in.read(text->data(), static_cast<std::streamsize>(size));
  // If the file shrank, fewer bytes arrive and the text is cut to those instead of ending in
  // zeros.
  text->resize(static_cast<size_t>(in.gcount()));
  // One more byte after the measured size means the file grew. An empty file passes here and is
  // refused later as invalid JSON.
  if (in.peek() != std::ifstream::traits_type::eof()) return fail("changed while being read");
  return true;
}

std::optional<LevelData> LoadLevelFile(const std::string& path, std::string* error) {
  std::string text;
  if (!ReadLevelText(path, &text, error)) return std::nullopt;
  return ParseLevel(text, std::filesystem::path(path).filename().string(), error);
}

std::optional<LevelData> ParseLevelPaths(std::string_view text, std::string_view fileName) {
  // Each entry found in fields holds the raw text of one top-level value, which is then parsed by
  // itself.
  const auto fields = TopLevelFields(text);
  if (!fields) return std::nullopt;
  // A small root with just the two fields lets ReadPaths run as it does on a full level, under the
  // same field names.
  json part = json::object();
  for (const char* key : {"gasPath", "opponents"}) {
    auto it = fields->find(key);
    if (it == fields->end()) return std::nullopt;
    json v = json::parse(it->second.begin(), it->second.end(), nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    part[key] = std::move(v);
  }
  try {
    LevelData L;
    // The Reader refers to part, which stays alive until the function returns.
    ReadPaths(Reader(part, ""), L);
    L.file = std::string(fileName);
    return L;
  } catch (const FieldError&) {
    return std::nullopt;
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

// slots gets one entry for each file found, levels only the good ones, so the same index can mean
// different files in the two lists.
LoadResult LoadLevelDirectory(const std::string& dir) {
  LoadResult out;
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    // The match is case-sensitive, so "a.JSON" is skipped. A directory named "a.json" is listed,
    // fails as not a regular file, and still takes a slot.
    if (it->path().extension() == ".json") files.push_back(it->path());
  }
  // Set when the directory could not be opened or the listing broke off. Files found before that
  // are still loaded below.
  if (ec) {
    out.errors.push_back(dir + ": (directory): cannot be listed: " + ec.message());
    eng::log::Error("Level ", out.errors.back());
  }
  // Directory order is unspecified, and slot numbers depend on it. The sort is by text, so
  // "level_10.json" comes before "level_2.json" unless the numbers are padded with zeros.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::string err;
    if (auto L = LoadLevelFile(f.string(), &err)) {
      // Copy first, move second; the other way round the slot would copy a level already emptied.
      out.slots.push_back(*L);
      out.levels.push_back(std::move(*L));
    } else {
      out.errors.push_back(err);
      LevelData stand = FallbackLevel();
      stand.file = f.filename().string() + " (built-in level in its place)";
      out.slots.push_back(std::move(stand));
      eng::log::Error("Level file left out, its level plays the built-in one: ", err);
    }
  }
  return out;
}

std::string DefaultLevelDirectory() {
  namespace fs = std::filesystem;
  // A variable set to an empty string counts as unset. This directory is returned without checking
  // that it exists, so a wrong one shows up as a listing error, not as a fall to the next choice.
  if (const char* env = std::getenv("BR_ASSET_DIR"); env && *env) {
    return (fs::path(env) / "levels").string();
  }
  if (const char* env = std::getenv("BR_SOURCE_DIR"); env && *env) {
    fs::path p = fs::path(env) / "assets" / "levels";
    if (fs::is_directory(p)) return p.string();
  }
  // This file sits at content/levels/ in the source tree.
  fs::path src = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets" / "levels";
  std::error_code ec;
  if (fs::is_directory(src, ec)) return src.string();
  // Relative to the working directory, and also returned unchecked.
  return (fs::path("assets") / "levels").string();
}

// Built directly, without the checks in Parse, so an edit must keep those rules by hand: distinct
// waypoints, unique opponent tags, at least one marker. Fields not set here keep the LevelData
// defaults.
LevelData FallbackLevel() {
  LevelData L;
  L.file = "(built in)";
  L.name = "Practice Run";
  const float len = 200.0f;
  // Centre 2 below the surface and height 4 put the top exactly at kSurfaceY. Along z this piece
  // covers -15 to 195 and the next 234 to 250, with no ground between them.
  L.ground.push_back({{0, kSurfaceY - 2, len / 2 - 10}, {9, 4, len + 10}, 0, "track"});
  L.ground.push_back({{0, kSurfaceY - 2, len + 42}, {14, 4, 16}, 0, "track"});
  // Steps of 3 from 0 to 198 make 67 waypoints.
  for (float z = 0; z <= len; z += 3.0f) L.gasPath.waypoints.push_back({0, kSurfaceY, z});
  L.gasPath.itemGenerateValue = 8;
  const float lanes[] = {-2.1f, 2.1f, -2.9f};
  for (int i = 0; i < 3; ++i) {
    OpponentPath p;
    p.tag = "AI_PATH_" + std::to_string(i + 1);
    // From -2 to 208 in steps of 6, 36 points, so the opponents' paths run past the last waypoint.
    for (float z = -2; z <= len + 8; z += 6) p.points.push_back({lanes[i], kSurfaceY + 0.05f, z});
    p.spawn = p.points.front();
    L.opponents.push_back(p);
  }
  const int mult[] = {1, 2, 4, 6, 8, 10};
  for (int k = 0; k < 6; ++k) {
    // The markers stand 6 apart over the gap, from z = 200 to 230; k = 2 gives the 4 at z = 212.
    // The final zone follows at 236, on the second piece of ground.
    L.winMarkers.push_back({{{0, kSurfaceY, len + 6.0f * k}, {13, 6, 1}, 0}, mult[k]});
  }
  L.winFinal = {{0, kSurfaceY, len + 36}, {15, 8, 1.2f}, 0};
  L.autoRestart = {{0, kSurfaceY - 1, len + 44}, {19, 10, 2}, 0};
  return L;
}

std::vector<LevelData> LoadGameLevels(int minCount) {
  LoadResult r = LoadLevelDirectory(DefaultLevelDirectory());
  // A file that failed keeps its place, so every later level stays where it was.
  std::vector<LevelData> levels = r.levels.empty() ? std::vector<LevelData>{} : std::move(r.slots);
  if (levels.empty()) {
    eng::log::Error("No level file loaded from ", DefaultLevelDirectory(),
                    "; playing the built-in practice level");
    levels.push_back(FallbackLevel());
  }
  const size_t loaded = levels.size();
  if (static_cast<int>(loaded) < minCount) {
    eng::log::Warning("Only ", loaded, " levels loaded; repeating them to make ", minCount);
    // With 8 slots and minCount 21, i runs from 0 to 12 and appends slots 0 to 7, then 0 to 4.
    for (size_t i = 0; static_cast<int>(levels.size()) < minCount; ++i) {
      levels.push_back(levels[i % loaded]);
    }
  }
  return levels;
}

}  // namespace content::levels
