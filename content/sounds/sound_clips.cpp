// The game's sounds, synthesized by our code: small oscillators, envelopes, noise and filters.
// Every clip is mono float at 22050 Hz and normalized; loops are built to join without a click.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "content/sounds/sound_clips.h"

#include "engine/audio/audio.h"

namespace content {

namespace {

// Sample counts, pitches and filter coefficients are derived from this, and it is handed to the
// audio engine with the samples. The highest frequency a clip can hold is half of it, 11025 Hz.
constexpr int kRate = 22050;
constexpr float kTau = 6.28318530718f;

using Buffer = std::vector<float>;

// Negative times count as 0 and fractions are cut off: 0.07 s is 1543.5 samples and gives 1543.
size_t Samples(float seconds) {
  return static_cast<size_t>(std::max(0.0f, seconds) * kRate);
}

// Deterministic noise.
struct Noise {
  std::uint32_t s;
  // The shifts below can never leave a state of 0, which would give a constant -1. The + 1 turns
  // seed 0 into state 1.
  explicit Noise(std::uint32_t seed) : s(seed * 2654435761u + 1) {}
  float operator()() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Maps the 32-bit state onto -1 to 1: 0x80000000 gives 0.
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

// Equal temperament with note 69 at 440 Hz; 12 notes up doubles the frequency, so 81 gives 880.
// Fractional notes work too.
float MidiHz(float note) {
  return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

enum class Wave { Sine, Triangle, Square, Pulse, Saw };

// phase in [0, 1).
inline float Osc(Wave w, float p) {
  switch (w) {
    case Wave::Sine:
      return std::sin(kTau * p);
    case Wave::Triangle:
      return 4.0f * std::fabs(p - 0.5f) - 1.0f;
    case Wave::Square:
      return p < 0.5f ? 0.8f : -0.8f;
    case Wave::Pulse:
      return p < 0.25f ? 0.8f : -0.8f;
    case Wave::Saw:
      return 2.0f * p - 1.0f;
  }
  return 0;
}

// Attack, then exponential decay towards sustain; release over the last `release` seconds.
// Stepped one sample at a time (no per-sample exp).
class Envelope {
 public:
  // fall_ is the factor per sample that brings g_ down to 1/e (about 0.37) after decay seconds.
  // The floor of 1e-4 keeps a decay of 0 from dividing by zero.
  Envelope(float len, float attack, float decay, float sustain, float release)
      : n_(Samples(len)),
        attackN_(Samples(attack)),
        releaseN_(Samples(release)),
        sustain_(sustain),
        fall_(std::exp(-1.0f / (std::max(decay, 1e-4f) * kRate))) {}
  // Gives the level for the current sample and moves on by one, so call it once per sample and at
  // most Samples(len) times: past that, the unsigned n_ - i_ would wrap around and the release
  // would jump back to full level.
  float Next() {
    float a = attackN_ > 0 && i_ < attackN_ ? static_cast<float>(i_) / attackN_ : 1.0f;
    // The decay holds off until the attack is over, so the peak is reached at full level.
    if (i_ >= attackN_) g_ *= fall_;
    float r = releaseN_ > 0 && n_ - i_ < releaseN_ ? static_cast<float>(n_ - i_) / releaseN_ : 1.0f;
    ++i_;
    // g_ runs from 1 towards 0, which takes the level from 1 to sustain_. With sustain 1 the decay
    // has no effect and the level stays flat.
    return a * (sustain_ + (1 - sustain_) * g_) * r;
  }

 private:
  size_t n_, attackN_, releaseN_;
  float sustain_, fall_;
  float g_ = 1;
  size_t i_ = 0;
};

// A tone added into buf at start seconds; frequency glides from f0 to f1.
struct Tone {
  Wave wave = Wave::Sine;
  float f0 = 440, f1 = -1;  // f1 < 0: no glide
  float len = 0.2f;
  float gain = 0.5f;
  float attack = 0.005f, decay = 0.1f, sustain = 0.0f, release = 0.02f;
  float vibratoHz = 0, vibratoDepth = 0;  // depth in semitones
};

// The waveform is a template argument so that the compiler can resolve Osc's switch once per
// instance instead of per sample. n must be Samples(t.len), as the envelope counts on it, and not
// 0, as the glide divides by it.
template <Wave W>
void ToneLoop(Buffer& buf, size_t s0, size_t n, const Tone& t, bool wrap) {
  Envelope env(t.len, t.attack, t.decay, t.sustain, t.release);
  float phase = 0;
  double f = t.f0;
  // A constant ratio per sample, so the pitch moves evenly in musical steps, not in Hz. From 160
  // to 90 Hz the midpoint is 120, not 125. Double keeps the rounding small over thousands of
  // multiplications.
  double glide = t.f1 > 0 ? std::pow(static_cast<double>(t.f1) / t.f0, 1.0 / n) : 1.0;
  float vib = 1;
  float step = static_cast<float>(f) / kRate;
  for (size_t i = 0; i < n; ++i) {
    // The step is renewed every 16 samples to save the costly sine and power. f itself still moves
    // every sample, so the glide ends on time. The first pass always enters here.
    if ((i & 15) == 0) {
      if (t.vibratoDepth > 0) {
        float time = static_cast<float>(i) / kRate;
        // A depth of 12 semitones would swing the pitch between half and double; the sine sets
        // where in that swing the tone is.
        vib = std::exp2(t.vibratoDepth / 12.0f * std::sin(kTau * t.vibratoHz * time));
      }
      step = static_cast<float>(f) * vib / kRate;
    }
    phase += step;
    // Osc needs a phase below 1. Taking off the floor, rather than 1, also covers a step longer
    // than a whole cycle.
    if (phase >= 1.0f) phase -= std::floor(phase);
    f *= glide;
    float v = Osc(W, phase) * t.gain * env.Next();
    size_t idx = s0 + i;
    // Past the end, a wrapped tone goes on at the start of the buffer, so a loop keeps its tail;
    // otherwise the rest is cut. The empty check prevents a modulo by zero.
    if (idx >= buf.size()) {
      if (!wrap || buf.empty()) break;
      idx %= buf.size();
    }
    buf[idx] += v;
  }
}

// Mixes into what buf already holds and never lengthens it, so the caller sizes the buffer first.
// Values may go beyond 1 here; Normalize scales the finished clip.
void AddTone(Buffer& buf, float start, const Tone& t, bool wrap = false) {
  size_t n = Samples(t.len);
  // A tone of no samples must stop here, before ToneLoop divides by n.
  if (n == 0) return;
  size_t s0 = Samples(start);
  switch (t.wave) {
    case Wave::Sine:
      ToneLoop<Wave::Sine>(buf, s0, n, t, wrap);
      break;
    case Wave::Triangle:
      ToneLoop<Wave::Triangle>(buf, s0, n, t, wrap);
      break;
    case Wave::Square:
      ToneLoop<Wave::Square>(buf, s0, n, t, wrap);
      break;
    case Wave::Pulse:
      ToneLoop<Wave::Pulse>(buf, s0, n, t, wrap);
      break;
    case Wave::Saw:
      ToneLoop<Wave::Saw>(buf, s0, n, t, wrap);
      break;
  }
}

// A burst of filtered noise: lowpass cutoff glides lo0 -> lo1 (Hz), highpass at hp (Hz).
struct NoiseBurst {
  float len = 0.2f, gain = 0.5f;
  float attack = 0.002f, decay = 0.08f, sustain = 0, release = 0.02f;
  // With lp1 at 0 or below the lowpass stays at lp0, and with hp at 0 the highpass is skipped.
  float lp0 = 6000, lp1 = -1, hp = 0;
  std::uint32_t seed = 1;
};

// The same seed gives the same burst sample for sample, so callers that repeat a burst pass a
// different seed each time to keep the hits from sounding identical.
void AddNoise(Buffer& buf, float start, const NoiseBurst& nb, bool wrap = false) {
  Noise rnd(nb.seed);
  size_t n = Samples(nb.len), s0 = Samples(start);
  Envelope env(nb.len, nb.attack, nb.decay, nb.sustain, nb.release);
  float lp = 0, hpState = 0, prev = 0;
  // Share of the gap to the input that the one-pole lowpass closes per sample: about 0.18 at 700
  // Hz, closer to 1 for higher cutoffs.
  float a = 1.0f - std::exp(-kTau * nb.lp0 / kRate);
  float ah = nb.hp > 0 ? std::exp(-kTau * nb.hp / kRate) : 0;
  for (size_t i = 0; i < n; ++i) {
    // The cutoff glides in a straight line in Hz, unlike a tone's pitch: 5000 to 400 passes 2700
    // halfway. It is renewed every 32 samples to spare the exponential.
    if (nb.lp1 > 0 && (i & 31) == 0) {
      float k = static_cast<float>(i) / n;
      a = 1.0f - std::exp(-kTau * (nb.lp0 + (nb.lp1 - nb.lp0) * k) / kRate);
    }
    float x = rnd();
    lp += (x - lp) * a;
    float y = lp;
    if (nb.hp > 0) {
      // Highpass on the lowpassed signal: only changes of the input feed the state, so a steady
      // level dies away. prev must take the input before y is overwritten with the output.
      hpState = ah * (hpState + y - prev);
      prev = y;
      y = hpState;
    }
    float v = y * nb.gain * env.Next();
    size_t idx = s0 + i;
    if (idx >= buf.size()) {
      if (!wrap || buf.empty()) break;
      idx %= buf.size();
    }
    buf[idx] += v;
  }
}

// A resonant band-pass (two-pole) over a buffer; used for voices and wood.
void BandPass(Buffer& b, float hz, float q) {
  float w = kTau * hz / kRate, alpha = std::sin(w) / (2 * q);
  float b0 = alpha, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * std::cos(w), a2 = 1 - alpha;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (float& x : b) {
    float y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    // x still holds the input here; it must be saved to the history before the output replaces it.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    x = y;
  }
}

// One-pole filter over the whole buffer, so it affects everything mixed in so far. It slopes
// gently: tones above hz get softer but do not vanish.
void LowPass(Buffer& b, float hz) {
  float a = 1.0f - std::exp(-kTau * hz / kRate), s = 0;
  for (float& x : b) {
    s += (x - s) * a;
    x = s;
  }
}

// Scales up as well as down so that the largest absolute value equals peak: a mix reaching 1.5 is
// multiplied by 0.6. Gains inside a clip therefore only matter relative to one another.
void Normalize(Buffer& b, float peak = 0.9f) {
  float m = 0;
  for (float x : b) m = std::max(m, std::fabs(x));
  // Near silence is left alone; dividing by it would blow up rounding noise or divide by zero.
  if (m < 1e-6f) return;
  float k = peak / m;
  for (float& x : b) x *= k;
}

// Makes a loop seamless: the last `fade` seconds are folded onto the start.
void FoldLoop(Buffer& b, float fade) {
  // At most half the buffer, so that the part kept is long enough to take the whole tail.
  size_t f = std::min(Samples(fade), b.size() / 2);
  if (f == 0) return;
  // Copied before the resize drops these samples.
  Buffer tail(b.end() - static_cast<long>(f), b.end());
  b.resize(b.size() - f);
  for (size_t i = 0; i < f; ++i) {
    float k = static_cast<float>(i) / f;
    // Sample 0 becomes tail[0], which directly followed the last sample kept, so the jump back to
    // the start continues the wave. From there the mix shifts to the original start.
    b[i] = b[i] * k + tail[i] * (1 - k);
  }
}

// --- The clips ---------------------------------------------------------------------------------

Buffer ButtonClick() {
  Buffer b(Samples(0.07f));
  AddTone(b, 0, {Wave::Sine, 1700, 800, 0.06f, 0.6f, 0.001f, 0.015f, 0, 0.01f});
  AddNoise(b, 0, {0.012f, 0.25f, 0.0005f, 0.004f, 0, 0.004f, 9000, -1, 2000, 3});
  return b;
}

// Two quick notes, 88 then 95, with a sine an octave above the second, then eight short bright
// bursts over the ringing note.
Buffer Purchase() {
  Buffer b(Samples(0.9f));
  AddTone(b, 0, {Wave::Square, MidiHz(88), -1, 0.12f, 0.35f, 0.002f, 0.06f, 0.2f, 0.03f});
  AddTone(b, 0.09f, {Wave::Square, MidiHz(95), -1, 0.6f, 0.35f, 0.002f, 0.2f, 0.1f, 0.2f});
  AddTone(b, 0.09f, {Wave::Sine, MidiHz(107), -1, 0.5f, 0.2f, 0.002f, 0.12f, 0, 0.1f});
  for (int i = 0; i < 8; ++i)
    AddNoise(b, 0.1f + i * 0.06f,
             {0.05f, 0.12f, 0.001f, 0.02f, 0, 0.01f, 11000, -1, 6000,
              static_cast<std::uint32_t>(20 + i)});
  return b;
}

Buffer Upgrade() {
  Buffer b(Samples(0.75f));
  const float notes[] = {72, 76, 79, 84, 88};
  for (int i = 0; i < 5; ++i) {
    // The last note is held longer so that the run comes to rest; it starts at 0.28 s and ends at
    // 0.68, inside the 0.75 s buffer.
    float len = i == 4 ? 0.4f : 0.12f;
    AddTone(b, i * 0.07f,
            {Wave::Triangle, MidiHz(notes[i]), -1, len, 0.5f, 0.003f, 0.1f, 0.3f, 0.05f});
    AddTone(b, i * 0.07f,
            {Wave::Pulse, MidiHz(notes[i] + 12), -1, len, 0.12f, 0.003f, 0.05f, 0.1f, 0.05f});
  }
  return b;
}

Buffer ResultsJingle() {
  Buffer b(Samples(2.0f));
  const float mel[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    float len = i == 3 ? 1.2f : 0.16f;
    Tone t{Wave::Pulse, MidiHz(mel[i]),    -1, len, 0.35f, 0.004f, 0.25f, 0.5f, 0.3f,
           5.5f,        i == 3 ? 0.15f : 0};
    AddTone(b, i * 0.15f, t);
    // The same Tone is reused an octave lower as a softer layer, so timing, envelope and vibrato
    // match the lead.
    t.wave = Wave::Triangle;
    t.gain = 0.3f;
    t.f0 = MidiHz(mel[i] - 12);
    AddTone(b, i * 0.15f, t);
  }
  // The chord enters at 0.45 s, together with the fourth, long melody note (3 * 0.15).
  for (float n : {60.0f, 64.0f, 67.0f})
    AddTone(b, 0.45f, {Wave::Triangle, MidiHz(n), -1, 1.3f, 0.18f, 0.02f, 0.5f, 0.4f, 0.4f});
  AddNoise(b, 0.45f, {0.5f, 0.25f, 0.001f, 0.2f, 0, 0.1f, 12000, -1, 5000, 5});
  return b;
}

Buffer Fail() {
  Buffer b(Samples(1.6f));
  // Falls by semitones; the last note also slides down one more, from 64 to 63, with a wider
  // vibrato.
  const float mel[] = {67, 66, 65, 64};
  for (int i = 0; i < 4; ++i) {
    float len = i == 3 ? 0.8f : 0.3f;
    AddTone(b, i * 0.3f,
            {Wave::Saw, MidiHz(mel[i]), i == 3 ? MidiHz(mel[i] - 1.0f) : -1.0f, len, 0.4f, 0.01f,
             0.3f, 0.6f, 0.1f, 6, i == 3 ? 0.35f : 0.1f});
  }
  LowPass(b, 1800);
  return b;
}

Buffer CoinCredit() {
  Buffer b(Samples(0.45f));
  AddTone(b, 0, {Wave::Square, MidiHz(83), -1, 0.08f, 0.35f, 0.001f, 0.05f, 0.4f, 0.01f});
  AddTone(b, 0.075f, {Wave::Square, MidiHz(88), -1, 0.35f, 0.35f, 0.001f, 0.12f, 0.2f, 0.1f});
  LowPass(b, 7000);
  return b;
}

Buffer CrowdCheer() {
  Buffer b(Samples(2.6f));
  // One generator serves both the voice pitches and the clap times, so an extra draw in between
  // would change everything after it.
  Noise rnd(77);
  // Many voices: band-passed noise at voice formants with their own swells.
  for (int v = 0; v < 14; ++v) {
    // Each voice gets its own buffer because BandPass works on a whole buffer and would otherwise
    // filter the voices already mixed.
    Buffer voice(b.size());
    NoiseBurst nb{2.4f,
                  1.0f,
                  0.25f + 0.05f * (v % 4),
                  1.2f,
                  0.5f,
                  0.6f,
                  5000,
                  -1,
                  0,
                  static_cast<std::uint32_t>(100 + v)};
    AddNoise(voice, 0.05f * (v % 5), nb);
    BandPass(voice, 500.0f + 140.0f * v + 60.0f * rnd(), 3.0f);
    float rate = 3.0f + (v % 5);
    for (size_t i = 0; i < voice.size(); ++i) {
      float t = static_cast<float>(i) / kRate;
      // The swell moves between 0.2 and 1.0 at 3 to 7 Hz; adding v shifts the phase so that the
      // voices do not pulse together.
      b[i] += voice[i] * (0.6f + 0.4f * std::sin(kTau * rate * t + v));
    }
  }
  // Claps.
  for (int c = 0; c < 40; ++c) {
    // The noise is mapped to 0 to 1, which spreads the claps from 0.1 to 2.2 s.
    float t = 0.1f + 2.1f * (rnd() * 0.5f + 0.5f);
    AddNoise(b, t,
             {0.03f, 0.35f, 0.0005f, 0.008f, 0, 0.005f, 5000, -1, 900,
              static_cast<std::uint32_t>(300 + c)});
  }
  // Whistles.
  AddTone(b, 0.4f, {Wave::Sine, 2000, 2600, 0.35f, 0.15f, 0.03f, 0.3f, 0.6f, 0.1f, 7, 0.2f});
  AddTone(b, 1.3f, {Wave::Sine, 2400, 1900, 0.4f, 0.12f, 0.03f, 0.3f, 0.6f, 0.1f});
  return b;
}

Buffer WaterSplash() {
  Buffer b(Samples(1.2f));
  AddNoise(b, 0, {1.0f, 1.0f, 0.005f, 0.25f, 0.05f, 0.4f, 5000, 400, 80, 41});
  AddNoise(b, 0.02f, {0.25f, 0.6f, 0.001f, 0.06f, 0, 0.05f, 9000, 3000, 1500, 42});
  Noise rnd(43);
  // Ten short drops after the splash, each rising to 1.8 times its start of 500 to 900 Hz and
  // fading in turn: the gain goes from 0.25 down to 0.0625.
  for (int i = 0; i < 10; ++i) {
    float t = 0.15f + i * 0.08f + 0.03f * rnd();
    float f = 500 + 400 * (rnd() * 0.5f + 0.5f);
    AddTone(b, t,
            {Wave::Sine, f, f * 1.8f, 0.05f, 0.25f * (1 - i / 12.0f), 0.002f, 0.03f, 0, 0.01f});
  }
  return b;
}

Buffer GasPickup() {
  Buffer b(Samples(0.35f));
  AddTone(b, 0, {Wave::Sine, 380, 1300, 0.3f, 0.7f, 0.004f, 0.2f, 0.3f, 0.06f, 18, 0.6f});
  AddTone(b, 0.05f, {Wave::Triangle, 760, 2200, 0.22f, 0.2f, 0.004f, 0.1f, 0.2f, 0.05f});
  return b;
}

Buffer Jump() {
  Buffer b(Samples(0.3f));
  AddTone(b, 0, {Wave::Sine, 220, 720, 0.26f, 0.7f, 0.003f, 0.15f, 0.3f, 0.05f});
  AddTone(b, 0, {Wave::Square, 220, 720, 0.12f, 0.12f, 0.003f, 0.05f, 0, 0.03f});
  LowPass(b, 4000);
  return b;
}

Buffer FootstepRun() {
  // Two steps in 0.52 s, one left, one right.
  Buffer b(Samples(0.52f));
  // Steps 0.26 s apart in a 0.52 s buffer keep an even rhythm across the loop point. The seeds
  // differ per step, so the two feet sound slightly different.
  for (int s = 0; s < 2; ++s) {
    float t = s * 0.26f;
    AddTone(b, t, {Wave::Sine, 140, 70, 0.09f, 0.7f, 0.001f, 0.03f, 0, 0.02f}, true);
    AddNoise(
        b, t,
        {0.07f, 0.5f, 0.001f, 0.02f, 0, 0.02f, 2500, 800, 150, static_cast<std::uint32_t>(60 + s)},
        true);
    AddNoise(
        b, t + 0.04f,
        {0.05f, 0.2f, 0.001f, 0.015f, 0, 0.02f, 6000, -1, 2500, static_cast<std::uint32_t>(70 + s)},
        true);
  }
  return b;
}

Buffer FloatWind() {
  float len = 4.0f, fold = 0.5f;
  // The extra 0.5 s is consumed by FoldLoop, which leaves exactly 4 s.
  Buffer b(Samples(len + fold));
  Buffer n(b.size());
  // Attack and release of 0 with sustain 1 give a flat level, so only the gusts below shape the
  // wind and the fold joins equal levels.
  AddNoise(n, 0, {len + fold, 1.0f, 0.0f, 10.0f, 1.0f, 0.0f, 700, -1, 120, 88});
  // Slow gusts, periodic over the loop.
  for (size_t i = 0; i < b.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // One and three cycles per 4 s, so the folded tail has the same gust level as the start. The
    // sum stays between 0.1 and 1.
    float g = 0.55f + 0.3f * std::sin(kTau * t / len) + 0.15f * std::sin(kTau * 3 * t / len + 1);
    b[i] = n[i] * g;
  }
  Buffer whistle(b.size());
  // The 0.25 Hz vibrato makes one cycle per loop, so the pitch also meets at the seam. The fade-in
  // lasts as long as the fold, where the tail covers it.
  AddTone(whistle, 0, {Wave::Sine, 620, -1, len + fold, 0.05f, 0.5f, 10, 1, 0.0f, 0.25f, 1.5f});
  for (size_t i = 0; i < b.size(); ++i) b[i] += whistle[i];
  FoldLoop(b, fold);
  return b;
}

Buffer CountdownBeep() {
  Buffer b(Samples(0.22f));
  AddTone(b, 0, {Wave::Sine, 880, -1, 0.2f, 0.6f, 0.003f, 0.12f, 0.4f, 0.05f});
  AddTone(b, 0, {Wave::Square, 880, -1, 0.2f, 0.12f, 0.003f, 0.05f, 0.2f, 0.05f});
  return b;
}

Buffer GoBeep() {
  Buffer b(Samples(0.6f));
  AddTone(b, 0, {Wave::Sine, 1320, -1, 0.55f, 0.5f, 0.003f, 0.3f, 0.5f, 0.15f});
  AddTone(b, 0, {Wave::Square, 1320, -1, 0.55f, 0.12f, 0.003f, 0.2f, 0.3f, 0.15f});
  AddTone(b, 0, {Wave::Sine, 1980, -1, 0.5f, 0.25f, 0.003f, 0.2f, 0.3f, 0.15f});
  return b;
}

Buffer BallBounce() {
  Buffer b(Samples(0.2f));
  AddTone(b, 0, {Wave::Sine, 190, 80, 0.16f, 0.8f, 0.001f, 0.05f, 0, 0.03f});
  AddNoise(b, 0, {0.03f, 0.3f, 0.0005f, 0.01f, 0, 0.01f, 3000, -1, 300, 12});
  return b;
}

Buffer BallThrow() {
  Buffer b(Samples(0.45f));
  // The slow attack and a cutoff rising from 1200 to 4500 Hz make the noise swell and brighten,
  // like a swing through air.
  AddNoise(b, 0, {0.42f, 0.9f, 0.18f, 0.2f, 0.3f, 0.2f, 1200, 4500, 400, 13});
  return b;
}

Buffer BatHit() {
  Buffer b(Samples(0.4f));
  // Kept apart so that the band-pass shapes only the wooden knock and not the click and tone added
  // later. The narrow filter removes most of the burst, hence the factor 3 when mixing.
  Buffer wood(b.size());
  AddNoise(wood, 0, {0.15f, 1.0f, 0.0003f, 0.02f, 0, 0.02f, 9000, -1, 0, 14});
  BandPass(wood, 650, 6);
  for (size_t i = 0; i < b.size(); ++i) b[i] += wood[i] * 3;
  AddNoise(b, 0, {0.02f, 0.6f, 0.0002f, 0.004f, 0, 0.005f, 12000, -1, 3000, 15});
  AddTone(b, 0, {Wave::Sine, 420, 300, 0.25f, 0.3f, 0.0005f, 0.06f, 0, 0.05f});
  return b;
}

Buffer PerfectShotLoad() {
  Buffer b(Samples(1.0f));
  // Saw and sine both rise to five times their start, so they stay an octave apart all the way.
  AddTone(b, 0, {Wave::Saw, 180, 900, 0.95f, 0.3f, 0.2f, 10, 1, 0.05f, 14, 0.3f});
  AddTone(b, 0, {Wave::Sine, 360, 1800, 0.95f, 0.3f, 0.2f, 10, 1, 0.05f});
  LowPass(b, 3500);
  return b;
}

Buffer PerfectShotHit() {
  Buffer b = BatHit();
  // Extends the bat hit with silence; without it the chord and shimmer would be cut off at 0.4 s.
  b.resize(Samples(1.1f), 0);
  for (float n : {84.0f, 88.0f, 91.0f, 96.0f})
    AddTone(b, 0.05f, {Wave::Triangle, MidiHz(n), -1, 0.9f, 0.18f, 0.005f, 0.3f, 0.2f, 0.3f});
  AddNoise(b, 0.05f, {0.7f, 0.2f, 0.01f, 0.3f, 0, 0.2f, 12000, -1, 6000, 16});
  return b;
}

Buffer DiamondFly() {
  Buffer b(Samples(0.6f));
  const float notes[] = {91, 96, 100, 103, 108};
  for (int i = 0; i < 5; ++i)
    AddTone(b, i * 0.06f,
            {Wave::Sine, MidiHz(notes[i]), -1, 0.25f, 0.35f, 0.001f, 0.08f, 0, 0.05f});
  AddNoise(b, 0, {0.5f, 0.12f, 0.05f, 0.2f, 0, 0.1f, 12000, -1, 7000, 17});
  return b;
}

Buffer Goal() {
  Buffer b(Samples(1.4f));
  const float mel[] = {79, 84, 88, 91};
  for (int i = 0; i < 4; ++i) {
    float len = i == 3 ? 0.9f : 0.1f;
    AddTone(b, i * 0.1f,
            {Wave::Pulse, MidiHz(mel[i]), -1, len, 0.35f, 0.003f, 0.2f, 0.5f, 0.25f, 6,
             i == 3 ? 0.12f : 0});
  }
  AddNoise(b, 0.3f, {1.0f, 0.35f, 0.05f, 0.4f, 0.3f, 0.4f, 4000, -1, 500, 18});
  return b;
}

Buffer DistanceTag() {
  Buffer b(Samples(0.8f));
  // Overtones that are not whole multiples of the base sound like struck metal. The higher ones
  // are softer and fade faster: 0.25, 0.125 and 0.083 s.
  const float partials[] = {1.0f, 2.76f, 5.4f};
  const float gains[] = {0.5f, 0.2f, 0.1f};
  for (int i = 0; i < 3; ++i)
    AddTone(
        b, 0,
        {Wave::Sine, 1568 * partials[i], -1, 0.75f, gains[i], 0.001f, 0.25f / (i + 1), 0, 0.1f});
  return b;
}

Buffer TapBounce() {
  Buffer b(Samples(0.14f));
  AddTone(b, 0, {Wave::Sine, 650, 300, 0.12f, 0.7f, 0.001f, 0.05f, 0, 0.02f});
  return b;
}

// "Ahh ... hoo!": a sawtooth voice through vowel formants.
Buffer TakeoffShout() {
  Buffer b(Samples(1.0f));
  // Sings one vowel gliding from pitch p0 to p1. f1 and f2 are the centres of its two formants,
  // not a glide as in Tone.
  auto vowel = [&](float start, float len, float p0, float p1, float f1, float f2, float gain) {
    Buffer v(b.size());
    AddTone(v, start, {Wave::Saw, p0, p1, len, 1.0f, 0.04f, 10, 1, 0.12f, 5.5f, 0.3f});
    // The formants are filtered from two copies and summed. Running one filter after the other
    // would leave almost nothing of either band.
    Buffer a = v, c = v;
    BandPass(a, f1, 5);
    BandPass(c, f2, 6);
    for (size_t i = 0; i < b.size(); ++i) b[i] += (a[i] + c[i] * 0.6f) * gain;
  };
  vowel(0.0f, 0.45f, 260, 300, 800, 1200, 1.0f);
  vowel(0.45f, 0.5f, 330, 250, 350, 700, 1.0f);
  return b;
}

Buffer SlotSpinStart() {
  Buffer b(Samples(0.9f));
  float t = 0;
  float gap = 0.08f;
  int i = 0;
  while (t < 0.85f) {
    AddNoise(b, t,
             {0.012f, 0.5f, 0.0003f, 0.004f, 0, 0.004f, 8000, -1, 2500,
              static_cast<std::uint32_t>(200 + i)});
    AddTone(b, t,
            {Wave::Square, 1200.0f + 30.0f * i, -1, 0.015f, 0.12f, 0.0005f, 0.006f, 0, 0.004f});
    t += gap;
    // The ticks speed up by a tenth each time: 0.08, 0.072, 0.065 s and so on. The lower limit is
    // also what ends the loop: without it the gaps would add up to only 0.8 s and t would never
    // reach 0.85.
    gap = std::max(0.025f, gap * 0.9f);
    ++i;
  }
  AddTone(b, 0, {Wave::Triangle, 300, 900, 0.85f, 0.15f, 0.05f, 10, 1, 0.1f});
  return b;
}

Buffer SlotSpinStop() {
  Buffer b(Samples(0.6f));
  AddTone(b, 0, {Wave::Sine, 160, 90, 0.12f, 0.8f, 0.001f, 0.04f, 0, 0.03f});
  AddNoise(b, 0, {0.05f, 0.5f, 0.0005f, 0.015f, 0, 0.01f, 5000, -1, 400, 19});
  AddTone(b, 0.06f, {Wave::Sine, MidiHz(88), -1, 0.5f, 0.35f, 0.001f, 0.15f, 0, 0.1f});
  AddTone(b, 0.06f, {Wave::Sine, MidiHz(100), -1, 0.4f, 0.12f, 0.001f, 0.08f, 0, 0.1f});
  return b;
}

// A cheerful 32 s loop at 120 beats a minute: drums, bass, plucked chords and a lead tune over
// C - G - Am - F.
Buffer Music() {
  const float beat = 0.5f, bar = 4 * beat;
  const int bars = 16;
  Buffer b(Samples(bar * bars));
  const int roots[4] = {48, 43, 45, 41};  // C3 G2 A2 F2
  // Rows match roots by index. The chords are inverted to stay within notes 59 to 69, so the
  // harmony moves in small steps.
  const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
  // One row per bar, one entry per eighth note. -2 holds the note before it and -1 is a rest.
  const int phraseA[4][8] = {{76, 79, 84, -2, 79, 76, 74, -2},
                             {74, 79, 83, -2, 81, 79, 74, -2},
                             {76, 81, 84, -2, 83, 81, 76, 79},
                             {77, 81, 79, 77, 76, -2, 74, -2}};
  const int phraseB[4][8] = {{72, -2, 76, 79, 84, 83, 84, -2},
                             {83, -2, 79, 74, 79, 81, 83, -2},
                             {84, 83, 81, 79, 76, 79, 81, -2},
                             {77, 76, 74, 72, 74, -2, -1, -1}};
  for (int bi = 0; bi < bars; ++bi) {
    float t0 = bi * bar;
    int c = bi % 4;
    // Drums: kick on 1 and 3, snare on 2 and 4, hats on eighths.
    for (int k = 0; k < 2; ++k)
      AddTone(b, t0 + k * 2 * beat, {Wave::Sine, 120, 45, 0.25f, 0.9f, 0.001f, 0.08f, 0, 0.05f},
              true);
    for (int k = 0; k < 2; ++k)
      AddNoise(b, t0 + (1 + 2 * k) * beat,
               {0.18f, 0.45f, 0.001f, 0.06f, 0, 0.05f, 6000, -1, 600,
                static_cast<std::uint32_t>(1000 + bi * 2 + k)},
               true);
    for (int e = 0; e < 8; ++e)
      AddNoise(b, t0 + e * beat * 0.5f,
               {0.04f, e % 2 ? 0.12f : 0.18f, 0.0005f, 0.012f, 0, 0.01f, 11000, -1, 7000,
                static_cast<std::uint32_t>(2000 + bi * 8 + e)},
               true);
    // Bass: root eighths with an octave jump.
    for (int e = 0; e < 8; ++e) {
      // The third and seventh eighths of the bar jump up an octave.
      int n = roots[c] + (e % 4 == 2 ? 12 : 0);
      AddTone(b, t0 + e * beat * 0.5f,
              {Wave::Triangle, MidiHz(static_cast<float>(n)), -1, 0.22f, 0.45f, 0.004f, 0.12f, 0.4f,
               0.04f},
              true);
    }
    // Plucked chords on the off-beats.
    for (int k = 0; k < 4; ++k)
      for (int n : chords[c])
        AddTone(b, t0 + k * beat + beat * 0.5f,
                {Wave::Pulse, MidiHz(static_cast<float>(n)), -1, 0.2f, 0.07f, 0.003f, 0.06f, 0.2f,
                 0.05f},
                true);
    // Lead.
    const int(*phrase)[8] = (bi / 4) % 2 == 0 ? phraseA : phraseB;
    const int* mel = phrase[bi % 4];
    for (int e = 0; e < 8; ++e) {
      // Skips rests, and also holds, which the note before them has already counted into its
      // length.
      if (mel[e] < 0) continue;
      // Counts the holds that follow: 84, -2 gives 2 eighths, or 0.475 s after the 0.95 that
      // leaves a small gap between notes. A hold cannot reach into the next bar.
      int len = 1;
      while (e + len < 8 && mel[e + len] == -2) ++len;
      // Above 0 only in bars 8 to 11, the second time phraseA plays. There a quiet sine doubles
      // the tune an octave higher, while the square lead keeps its written pitch.
      float lift = bi >= 8 && (bi / 4) % 2 == 0 ? 12.0f : 0.0f;
      Tone t{Wave::Square,
             MidiHz(static_cast<float>(mel[e]) + lift * 0),
             -1,
             len * beat * 0.5f * 0.95f,
             0.16f,
             0.006f,
             0.15f,
             0.55f,
             0.05f,
             5.5f,
             len > 1 ? 0.12f : 0.0f};
      AddTone(b, t0 + e * beat * 0.5f, t, true);
      if (lift > 0) {
        t.wave = Wave::Sine;
        t.gain = 0.1f;
        t.f0 = MidiHz(static_cast<float>(mel[e]) + lift);
        AddTone(b, t0 + e * beat * 0.5f, t, true);
      }
    }
  }
  return b;
}

// Ties the name a clip is registered under to the function that renders it. A new sound needs its
// own row in kEntries to be registered.
struct Entry {
  const char* name;
  Buffer (*make)();
};
const Entry kEntries[] = {
    {"music", Music},
    {"button_click", ButtonClick},
    {"purchase", Purchase},
    {"upgrade", Upgrade},
    {"results_jingle", ResultsJingle},
    {"fail", Fail},
    {"coin_credit", CoinCredit},
    {"crowd_cheer", CrowdCheer},
    {"water_splash", WaterSplash},
    {"gas_pickup", GasPickup},
    {"jump", Jump},
    {"footstep_run", FootstepRun},
    {"float_wind", FloatWind},
    {"countdown_beep", CountdownBeep},
    {"go_beep", GoBeep},
    {"ball_bounce", BallBounce},
    {"ball_throw", BallThrow},
    {"bat_hit", BatHit},
    {"perfect_shot_load", PerfectShotLoad},
    {"perfect_shot_hit", PerfectShotHit},
    {"diamond_fly", DiamondFly},
    {"goal", Goal},
    {"distance_tag", DistanceTag},
    {"tap_bounce", TapBounce},
    {"takeoff_shout", TakeoffShout},
    {"slot_spin_start", SlotSpinStart},
    {"slot_spin_stop", SlotSpinStop},
};

}  // namespace

// Renders nothing itself: it registers a function per clip that synthesizes, normalizes and
// returns the samples when the audio engine calls it.
void RegisterSounds() {
  for (const Entry& e : kEntries) {
    // As a std::string the comparison with "music" below checks the text; two char pointers would
    // compare addresses. The lambda keeps its own copy.
    const std::string name = e.name;
    auto make = e.make;
    eng::audio::RegisterClip(name, [name, make] {
      eng::audio::ClipData d;
      d.sampleRate = kRate;
      d.samples = make();
      // The music sits a little lower so that cues stand out over it.
      Normalize(d.samples, name == "music" ? 0.8f : 0.9f);
      return d;
    });
  }
}

}  // namespace content
