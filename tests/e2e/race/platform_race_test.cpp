// End to end on the levels with moving platforms: however long the player lingers on the home
// screen (so wherever the decks are when the race starts), the autopilot rides them and wins
// without once falling in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/autopilot_buttons.h"
#include "content/scenes.h"
#include "engine/platform/host.h"
#include "engine/platform/test_host.h"
#include "engine/storage/store.h"
#include "game/flow/saved_keys.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::string Field(const eng::platform::Summary& s, const std::string& key) {
  for (const auto& [k, v] : s.fields()) {
    if (k == key) return v;
  }
  return "";
}

struct Lingering {
  int level;
  int homeFrames;  // frames on the home screen beyond the thumb's reaction time
};

class PlatformRace : public ::testing::TestWithParam<Lingering> {};

TEST_P(PlatformRace, RidesTheDecksWhereverTheyAreAndWins) {
  const Lingering p = GetParam();
  if (kSanitized && p.homeFrames != 0) GTEST_SKIP() << "one start per level under sanitizers";
  eng::platform::TestHost host(
      [&](eng::Engine& e) {
        content::RegisterScenes(e);
        eng::store().SetInt(game::keys::GAME_LEVEL, p.level);
        eng::store().SetInt(game::keys::DISPLAY_LVL_NUMBER, p.level);
      },
      7);
  host.set_frameTime(1.0 / 30.0);
  content::AutopilotButtons pilot;
  pilot.set_homeDelayFrames(p.homeFrames);
  for (int f = 0; f < 30 * 170 && !pilot.done(); ++f) {
    host.Step(1);
    pilot.OnFrame(host.engine());
  }
  eng::platform::Summary s;
  pilot.AddSummary(s);
  EXPECT_EQ(Field(s, "result"), "\"win\"") << s.ToJson();
  EXPECT_EQ(Field(s, "fails"), "0") << "fell in: " << s.ToJson();
  const double seconds = std::atof(Field(s, "race_seconds").c_str());
  EXPECT_GE(seconds, 30.0);
  EXPECT_LE(seconds, 90.0);
}

// Sliding decks (6, 8), a turntable (7), rows of decks (9, 13), and the busiest levels (16, 21),
// each started at three moments a few seconds apart.
INSTANTIATE_TEST_SUITE_P(PlatformLevels, PlatformRace,
                         ::testing::Values(Lingering{6, 0}, Lingering{6, 47}, Lingering{6, 131},
                                           Lingering{7, 0}, Lingering{7, 83}, Lingering{8, 0},
                                           Lingering{8, 61}, Lingering{9, 0}, Lingering{9, 29},
                                           Lingering{9, 97}, Lingering{13, 0}, Lingering{13, 71},
                                           Lingering{16, 0}, Lingering{16, 53}, Lingering{16, 149},
                                           Lingering{21, 0}, Lingering{21, 113}),
                         [](const ::testing::TestParamInfo<Lingering>& i) {
                           return "level" + std::to_string(i.param.level) + "_after" +
                                  std::to_string(i.param.homeFrames) + "frames";
                         });

}  // namespace
