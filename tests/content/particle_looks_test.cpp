// Particle systems playing the game's looks: bursts, loops, scaled time and activation.
#include <gtest/gtest.h>

#include "content/particle_looks.h"
#include "engine/core/harness.h"
#include "engine/render/particles.h"

namespace {

using namespace eng;
using content::ApplyPreset;
using content::ParticlePreset;

// GoogleTest builds a new fixture, and with it a new Harness, for each test.
class ParticlesTest : public ::testing::Test {
 protected:
  ParticleSystem* Make(ParticlePreset p) {
    ParticleSystem* ps = nullptr;
    // ps is captured by reference and returned right after, so Make relies on Build having run the
    // callback by the time it returns.
    h.Build([&] {
      ps = CreateGameObject("Fx")->AddComponent<ParticleSystem>();
      ApplyPreset(*ps, p);
    });
    return ps;
  }
  Harness h;
};

TEST_F(ParticlesTest, BurstPlaysOnceThenDiesOut) {
  ParticleSystem* ps = Make(ParticlePreset::PickupBurst);
  EXPECT_FALSE(ps->isPlaying()) << "presets wait to be played";
  EXPECT_FALSE(ps->IsAlive());
  ps->Play();
  h.Step(1);
  // One step emits the whole burst. The same 36 after the second Play shows that no particle was
  // left over or missing.
  EXPECT_EQ(ps->particleCount(), 36);
  EXPECT_TRUE(ps->isPlaying());
  h.AdvanceSeconds(0.55);  // past the 0.5 s cycle: no more emission
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive()) << "living particles keep it alive";
  h.AdvanceSeconds(1.0);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_EQ(ps->particleCount(), 0);
  // Play again restarts the cycle and the burst.
  ps->Play();
  h.Step(1);
  EXPECT_EQ(ps->particleCount(), 36);
}

TEST_F(ParticlesTest, LoopingKeepsEmittingUntilStopped) {
  ParticleSystem* ps = Make(ParticlePreset::WinAura);
  ps->Play();
  h.AdvanceSeconds(5.0);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_GT(ps->particleCount(), 20);
  // A plain Stop ends emission only, so living particles need more time to die. Stop(true) below
  // must empty the system at once, with no step in between.
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  h.AdvanceSeconds(2.0);
  EXPECT_FALSE(ps->IsAlive());
  ps->Play();
  h.AdvanceSeconds(0.5);
  ps->Stop(true);
  EXPECT_FALSE(ps->IsAlive()) << "stop with clear drops living particles";
}

TEST_F(ParticlesTest, RunsInScaledTimeAndFreezesWhenPaused) {
  ParticleSystem* ps = Make(ParticlePreset::WaterSplash);
  ps->Play();
  h.Step(1);
  int n = ps->particleCount();
  // With no particles, the unchanged count below would hold without proving that anything froze.
  ASSERT_GT(n, 0);
  h.engine().time.timeScale = 0.0f;
  h.AdvanceSeconds(5.0);
  EXPECT_EQ(ps->particleCount(), n);
  EXPECT_TRUE(ps->IsAlive());
  h.engine().time.timeScale = 1.0f;
  h.AdvanceSeconds(3.0);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticlesTest, DeactivatingForgetsAndPlayOnAwakeStartsOnEnable) {
  ParticleSystem* ps = Make(ParticlePreset::GoalFire);
  ps->Play();
  h.AdvanceSeconds(0.5);
  ps->gameObject()->SetActive(false);
  // No step runs after SetActive, so the particles must be gone by the time that call returns.
  EXPECT_FALSE(ps->IsAlive());
  // Set while the object is inactive, so that enabling it is what starts play, without a call to
  // Play.
  ps->playOnAwake = true;
  ps->gameObject()->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticlesTest, EveryPresetProducesParticles) {
  // The list is kept by hand: a new preset is covered only once it is added here.
  for (ParticlePreset p :
       {ParticlePreset::PickupBurst, ParticlePreset::WinAura, ParticlePreset::WaterSplash,
        ParticlePreset::Celebration, ParticlePreset::LandingPuff, ParticlePreset::GoalFire,
        ParticlePreset::SplashCrown, ParticlePreset::BalloonShreds}) {
    ParticleSystem* ps = Make(p);
    ps->Play();
    h.AdvanceSeconds(0.2);
    EXPECT_GT(ps->particleCount(), 0) << static_cast<int>(p);
    for (const Particle& q : ps->particles()) {
      ASSERT_TRUE(math::IsFinite(q.position));
      ASSERT_GT(q.lifetime, 0.0f);
    }
  }
}

}  // namespace
