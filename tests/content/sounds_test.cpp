// The game's sounds: every cue registered, a real sound, and the loops join without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/game_assets.h"
#include "engine/audio/audio.h"

namespace audio = eng::audio;

namespace {

// Holds 27 names, the same number the registry is required to have below. A new clip therefore
// needs an entry here and a change to that count.
const char* const kCues[] = {"music",
                             "button_click",
                             "purchase",
                             "upgrade",
                             "results_jingle",
                             "fail",
                             "coin_credit",
                             "crowd_cheer",
                             "water_splash",
                             "gas_pickup",
                             "jump",
                             "footstep_run",
                             "float_wind",
                             "countdown_beep",
                             "go_beep",
                             "ball_bounce",
                             "ball_throw",
                             "bat_hit",
                             "perfect_shot_load",
                             "perfect_shot_hit",
                             "diamond_fly",
                             "goal",
                             "distance_tag",
                             "tap_bounce",
                             "takeoff_shout",
                             "slot_spin_start",
                             "slot_spin_stop"};

class Sounds : public ::testing::Test {
 protected:
  void SetUp() override { content::RegisterGameAssets(); }
};

TEST_F(Sounds, EveryCueIsARealSound) {
  for (const char* cue : kCues) EXPECT_TRUE(audio::Clips::Has(cue)) << cue;
  // Walks the registry rather than kCues, so a clip missing from the list is measured too.
  for (const std::string& name : audio::Clips::Names()) {
    audio::Clip* c = audio::Clips::Get(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_GT(c->length(), 0.05f) << name;
    float peak = 0, energy = 0;
    for (float s : c->samples()) {
      // Must come before the peak is updated: std::max(peak, NaN) returns peak, so a NaN would
      // leave the peak looking normal.
      ASSERT_TRUE(std::isfinite(s)) << name;
      peak = std::max(peak, std::fabs(s));
      energy += s * s;
    }
    EXPECT_GT(peak, 0.5f) << name;
    EXPECT_LE(peak, 1.0f) << name;
    // The root mean square catches a lone spike that passes the peak test. One sample of 0.8 among
    // 10000 zeros gives sqrt(0.64 / 10000) = 0.008, which fails.
    EXPECT_GT(std::sqrt(energy / c->samples().size()), 0.01f) << name << " is nearly silent";
  }
  EXPECT_GE(audio::Clips::Get("music")->length(), 30.0f);
  EXPECT_EQ(audio::Clips::Names().size(), 27u);
  EXPECT_EQ(audio::Clips::Get("no_such_clip"), nullptr);
  // Two cues never share one sound.
  EXPECT_NE(audio::Clips::Get("countdown_beep")->samples(),
            audio::Clips::Get("go_beep")->samples());
}

TEST_F(Sounds, LoopsJoinWithoutAClick) {
  for (const char* name : {"music", "footstep_run", "float_wind"}) {
    const auto& s = audio::Clips::Get(name)->samples();
    // Guards front() and back(), which need a clip that is not empty.
    ASSERT_GT(s.size(), 100u);
    // The jump from the last sample back to the first is no bigger than a typical step.
    float seam = std::fabs(s.front() - s.back());
    // Despite its name, this ends up as the largest step between neighbouring samples, not an
    // average.
    float typical = 0;
    for (size_t i = 1; i < s.size(); ++i) typical = std::max(typical, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(seam, typical + 1e-6f) << name;
    // The fixed cap covers clips that contain a big step themselves. With a largest step of 0.6, a
    // seam of 0.5 would pass the check above but fails here.
    EXPECT_LT(seam, 0.35f) << name;
  }
}

}  // namespace
