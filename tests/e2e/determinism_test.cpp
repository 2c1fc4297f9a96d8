// Determinism: seeded autopilot races end in exactly the same state every time. The hash covers
// every racer's transform and place and the whole store; the committed values were taken from a
// run of the game, so a change that moves one changes what the player sees and must say why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "content/autopilot_buttons.h"
#include "content/scenes.h"
#include "content/screens/button_names.h"
#include "engine/core/engine.h"
#include "engine/platform/host.h"
#include "engine/platform/test_host.h"
#include "engine/services/ads.h"
#include "engine/storage/store.h"
#include "game/context.h"
#include "game/flow/play_area.h"
#include "game/flow/saved_keys.h"
#include "game/race/distance_tracker.h"

namespace {

enum class Run {
  Win,    // race, collect the reward
  Fail,   // into the water, revive by video, fail again, retry
  Bonus,  // win, take the bonus spin, collect the slot, then the race reward
};

struct Case {
  const char* name;
  int level;
  Run run;
  std::uint64_t hash;  // of the final state, from a recorded run
};

// FNV-1a, 64 bits.
struct Hasher {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
  void Float(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  void Int(std::int64_t v) { Bytes(&v, sizeof v); }
};

// The autopilot's outcome, every racer (by object name) with its transform and place, then every
// stored key, as text for a failure message, and hashed bit for bit.
std::uint64_t FinalState(eng::platform::TestHost& host, const std::string& outcome,
                         std::string* text) {
  Hasher hash;
  hash.Text(outcome);
  char line[256];
  std::vector<game::TEST_Dist*> racers = eng::FindObjectsOfType<game::TEST_Dist>();
  std::sort(racers.begin(), racers.end(), [](const game::TEST_Dist* a, const game::TEST_Dist* b) {
    return a->gameObject()->name < b->gameObject()->name;
  });
  for (const game::TEST_Dist* r : racers) {
    const eng::Vec3 p = r->transform()->position();
    const eng::Quat q = r->transform()->rotation();
    hash.Text(r->gameObject()->name);
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) hash.Float(f);
    hash.Int(r->RANK_NUMBER);
    std::snprintf(line, sizeof line, "%s (%.4f %.4f %.4f) rot (%.4f %.4f %.4f %.4f) rank %d\n",
                  r->gameObject()->name.c_str(), p.x, p.y, p.z, q.x, q.y, q.z, q.w, r->RANK_NUMBER);
    *text += line;
  }
  auto entries = host.store().Entries();
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, value] : entries) {
    hash.Text(key);
    hash.Int(static_cast<std::int64_t>(value.index()));
    std::string shown;
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      hash.Int(*i);
      shown = std::to_string(*i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      hash.Float(*f);
      shown = std::to_string(*f);
    } else {
      hash.Text(std::get<std::string>(value));
      shown = "\"" + std::get<std::string>(value) + "\"";
    }
    *text += key + " = " + shown + "\n";
  }
  return hash.h;
}

bool Shown(const char* name) {
  eng::GameObject* o = eng::Find(name);
  return o && o->activeInHierarchy();
}

// Plays the case from a fresh store to the home screen after the race; false when the autopilot
// did not get there within the time a race may take.
bool Play(const Case& c, eng::platform::TestHost& host, content::AutopilotButtons& pilot) {
  pilot.set_holdAtResults(c.run == Run::Bonus);
  enum class Bonus { Waiting, Spinning, Collected } bonus = Bonus::Waiting;
  int reaction = 0;
  const int maxFrames = 60 * 240;
  for (int f = 0; f < maxFrames && !pilot.done(); ++f) {
    host.Step(1);
    pilot.OnFrame(host.engine());
    if (c.run != Run::Bonus || bonus == Bonus::Collected) continue;
    game::playArea* area = game::Ctx().area.get();
    if (!area || !area->screens().ScoreBord_Can ||
        !area->screens().ScoreBord_Can->activeInHierarchy())
      continue;
    if (eng::ads::CurrentScreen() != eng::ads::Screen::None) continue;  // the pilot closes it
    if (++reaction < 30) continue;
    reaction = 0;
    if (bonus == Bonus::Waiting) {
      if (content::PressButton(content::buttons::kBonusSpin)) bonus = Bonus::Spinning;
    } else if (Shown("Bonanza_Reward_Slot_Dialog") &&
               content::PressButton(content::buttons::kSlotCollect)) {
      bonus = Bonus::Collected;
      pilot.set_holdAtResults(false);
    }
  }
  return pilot.done();
}

class Determinism : public ::testing::TestWithParam<Case> {};

TEST_P(Determinism, SeededRaceEndsInTheRecordedState) {
  const Case& c = GetParam();
  eng::platform::TestHost host(
      [&c](eng::Engine& e) {
        content::RegisterScenes(e);
        eng::store().SetInt(game::keys::GAME_LEVEL, c.level);
        eng::store().SetInt(game::keys::DISPLAY_LVL_NUMBER, c.level);
      },
      7);
  content::AutopilotButtons pilot(c.run == Run::Fail ? game::AutopilotMode::Fail
                                                     : game::AutopilotMode::Race);
  ASSERT_TRUE(Play(c, host, pilot)) << c.name << ": the autopilot did not finish";
  eng::platform::Summary summary;
  pilot.AddSummary(summary);
  const std::string outcome = summary.ToJson();
  EXPECT_NE(outcome.find(c.run == Run::Fail ? "\"revives\":1" : "\"result\":\"win\""),
            std::string::npos)
      << outcome;
  std::string text = outcome + "\n";
  const std::uint64_t h = FinalState(host, outcome, &text);
  EXPECT_EQ(h, c.hash) << c.name << " ended in another state (hash 0x" << std::hex << h << "):\n"
                       << text;
}

const Case kCases[] = {
    {"win_level_1", 1, Run::Win, 0x89dec62c83747426ull},
    {"win_level_4", 4, Run::Win, 0xeb980bafdbb7cb58ull},
    {"win_level_9", 9, Run::Win, 0x7497259af83afac8ull},
    {"fail_revive_level_2", 2, Run::Fail, 0xce1608bc9e6b0f1cull},
    {"bonus_spin_level_3", 3, Run::Bonus, 0x9d461713f953fee5ull},
};

INSTANTIATE_TEST_SUITE_P(Races, Determinism, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
