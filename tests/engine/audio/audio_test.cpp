#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/harness.h"

namespace audio = eng::audio;

namespace {

// A sine tone of the given length, as a registered clip's generator makes it.
audio::ClipGenerator Tone(float seconds, int* calls = nullptr) {
  // The generator stays in the registry with the counter's address, so the counter must still
  // exist whenever the clip is made.
  return [seconds, calls] {
    if (calls) ++*calls;
    audio::ClipData d;
    d.sampleRate = 22050;
    // A half-second tone at this rate has 11025 samples.
    d.samples.resize(static_cast<size_t>(seconds * d.sampleRate));
    for (size_t i = 0; i < d.samples.size(); ++i) d.samples[i] = 0.5f * std::sin(0.06f * i);
    return d;
  };
}

// The clips the playback tests use: a short cue, a one-shot of about 0.3 s and a loop.
void RegisterTestClips() {
  // Names are registered once per process while the fixture runs this for each test. The three go
  // in together, so looking for one is enough.
  if (audio::Clips::Has("test_click")) return;
  audio::RegisterClip("test_click", Tone(0.1f));
  audio::RegisterClip("test_shot", Tone(0.3f));
  audio::RegisterClip("test_loop", Tone(0.5f));
}

TEST(Clips, MadeOnFirstUseOnceAndRegisteredOnce) {
  int calls = 0;
  ASSERT_TRUE(audio::RegisterClip("test_lazy", Tone(0.25f, &calls)));
  // The refused tone lasts 9 s; the length of 0.25 s below shows that the first generator was
  // kept.
  EXPECT_FALSE(audio::RegisterClip("test_lazy", Tone(9.0f))) << "a name is registered once";
  audio::Clip* c = audio::Clips::Get("test_lazy");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "test_lazy");
  EXPECT_FALSE(c->made());
  EXPECT_EQ(calls, 0) << "getting a clip does not make it";
  // Asking for the length is what makes the clip, taking the counter from 0 to 1. Reading the
  // samples afterwards does not run the generator again.
  EXPECT_NEAR(c->length(), 0.25f, 1e-3f);
  EXPECT_TRUE(c->made());
  EXPECT_EQ(c->samples().size(), static_cast<size_t>(0.25f * 22050));
  EXPECT_EQ(calls, 1);
  // A fresh copy is made again and matches.
  std::unique_ptr<audio::Clip> copy = audio::Clips::Make("test_lazy");
  // Make returns a separate clip that the caller owns and leaves the registered one alone, which
  // is why the counter goes up again.
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->samples(), c->samples());
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(audio::Clips::Get("no_such_clip"), nullptr);
  EXPECT_EQ(audio::Clips::Make("no_such_clip"), nullptr);
  const auto& names = audio::Clips::Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "test_lazy"), 1);
}

TEST(Clips, BackgroundWorkerMakesEveryClipOnceEvenWhenAskedMeanwhile) {
  int calls[3] = {0, 0, 0};
  const char* names[3] = {"test_bg_a", "test_bg_b", "test_bg_c"};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(audio::RegisterClip(names[i], Tone(0.5f, &calls[i])));
  audio::Clips::PrepareInBackground();
  // Asking while the worker runs waits for it or makes the clip here; never both.
  EXPECT_NEAR(audio::Clips::Get("test_bg_c")->length(), 0.5f, 1e-3f);
  audio::Clips::PrepareInBackground();  // joins the first worker, then runs again
  // Whatever is still unmade is made here. The counters are plain ints that the worker may write,
  // so they are read only after this returns.
  audio::Clips::SynthesizeAll();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(audio::Clips::Get(names[i])->made()) << names[i];
    EXPECT_EQ(calls[i], 1) << names[i];
  }
}

TEST(Clips, BadGeneratorGivesASilentClip) {
  // Dividing 100 samples by a rate of 0 would give no usable length. The clip has to come out with
  // zero length and a rate above zero.
  ASSERT_TRUE(audio::RegisterClip("test_bad_rate", [] {
    audio::ClipData d;
    d.sampleRate = 0;
    d.samples.assign(100, 0.5f);
    return d;
  }));
  audio::Clip* c = audio::Clips::Get("test_bad_rate");
  EXPECT_EQ(c->length(), 0.0f);
  EXPECT_GT(c->sampleRate(), 0);
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    // Must come before the device is opened on the next line. The final 0 keeps a driver already
    // chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sys = audio::InstallAudio(h.engine());
    h.Build([&] {
      auto* go = eng::CreateGameObject("Speaker");
      // Both sources sit on one object, so switching off or destroying that object reaches the two
      // of them.
      src = go->AddComponent<eng::AudioSource>();
      loopSrc = go->AddComponent<eng::AudioSource>();
    });
    RegisterTestClips();
    src->clip = audio::Clips::Get("test_shot");  // about 0.3 s
    loopSrc->clip = audio::Clips::Get("test_loop");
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
  // Without the restart the time would be a little over 0.15 s.
  EXPECT_LT(src->time(), 0.05f);
  // A whole length is needed again, because the second Play began from zero.
  h.AdvanceSeconds(src->clip->length() + 0.05);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(sys->playingCount(), 0);
}

