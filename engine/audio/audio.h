// Audio: sources that play one clip each, a master volume over everything, and the library of
// clips the game registers (made by the game's generators on first use). Runs on SDL2_mixer;
// without a sound device the same calls keep their state and play nothing.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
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

// What a clip generator makes: mono float samples (-1 ... 1) at sampleRate.
struct ClipData {
  int sampleRate = 22050;
  std::vector<float> samples;
};
using ClipGenerator = std::function<ClipData()>;

// A sound: mono float samples at sampleRate, made by its generator on first use (on whichever
// thread asks first; the others wait), and the device copy when a device is open.
class Clip {
 public:
  Clip(std::string name, ClipGenerator make);
  ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  std::string name;
  const std::vector<float>& samples() const;
  int sampleRate() const;
  // Seconds.
  float length() const;
  // Whether the samples exist now (tests of the lazy making).
  bool made() const;
  Mix_Chunk* chunk() const { return chunk_; }

 private:
  friend class AudioSystem;
  friend class Clips;
  void Make() const;
  // Gives the samples' memory back once the device copy exists; asked for again, they are made
  // again (the generators are deterministic). The length stays known.
  void ReleaseSamples();
  ClipGenerator make_;
  mutable std::mutex mutex_;  // making and releasing
  mutable std::atomic<bool> made_{false};
  mutable std::atomic<bool> everMade_{false};
  std::atomic<bool> released_{false};  // the background worker leaves it alone
  mutable std::atomic<std::size_t> frames_{0};
  mutable std::atomic<int> rate_{22050};
  mutable ClipData data_;
  Mix_Chunk* chunk_ = nullptr;
  std::vector<std::uint8_t> deviceData_;  // the chunk's buffer, in the device format
};

// The clips a game registers by name. Registration is cheap: a clip is made when it is first
// needed, or earlier by the background worker that PrepareInBackground starts.
class Clips {
 public:
  // A name is registered once: a second registration is refused with an error line and false.
  static bool Register(std::string name, ClipGenerator make);
  // The named clip (its samples are made on first use); nullptr (and a log line) when unknown.
  static Clip* Get(std::string_view name);
  static bool Has(std::string_view name);
  // Registered names, in registration order.
  static const std::vector<std::string>& Names();
  // Makes every registered clip now, on this thread.
  static void SynthesizeAll();
  // Starts one worker thread that makes every clip registered so far, in registration order;
  // a clip the game asks for before the worker reaches it is made by the asking thread. The
  // worker is joined at exit (or by the next call).
  static void PrepareInBackground();
  // A fresh copy of the named clip, outside the library (tools and benchmarks); nullptr when
  // unknown.
  static std::unique_ptr<Clip> Make(std::string_view name);
};

// Registers a clip with the library (Clips::Register).
bool RegisterClip(std::string name, ClipGenerator make);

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
  // The mix: the clips' own rate and mono, so a clip's device copy is half its samples' size
  // (not twice it, as 44.1 kHz stereo made it); the device converts the mix to what it plays.
  int frequency = 22050;
  int channels = 1;
  int chunkFrames = 512;  // about 23 ms at 22.05 kHz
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
  // The source's volume times the master volume, given to its mixer channel when it changed.
  void ApplyVolume(AudioSource* s);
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

// Opens the device (trying the "dummy" driver when the real one fails).
AudioSystem* InstallAudio(Engine& engine, const AudioOptions& options = {});
AudioSystem* System();
// The volume of all sound the app makes, 0 ... 1. Kept without an audio subsystem too.
void SetMasterVolume(float v);
float GetMasterVolume();

}  // namespace eng::audio
