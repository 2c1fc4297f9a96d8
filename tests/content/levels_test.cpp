// Every level file loads and makes a playable race; broken files are named and left out.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/effects.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_catalog.h"
#include "content/levels/level_loader.h"
#include "content/racers.h"
#include "engine/core/harness.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "engine/render/components.h"
#include "engine/render/mesh.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/race/ai_path_follower.h"
#include "game/race/distance_tracker.h"
#include "game/race/gas_path.h"
#include "game/race/opponent_lineup.h"
#include "game/race/spline_path.h"
#include "game/race/win_reward_check.h"
#include "support/race_parts.h"

namespace {

using content::levels::LevelData;
using eng::Vec3;

// The balloon's budget: gas drained per second of flight on a fresh install, and a flying speed a
// little under the character's.
constexpr float kDrain = 2.1f;
// With kDrain this makes 2.1 / 6 = 0.35 gas for each metre flown, so one bottle's 1.0 lasts about
// 2.9 m. A lower speed makes the gap test stricter, as the same gap then costs more gas.
constexpr float kFlightSpeed = 6.0f;
// How far off the centre line a bottle still meets the character.
constexpr float kReach = 1.35f;

// Turns the offset from the piece's centre back by its yaw, then compares it with half the size on
// each axis; edges count as inside and height is ignored. With yaw 90 and size 4 by 10, a point 4
// m along x becomes 0 across and 4 along, so it is over the piece.
bool OverPiece(const content::levels::GroundPiece& g, float x, float z) {
  const float a = glm::radians(g.yaw);
  const float dx = x - g.center.x, dz = z - g.center.z;
  const float lx = dx * std::cos(a) - dz * std::sin(a);
  const float lz = dx * std::sin(a) + dz * std::cos(a);
  return std::fabs(lx) <= g.size.x / 2 && std::fabs(lz) <= g.size.z / 2;
}

// Tells whether a point has track to run on: a "track" piece whose top lies within 0.05 of 3. A
// piece centred at y 2.5 and 1 high qualifies; other kinds and heights count as a gap in the tests
// below.
bool OverTrack(const LevelData& L, float x, float z) {
  for (const auto& g : L.ground) {
    if (g.kind == "track" && g.center.y + g.size.y / 2 > 2.95f &&
        g.center.y + g.size.y / 2 < 3.05f && OverPiece(g, x, z)) {
      return true;
    }
  }
  return false;
}

// A point a moving platform carries racers over wherever it is on its way: the middle of a
// sliding deck's sweep the deck always covers, and a turning square always covers the circle
// inside it.
bool Carried(const LevelData& L, float x, float z) {
  for (const auto& p : L.platforms) {
    // Half the shorter side is the radius of the circle that fits inside the deck, and that circle
    // stays covered at whatever angle the deck has.
    const float half = std::min(p.size.x, p.size.z) / 2;
    if (p.start == p.end) {
      if (std::hypot(x - p.start.x, z - p.start.z) <= half) return true;
      continue;
    }
    // Stands for all the ground a sliding deck passes over: a 4 m deck going from x 30 to 34 gives
    // a box centred on 32 and 8 wide, from 28 to 36. The travel is added to the local x size, so
    // the deck must slide along its own x axis. The height of 1 is not used by OverPiece.
    content::levels::GroundPiece sweep;
    sweep.center = (p.start + p.end) * 0.5f;
    sweep.size = {p.size.x + glm::distance(p.start, p.end), 1, p.size.z};
    sweep.yaw = p.yaw;
    if (OverPiece(sweep, x, z)) return true;
  }
  return false;
}

// The centre line sampled every step metres: distance along it and the point.
struct Sample {
  // Metres from the first waypoint, so samples can be compared with the places of bottles, pads
  // and the finish.
  float d;
  Vec3 p;
};
// Each segment starts sampling at its own first point, so corners are kept exactly and the last
// gap before a corner may be shorter than step. Segments of 1.1 m at step 0.5 give 0, 0.5, 1.0,
// then 1.1. A segment of no length adds nothing and so never divides by zero. pts must not be
// empty, because its last point closes the list.
std::vector<Sample> Sampled(const std::vector<Vec3>& pts, float step) {
  std::vector<Sample> out;
  float d = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    float len = glm::distance(pts[i], pts[i + 1]);
    for (float t = 0; t < len; t += step)
      out.push_back({d + t, glm::mix(pts[i], pts[i + 1], t / len)});
    d += len;
  }
  out.push_back({d, pts.back()});
  return out;
}

// Distance along the centre line of the point nearest p, and how far off the line p lies.
std::pair<float, float> Project(const std::vector<Sample>& line, Vec3 p) {
  // Compares with the samples, not with the line between them, so at a spacing of 0.25 the place
  // along a straight stretch is good to about 0.125 m. Height is dropped from both points, and of
  // equally near samples the first wins.
  float best = 1e9f, along = 0;
  for (const Sample& s : line) {
    float off = glm::distance(Vec3(s.p.x, 0, s.p.z), Vec3(p.x, 0, p.z));
    if (off < best) best = off, along = s.d;
  }
  return {along, best};
}

// Where the race proper ends: the first win marker, on the path that runs on to the final line.
float FinishAlong(const LevelData& L, const std::vector<Sample>& line) {
  return Project(line, L.winMarkers.front().volume.position).first;
}

Vec3 PointAt(const std::vector<Sample>& line, float d) {
  for (const Sample& s : line) {
    // Samples are in rising order of d, so the first at or past the distance is the answer; a
    // distance beyond the line falls through to its last point.
    if (s.d >= d) return s.p;
  }
  return line.back().p;
}

class EveryLevel : public ::testing::Test {
 protected:
  // The level directory is read once for the whole suite and shared through the static pointer.
  // The tests must treat the result as read-only, or one would change what the next one sees.
  static void SetUpTestSuite() {
    result = new content::levels::LoadResult(
        content::levels::LoadLevelDirectory(content::levels::DefaultLevelDirectory()));
  }
  static void TearDownTestSuite() { delete result; }
  static content::levels::LoadResult* result;
};
content::levels::LoadResult* EveryLevel::result = nullptr;

TEST_F(EveryLevel, AtLeastTwentyOneLoadWithoutErrors) {
  // The message is built when the check fails, and then errors holds at least one entry, so
  // front() is valid there.
  EXPECT_TRUE(result->errors.empty()) << result->errors.front();
  EXPECT_GE(result->levels.size(), 21u);
}

