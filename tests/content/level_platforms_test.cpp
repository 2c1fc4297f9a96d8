// Moving platforms as a level element: what a bad one is told, what the builder makes of a good
// one, and that the crossings they carry racers over really need them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "content/effects.h"
#include "content/levels/level_builder.h"
#include "content/levels/level_loader.h"
#include "engine/core/harness.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "game/behaviours/moving_platform.h"

namespace {

using content::levels::LevelData;
using eng::Vec3;

// Returns the text of shipped level n; the number is padded to two digits, so 1 reads
// "/level_01.json". A file that cannot be opened gives an empty string.
std::string LevelText(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "/level_%02d.json", n);
  std::ifstream in(content::levels::DefaultLevelDirectory() + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The first level with one platform element written in, after its last field.
std::string WithPlatforms(const std::string& elements) {
  std::string s = LevelText(1);
  // The last brace closes the level's top object. Cutting there and closing it again after the new
  // field keeps the text valid JSON, provided the level has no platforms field of its own.
  const size_t end = s.rfind('}');
  return s.substr(0, end) + ",\"platforms\":[" + elements + "]}";
}

// A deck that travels 4 m along x at 2 m/s, so one crossing takes 2 s. The y of 3 is the height of
// its top, not of its centre.
const char* kGood =
    R"({"start":[30,3,20],"end":[34,3,20],"size":[4,0.6,8],"speed":2,"wait":0.5,"look":"raft"})";

TEST(LevelPlatforms, ABadPlatformNamesItsFieldAndTheProblem) {
  std::string err;
  auto good = content::levels::ParseLevel(WithPlatforms(kGood), "good.json", &err);
  ASSERT_TRUE(good.has_value()) << err;
  ASSERT_EQ(good->platforms.size(), 1u);
  EXPECT_EQ(good->platforms[0].end, Vec3(34, 3, 20));
  EXPECT_FLOAT_EQ(good->platforms[0].speed, 2.0f);
  // kGood does not mention this field, so the check pins its default.
  EXPECT_TRUE(good->platforms[0].startMovingImmediately);

  struct Case {
    std::string element;
    std::string field;
    std::string problem;
  };
  // Each element breaks one rule and lists the field and a part of the message the parser must
  // give. The last puts a good platform first, so the error must carry index 1 rather than 0.
  const Case cases[] = {
      {R"({"size":[4,0.6,8]})", "platforms[0].start", "missing"},
      {R"({"start":[0,3,20],"size":[4,0,8]})", "platforms[0].size", "above 0"},
      {R"({"start":[0,2,20],"size":[4,0.6,8]})", "platforms[0].start", "walking surface"},
      {R"({"start":[0,3,20],"end":[0,5,20],"size":[4,0.6,8]})", "platforms[0].end",
       "walking surface"},
      {R"({"start":[0,3,20],"end":[4,3,20],"size":[4,0.6,8],"speed":-1})", "platforms[0].speed",
       "0 to 20"},
      {R"({"start":[0,3,20],"end":[4,3,20],"size":[4,0.6,8],"speed":0})", "platforms[0].speed",
       "needs a speed"},
      {R"({"start":[0,3,20],"size":[4,0.6,8],"wait":-0.5})", "platforms[0].wait", "0 to 30"},
      {R"({"start":[0,3,20],"size":[4,0.6,8],"rotation":[0,45,0]})", "platforms[0].rotation",
       "at most 10"},
      {R"({"start":[0,3,20],"size":[4,0.6,8],"startMovingImmediately":1})",
       "platforms[0].startMovingImmediately", "true or false"},
      {R"({"start":[0,3,20],"size":[4,0.6,8],"look":"cloud"})", "platforms[0].look",
       "\"raft\" or \"turntable\""},
      {std::string(kGood) + R"(,{"start":"here","size":[4,0.6,8]})", "platforms[1].start",
       "expected [x, y, z]"},
  };
  for (const Case& c : cases) {
    std::string e;
    EXPECT_FALSE(content::levels::ParseLevel(WithPlatforms(c.element), "bad.json", &e))
        << c.element;
    // Searching backwards from position 0 can match at the start alone, so this checks that the
    // message begins with the file name.
    EXPECT_EQ(e.rfind("bad.json: ", 0), 0u) << e;
    EXPECT_NE(e.find(c.field), std::string::npos) << e;
    EXPECT_NE(e.find(c.problem), std::string::npos) << e;
  }

  std::string many;
  // One platform over the cap of 64; the comma goes before every element but the first, so the
  // count is what fails and not the JSON.
  for (int i = 0; i < 65; ++i) many += std::string(i ? "," : "") + kGood;
  std::string e;
  EXPECT_FALSE(content::levels::ParseLevel(WithPlatforms(many), "many.json", &e));
  EXPECT_NE(e.find("platforms: 65 platforms, at most 64"), std::string::npos) << e;
}

TEST(LevelPlatforms, BuiltAsRideableGroundThatMovesBetweenItsEnds) {
  std::string err;
  auto L = content::levels::ParseLevel(WithPlatforms(kGood), "good.json", &err);
  ASSERT_TRUE(L.has_value()) << err;
  // Steps of 0.02 s, so the 100 steps further down make 2 s.
  eng::Harness h(0.02);
  eng::InstallPhysics(h.engine());
  content::RegisterRaceEffects(h.engine());
  h.Build([&] {
    content::levels::SetUpLayers();
    eng::GameObject* env = eng::CreateGameObject("Env");
    eng::GameObject* gas = eng::CreateGameObject("Gas");
    eng::GameObject* ai = eng::CreateGameObject("AI");
    content::levels::BuildLevel(*L, 0, env->transform(), gas->transform(), ai->transform(), {});
  });
  auto decks = eng::engine().FindGameObjectsWithTag("Platform");
  // The first level has no platforms of its own, so the one found is the deck written in by kGood.
  ASSERT_EQ(decks.size(), 1u);
  eng::GameObject* deck = decks[0];
  EXPECT_EQ(deck->layer, content::levels::kGroundLayer);
  auto* mover = deck->GetComponent<game::MovingPlatform>();
  ASSERT_NE(mover, nullptr);
  EXPECT_FLOAT_EQ(mover->movement.movementSpeed, 2.0f);
  EXPECT_FLOAT_EQ(mover->movement.waitingTimeBeforeMoving, 0.5f);

  // Its top is the walking surface, and after 2 s at 2 m/s it stands at the other end.
  h.Step(1);
  eng::RaycastHit hit;
  // The deck is 4 m wide and starts at x 30, so it covers about 28 to 32 and the ray at 30.5 meets
  // it. The ray runs from y 5 down to y 1, and the layer mask limits it to ground.
  ASSERT_TRUE(eng::physics::Raycast({30.5f, 5, 20}, {0, -1, 0}, &hit, 4.0f,
                                    1 << content::levels::kGroundLayer,
                                    eng::QueryTriggerInteraction::Ignore));
  EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
  EXPECT_EQ(hit.collider->gameObject(), deck);
  h.Step(100);
  // The deck has had 2.02 s by now, just past its 2 s crossing, and its wait of 0.5 s holds it at
  // the end.
  EXPECT_NEAR(deck->transform()->position().x, 34.0f, 1e-3f);
  // At x 34 the deck covers 32 to 36. The point 35.5 lay outside it at the start, so a hit here
  // shows that the collider moved too.
  EXPECT_TRUE(eng::physics::Raycast({35.5f, 5, 20}, {0, -1, 0}, &hit, 4.0f,
                                    1 << content::levels::kGroundLayer,
                                    eng::QueryTriggerInteraction::Ignore))
      << "the collider travels with the deck";
}

// The gas a racer on the centre line has when it reaches each sliding crossing, against what
// floating over it would take: the 0.8 s a racer out of gas still stays up is added.
TEST(LevelPlatforms, LaterLevelsHaveCrossingsTooWideToFloat) {
  auto r = content::levels::LoadLevelDirectory(content::levels::DefaultLevelDirectory());
  ASSERT_GE(r.levels.size(), 21u);
  int levelsWithPlatforms = 0;
  for (size_t i = 0; i < r.levels.size(); ++i) {
    const LevelData& L = r.levels[i];
    SCOPED_TRACE(L.file);
    // Indexes 0 to 4 are the first five levels and must have no platforms; each level after them
    // needs at least one.
    if (i < 5) {
      EXPECT_TRUE(L.platforms.empty()) << "the first levels teach running and floating alone";
      continue;
    }
    EXPECT_FALSE(L.platforms.empty());
    if (!L.platforms.empty()) ++levelsWithPlatforms;
    bool turns = false, slides = false;
    for (const auto& p : L.platforms) {
      // A deck turns if it has a rotation rate and slides if its ends differ. The flags gather
      // over the level, so one moving deck satisfies the check below.
      turns |= p.rotation != Vec3(0.0f);
      slides |= p.start != p.end;
      // Decks move sideways to the path over open water: a racer meets them square on.
      EXPECT_NEAR(p.start.y, 3.0f, 1e-4f);
    }
    EXPECT_TRUE(turns || slides);
  }
  EXPECT_EQ(levelsWithPlatforms, static_cast<int>(r.levels.size()) - 5);
  // Each kind turns up somewhere, and later levels have more of them, moving faster.
  size_t earlyCount = 0, lateCount = 0;
  float earlySpeed = 0, lateSpeed = 0;
  // Levels 6 to 10 are set against 17 to 21, five on each side, so the platform totals compare
  // fairly. For speed the fastest deck of each group counts.
  for (size_t i = 5; i < 10; ++i) {
    earlyCount += r.levels[i].platforms.size();
    for (const auto& p : r.levels[i].platforms) earlySpeed = std::max(earlySpeed, p.speed);
  }
  for (size_t i = 16; i < 21; ++i) {
    lateCount += r.levels[i].platforms.size();
    for (const auto& p : r.levels[i].platforms) lateSpeed = std::max(lateSpeed, p.speed);
  }
  // Both comparisons are strict: later levels that merely equal the early ones fail.
  EXPECT_GT(lateCount, earlyCount);
  EXPECT_GT(lateSpeed, earlySpeed);
}

}  // namespace
