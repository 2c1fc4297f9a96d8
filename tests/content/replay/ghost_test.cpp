// The ghost of the best race: where its track puts it, how its time reads, and that a race with a
// ghost running beside the player ends exactly as the same race without one, with the game's
// random source where it would have been.
#include "content/replay/ghost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "content/autopilot_buttons.h"
#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/platform/test_host.h"
#include "engine/storage/store.h"
#include "engine/ui/text.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "game/race/distance_tracker.h"

namespace {

using content::replay::GhostRacer;
using content::replay::RaceTimeText;
using content::replay::TrackPoint;
using content::replay::TrackPose;

TEST(GhostTest, TheTrackPlacesTheGhostBetweenItsPoints) {
  const std::vector<TrackPoint> track = {
      {0.0f, 0, 3, 0, 350}, {1.0f, 2, 3, 10, 10}, {2.0f, 2, 5, 20, 10}};
  struct Case {
    double t;
    TrackPoint want;
  };
  const Case cases[] = {
      {-1.0, {0.0f, 0, 3, 0, 350}},  // before "GO !": on the start line
      {0.5, {0.5f, 1, 3, 5, 0}},     // halfway, the yaw the short way round through 0
      {1.5, {1.5f, 2, 4, 15, 10}},   // rising
      {9.0, {2.0f, 2, 5, 20, 10}},   // after the end: where it finished
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    TrackPoint p;
    ASSERT_TRUE(TrackPose(track, c.t, &p));
    EXPECT_NEAR(p.x, c.want.x, 1e-5);
    EXPECT_NEAR(p.y, c.want.y, 1e-5);
    EXPECT_NEAR(p.z, c.want.z, 1e-5);
    EXPECT_NEAR(std::fmod(p.yaw + 360.0f, 360.0f), c.want.yaw, 1e-3);
  }
  TrackPoint p;
  EXPECT_FALSE(TrackPose({}, 1.0, &p));
}

TEST(GhostTest, RaceTimesReadAsMinutesSecondsAndHundredths) {
  struct Case {
    double s;
    const char* text;
  };
  const Case cases[] = {{0, "0:00.00"},    {47.35, "0:47.35"}, {59.999, "1:00.00"},
                        {61.5, "1:01.50"}, {-3, "0:00.00"},    {3599.99, "59:59.99"}};
  for (const Case& c : cases) EXPECT_EQ(RaceTimeText(c.s), c.text) << c.s;
}

struct End {
  std::vector<float> racers;  // every racer's position and rotation, by name
  std::vector<std::pair<std::string, eng::Store::Value>> store;
  std::uint32_t nextRandom = 0;
  bool ghostShown = false;
  std::string resultTime;  // the results screen's time line
  double raceSeconds = 0;
};

// One autopilot race on level 3 from a fresh store, with the ghost given a track or none.
End Race(bool withGhost, double bestSeconds = 30.0) {
  End end;
  eng::platform::TestHost host(
      [](eng::Engine& e) {
        content::RegisterScenes(e);
        eng::store().SetInt(game::keys::GAME_LEVEL, 3);
        eng::store().SetInt(game::keys::DISPLAY_LVL_NUMBER, 3);
      },
      7);
  content::AutopilotButtons pilot;
  bool given = false;
  for (int f = 0; f < 60 * 240 && !pilot.done(); ++f) {
    if (!given && withGhost) {
      if (auto* g = eng::FindObjectOfType<GhostRacer>()) {
        std::vector<TrackPoint> track;
        for (int i = 0; i <= 600; ++i)
          track.push_back({i * 0.1f, 1.5f, 3.0f, 2.0f + i * 0.9f, 0.0f});
        g->SetTrack(track, bestSeconds);
        given = true;
      }
    }
    host.Step(1);
    pilot.OnFrame(host.engine());
    if (auto* g = eng::FindObjectOfType<GhostRacer>()) {
      end.ghostShown |= g->showing();
      if (g->resultTime && !g->resultTime->text.empty()) end.resultTime = g->resultTime->text;
      if (g->lastRaceSeconds() > 0) end.raceSeconds = g->lastRaceSeconds();
    }
  }
  EXPECT_TRUE(pilot.done());
  std::vector<game::TEST_Dist*> racers = eng::FindObjectsOfType<game::TEST_Dist>();
  std::sort(racers.begin(), racers.end(), [](const game::TEST_Dist* a, const game::TEST_Dist* b) {
    return a->gameObject()->name < b->gameObject()->name;
  });
  for (const game::TEST_Dist* r : racers) {
    const eng::Vec3 p = r->transform()->position();
    const eng::Quat q = r->transform()->rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, static_cast<float>(r->RANK_NUMBER)})
      end.racers.push_back(v);
  }
  end.store = host.store().Entries();
  end.nextRandom = host.engine().random.NextU32();
  return end;
}

TEST(GhostTest, ARaceWithAGhostEndsAsOneWithout) {
  const End without = Race(false);
  const End with = Race(true);
  EXPECT_FALSE(without.ghostShown);
  EXPECT_TRUE(with.ghostShown) << "the ghost should have run beside the player";
  ASSERT_EQ(with.racers.size(), without.racers.size());
  EXPECT_EQ(
      std::memcmp(with.racers.data(), without.racers.data(), with.racers.size() * sizeof(float)), 0)
      << "the ghost moved a racer";
  EXPECT_EQ(with.store, without.store);
  EXPECT_EQ(with.nextRandom, without.nextRandom) << "the ghost drew from the game's random source";
}

}  // namespace

namespace {

TEST(GhostTest, TheResultsSayTheTimeAndWhetherItBeatTheBest) {
  struct Case {
    const char* name;
    bool ghost;
    double best;   // the kept race's seconds
    bool newBest;  // "NEW BEST TIME" shown
  };
  const Case cases[] = {
      {"no best kept yet", false, 0, false},
      {"slower than the best", true, 1.0, false},
      {"faster than the best", true, 1000.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const End end = Race(c.ghost, c.best);
    ASSERT_GT(end.raceSeconds, 10.0);
    EXPECT_EQ(end.resultTime.rfind("TIME " + RaceTimeText(end.raceSeconds), 0), 0u)
        << end.resultTime;
    EXPECT_EQ(end.resultTime.find("NEW BEST TIME") != std::string::npos, c.newBest)
        << end.resultTime;
  }
}

}  // namespace