// Holds each level to the shape the race relies on: start and finish on track, walking height 3, a
// length within bounds, and opponents that keep near the centre line. Lengths run to the first win
// marker, since the path itself goes on past the finish.
TEST_F(EveryLevel, TrackAndPathsStayOnTheGroundExceptOverGaps) {
  for (const LevelData& L : result->levels) {
    SCOPED_TRACE(L.file);
    EXPECT_TRUE(OverTrack(L, L.playerStart.x, L.playerStart.z));
    EXPECT_FLOAT_EQ(L.playerStart.y, 3.0f);
    auto line = Sampled(L.gasPath.waypoints, 0.25f);
    const float length = FinishAlong(L, line);
    EXPECT_GE(length, 180.0f);
    EXPECT_LE(length, 540.0f);
    // Start and finish are on the ground; the path then runs on to the final line.
    EXPECT_TRUE(OverTrack(L, line.front().p.x, line.front().p.z));
    // Half a metre short of the finish, so that the check does not land on the very edge of a
    // track piece.
    const Vec3 fin = PointAt(line, length - 0.5f);
    EXPECT_TRUE(OverTrack(L, fin.x, fin.z));
    EXPECT_LT(Project(line, L.winFinal.position).second, 1.0f);
    for (const Vec3& w : L.gasPath.waypoints) EXPECT_FLOAT_EQ(w.y, 3.0f);
    // Opponents ride within the track's width until the finish.
    float halfWidth = 0;
    // The widest track piece sets the allowance for opponents. It is a bound for the level as a
    // whole, not for the track under each point.
    for (const auto& g : L.ground) {
      if (g.kind == "track") halfWidth = std::max(halfWidth, g.size.x / 2);
    }
    EXPECT_GE(L.opponents.size(), 3u);
    EXPECT_LE(L.opponents.size(), 5u);
    std::set<std::string> tags;
    for (const auto& o : L.opponents) {
      tags.insert(o.tag);
      for (const Vec3& p : o.points) {
        auto [along, off] = Project(line, p);
        // The first and last metre are left out, where a path may begin or end away from the
        // centre line. Beyond the finish opponents are free to leave it.
        if (along < length - 1.0f && along > 1.0f) {
          EXPECT_LE(off, halfWidth + 0.5f) << o.tag;
        }
        EXPECT_NEAR(p.y, 3.05f, 0.1f);
      }
    }
    // A set drops repeats, so equal sizes mean that each opponent path has a tag of its own.
    EXPECT_EQ(tags.size(), L.opponents.size());
    EXPECT_LT(L.waterY, 3.0f);
    EXPECT_GT(L.waterY, 1.2f);  // a character dropped to 1.2 is in the water
  }
}

// Flies the centre line of each level on paper: gas is added where bottles and jump pads lie and
// drained wherever nothing carries the racer. The lowest level of gas over a gap must stay above
// 0.
TEST_F(EveryLevel, EveryGapCanBeCrossedWithTheGasOnOffer) {
  std::vector<float> longest;
  for (const LevelData& L : result->levels) {
    SCOPED_TRACE(L.file);
    auto line = Sampled(L.gasPath.waypoints, 0.25f);
    // Bottles the character meets: the evenly spaced ones and the extras on its line.
    std::vector<float> gas;
    std::vector<Vec3> wps = L.gasPath.waypoints;
    // The game's own function picks the waypoints that get a bottle, so the test counts them where
    // the race would lay them.
    for (int i : game::Path_Line_Drow::BottleIndices(static_cast<int>(wps.size()),
                                                     L.gasPath.itemGenerateValue)) {
      gas.push_back(Project(line, wps[static_cast<size_t>(i)]).first);
    }
    for (const Vec3& e : L.gasPath.extra) {
      auto [along, off] = Project(line, e);
      if (off <= kReach) gas.push_back(along);  // farther off, it is on an opponent's lane
      // An extra bottle must either lie over the track or be within reach of the centre line; one
      // that is neither could not be taken while running.
      EXPECT_TRUE(OverTrack(L, e.x, e.z) || off <= kReach) << "bottle off the track";
    }
    EXPECT_GT(gas.size(), 0u);
    std::vector<float> pads;
    for (const auto& v : L.highJumps) {
      auto [along, off] = Project(line, v.position);
      EXPECT_LE(off, 0.5f);
      EXPECT_TRUE(OverTrack(L, v.position.x, v.position.z));
      pads.push_back(along);
    }
    std::sort(gas.begin(), gas.end());
    // The flight starts with 2.0 gas, enough for about 5.7 m. The 99 is a starting value above
    // what is expected, replaced by the first sample over a gap.
    float g = 2.0f, low = 99.0f, gap = 0.0f, longestGap = 0.0f;
    size_t b = 0, p = 0;
    std::sort(pads.begin(), pads.end());
    const float finish = FinishAlong(L, line);
    // Pickups at or before a sample are added before its drain, so a bottle right at the edge of a
    // gap helps to cross it. The sorted lists and the indexes b and p ensure that each one counts
    // once.
    for (const Sample& s : line) {
      if (s.d > finish) break;
      while (b < gas.size() && gas[b] <= s.d) g += 1.0f, ++b;
      while (p < pads.size() && pads[p] <= s.d) g += 2.0f, ++p;
      if (!OverTrack(L, s.p.x, s.p.z) && !Carried(L, s.p.x, s.p.z)) {
        // Each sample stands for 0.25 m, so it costs 2.1 * 0.25 / 6 = 0.0875 gas. This must match
        // the step given to Sampled above; changing one alone would falsify both the gas and the
        // gap length.
        g -= kDrain * 0.25f / kFlightSpeed;
        gap += 0.25f;
        low = std::min(low, g);
        longestGap = std::max(longestGap, gap);
      } else {
        // Ground or a platform ends the gap, so longestGap measures one unbroken stretch and not
        // the sum of them. Gas is not refilled here.
        gap = 0.0f;
      }
    }
    EXPECT_GT(low, 0.0f) << "a gap is longer than the gas on offer can cross";
    EXPECT_GT(longestGap, 3.0f) << "every level has a water gap";
    longest.push_back(longestGap);
  }
  ASSERT_GE(longest.size(), 21u);
  // Short gaps early, long ones later.
  EXPECT_LT(longest.front(), 8.0f);
  // Index 20 is level 21, and the list follows the order in which the levels were loaded.
  EXPECT_GT(longest[20], 12.0f);
  // Adds up the longest gaps of levels 1 to 7 and of levels 15 to 21. The later sum must be more
  // than one and a half times the early one, so a single long gap does not have to carry the rise
  // in difficulty.
  float early = 0, late = 0;
  for (int i = 0; i < 7; ++i)
    early += longest[static_cast<size_t>(i)], late += longest[static_cast<size_t>(14 + i)];
  EXPECT_GT(late, early * 1.5f);
}

TEST_F(EveryLevel, WinMarkersRiseInOrderBeyondTheFinish) {
  for (const LevelData& L : result->levels) {
    SCOPED_TRACE(L.file);
    auto line = Sampled(L.gasPath.waypoints, 0.25f);
    const float finish = FinishAlong(L, line);
    const Vec3 end = PointAt(line, finish);
    // The direction of the finish is taken from a point 3 m earlier and flattened. A longer base
    // than one sample makes it less sensitive to the spacing of the samples.
    const Vec3 before = PointAt(line, finish - 3.0f);
    const Vec3 dir = glm::normalize(Vec3(end.x - before.x, 0, end.z - before.z));
    // Starting at -1 lets the first marker sit at the finish itself, where its distance is about
    // 0, while later ones must each lie farther on.
    float last = -1.0f;
    int lastMult = 0;
    ASSERT_EQ(L.winMarkers.size(), 6u);
    for (const auto& m : L.winMarkers) {
      // The dot product gives metres past the finish along the running direction, so a shift to
      // the side does not count as progress.
      float along = glm::dot(m.volume.position - end, dir);
      EXPECT_GT(along, last);
      EXPECT_GT(m.multiplier, lastMult);
      EXPECT_FLOAT_EQ(m.volume.position.y, 3.0f);  // where a stopped character is put
      last = along, lastMult = m.multiplier;
    }
    EXPECT_NEAR(glm::dot(L.winMarkers.front().volume.position - end, dir), 0.0f, 1.0f);
    EXPECT_LT(Project(line, L.winMarkers.front().volume.position).second, 0.5f);
    EXPECT_EQ(L.winMarkers.back().multiplier, 10);
    // After the last marker come the final line and then the automatic restart, in that order. A
    // racer running straight on meets them one after the other.
    EXPECT_GT(glm::dot(L.winFinal.position - end, dir), last);
    EXPECT_GT(glm::dot(L.autoRestart.position - end, dir),
              glm::dot(L.winFinal.position - end, dir));
    EXPECT_FALSE(L.bonus.empty());
  }
}

