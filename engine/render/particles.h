// Particle systems: bursts and continuous emission, simulated on the CPU every frame in scaled
// time (headless too, so isPlaying and IsAlive behave the same everywhere), drawn as camera-facing
// soft sprites.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

struct ParticleBurst {
  float time = 0.0f;  // seconds after the start of a cycle
  int count = 10;
};

enum class ParticleShape { Sphere, Hemisphere, Cone, Ring };
enum class ParticleBlend { Alpha, Additive };

struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;
  float spin = 0.0f;
  Vec4 color{1.0f};
};

class ParticleSystem : public Component {
 public:
  // --- Main -------------------------------------------------------------------------------
  float duration = 1.0f;  // seconds of one emission cycle
  bool loop = false;
  bool playOnAwake = true;
  float startDelay = 0.0f;
  float lifetimeMin = 0.6f, lifetimeMax = 1.0f;  // seconds
  float speedMin = 1.0f, speedMax = 3.0f;        // metres per second
  float sizeMin = 0.15f, sizeMax = 0.3f;         // metres
  // Start colour is a random mix of the two; it then fades to endColor over the lifetime.
  Vec4 startColorA{1.0f}, startColorB{1.0f};
  Vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float endSizeFactor = 0.3f;    // size at death relative to start size
  float gravityModifier = 0.0f;  // times the 9.81 m/s² of gravity
  float drag = 0.0f;             // fraction of speed lost per second
  bool worldSpace = true;        // particles stay where they were emitted when the object moves
  int maxParticles = 300;
  ParticleBlend blend = ParticleBlend::Additive;
  // Hard-edged tumbling flakes (confetti) instead of soft round spots.
  bool flakes = false;
  // --- Emission ---------------------------------------------------------------------------
  float rateOverTime = 0.0f;  // particles per second
  std::vector<ParticleBurst> bursts;
  // --- Shape --------------------------------------------------------------------------------
  ParticleShape shape = ParticleShape::Sphere;
  float shapeRadius = 0.2f;  // metres
  float coneAngle = 25.0f;   // degrees, cone opens along the object's +Y

  void Play();
  // Stops emitting; living particles finish unless clear is set.
  void Stop(bool clear = false);
  void Clear();
  void Emit(int count);
  // Emitting (or waiting for its start delay) and not stopped.
  bool isPlaying() const { return playing_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  // Playing, or still has living particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }

  // Advances by dt seconds (Update calls it with the frame's scaled time).
  void Simulate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  ~ParticleSystem() override;

 private:
  void EmitOne();
  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycleTime_ = 0.0f;
  float delayLeft_ = 0.0f;
  float emitCarry_ = 0.0f;
  size_t nextBurst_ = 0;
  std::uint64_t rng_ = 0x9E3779B97F4A7C15ull;
  bool registered_ = false;
};

}  // namespace eng