TEST_F(AudioTest, LoopFlagBookkeeping) {
  // Set looping right after the start, as the walking cue does.
  loopSrc->Play();
  loopSrc->loop = true;
  // Three and a half turns leave the sound in the middle of its fourth.
  h.AdvanceSeconds(loopSrc->clip->length() * 3.5);
  EXPECT_TRUE(loopSrc->isPlaying());
  // Clearing the flag lets the current turn finish, then it stops.
  loopSrc->loop = false;
  EXPECT_TRUE(loopSrc->isPlaying());
  // Half a turn was left when the flag was cleared, so 0.6 of a turn is enough to pass the end.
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
  // The source reports the stop at once; the step lets the system catch up before its own count is
  // read.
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
  // The source does not say which channel it was given, so the one that is playing is looked up.
  for (int i = 0; i < 32; ++i)
    if (Mix_Playing(i)) ch = i;
  ASSERT_GE(ch, 0);
  // SDL_mixer's full volume is 128, so 0.5 gives 64, and a master volume of 0.5 halves that to 32.
  // Passing -1 reads the volume without setting it.
  EXPECT_EQ(Mix_Volume(ch, -1), 64);
  audio::SetMasterVolume(0.5f);
  h.Step();
  EXPECT_FLOAT_EQ(audio::GetMasterVolume(), 0.5f);
  EXPECT_EQ(Mix_Volume(ch, -1), 32);
  audio::SetMasterVolume(0);
  h.Step();
  EXPECT_EQ(Mix_Volume(ch, -1), 0);
  EXPECT_TRUE(loopSrc->isPlaying());  // silent, still running
  // Values outside 0 to 1 are clamped: 7 becomes 1 and -2 becomes 0. One that is not a number
  // leaves the volume at 1.
  audio::SetMasterVolume(7);
  EXPECT_FLOAT_EQ(audio::GetMasterVolume(), 1);
  audio::SetMasterVolume(NAN);
  EXPECT_FLOAT_EQ(audio::GetMasterVolume(), 1);
  audio::SetMasterVolume(-2);
  EXPECT_FLOAT_EQ(audio::GetMasterVolume(), 0);
  loopSrc->mute = true;
  // With the master volume at full again, the zero read below can only come from the mute.
  audio::SetMasterVolume(1);
  h.Step();
  EXPECT_EQ(Mix_Volume(ch, -1), 0);
  audio::SetMasterVolume(1);
}

// A host whose frames stop (a hidden browser tab runs none) silences the game by the master
// volume: it must reach the device's channels at once, not at the end of a frame to come.
TEST_F(AudioTest, MasterVolumeReachesTheChannelsWithoutAFrame) {
  loopSrc->loop = true;
  loopSrc->Play();
  h.Step();
  int ch = -1;
  for (int i = 0; i < 32; ++i)
    if (Mix_Playing(i)) ch = i;
  ASSERT_GE(ch, 0);
  ASSERT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME);
  audio::SetMasterVolume(0);
  EXPECT_EQ(Mix_Volume(ch, -1), 0);
  audio::SetMasterVolume(1);
  EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME);
}

TEST_F(AudioTest, DisablingOrDestroyingStops) {
  loopSrc->loop = true;
  loopSrc->Play();
  h.Step();
  loopSrc->gameObject()->SetActive(false);
  EXPECT_FALSE(loopSrc->isPlaying());
  // The mixer's own channels are checked after a step, not straight after the call.
  h.Step();
  EXPECT_EQ(Mix_Playing(-1), 0);
  loopSrc->gameObject()->SetActive(true);
  src->Play();
  h.Step();
  // Destroying the object takes effect at the end of the frame, so the sound is checked after the
  // step.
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
  RegisterTestClips();
  s->clip = audio::Clips::Get("test_click");
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  // With no device to report the end, the 0.1 s clip must still finish as engine time passes.
  h.AdvanceSeconds(0.2);
  EXPECT_FALSE(s->isPlaying());
  // A source without a clip never plays.
  s->clip = nullptr;
  s->Play();
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