TEST_F(EveryLevel, EachHasALookOfItsOwn) {
  std::set<std::string> looks;
  for (const LevelData& L : result->levels) {
    auto c = L.palette.track;
    // The key joins the sky's number with the track colour scaled to 0 to 255. Two levels may
    // share a sky or a track colour, but not both.
    looks.insert(std::to_string(static_cast<int>(L.sky)) + ":" + std::to_string(int(c.r * 255)) +
                 "," + std::to_string(int(c.g * 255)) + "," + std::to_string(int(c.b * 255)));
    EXPECT_GE(L.decorations.size(), 10u) << L.file;
  }
  EXPECT_EQ(looks.size(), result->levels.size());
}

// --- Broken files --------------------------------------------------------------------------

std::string GoodLevelText() {
  // The first shipped level is the good text that the tests below break in one place at a time, so
  // they depend on its exact contents.
  std::ifstream in(content::levels::DefaultLevelDirectory() + "/level_01.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(LevelFiles, ABrokenFileNamesTheFileTheFieldAndTheProblem) {
  const std::string good = GoodLevelText();
  ASSERT_FALSE(good.empty());
  std::string err;
  ASSERT_TRUE(content::levels::ParseLevel(good, "level_01.json", &err).has_value()) << err;

  // Replaces the first match in the raw text. The search strings follow the spelling and spacing
  // of the shipped file, so the check inside reports when a regenerated file no longer contains
  // them; otherwise the case would run on unbroken text.
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  };
  struct Case {
    std::string text;
    std::string field;
    std::string problem;
  };
  // Each edit leaves the rest of the level valid, so the parser has one thing to complain about.
  // The colour case puts 9 first and moves the old value under "x", which keeps the JSON whole;
  // renaming gasPath makes that field missing.
  const Case cases[] = {
      {good.substr(0, good.size() / 2), "(file)", "not valid JSON"},
      {"[1, 2]", "(file)", "expected a JSON object"},
      {edit("\"gasPath\":", "\"gasPathX\":"), "gasPath", "missing"},
      {edit("\"name\":\"Sunny Meadow\"", "\"name\":5"), "name", "expected a string"},
      {edit("\"waterY\":1.5", "\"waterY\":\"low\""), "waterY", "expected a number"},
      {edit("\"sky\":\"ClearDay\"", "\"sky\":\"Plaid\""), "sky", "unknown sky"},
      {edit("\"colour\":", "\"colour\":9,\"x\":"), "decorations[0].colour", "out of range"},
      {edit("\"multiplier\":2", "\"multiplier\":3"), "winMarkers[1].multiplier", "must be 1, 2"},
      {edit("\"playerStart\":[0.0,3.0,0.0]", "\"playerStart\":[0.0,3.0]"), "playerStart",
       "expected [x, y, z]"},
      {edit("\"waterY\":1.5", "\"waterY\":4"), "waterY", "below the track"},
  };
  for (const Case& c : cases) {
    std::string e;
    EXPECT_FALSE(content::levels::ParseLevel(c.text, "broken.json", &e).has_value()) << c.field;
    // The message must begin with the name given to ParseLevel, so a player's log shows which file
    // to look at.
    EXPECT_EQ(e.rfind("broken.json: ", 0), 0u) << e;
    EXPECT_NE(e.find(c.field), std::string::npos) << e;
    EXPECT_NE(e.find(c.problem), std::string::npos) << e;
  }
}

// Sizes and numbers a level file could hold but no level needs: refused by name, before they
// cost memory or wrap.
TEST(LevelFiles, ArraysHaveCapsAndNumbersAreCheckedBeforeNarrowing) {
  const nlohmann::json good = nlohmann::json::parse(GoodLevelText());
  using Edit = std::function<void(nlohmann::json&)>;
  // Builds an array of n copies of one item that is itself good, so the length is what should be
  // refused and not an entry.
  auto repeat = [](const nlohmann::json& item, size_t n) {
    return nlohmann::json(std::vector<nlohmann::json>(n, item));
  };
  struct Case {
    const char* name;
    Edit edit;
    std::string field;
    std::string problem;
  };
  // The big numbers are chosen around 2^32: cut to 32 bits, 4294967296 becomes 0 and 4294967297
  // becomes 1, which look like ordinary values. The messages must show the full number, which
  // proves it was checked before narrowing. Array cases go one entry over their cap, and the 40
  // equal waypoints are many points but a path without length.
  const Case cases[] = {
      {"colour past 32 bits", [](auto& j) { j["decorations"][0]["colour"] = 4294967296ull; },
       "decorations[0].colour", "out of range of palette.decor (4294967296)"},
      {"colour far below zero", [](auto& j) { j["decorations"][0]["colour"] = -4294967296ll; },
       "decorations[0].colour", "out of range"},
      {"multiplier past 32 bits", [](auto& j) { j["winMarkers"][1]["multiplier"] = 4294967297ull; },
       "winMarkers[1].multiplier", "must be 1, 2, 4, 6, 8 or 10 (4294967297)"},
      {"too many decorations",
       [&](auto& j) { j["decorations"] = repeat(j["decorations"][0], 5001); }, "decorations",
       "5001 entries, at most 5000"},
      {"too many ground pieces", [&](auto& j) { j["ground"] = repeat(j["ground"][0], 1001); },
       "ground", "1001 entries, at most 1000"},
      {"too many waypoints",
       [&](auto& j) { j["gasPath"]["waypoints"] = repeat(j["gasPath"]["waypoints"][0], 5001); },
       "gasPath.waypoints", "5001 entries, at most 5000"},
      {"too many opponent path points",
       [&](auto& j) { j["opponents"][0]["points"] = repeat(j["opponents"][0]["points"][0], 5001); },
       "opponents[0].points", "at most 5000"},
      {"too many opponents", [&](auto& j) { j["opponents"] = repeat(j["opponents"][0], 6); },
       "opponents", "6 entries, at most 5"},
      // Found by the fuzzer: an opponent path tagged as the finish line made a second one.
      {"an opponent path with the finish line's tag",
       [](auto& j) { j["opponents"][0]["tag"] = "win_final"; }, "opponents[0].tag",
       "\"win_final\" is a tag the race itself uses"},
      {"an opponent path with the player's tag",
       [](auto& j) { j["opponents"][1]["tag"] = "Player"; }, "opponents[1].tag",
       "a tag the race itself uses"},
      {"two opponent paths with one tag",
       [](auto& j) { j["opponents"][1]["tag"] = j["opponents"][0]["tag"]; }, "opponents[1].tag",
       "already another path's tag"},
      {"gas waypoints all one point",
       [&](auto& j) { j["gasPath"]["waypoints"] = repeat(j["gasPath"]["waypoints"][3], 40); },
       "gasPath.waypoints", "two distinct points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits a fresh copy, so one edit does not reach the next case.
    nlohmann::json j = good;
    c.edit(j);
    std::string e;
    EXPECT_FALSE(content::levels::ParseLevel(j.dump(), "big.json", &e).has_value());
    // Stricter than the test above: the message must start with the file, then exactly this field,
    // then its problem.
    EXPECT_EQ(e.rfind("big.json: " + c.field + ": ", 0), 0u) << e;
    EXPECT_NE(e.find(c.problem), std::string::npos) << e;
  }
  // At the caps themselves, a level still loads.
  nlohmann::json j = good;
  // Exactly 5000 entries must pass, where 5001 failed above, so the cap itself is allowed.
  j["decorations"] = repeat(j["decorations"][0], 5000);
  std::string e;
  EXPECT_TRUE(content::levels::ParseLevel(j.dump(), "big.json", &e).has_value()) << e;
}

// Gives each test a folder for its own level files and collects the warnings and errors logged
// meanwhile. Write fills the folder, and the test then loads from it directly or through
// BR_ASSET_DIR.
class LevelDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name holds the run's seed and the test's name, so tests of one run do not find each
    // other's files.
    dir = std::filesystem::temp_directory_path() /
          ("br_levels_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "levels");
    // The sink captures this fixture, so TearDown has to take it out before the fixture is gone.
    // Each message is a view, and emplace_back copies it into a string that outlives the call.
    eng::log::SetSink([this](eng::log::Level l, std::string_view m) {
      if (l == eng::log::Level::Error || l == eng::log::Level::Warning) lines.emplace_back(m);
    });
  }
  void TearDown() override {
    eng::log::SetSink({});
    // Done for each test, whether it set the variable or not, so that later tests load the shipped
    // levels again.
    unsetenv("BR_ASSET_DIR");
    std::filesystem::remove_all(dir);
  }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // loader reads it. Writing a name again replaces the old file.
    std::ofstream(dir / "levels" / name) << text;
  }
  std::filesystem::path dir;
  std::vector<std::string> lines;
};

