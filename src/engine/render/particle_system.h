#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/render/material.h"

namespace engine {

class Random;

enum class ParticleShape { Sphere, Cone };
enum class SimulationSpace { Local, World };

// A range to draw from (both ends inclusive); min == max gives a constant.
struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
};

// Colour of a particle at a fraction of its life (0 born .. 1 gone).
struct ColorKey {
  float time = 0.0f;
  glm::vec4 color{1.0f};
};

// count particles at time seconds into each cycle of the system's duration.
struct ParticleBurst {
  float time = 0.0f;
  int count = 0;
};

// One live particle. Position and velocity are in the system's simulation space.
struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float age = 0.0f;       // seconds
  float lifetime = 1.0f;  // seconds
  float startSize = 1.0f;
  glm::vec4 startColor{1.0f};
};

// Simulated CPU particles drawn as camera-facing quads. Emission, ageing and motion happen in
// update() with the scene's cosmetic random source, so the game's shared draws are untouched.
class ParticleSystem : public Component {
 public:
  // Main settings.
  float duration = 5.0f;  // seconds of one emission cycle
  bool loop = true;       // start a new cycle after duration; else stop emitting
  bool playOnAwake = true;
  int maxParticles = 1000;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  FloatRange startLifetime{1.0f, 1.0f};  // seconds
  FloatRange startSpeed{5.0f, 5.0f};     // world units per second
  FloatRange startSize{1.0f, 1.0f};      // world units (quad edge)
  glm::vec4 startColor{1.0f};
  float gravityModifier = 0.0f;  // multiples of 9.81 world units/s² along world -y

  // Emission.
  bool emissionEnabled = true;
  float rateOverTime = 10.0f;  // particles per second
  std::vector<ParticleBurst> bursts;

  // Shape: directions from the object's position, in its local frame.
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0.0f;  // world units; start positions spread in a ball or disc
  float coneAngle = 25.0f;   // degrees from local +z (cones)

  // Over the lifetime: colour keys (empty = constant white) multiply the start colour, and the
  // size goes linearly from startSize × sizeStart to startSize × sizeEnd.
  std::vector<ColorKey> colorOverLifetime;
  float sizeStart = 1.0f;
  float sizeEnd = 1.0f;

  // Drawn with this material ("particle" shader, "_MainTex" "particle_dot" when null).
  std::shared_ptr<Material> material;

  // Starts or resumes emitting; particles already alive keep going.
  void play();
  // Stops emitting; live particles finish their lives unless clear is true.
  void stop(bool clearParticles = false);
  // Removes every live particle.
  void clear();
  // Clears and plays from the start of the cycle (bursts fire again).
  void restart();
  // Emits count particles now, playing or not.
  void emit(int count);

  bool isPlaying() const { return playing_; }
  // Playing, emission enabled and inside the emission time.
  bool isEmitting() const;
  // Playing or still has live particles.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the current cycle.
  float playbackTime() const { return cycleTime_; }

  // Colour and size of a particle now.
  glm::vec4 colorOf(const Particle& p) const;
  float sizeOf(const Particle& p) const;
  // Local-to-world of the positions (identity in world space).
  glm::mat4 simulationToWorld() const;

  // Advances the simulation by dt seconds (update() calls this with the frame's delta).
  void simulate(float dt, Random& random);

  void awake() override;
  void update() override;

 private:
  void spawn(Random& random);

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool finishedCycle_ = false;
  float cycleTime_ = 0.0f;
  float emitCarry_ = 0.0f;
};

}  // namespace engine
