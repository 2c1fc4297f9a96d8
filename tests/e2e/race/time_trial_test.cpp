// End to end: the time trial behind the developer option. From a fresh store the autopilot races
// a level alone: no opponent rides, the win pays nothing and keeps the level, and the best time
// is kept only when it is beaten.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/autopilot_buttons.h"
#include "content/scenes.h"
#include "content/screens/play_screens.h"
#include "engine/platform/host.h"
#include "engine/platform/test_host.h"
#include "engine/storage/store.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_store.h"
#include "game/modes/game_mode.h"

namespace {

std::string Field(const eng::platform::Summary& s, const std::string& key) {
  for (const auto& [k, v] : s.fields()) {
    if (k == key) return v;
  }
  return "";
}

struct Trial {
  std::string result;
  double seconds = 0;
  int diamondsBefore = 0, diamondsAfter = 0;
  int levelBefore = 0, levelAfter = 0;
  float best = 0;
  int framesWithOpponents = 0;  // frames of the race with the opponents' root active
};

// One time trial on level 2 with a stored best of `storedBest` (0: none).
Trial RunTrial(float storedBest) {
  content::SetPlayButtonMode(game::GameMode::TimeTrial);
  eng::platform::TestHost host(
      [storedBest](eng::Engine& e) {
        content::RegisterScenes(e);
        game::Set(game::keys::GAME_LEVEL, 2);
        game::Set(game::keys::DISPLAY_LVL_NUMBER, 2);
        if (storedBest > 0.0f) game::Set(game::keys::TIME_TRIAL_BEST, storedBest);
      },
      7);
  host.set_frameTime(1.0 / 30.0);
  content::AutopilotButtons pilot;
  Trial t;
  bool started = false;
  for (int f = 0; f < 30 * 170 && !pilot.done(); ++f) {
    host.Step(1);
    game::playArea* area = game::Ctx().area.get();
    if (!area) continue;
    if (!started && area->phase() == game::RacePhase::Home) {
      t.diamondsBefore = game::Get(game::keys::TOTAL_DIAMOND);
      t.levelBefore = game::Get(game::keys::GAME_LEVEL);
    }
    if (area->IS_gameStart) {
      started = true;
      if (area->scene().ALL_AI_Player_Obj.get() &&
          area->scene().ALL_AI_Player_Obj->activeInHierarchy()) {
        ++t.framesWithOpponents;
      }
    }
    pilot.OnFrame(host.engine());
  }
  content::SetPlayButtonMode(game::GameMode::Race);
  eng::platform::Summary s;
  pilot.AddSummary(s);
  t.result = Field(s, "result");
  t.seconds = std::atof(Field(s, "race_seconds").c_str());
  t.diamondsAfter = game::Get(game::keys::TOTAL_DIAMOND);
  t.levelAfter = game::Get(game::keys::GAME_LEVEL);
  t.best = game::Get(game::keys::TIME_TRIAL_BEST);
  return t;
}

TEST(TimeTrialTest, RacesAloneAndPaysNothing) {
  struct Case {
    float storedBest;
    bool beaten;
  };
  for (const Case& c : {Case{0.0f, true}, Case{1.0f, false}, Case{9999.0f, true}}) {
    const Trial t = RunTrial(c.storedBest);
    ASSERT_EQ(t.result, "\"win\"") << "stored best " << c.storedBest;
    EXPECT_EQ(t.framesWithOpponents, 0) << "no opponent rides in a time trial";
    EXPECT_EQ(t.diamondsAfter, t.diamondsBefore) << "a time trial pays nothing";
    EXPECT_EQ(t.levelAfter, t.levelBefore) << "a time trial keeps the level";
    if (c.beaten) {
      EXPECT_GT(t.best, 10.0f);
      EXPECT_LT(t.best, 200.0f);
    } else {
      EXPECT_FLOAT_EQ(t.best, c.storedBest);
    }
  }
}

}  // namespace