TEST_F(LevelDirectory, LeavesBrokenFilesOutAndKeepsTheRest) {
  Write("a_good.json", GoodLevelText());
  Write("b_broken.json", "{\"name\": ");
  // The text file must appear neither as a level nor as an error: the one error and one log line
  // below belong to b_broken.json.
  Write("notes.txt", "not a level");
  auto r = content::levels::LoadLevelDirectory((dir / "levels").string());
  ASSERT_EQ(r.levels.size(), 1u);
  EXPECT_EQ(r.levels[0].file, "a_good.json");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("b_broken.json"), std::string::npos);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("b_broken.json: (file): not valid JSON"), std::string::npos) << lines[0];
}

// Files that are no level to read: named, left out at once, never waited on.
TEST_F(LevelDirectory, OnlyRegularFilesOfBoundedSizeAreRead) {
  // The letters a to f fix the order of the files, which the indexes into levels and errors below
  // rely on.
  Write("a_good.json", GoodLevelText());
  // Opening a pipe for reading waits until something opens it for writing, so a loader that tried
  // it would hang here.
  ASSERT_EQ(mkfifo((dir / "levels" / "b_pipe.json").c_str(), 0600), 0);
  // This link leads to a device that gives zeros without end, so the kind of file has to be
  // checked on the link's target before reading.
  std::filesystem::create_symlink("/dev/zero", dir / "levels" / "c_zero.json");
  std::filesystem::create_directory(dir / "levels" / "d_folder.json");
  // 4 << 20 is 4194304, the largest size allowed, and the extra space takes the file one byte over
  // it.
  Write("e_huge.json", std::string((4u << 20) + 1, ' '));
  std::filesystem::create_symlink(dir / "levels" / "a_good.json", dir / "levels" / "f_link.json");
  auto r = content::levels::LoadLevelDirectory((dir / "levels").string());
  ASSERT_EQ(r.levels.size(), 2u);  // the file and the link to it
  EXPECT_EQ(r.levels[1].file, "f_link.json");
  ASSERT_EQ(r.errors.size(), 4u);
  EXPECT_EQ(r.errors[0], "b_pipe.json: (file): not a regular file");
  EXPECT_EQ(r.errors[1], "c_zero.json: (file): not a regular file");
  EXPECT_EQ(r.errors[2], "d_folder.json: (file): not a regular file");
  EXPECT_EQ(r.errors[3], "e_huge.json: (file): 4194305 bytes, at most 4194304");
  // Each of the six .json entries takes a slot, including the four that failed, so a broken file
  // does not shift the numbers of the levels after it.
  EXPECT_EQ(r.slots.size(), 6u);
}

// A level that fails keeps its number: the ones after it stay where they were.
TEST_F(LevelDirectory, ABrokenLevelKeepsItsSlotWithTheBuiltInLevel) {
  const std::string good = GoodLevelText();
  // Gives the good level another name, so the checks can tell which file ended up in which slot.
  auto named = [&](const std::string& name) {
    nlohmann::json j = nlohmann::json::parse(good);
    j["name"] = name;
    return j.dump();
  };
  Write("level_01.json", named("One"));
  Write("level_02.json", "{\"name\": ");
  Write("level_03.json", named("Three"));
  // The variable names the folder above "levels", which is where the files were written.
  setenv("BR_ASSET_DIR", dir.string().c_str(), 1);
  auto levels = content::levels::LoadGameLevels(21);
  ASSERT_EQ(levels.size(), 21u);
  EXPECT_EQ(levels[0].name, "One");
  EXPECT_EQ(levels[1].name, content::levels::FallbackLevel().name);
  // The built-in level standing in for the broken file still carries that file's name, so the slot
  // can be traced back to it.
  EXPECT_NE(levels[1].file.find("level_02.json"), std::string::npos) << levels[1].file;
  EXPECT_EQ(levels[2].name, "Three");
  EXPECT_EQ(levels[3].name, "One");  // topped up by repeating the slots in order
  ASSERT_EQ(lines.size(), 2u);       // the broken file, and the top-up
  EXPECT_NE(lines[0].find("level_02.json: (file): not valid JSON"), std::string::npos);
}

// Whatever the folder holds, the game gets the 21 levels it asks for: one file is repeated through
// all the slots, and with no file left the built-in level takes its place.
TEST_F(LevelDirectory, TheGameAlwaysHasTwentyOneLevels) {
  Write("level_01.json", GoodLevelText());
  setenv("BR_ASSET_DIR", dir.string().c_str(), 1);
  auto levels = content::levels::LoadGameLevels(21);
  ASSERT_EQ(levels.size(), 21u);
  EXPECT_EQ(levels[20].name, levels[0].name);

  std::filesystem::remove(dir / "levels" / "level_01.json");
  levels = content::levels::LoadGameLevels(21);
  ASSERT_EQ(levels.size(), 21u);
  EXPECT_EQ(levels[0].name, content::levels::FallbackLevel().name);
}

