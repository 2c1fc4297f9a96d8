// End to end: from a fresh store, the autopilot wins every level on its own, in 30 to 90 s.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "content/autopilot_buttons.h"
#include "content/scenes.h"
#include "engine/platform/host.h"
#include "engine/platform/test_host.h"
#include "engine/storage/store.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "game/race/balloon_gas.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro when building with AddressSanitizer; the test below uses the flag to run
// fewer levels.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The defaults make a race with no report fail the checks: 0 seconds is under 30 and place 0 is
// under 1.
struct RaceOutcome {
  std::string result;
  double seconds = 0;
  int place = 0;
};

// Returns the value as the summary holds it, so a string keeps its JSON quotes; a missing key
// gives "", which atof and atoi turn into 0.
std::string Field(const eng::platform::Summary& s, const std::string& key) {
  for (const auto& [k, v] : s.fields()) {
    if (k == key) return v;
  }
  return "";
}

// Plays one level on its own host, seeded with the level number unless E2E_SEED is set, and reads
// the outcome from the pilot's summary.
RaceOutcome RunLevel(int level) {
  eng::platform::TestHost host(
      [level](eng::Engine& e) {
        content::RegisterScenes(e);
        eng::store().SetInt(game::keys::GAME_LEVEL, level);
        eng::store().SetInt(game::keys::DISPLAY_LVL_NUMBER, level);
      },
      std::getenv("E2E_SEED") ? std::atoi(std::getenv("E2E_SEED"))
                              : static_cast<std::uint64_t>(level));
  // Two physics steps' worth per frame keeps the run short; steering still updates every frame.
  host.set_frameTime(std::getenv("E2E_FT") ? std::atof(std::getenv("E2E_FT")) : 1.0 / 30.0);
  content::AutopilotButtons pilot;
  // 5100 frames, which is 170 s of game time at the default 1/30 s step; a stuck pilot ends here
  // instead of looping forever.
  const int maxFrames = 30 * 170;
  for (int f = 0; f < maxFrames && !pilot.done(); ++f) {
    host.Step(1);
    pilot.OnFrame(host.engine());
  }
  eng::platform::Summary s;
  pilot.AddSummary(s);
  RaceOutcome out;
  out.result = Field(s, "result");
  out.seconds = std::atof(Field(s, "race_seconds").c_str());
  out.place = std::atoi(Field(s, "place").c_str());
  // Diagnostics only, printed while the host is still alive; gas shows -1 if the player has no
  // controller.
  if (out.result != "\"win\"") {
    if (auto* area = game::Ctx().area.get(); area && area->scene().Main_Player.get()) {
      eng::Vec3 p = area->scene().Main_Player->transform()->position();
      auto* npc = area->scene().Main_Player->GetComponent<game::NewPlayerController>();
      std::printf("level %d stuck at (%.1f, %.1f, %.1f) gas %.2f, autopilot phase %d: %s\n", level,
                  p.x, p.y, p.z, npc ? npc->gas : -1.0f, static_cast<int>(pilot.phase()),
                  s.ToJson().c_str());
    }
  }
  return out;
}

class AutopilotRace : public ::testing::TestWithParam<int> {};

TEST_P(AutopilotRace, WinsFromAFreshStoreInThirtyToNinetySeconds) {
  const int level = GetParam();
  // Leaves levels 1, 6, 11, 16 and 21.
  if (kSanitized && level % 5 != 1) GTEST_SKIP() << "a few levels are enough under sanitizers";
  RaceOutcome r = RunLevel(level);
  EXPECT_EQ(r.result, "\"win\"") << "level " << level;
  EXPECT_GE(r.seconds, 30.0) << "level " << level;
  EXPECT_LE(r.seconds, 90.0) << "level " << level;
  EXPECT_GE(r.place, 1);
}

// Range excludes its end, so this covers levels 1 to 21.
INSTANTIATE_TEST_SUITE_P(EveryLevel, AutopilotRace, ::testing::Range(1, 22),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
