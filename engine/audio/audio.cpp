#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace eng::audio {

namespace {
constexpr int kChannels = 32;
// Kept without a subsystem too, so the setting survives until one is installed.
float g_master = 1.0f;
int g_deviceUsers = 0;  // engines that opened the mixer

double Now() {
  return Engine::HasCurrent() ? eng::time().unscaledTime : 0.0;
}
}  // namespace

AudioSystem::AudioSystem(const AudioOptions& options) : master_(g_master) {
  channelOwner_.assign(kChannels, nullptr);
  // Mixer channels are shared by the whole process, so two systems would halt sounds under each
  // other's channel numbers. The early returns in this constructor leave open_ false, which turns
  // the later device calls off.
  if (options.silent || g_deviceUsers > 0) {
    if (g_deviceUsers > 0) log::Dev("audio: another engine holds the device; this one is silent");
    return;
  }
  bool inited = SDL_WasInit(SDL_INIT_AUDIO) != 0;
  if (!inited && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    // No usable device: fall back to the dummy driver so the mixer still runs.
    log::Warning("No audio device; sound is off.");
    if (SDL_AudioInit("dummy") == 0) inited = true;
  } else {
    inited = true;
  }
  if (!inited) {
    log::Dev("audio: no driver at all (", SDL_GetError(), ")");
    return;
  }
  if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, options.channels, options.chunkFrames) != 0) {
    // Copied before the retry, which can overwrite the library's error text.
    std::string err = Mix_GetError();
    log::Warning("No audio device; sound is off.");
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") != 0 || Mix_OpenAudio(options.frequency, AUDIO_S16SYS,
                                                     options.channels, options.chunkFrames) != 0) {
      log::Dev("audio: not even the dummy device starts (", err, ")");
      return;
    }
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // Prepare converts clips to this actual format, because the mixer plays raw chunks as they are.
  Mix_QuerySpec(&freq, &format, &channels);
  deviceFreq_ = freq;
  deviceFormat_ = format;
  deviceChannels_ = channels;
  // As many channels as channelOwner_ has slots, so a channel number indexes that table directly.
  Mix_AllocateChannels(kChannels);
  const char* d = SDL_GetCurrentAudioDriver();
  driver_ = d ? d : "";
  open_ = true;
  ++g_deviceUsers;
  Mix_MasterVolume(MIX_MAX_VOLUME);
}

AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) {
    s->channel_ = -1;
  }
  if (open_) {
    // Comes first because a running channel still reads the buffers released below.
    Mix_HaltChannel(-1);
    for (const std::string& n : Clips::Names()) {
      Clip* c = Clips::Get(n);
      if (c && c->chunk_) {
        // A quick-loaded chunk does not own its bytes, so deviceData_ is released separately.
        // Library clips outlive this system; a null chunk_ makes the next one convert them for its
        // own device.
        Mix_FreeChunk(c->chunk_);
        c->chunk_ = nullptr;
        c->deviceData_.clear();
        c->deviceData_.shrink_to_fit();
      }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    --g_deviceUsers;
  }
}

void AudioSystem::SetMasterVolume(float v) {
  if (!std::isfinite(v)) {
    log::Warning("Master volume ", v, " is not a number; keeping ", master_);
    return;
  }
  master_ = math::Clamp01(v);
  g_master = master_;
  // At once, not at the end of the next frame: a host that stops its frames (a hidden browser
  // tab) silences the game this way while the device still plays.
  for (AudioSource* s : sources_) ApplyVolume(s);
}

void AudioSystem::ApplyVolume(AudioSource* s) {
  if (!open_ || s->channel_ < 0) return;
  float v = s->mute ? 0.0f : math::Clamp01(std::isfinite(s->volume) ? s->volume : 0.0f) * master_;
  if (v != s->appliedVolume_) {
    Mix_Volume(s->channel_, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    s->appliedVolume_ = v;
  }
}

double AudioSystem::now() const {
  return Now();
}

void AudioSystem::Register(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::Unregister(AudioSource* s) {
  // Clears the channelOwner_ entry too, which would otherwise keep pointing at a source about to
  // be freed.
  Halt(s);
  sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

int AudioSystem::playingCount() const {
  return static_cast<int>(std::count_if(sources_.begin(), sources_.end(),
                                        [](AudioSource* s) { return s->isPlaying(); }));
}

void AudioSystem::Prepare(Clip* c) {
  // The order of the tests matters: once chunk_ exists the samples have been released, and
  // samples() would run the generator again.
  if (!open_ || c->chunk_ || c->samples().empty()) return;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, c->sampleRate(), deviceFormat_,
                        static_cast<Uint8>(deviceChannels_), deviceFreq_) < 0) {
    log::Warning("Clip \"", c->name, "\" cannot be converted for the device: ", SDL_GetError());
    return;
  }
  size_t bytes = c->samples().size() * sizeof(float);
  // SDL converts in place. 1000 samples at 22050 Hz enter as 4000 bytes of float and, for a 22050
  // Hz mono 16-bit device, leave as 2000.
  std::vector<std::uint8_t> buf(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(buf.data(), c->samples().data(), bytes);
  cvt.buf = buf.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    log::Warning("Clip \"", c->name, "\" conversion failed: ", SDL_GetError());
    return;
  }
  // The conversion needs room for its worst case; the clip keeps only what it made.
  buf.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes);
  buf.shrink_to_fit();
  c->deviceData_ = std::move(buf);
  // The chunk points into deviceData_, which the clip keeps.
  c->chunk_ = Mix_QuickLoad_RAW(c->deviceData_.data(), static_cast<Uint32>(c->deviceData_.size()));
  // The device copy is what plays from now on.
  if (c->chunk_) c->ReleaseSamples();
}