// --- Parsing each file when its level is first needed --------------------------------------

// Level texts broken in one place, named "level_03.json" next to two good files.
struct BrokenLevel {
  const char* name;
  // Takes the text of the good level and returns it with one thing broken, so the cases need no
  // files of their own.
  std::function<std::string(const std::string& good)> make;
  bool reportedAtStart;  // the paths part, which start-up reads of every file, is broken
};

std::vector<BrokenLevel> BrokenLevels() {
  // Wraps a change to parsed JSON as a text-to-text function. The inner function keeps its own
  // copy of f, as it is called after BrokenLevels has returned.
  auto edit = [](std::function<void(nlohmann::json&)> f) {
    return [f](const std::string& good) {
      nlohmann::json j = nlohmann::json::parse(good);
      f(j);
      return j.dump();
    };
  };
  return {
      {"an unknown decoration", edit([](nlohmann::json& j) { j["decorations"][0]["type"] = "x"; }),
       false},
      {"broken JSON inside the decorations",
       [](const std::string& good) {
         // The library cannot write invalid JSON, so the decorations are taken out and a bad array
         // is put back by hand; substr(1) drops the opening brace that the new text supplies. The
         // brackets in [1,,2] still balance, so the paths can be found at start and the fault
         // appears when the whole file is parsed.
         nlohmann::json j = nlohmann::json::parse(good);
         j.erase("decorations");
         return "{\"decorations\": [1,,2]," + j.dump().substr(1);
       },
       false},
      {"a sky that does not exist", edit([](nlohmann::json& j) { j["sky"] = "Plaid"; }), false},
      {"an opponent path on a race tag",
       edit([](nlohmann::json& j) { j["opponents"][0]["tag"] = "win"; }), true},
      {"a gas path of one point", edit([](nlohmann::json& j) {
         j["gasPath"]["waypoints"] = {{0, 3, 0}};
       }),
       true},
      {"cut short", [](const std::string&) { return std::string("{\"name\": "); }, true},
  };
}

// Start-up parses no file in full (the character's level is parsed as it is placed); another
// level's broken file is reported when that level is first shown, with the same line the loader
// gives, and its slot plays the built-in level from then on. Only a broken paths part, which
// start-up reads of every file, is reported at start.
TEST_F(LevelDirectory, EachFileIsParsedInFullWhenItsLevelIsFirstNeeded) {
  const std::string good = GoodLevelText();
  const LevelData goodLevel = *content::levels::ParseLevel(good, "good.json", nullptr);
  const LevelData builtIn = content::levels::FallbackLevel();
  // The checks below tell the file's paths from the built-in ones by their number of waypoints, so
  // the two levels must differ in it.
  ASSERT_NE(goodLevel.gasPath.waypoints.size(), builtIn.gasPath.waypoints.size());
  for (const BrokenLevel& c : BrokenLevels()) {
    SCOPED_TRACE(c.name);
    const std::string broken = c.make(good);
    std::string expected;
    // Keeps the error ParseLevel gives for this text; the line logged later by the catalogue must
    // contain it word for word.
    ASSERT_FALSE(content::levels::ParseLevel(broken, "level_03.json", &expected));
    Write("level_01.json", good);
    Write("level_02.json", good);
    Write("level_03.json", broken);
    // The folder and the log are shared by the cases: Write replaces the three files, and the old
    // lines have to go or they would be counted again.
    lines.clear();
    auto about = [&] {
      return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find("level_03.json") != std::string::npos;
      });
    };
    // Three files are opened for 21 slots, so the slots after the third repeat them in order.
    auto catalog = content::levels::LevelCatalog::Open((dir / "levels").string(), 21);
    ASSERT_EQ(catalog->size(), 21);
    // A file whose paths cannot be read at start is parsed in full right away to report it, which
    // adds one to the count and one line to the log. The others cost nothing yet.
    const int parsedAtStart = c.reportedAtStart ? 1 : 0;
    EXPECT_EQ(catalog->fileParses(), parsedAtStart);
    EXPECT_EQ(about(), parsedAtStart);
    // Index 2 is the broken file. If its fault lies outside the paths, its own paths are still
    // served at this point, as the fault has not been noticed yet.
    EXPECT_EQ(catalog->Paths(2).gasPath.waypoints.size(),
              (c.reportedAtStart ? builtIn : goodLevel).gasPath.waypoints.size());
    EXPECT_EQ(catalog->Paths(0).opponents.size(), goodLevel.opponents.size());
    EXPECT_FALSE(catalog->Parsed(0));

    // The shown level: its file alone is parsed.
    EXPECT_EQ(catalog->Level(0).name, goodLevel.name);
    // Exactly one more parse than at start; the neighbouring file stays unparsed and the broken
    // one has caused no further line.
    EXPECT_EQ(catalog->fileParses(), parsedAtStart + 1);
    EXPECT_FALSE(catalog->Parsed(1));
    EXPECT_EQ(about(), parsedAtStart);

    // The broken one, when shown: one line, the loader's own words, and the built-in level.
    EXPECT_EQ(catalog->Level(2).name, builtIn.name);
    EXPECT_TRUE(catalog->FellBack(2));
    // One line whether the fault was reported at start or just now, so showing a level that has
    // already failed does not report it again.
    ASSERT_EQ(about(), 1);
    const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("level_03.json") != std::string::npos;
    });
    EXPECT_NE(line->find(expected), std::string::npos) << *line << "\n" << expected;
    // The paths change along with the level, so opponents and bottles match the built-in ground
    // and not the file's.
    EXPECT_EQ(catalog->Paths(2).gasPath.waypoints.size(), builtIn.gasPath.waypoints.size());
    // Each file is parsed once, whichever slots repeat it.
    const int parses = catalog->fileParses();
    // Asks for the failed level a second time: the fallback is kept, so neither the parse count
    // nor the log may grow.
    catalog->Level(2);
    EXPECT_EQ(catalog->Level(3).name, goodLevel.name);  // slot 4 repeats the first file
    EXPECT_EQ(catalog->fileParses(), parses);
    EXPECT_EQ(about(), 1);
  }
}

