// Audio: sources that play one clip each, a master volume over everything, and the clips the game
// uses, synthesized by our code at start-up. Runs on SDL2_mixer; without a sound device the same
// calls keep their state and play nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"

struct Mix_Chunk;

namespace eng::audio {
class AudioSystem;
}

namespace eng::audio {

// A sound: mono float samples at sampleRate, and the device copy when a device is open.
class Clip {
 public:
  std::string name;
  int sampleRate = 22050;
  std::vector<float> samples;  // -1 ... 1
  // Seconds.
  float length() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f;
  }
  Mix_Chunk* chunk() const { return chunk_; }
  ~Clip();

 private:
  friend class AudioSystem;
  Mix_Chunk* chunk_ = nullptr;
  std::vector<std::uint8_t> deviceData_;  // the chunk's buffer, in the device format
};

// The game's named clips:
//   music (a cheerful loop, 32 s), button_click, purchase, upgrade, results_jingle, fail,
//   coin_credit, crowd_cheer, water_splash, gas_pickup, jump, footstep_run (loop),
//   float_wind (loop), countdown_beep, go_beep,
//   ball_bounce, ball_throw, bat_hit, perfect_shot_load, perfect_shot_hit, diamond_fly, goal,
//   distance_tag, tap_bounce, takeoff_shout, slot_spin_start, slot_spin_stop.
class Clips {
 public:
  // The named clip, synthesized on first use of the library; nullptr (and a log line) when
  // unknown.
  static Clip* Get(std::string_view name);
  static const std::vector<std::string>& Names();
  // Makes every clip now (InstallAudio does this).
  static void SynthesizeAll();
  // A fresh copy of the named clip, outside the library (tools and benchmarks); nullptr when
  // unknown.
  static std::unique_ptr<Clip> Make(std::string_view name);
};

}  // namespace eng::audio

namespace eng {

// Plays one clip. Play() always starts from the beginning; a source that loops plays until
// Stop(). isPlaying() follows real (unscaled) time, so it is the same with or without a device.
class AudioSource : public Behaviour {
 public:
  audio::Clip* clip = nullptr;
  // 0 ... 1, times the master volume.
  float volume = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds into the clip.
  float time() const;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class audio::AudioSystem;
  bool playing_ = false;
  bool startPending_ = false;
  double startedAt_ = 0;
  double endsAt_ = 0;  // real time the clip ends when not looping
  int channel_ = -1;
  bool channelLooping_ = false;
  float appliedVolume_ = -1;
  bool lastLoop_ = false;
};

}  // namespace eng

namespace eng::audio {

struct AudioOptions {
  // Never open a device (headless runs): every call still works and keeps its state.
  bool silent = false;
  int frequency = 44100;
};

// Owns the device, applies volumes and keeps the sources' bookkeeping each frame.
class AudioSystem : public Subsystem {
 public:
  explicit AudioSystem(const AudioOptions& options);
  ~AudioSystem() override;
  bool deviceOpen() const { return open_; }
  // The driver in use ("dummy", "pulseaudio", ... or "" when silent).
  const std::string& driver() const { return driver_; }
  void SetMasterVolume(float v);
  float masterVolume() const { return master_; }
  // Plays and stops on the device happen here, once a frame.
  void EndFrame() override;
  void BeginFrame() override;

  // For sources.
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  double now() const;
  // Sources currently playing (for tests and the summary).
  int playingCount() const;

 private:
  void Prepare(Clip* c);
  void Sync(AudioSource* s);
  friend class eng::AudioSource;
  void Halt(AudioSource* s);
  bool open_ = false;
  std::string driver_;
  int deviceFreq_ = 0;
  std::uint16_t deviceFormat_ = 0;
  int deviceChannels_ = 0;
  float master_ = 1;
  std::vector<AudioSource*> sources_;
  std::vector<AudioSource*> channelOwner_;
};

// Opens the device (trying the "dummy" driver when the real one fails) and synthesizes the clips.
AudioSystem* InstallAudio(Engine& engine, const AudioOptions& options = {});
AudioSystem* System();
// The volume of all sound the app makes, 0 ... 1. Kept without an audio subsystem too.
void SetMasterVolume(float v);
float GetMasterVolume();

}  // namespace eng::audio
