#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/core/harness.h"

namespace audio = eng::audio;

namespace {

TEST(Clips, EveryCueIsARealSound) {
  for (const std::string& name : audio::Clips::Names()) {
    audio::Clip* c = audio::Clips::Get(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_GT(c->length(), 0.05f) << name;
    float peak = 0, energy = 0;
    for (float s : c->samples) {
      ASSERT_TRUE(std::isfinite(s)) << name;
      peak = std::max(peak, std::fabs(s));
      energy += s * s;
    }
    EXPECT_GT(peak, 0.5f) << name;
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(std::sqrt(energy / c->samples.size()), 0.01f) << name << " is nearly silent";
  }
  EXPECT_GE(audio::Clips::Get("music")->length(), 30.0f);
  EXPECT_EQ(audio::Clips::Names().size(), 27u);
  EXPECT_EQ(audio::Clips::Get("no_such_clip"), nullptr);
  // Two cues never share one sound.
  EXPECT_NE(audio::Clips::Get("countdown_beep")->samples, audio::Clips::Get("go_beep")->samples);
}

TEST(Clips, LoopsJoinWithoutAClick) {
  for (const char* name : {"music", "footstep_run", "float_wind"}) {
    const auto& s = audio::Clips::Get(name)->samples;
    ASSERT_GT(s.size(), 100u);
    // The jump from the last sample back to the first is no bigger than a typical step.
    float seam = std::fabs(s.front() - s.back());
    float typical = 0;
    for (size_t i = 1; i < s.size(); ++i) typical = std::max(typical, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(seam, typical + 1e-6f) << name;
    EXPECT_LT(seam, 0.35f) << name;
  }
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sys = audio::InstallAudio(h.engine());
    h.Build([&] {
      auto* go = eng::CreateGameObject("Speaker");
      src = go->AddComponent<eng::AudioSource>();
      loopSrc = go->AddComponent<eng::AudioSource>();
    });
    src->clip = audio::Clips::Get("jump");  // about 0.3 s
    loopSrc->clip = audio::Clips::Get("footstep_run");
  }
  eng::Harness h;
  audio::AudioSystem* sys = nullptr;
  eng::AudioSource* src = nullptr;
  eng::AudioSource* loopSrc = nullptr;
};

TEST_F(AudioTest, DummyDeviceOpens) {
  EXPECT_TRUE(sys->deviceOpen());
  EXPECT_EQ(sys->driver(), "dummy");
}

TEST_F(AudioTest, OneShotPlaysForItsLengthAndRestartsFromTheStart) {
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  h.AdvanceSeconds(0.15);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.15f, 0.03f);
  src->Play();  // from the start again
  h.Step();
  EXPECT_LT(src->time(), 0.05f);
  h.AdvanceSeconds(src->clip->length() + 0.05);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(sys->playingCount(), 0);
}

TEST_F(AudioTest, LoopFlagBookkeeping) {
  // Set looping right after the start, as the walking cue does.
  loopSrc->Play();
  loopSrc->loop = true;
  h.AdvanceSeconds(loopSrc->clip->length() * 3.5);
  EXPECT_TRUE(loopSrc->isPlaying());
  // Clearing the flag lets the current turn finish, then it stops.
  loopSrc->loop = false;
  EXPECT_TRUE(loopSrc->isPlaying());
  h.AdvanceSeconds(loopSrc->clip->length() * 0.6);
  EXPECT_FALSE(loopSrc->isPlaying());
  // Looping switched on after a one-shot start keeps it going past the end.
  loopSrc->Play();
  h.Step(3);
  loopSrc->loop = true;
  h.AdvanceSeconds(loopSrc->clip->length() * 2);
  EXPECT_TRUE(loopSrc->isPlaying());
  loopSrc->Stop();
  EXPECT_FALSE(loopSrc->isPlaying());
  h.Step();
  EXPECT_EQ(sys->playingCount(), 0);
}

TEST_F(AudioTest, MasterVolumeScalesEveryChannel) {
  loopSrc->loop = true;
  loopSrc->volume = 0.5f;
  loopSrc->Play();
  h.Step();
  ASSERT_EQ(Mix_Playing(-1), 1);
  int ch = -1;
  for (int i = 0; i < 32; ++i)
    if (Mix_Playing(i)) ch = i;
  ASSERT_GE(ch, 0);
  EXPECT_EQ(Mix_Volume(ch, -1), 64);
  audio::SetMasterVolume(0.5f);
  h.Step();
  EXPECT_FLOAT_EQ(audio::GetMasterVolume(), 0.5f);
  EXPECT_EQ(Mix_Volume(ch, -1), 32);
  audio::SetMasterVolume(0);
  h.Step();
  EXPECT_EQ(Mix_Volume(ch, -1), 0);
  EXPECT_TRUE(loopSrc->isPlaying());  // silent, still running
  audio::SetMasterVolume(7);
  EXPECT_FLOAT_EQ(audio::GetMasterVolume(), 1);
  audio::SetMasterVolume(NAN);
  EXPECT_FLOAT_EQ(audio::GetMasterVolume(), 1);
  audio::SetMasterVolume(-2);
  EXPECT_FLOAT_EQ(audio::GetMasterVolume(), 0);
  loopSrc->mute = true;
  audio::SetMasterVolume(1);
  h.Step();
  EXPECT_EQ(Mix_Volume(ch, -1), 0);
  audio::SetMasterVolume(1);
}

TEST_F(AudioTest, DisablingOrDestroyingStops) {
  loopSrc->loop = true;
  loopSrc->Play();
  h.Step();
  loopSrc->gameObject()->SetActive(false);
  EXPECT_FALSE(loopSrc->isPlaying());
  h.Step();
  EXPECT_EQ(Mix_Playing(-1), 0);
  loopSrc->gameObject()->SetActive(true);
  src->Play();
  h.Step();
  eng::Destroy(src->gameObject());
  h.Step();
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(AudioSilent, SameCallsWithoutADevice) {
  eng::Harness h;
  audio::AudioOptions o;
  o.silent = true;
  audio::AudioSystem* sys = audio::InstallAudio(h.engine(), o);
  EXPECT_FALSE(sys->deviceOpen());
  eng::AudioSource* s = nullptr;
  h.Build([&] { s = eng::CreateGameObject("S")->AddComponent<eng::AudioSource>(); });
  s->clip = audio::Clips::Get("button_click");
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  h.AdvanceSeconds(0.2);
  EXPECT_FALSE(s->isPlaying());
  // A source without a clip never plays.
  s->clip = nullptr;
  s->Play();
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