// A level whose file fails when it is first shown plays the built-in level whole: the paths laid
// at start from its file give way to the built-in ones before the race controller turns them on.
TEST_F(LevelDirectory, AFileThatFailsWhenShownGetsTheBuiltInPathsToo) {
  const std::string good = GoodLevelText();
  const LevelData goodLevel = *content::levels::ParseLevel(good, "good.json", nullptr);
  const LevelData builtIn = content::levels::FallbackLevel();
  nlohmann::json j = nlohmann::json::parse(good);
  // An unknown decoration leaves the paths intact, so they are laid from the file at start and the
  // failure comes when the level is shown.
  j["decorations"][0]["type"] = "x";
  Write("level_01.json", good);
  Write("level_02.json", j.dump());
  auto catalog = content::levels::LevelCatalog::Open((dir / "levels").string(), 2);
  eng::Harness h;
  eng::InstallPhysics(h.engine());
  content::RegisterRaceEffects(h.engine());
  content::levels::BuiltLevels b;
  h.Build([&] {
    b = content::levels::BuildLevelsOnDemand(catalog, eng::CreateGameObject("Env")->transform(),
                                             eng::CreateGameObject("Gas")->transform(),
                                             eng::CreateGameObject("AI")->transform(), {}, {});
  });
  h.Step(1);
  ASSERT_EQ(b.aiPaths.size(), 2u);
  // Spawn points of the opponents' line-up and waypoints of the gas path are read from the built
  // objects, not from the catalogue, so the checks see what the race would use.
  auto spawns = [&](size_t k) {
    return b.aiPaths[k]->GetComponent<game::OpponentLineup>()->spawnPoints.size();
  };
  auto waypoints = [&](size_t k) {
    return b.gasPaths[k]->GetComponent<game::Path_Line_Drow>()->_waypointsPositions.size();
  };
  EXPECT_EQ(waypoints(1), goodLevel.gasPath.waypoints.size());
  // The way the race controller shows a level: every entry off, then the chosen one on, the
  // environment first.
  auto show = [&](size_t k) {
    // Turning on the environment is what loads the level in full. With it first in the list, a
    // failed file has its paths replaced before the gas and opponent paths of the same level are
    // turned on.
    for (auto* list : {&b.environments, &b.gasPaths, &b.aiPaths}) {
      for (eng::GameObject* e : *list) e->SetActive(false);
      (*list)[k]->SetActive(true);
    }
    // Replaced objects are destroyed at the end of the frame, so one step is needed before the
    // checks count what is left.
    h.Step(1);
  };
  show(0);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("level_02.json") != l.npos; }),
            0);
  // The first time the broken level is shown gives its single log line; showing the first level
  // above gave none.
  show(1);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("level_02.json") != l.npos; }),
            1);
  EXPECT_EQ(waypoints(1), builtIn.gasPath.waypoints.size());
  EXPECT_EQ(spawns(1), builtIn.opponents.size());
  // Exactly three children also shows that those laid from the file are gone and not left beside
  // the new ones.
  EXPECT_EQ(b.gasPaths[1]->transform()->childCount(), 3) << "waypoints, extra places, bottles";
  // One path per tag is found, the built-in one, under the shown level.
  for (const content::levels::OpponentPath& p : builtIn.opponents) {
    // A path left over from the file under the same tag would make two here, and an opponent
    // looking up its tag could get the wrong one.
    std::vector<eng::GameObject*> found = eng::engine().FindGameObjectsWithTag(p.tag);
    ASSERT_EQ(found.size(), 1u) << p.tag;
    EXPECT_TRUE(found[0]->transform()->IsChildOf(b.aiPaths[1]->transform()));
    EXPECT_EQ(found[0]->GetComponent<game::SplinePath>()->points(), p.points) << p.tag;
  }
  // Its environment is the built-in level's: one win marker per built-in marker.
  EXPECT_EQ(eng::engine().FindGameObjectsWithTag("win").size(), builtIn.winMarkers.size());
  // Going back shows that the fallback of the second slot left the first one's paths alone.
  show(0);
  EXPECT_EQ(waypoints(0), goodLevel.gasPath.waypoints.size());
  EXPECT_EQ(spawns(0), goodLevel.opponents.size());
}

// --- Building ------------------------------------------------------------------------------

TEST(LevelBuilder, MakesTheVolumesLayersAndPathsTheRaceLooksFor) {
  eng::Harness h;
  eng::InstallPhysics(h.engine());
  content::RegisterRaceEffects(h.engine());
  auto r = content::levels::LoadLevelDirectory(content::levels::DefaultLevelDirectory());
  ASSERT_FALSE(r.levels.empty());
  const LevelData& L = r.levels[0];
  content::levels::BuiltLevel b;
  h.Build([&] {
    content::levels::SetUpLayers();
    eng::GameObject* env = eng::CreateGameObject("Env");
    eng::GameObject* gas = eng::CreateGameObject("Gas");
    eng::GameObject* ai = eng::CreateGameObject("AI");
    b = content::levels::BuildLevel(L, 0, env->transform(), gas->transform(), ai->transform(), {});
  });
  h.Step(2);
  EXPECT_EQ(eng::NameToLayer("Ground"), content::levels::kGroundLayer);
  // Ground under the start, on the layer "Ground"; water below it on layer 4.
  eng::RaycastHit hit;
  // The ray goes from y 4 down to y 1, so it must meet the track's top at 3. The mask keeps water
  // and other layers out, and triggers are ignored.
  ASSERT_TRUE(eng::physics::Raycast({0, 4, 0}, {0, -1, 0}, &hit, 3.0f,
                                    1 << content::levels::kGroundLayer,
                                    eng::QueryTriggerInteraction::Ignore));
  EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
  auto markers = eng::engine().FindGameObjectsWithTag("win");
  ASSERT_EQ(markers.size(), L.winMarkers.size());
  // The multipliers run 1, 2, 4, 6, 8, 10, so the third marker has 4. This also relies on the
  // markers being found in the order they were built.
  EXPECT_EQ(markers[2]->GetComponent<game::Win_Reward_Check>()->Multiplier(), 4);
  EXPECT_TRUE(markers[0]->GetComponent<eng::Collider>()->isTrigger());
  EXPECT_EQ(eng::engine().FindGameObjectsWithTag("win_final").size(), 1u);
  EXPECT_EQ(eng::engine().FindGameObjectsWithTag("Auto_Restart").size(), 1u);
  EXPECT_EQ(eng::engine().FindGameObjectsWithTag("HIGH_JUMP").size(), L.highJumps.size());
  auto* drow = b.gasPath->GetComponent<game::Path_Line_Drow>();
  ASSERT_NE(drow, nullptr);
  EXPECT_EQ(drow->_waypointsPositions.size(), L.gasPath.waypoints.size());
  EXPECT_EQ(drow->_waypointsPositions_Extra_POS.size(), L.gasPath.extra.size());
  // The gas path needs this parent to put its bottles under; the last check of the test counts
  // them there.
  EXPECT_NE(drow->Spawn_Parent_Obj, nullptr);
  for (size_t i = 0; i < L.opponents.size(); ++i) {
    eng::GameObject* p = eng::FindWithTag(L.opponents[i].tag);
    ASSERT_NE(p, nullptr);
    // Each opponent path is found by its tag, the way a follower would look for it, and must be
    // long enough for a race.
    EXPECT_GT(p->GetComponent<game::SplinePath>()->length(), 150.0f);
  }
  EXPECT_EQ(b.aiPaths->GetComponent<game::OpponentLineup>()->spawnPoints.size(),
            L.opponents.size());
  // Bonus objects wait hidden until the player earns them.
  ASSERT_FALSE(b.bonusObjects.empty());
  for (auto* o : b.bonusObjects) EXPECT_FALSE(o->activeSelf());
  // Bottles are laid once the gas path runs.
  h.AdvanceSeconds(0.3);
  EXPECT_GT(drow->Spawn_Parent_Obj->childCount(), 0);
}

}  // namespace

