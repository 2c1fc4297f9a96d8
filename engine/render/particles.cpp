/*
 * Simulates particle effects on the CPU. Play resets the emission state; each Update passes the
 * frame time to Simulate, which first ages, moves and removes living particles, then works through
 * the start delay, bursts and continuous rate. Emission ends in EmitOne, which draws from the
 * system's own random state and appends to particles_. Enabling puts the system in the shared live
 * list, and disabling or destruction takes it out.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/registry.h"

namespace eng {

namespace {
float Rand01(std::uint64_t& s) {
  // xorshift64*: cheap, and each system has its own stream, so effects never disturb the
  // game's random sequence.
  s ^= s >> 12;
  s ^= s << 25;
  s ^= s >> 27;
  std::uint64_t r = s * 2685821657736338717ull;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
  return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}
float Range(std::uint64_t& s, float a, float b) {
  return a + (b - a) * Rand01(s);
}
Vec3 RandomUnit(std::uint64_t& s) {
  // An even height plus an even angle gives directions spread evenly over the sphere; max keeps
  // rounding from handing sqrt a negative number.
  float z = Range(s, -1.0f, 1.0f);
  float a = Range(s, 0.0f, 2.0f * math::kPi);
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), z, r * std::sin(a)};
}
bool Finite(float v) {
  return std::isfinite(v);
}
}  // namespace

ParticleSystem::~ParticleSystem() {
  render::detail::live().particles.Remove(this, registered_);
}

void ParticleSystem::Awake() {
  // Mixing in the instance id gives each system a different stream. A zero state would stay zero
  // for good, hence the fallback to 1.
  rng_ ^= (instanceId() + 1) * 0x9E3779B97F4A7C15ull;
  if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::OnEnable() {
  render::detail::live().particles.Add(this, registered_);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  render::detail::live().particles.Remove(this, registered_);
  // A deactivated effect forgets its particles, as it would on a phone.
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Play() {
  // Calling this while playing changes nothing. A restart resets the cycle but keeps particles
  // that are still alive.
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0.0f;
  delayLeft_ = std::max(0.0f, Finite(startDelay) ? startDelay : 0.0f);
  emitCarry_ = 0.0f;
  nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  count = std::min(count, 10000);
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
  Particle p;
  Vec3 dir(0, 1, 0);
  Vec3 pos(0.0f);
  switch (shape) {
    case ParticleShape::Sphere:
      dir = RandomUnit(rng_);
      pos = dir * shapeRadius * Rand01(rng_);
      break;
    case ParticleShape::Hemisphere:
      dir = RandomUnit(rng_);
      dir.y = std::fabs(dir.y);
      pos = dir * shapeRadius * Rand01(rng_);
      break;
    case ParticleShape::Cone: {
      float a = Range(rng_, 0.0f, 2.0f * math::kPi);
      // The square root spreads directions evenly over the cone's cross-section instead of
      // crowding the axis; the clamp to 89 degrees keeps the tangent bounded.
      float spread =
          std::tan(math::Clamp(coneAngle, 0.0f, 89.0f) * math::kDeg2Rad) * std::sqrt(Rand01(rng_));
      dir = math::Normalize(Vec3(std::cos(a) * spread, 1.0f, std::sin(a) * spread));
      float r = shapeRadius * std::sqrt(Rand01(rng_));
      pos = Vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
      break;
    }
    case ParticleShape::Ring: {
      float a = Range(rng_, 0.0f, 2.0f * math::kPi);
      Vec3 out(std::cos(a), 0.0f, std::sin(a));
      pos = out * shapeRadius;
      dir = math::Normalize(out + Vec3(0, Range(rng_, 0.0f, 0.4f), 0));
      break;
    }
  }
  float speed = Range(rng_, speedMin, speedMax);
  if (worldSpace && gameObject()) {
    const Transform* t = transform();
    Quat q = t->rotation();
    // The object's scale stretches the spawn offset but not the velocity, so speed stays in world
    // units.
    p.position = t->position() + q * (pos * t->lossyScale());
    p.velocity = q * dir * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  // The lower bound also keeps age / lifetime from dividing by zero when the particle is drawn.
  p.lifetime = std::max(0.01f, Range(rng_, lifetimeMin, lifetimeMax));
  p.size = std::max(0.0f, Range(rng_, sizeMin, sizeMax));
  p.spin = Range(rng_, -3.0f, 3.0f);
  p.color = glm::mix(startColorA, startColorB, Rand01(rng_));
  if (!math::IsFinite(p.position) || !math::IsFinite(p.velocity) || !Finite(p.size)) return;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negation so that NaN is turned away too.
  if (!(dt > 0.0f) || !Finite(dt)) return;
  // Age and move.
  Vec3 g(0.0f, -9.81f * gravityModifier, 0.0f);
  // A drag of 2 with dt 0.1 keeps 0.8 of the velocity; the clamp stops a long frame from reversing
  // it.
  float keep = drag > 0.0f ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  // Comes after the ageing, so a stopped system still lets its living particles finish.
  if (!playing_) return;
  if (delayLeft_ > 0.0f) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0.0f) return;
    // Time past the end of the delay goes to emission: 0.05 s left and a 0.08 s frame leave 0.03
    // s.
    dt = -delayLeft_;
    delayLeft_ = 0.0f;
  }
  float cycle = std::max(0.01f, Finite(duration) ? duration : 1.0f);
  // The loop below makes at most 64 passes; time still left after them is dropped.
  float left = dt;
  // One pass per cycle boundary crossed, so a long frame still fires every burst once.
  for (int guard = 0; guard < 64 && left > 0.0f && playing_; ++guard) {
    float step = std::min(left, cycle - cycleTime_);
    float end = cycleTime_ + step;
    // Bursts fire in list order, so the list must be sorted by time: a late entry holds back those
    // behind it.
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end) {
      Emit(bursts[nextBurst_].count);
      ++nextBurst_;
    }
    if (rateOverTime > 0.0f && Finite(rateOverTime)) {
      // The fraction carries over: 50 per second at 0.016 s gives 0.8 and emits none, then 1.6
      // emits one and keeps 0.6.
      emitCarry_ += rateOverTime * step;
      int n = static_cast<int>(emitCarry_);
      emitCarry_ -= static_cast<float>(n);
      Emit(n);
    }
    cycleTime_ = end;
    left -= step;
    // The tolerance ends the cycle even when rounding leaves cycleTime_ just short of it.
    if (cycleTime_ >= cycle - 1e-6f) {
      if (loop) {
        cycleTime_ = 0.0f;
        nextBurst_ = 0;
      } else {
        playing_ = false;
      }
    }
  }
}

void ParticleSystem::Update() {
  if (!gameObject()) return;
  Simulate(gameObject()->engine()->time.deltaTime);
}

}  // namespace eng