void AudioSystem::Halt(AudioSource* s) {
  if (s->channel_ >= 0 && s->channel_ < kChannels) {
    // A channel number can be out of date; only the owner on record may halt the channel, or
    // another source's sound would be cut.
    if (channelOwner_[static_cast<size_t>(s->channel_)] == s) {
      if (open_) Mix_HaltChannel(s->channel_);
      channelOwner_[static_cast<size_t>(s->channel_)] = nullptr;
    }
  }
  s->channel_ = -1;
}

void AudioSystem::Sync(AudioSource* s) {
  double t = Now();
  auto startChannel = [&](bool loop) {
    Halt(s);
    if (!open_ || !s->clip) return;
    Prepare(s->clip);
    if (!s->clip->chunk_) return;
    int ch = Mix_PlayChannel(-1, s->clip->chunk_, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return;
    if (AudioSource* prev = channelOwner_[static_cast<size_t>(ch)]) prev->channel_ = -1;
    channelOwner_[static_cast<size_t>(ch)] = s;
    s->channel_ = ch;
    s->channelLooping_ = loop;
    s->appliedVolume_ = -1;
  };
  if (s->startPending_) {
    s->startPending_ = false;
    s->lastLoop_ = s->loop;
    startChannel(s->loop);
  }
  if (!s->playing_) {
    if (s->channel_ >= 0) Halt(s);
    return;
  }
  // Read only for a playing source, so a clip nobody plays is never made.
  const float len = s->clip ? s->clip->length() : 0.0f;
  if (s->loop != s->lastLoop_) {
    if (!s->loop && len > 0) {
      // Looping stopped: this turn of the clip is the last.
      double turns = std::floor((t - s->startedAt_) / len);
      s->endsAt_ = s->startedAt_ + (turns + 1) * len;
      if (open_ && s->channel_ >= 0 && s->channelLooping_) {
        int ms = static_cast<int>(std::max(1.0, (s->endsAt_ - t) * 1000.0));
        Mix_ExpireChannel(s->channel_, ms);
      }
    }
    s->lastLoop_ = s->loop;
  }
  if (!s->loop && t >= s->endsAt_) {
    s->playing_ = false;
    Halt(s);
    return;
  }
  if (s->loop && !s->channelLooping_ && t >= s->endsAt_ && len > 0) {
    // Looping was switched on after a one-shot start: carry on from the clip's start.
    s->startedAt_ = s->endsAt_;
    s->endsAt_ = s->startedAt_ + len;
    startChannel(true);
  }
  ApplyVolume(s);
}

void AudioSystem::BeginFrame() {}

// Engine::Frame calls this after its flush, so destroyed sources have unregistered, and a Play()
// from this frame's updates starts now.
void AudioSystem::EndFrame() {
  // Sources may be destroyed by a sync (never), but copy to be safe against registration.
  std::vector<AudioSource*> list = sources_;
  for (AudioSource* s : list) Sync(s);
}

AudioSystem* InstallAudio(Engine& engine, const AudioOptions& options) {
  return engine.AddSubsystem(std::make_unique<AudioSystem>(options));
}

AudioSystem* System() {
  if (!Engine::HasCurrent()) return nullptr;
  return engine().GetSubsystem<AudioSystem>();
}

void SetMasterVolume(float v) {
  if (AudioSystem* s = System()) {
    s->SetMasterVolume(v);
    return;
  }
  if (!std::isfinite(v)) {
    log::Warning("Master volume ", v, " is not a number; keeping ", g_master);
    return;
  }
  g_master = math::Clamp01(v);
}

float GetMasterVolume() {
  if (AudioSystem* s = System()) return s->masterVolume();
  return g_master;
}

}  // namespace eng::audio

namespace eng {

void AudioSource::Play() {
  if (!clip) return;
  double t = audio::Now();
  playing_ = true;
  startPending_ = true;
  startedAt_ = t;
  // length() runs the generator on this thread if the clip was not made before.
  endsAt_ = t + clip->length();
  lastLoop_ = loop;
}

void AudioSource::Stop() {
  playing_ = false;
  startPending_ = false;
  // Unlike a start, a stop reaches the device at once.
  if (audio::AudioSystem* s = audio::System()) s->Halt(this);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  double t = audio::Now();
  if (lastLoop_ != loop) {
    // Looping was switched off since the last frame: the current turn ends it.
    float len = clip->length();
    if (len <= 0) return false;
    double turns = std::floor((t - startedAt_) / len);
    return t < startedAt_ + (turns + 1) * len;
  }
  return t < endsAt_;
}

float AudioSource::time() const {
  if (!isPlaying()) return 0;
  float len = clip->length();
  double e = audio::Now() - startedAt_;
  // Wraps for looping sources: 5 s after the start of a 2 s clip gives 1.
  return len > 0 ? static_cast<float>(std::fmod(e, static_cast<double>(len))) : 0.0f;
}

void AudioSource::Awake() {
  if (audio::AudioSystem* s = audio::System()) s->Register(this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Enabling the source again does not resume it; playOnAwake acts only in Awake, which is not
  // repeated.
  Stop();
}

void AudioSource::OnDestroy() {
  playing_ = false;
  if (audio::AudioSystem* s = audio::System()) s->Unregister(this);
}

}  // namespace eng