namespace {

// A level's ground and decorations keep only their GPU copy once drawn: when a lost GL context
// takes it, the level fills them again, to the same triangles, before the next upload.
TEST(LevelBuilder, GpuOnlyLooksAreFilledAgainAfterALostContext) {
  eng::Harness h;
  eng::InstallPhysics(h.engine());
  content::RegisterRaceEffects(h.engine());
  auto r = content::levels::LoadLevelDirectory(content::levels::DefaultLevelDirectory());
  ASSERT_FALSE(r.levels.empty());
  h.Build([&] {
    content::levels::SetUpLayers();
    eng::GameObject* env = eng::CreateGameObject("Env");
    eng::GameObject* gas = eng::CreateGameObject("Gas");
    eng::GameObject* ai = eng::CreateGameObject("AI");
    content::levels::BuildLevel(r.levels[0], 0, env->transform(), gas->transform(), ai->transform(),
                                {});
  });
  std::vector<const eng::Mesh*> looks;
  for (eng::MeshRenderer* mr : eng::FindObjectsOfType<eng::MeshRenderer>()) {
    if (mr->mesh && mr->mesh->gpuOnly) looks.push_back(mr->mesh);
  }
  ASSERT_GE(looks.size(), 3u) << "ground and decorations";
  std::vector<int> triangles, versions;
  for (const eng::Mesh* m : looks) {
    triangles.push_back(m->triangleCount());
    // What a GPU renderer's upload does: the arrays go, the GPU copy stays.
    m->Uploaded();
    ASSERT_TRUE(m->arraysGivenBack()) << m->name;
    versions.push_back(static_cast<int>(m->version()));
  }
  EXPECT_GE(eng::GpuCopiesLost(), 1);
  for (size_t i = 0; i < looks.size(); ++i) {
    const eng::Mesh* m = looks[i];
    EXPECT_FALSE(m->arraysGivenBack()) << m->name;
    EXPECT_EQ(m->triangleCount(), triangles[i]) << m->name;
    EXPECT_GT(static_cast<int>(m->version()), versions[i]) << m->name << " not uploaded again";
    EXPECT_TRUE(m->gpuOnly) << m->name;
  }
  // A second loss with nothing given back since refills nothing twice.
  eng::GpuCopiesLost();
  for (size_t i = 0; i < looks.size(); ++i) EXPECT_EQ(looks[i]->triangleCount(), triangles[i]);
}

// A race frame draws the level's merged ground and decorations whole, and every gas bottle in
// view. The software GL driver keeps each triangle it draws in memory until the frame is shown, so
// every level's looks stay within a budget: round parts get the facets their size needs (a
// flower's head or a bottle's cap far fewer than a cloud).
TEST(LevelBuilder, EachLevelsLooksStayWithinATriangleBudget) {
  auto r = content::levels::LoadLevelDirectory(content::levels::DefaultLevelDirectory());
  ASSERT_GE(r.levels.size(), 21u);
  constexpr int kDecorationBudget = 60000;  // the most any level has: 57,060
  constexpr int kBottleBudget = 500;        // a bottle has 464
  auto triangles = [](eng::GameObject* root, const std::string& prefix) {
    int n = 0;
    for (eng::MeshRenderer* mr : root->GetComponentsInChildren<eng::MeshRenderer>(true)) {
      if (mr->mesh && mr->mesh->name.rfind(prefix, 0) == 0) n += mr->mesh->triangleCount();
    }
    return n;
  };
  for (const LevelData& L : r.levels) {
    eng::Harness h;
    eng::InstallPhysics(h.engine());
    content::RegisterRaceEffects(h.engine());
    eng::GameObject* env = nullptr;
    h.Build([&] {
      content::levels::SetUpLayers();
      env = eng::CreateGameObject("Env");
      eng::GameObject* gas = eng::CreateGameObject("Gas");
      eng::GameObject* ai = eng::CreateGameObject("AI");
      content::levels::BuildLevel(L, 0, env->transform(), gas->transform(), ai->transform(), {});
    });
    const int decorations = triangles(env, "decor ");
    EXPECT_GT(decorations, 0) << L.file;
    EXPECT_LE(decorations, kDecorationBudget) << L.file;
  }
  eng::Harness h;
  content::RegisterRaceEffects(h.engine());
  eng::GameObject* bottle = nullptr;
  h.Build([&] { bottle = eng::Instantiate("GAS_GEN_OBJ", eng::Vec3(0), eng::Quat(1, 0, 0, 0)); });
  ASSERT_NE(bottle, nullptr);
  const int parts = triangles(bottle, "");
  EXPECT_GT(parts, 0);
  EXPECT_LE(parts, kBottleBudget);
}

TEST(LevelRace, OpponentsTakeTheirBottlesAndStopAtTheFirstWinMarker) {
  eng::Harness h(0.02);
  eng::InstallPhysics(h.engine());
  content::RegisterRaceEffects(h.engine());
  game::playArea area;
  test::Rewire(area, [](game::RaceScene& r, auto&) {
    r.ALL_AI_PlayerName = {"Ava", "Bo"};
    r.Win_Reward_Value_Default.assign(6, 0.0f);  // six finishing places
  });
  game::Ctx().area = &area;
  auto r = content::levels::LoadLevelDirectory(content::levels::DefaultLevelDirectory());
  ASSERT_FALSE(r.levels.empty());
  std::vector<content::OpponentRig> rigs;
  h.Build([&] {
    content::levels::SetUpLayers();
    eng::GameObject* ai = eng::CreateGameObject("ALL_AI_Player_Obj");
    rigs = content::BuildOpponents(ai->transform());
    std::vector<game::AIPathFollower*> followers;
    for (auto& o : rigs) followers.push_back(o.follower);
    eng::GameObject* env = eng::CreateGameObject("Env");
    eng::GameObject* gas = eng::CreateGameObject("Gas");
    eng::GameObject* paths = eng::CreateGameObject("Paths");
    content::levels::BuildLevel(r.levels[0], 0, env->transform(), gas->transform(),
                                paths->transform(), followers);
  });
  // The first level fields three opponents; the others sit it out.
  const size_t taking = r.levels[0].opponents.size();
  for (size_t i = 0; i < rigs.size(); ++i) EXPECT_EQ(rigs[i].root->activeSelf(), i < taking);
  h.AdvanceSeconds(0.5);
  area.SetPhase(game::RacePhase::Racing);
  float mostGas = 0;
  for (int i = 0; i < 50 * 60; ++i) {
    h.Step(1);
    for (size_t k = 0; k < taking; ++k) mostGas = std::max(mostGas, rigs[k].follower->aiGas());
    bool all = true;
    for (size_t k = 0; k < taking; ++k) all = all && rigs[k].follower->gameOver;
    if (all) break;
  }
  EXPECT_GT(mostGas, 2.5f) << "no opponent took a bottle";
  const eng::Vec3 end = r.levels[0].winMarkers.front().volume.position;
  for (size_t k = 0; k < taking; ++k) {
    EXPECT_TRUE(rigs[k].follower->gameOver) << k;
    EXPECT_LT(glm::distance(rigs[k].root->transform()->position(), end), 8.0f) << k;
    EXPECT_GE(rigs[k].tracker->RANK_NUMBER, 0);
  }
  game::Ctx().area = nullptr;
}

}  // namespace

namespace {

// --- Building only the level shown ------------------------------------------------------------

TEST(LevelsOnDemand, OnlyTheShownEnvironmentHasItsObjects) {
  eng::Harness h;
  eng::InstallPhysics(h.engine());
  content::RegisterRaceEffects(h.engine());
  auto r = content::levels::LoadLevelDirectory(content::levels::DefaultLevelDirectory());
  ASSERT_GE(r.levels.size(), 2u);
  // Two levels are enough to switch back and forth, and a copy of their own keeps the expected
  // counts at hand.
  const std::vector<LevelData> two(r.levels.begin(), r.levels.begin() + 2);
  content::levels::BuiltLevels b;
  // One entry for each time an environment is built, so its size tells how often that happened.
  std::vector<std::vector<eng::GameObject*>> shownBonus;
  h.Build([&] {
    eng::GameObject* env = eng::CreateGameObject("Env");
    eng::GameObject* gas = eng::CreateGameObject("Gas");
    eng::GameObject* ai = eng::CreateGameObject("AI");
    b = content::levels::BuildLevelsOnDemand(
        two, env->transform(), gas->transform(), ai->transform(), {},
        [&](const std::vector<eng::GameObject*>& bonus) { shownBonus.push_back(bonus); });
  });
  h.Step(1);
  ASSERT_EQ(b.environments.size(), 2u);
  // Nothing of an environment exists before it is shown; the paths are there from the start.
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(b.environments[i]->activeSelf()) << i;
    // The environment's own object exists so that it can be turned on, but it has no children yet.
    EXPECT_EQ(b.environments[i]->transform()->childCount(), 0) << i;
    auto* drow = b.gasPaths[i]->GetComponent<game::Path_Line_Drow>();
    ASSERT_NE(drow, nullptr);
    EXPECT_EQ(drow->_waypointsPositions.size(), two[i].gasPath.waypoints.size()) << i;
    EXPECT_EQ(b.aiPaths[i]->GetComponent<game::OpponentLineup>()->spawnPoints.size(),
              two[i].opponents.size())
        << i;
  }
  EXPECT_TRUE(eng::engine().FindGameObjectsWithTag("win").empty());
  EXPECT_TRUE(shownBonus.empty());

  // The way the race controller shows a level: every entry off, then the chosen one on.
  auto show = [&](size_t k) {
    // Turns the shown level off as well before turning it on again. The third case below relies on
    // this: the same level shown twice must keep its objects through the switch.
    for (eng::GameObject* e : b.environments) e->SetActive(false);
    b.environments[k]->SetActive(true);
    h.Step(1);  // destroyed objects go at the end of the frame
  };
  struct Case {
    size_t show;
    bool rebuilt;  // a new set of objects, with the bonus list handed on
  };
  // First use of each level, the second one again without a rebuild, then back to the first, whose
  // objects were released in between and must be made anew.
  const Case cases[] = {{0, true}, {1, true}, {1, false}, {0, true}};
  std::uint64_t lastFirstChild = 0;
  for (const Case& c : cases) {
    const size_t calls = shownBonus.size();
    show(c.show);
    const size_t other = 1 - c.show;
    EXPECT_GT(b.environments[c.show]->transform()->childCount(), 0) << c.show;
    EXPECT_EQ(b.environments[other]->transform()->childCount(), 0) << "released " << other;
    EXPECT_EQ(eng::engine().FindGameObjectsWithTag("win").size(), two[c.show].winMarkers.size());
    // The id tells a new object from the old one. A pointer could not, since a new object may be
    // given the memory of a destroyed one.
    const std::uint64_t first =
        b.environments[c.show]->transform()->GetChild(0)->gameObject()->instanceId();
    EXPECT_EQ(first != lastFirstChild, c.rebuilt) << c.show;
    // The bonus list is handed on once for each build and not when the same level is shown again.
    // Its objects must lie under the environment now shown, not under the released one.
    ASSERT_EQ(shownBonus.size(), calls + (c.rebuilt ? 1 : 0)) << c.show;
    EXPECT_EQ(shownBonus.back().size(), two[c.show].bonus.size());
    for (eng::GameObject* o : shownBonus.back()) {
      EXPECT_TRUE(o->transform()->IsChildOf(b.environments[c.show]->transform()));
    }
    lastFirstChild = first;
  }
}

// A released level gives its mesh memory back; shown again, it fills the same meshes again.
TEST(LevelsOnDemand, ReleasedLevelsEmptyTheirMeshesAndRefillThemWhenShownAgain) {
  eng::Harness h;
  eng::InstallPhysics(h.engine());
  content::RegisterRaceEffects(h.engine());
  auto r = content::levels::LoadLevelDirectory(content::levels::DefaultLevelDirectory());
  ASSERT_GE(r.levels.size(), 2u);
  const std::vector<LevelData> two(r.levels.begin(), r.levels.begin() + 2);
  content::levels::BuiltLevels b;
  h.Build([&] {
    eng::GameObject* env = eng::CreateGameObject("Env");
    b = content::levels::BuildLevelsOnDemand(two, env->transform(),
                                             eng::CreateGameObject("Gas")->transform(),
                                             eng::CreateGameObject("AI")->transform(), {}, {});
  });
  auto show = [&](size_t k) {
    for (eng::GameObject* e : b.environments) e->SetActive(false);
    b.environments[k]->SetActive(true);
    h.Step(1);
  };
  // The level's own meshes ("grass <level>", "decor <level>", ...) drawn under its environment,
  // and how many vertices each has.
  auto meshesOf = [](eng::GameObject* env, const std::string& level) {
    // Pairs each mesh with its number of vertices, so comparing two lists checks both that the
    // meshes are the same objects and that they are filled to the same size.
    std::vector<std::pair<eng::Mesh*, size_t>> out;
    const std::string suffix = " " + level;
    for (eng::MeshRenderer* mr : env->GetComponentsInChildren<eng::MeshRenderer>()) {
      const std::string& n = mr->mesh ? mr->mesh->name : std::string();
      // A name has to be longer than the suffix and end in it: for a level "A", "grass A" is
      // taken. A renderer without a mesh gets an empty name and drops out, as do meshes shared
      // between levels under other names.
      if (n.size() > suffix.size() &&
          n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) {
        out.emplace_back(mr->mesh, mr->mesh->vertices.size());
      }
    }
    return out;
  };
  show(0);
  const auto before = meshesOf(b.environments[0], two[0].name);
  ASSERT_GE(before.size(), 3u) << "ground tops, sides and decorations";
  show(1);
  // The mesh objects outlive the release, so these pointers can still be read; what goes is their
  // contents.
  for (const auto& [mesh, count] : before) {
    EXPECT_TRUE(mesh->vertices.empty()) << mesh->name;
    // Clearing a vector keeps its storage, so an empty one is not enough: a capacity of 0 shows
    // that the memory itself was released.
    EXPECT_EQ(mesh->vertices.capacity(), 0u) << mesh->name << ": memory given back";
    EXPECT_TRUE(mesh->indices.empty()) << mesh->name;
  }
  show(0);
  const auto again = meshesOf(b.environments[0], two[0].name);
  EXPECT_EQ(again, before) << "the same meshes, filled as before";
}

}  // namespace
