/*
 * Simulates particles on the CPU: each update ages and moves the live ones, then walks the
 * emission cycle and spawns new ones, which first move in the next step. play(), stop() and
 * restart() set the cycle state that simulate() reads, while emit() spawns at once whatever that
 * state is. Positions are kept in local or world space, and simulationToWorld() gives the matching
 * matrix.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

// Equal ends return without a draw, so a constant setting does not advance the random sequence.
float draw(Random& r, const FloatRange& range) {
  return range.min == range.max ? range.min : r.floatRange(range.min, range.max);
}

glm::vec3 randomUnitVector(Random& r) {
  // Uniform on the sphere: uniform z and uniform angle around it.
  const float z = r.floatRange(-1.0f, 1.0f);
  const float a = r.floatRange(0.0f, 2.0f * std::numbers::pi_v<float>);
  const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {s * std::cos(a), s * std::sin(a), z};
}

}  // namespace

void ParticleSystem::awake() {
  if (playOnAwake) {
    play();
  }
}

void ParticleSystem::update() { simulate(scene().time().deltaTime, scene().cosmeticRandom()); }

// stop() leaves cycleTime_ alone, so playing again resumes mid-cycle and bursts already passed
// wait for the next cycle.
void ParticleSystem::play() {
  if (!playing_ && finishedCycle_) {
    // A finished one-shot starts its cycle again when played.
    cycleTime_ = 0.0f;
    finishedCycle_ = false;
  }
  playing_ = true;
}

void ParticleSystem::stop(bool clearParticles) {
  playing_ = false;
  emitCarry_ = 0.0f;
  if (clearParticles) {
    clear();
  }
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::restart() {
  clear();
  cycleTime_ = 0.0f;
  emitCarry_ = 0.0f;
  finishedCycle_ = false;
  playing_ = true;
}

bool ParticleSystem::isEmitting() const { return playing_ && emissionEnabled && !finishedCycle_; }

void ParticleSystem::emit(int count) {
  Random& r = scene().cosmeticRandom();
  for (int i = 0; i < count; ++i) {
    spawn(r);
  }
}

glm::mat4 ParticleSystem::simulationToWorld() const {
  if (simulationSpace == SimulationSpace::World) {
    return glm::mat4(1.0f);
  }
  return transform().localToWorld();
}

void ParticleSystem::spawn(Random& random) {
  // A full system drops the new particle instead of replacing an old one; a negative maxParticles
  // counts as zero.
  if (static_cast<int>(particles_.size()) >= std::max(maxParticles, 0)) {
    return;
  }
  glm::vec3 dir;
  glm::vec3 offset(0.0f);
  if (shape == ParticleShape::Sphere) {
    dir = randomUnitVector(random);
    // Volume grows with the cube of the radius, so the cube root fills the ball evenly: a draw of
    // 0.125 lands at half the radius.
    offset = dir * (shapeRadius * std::cbrt(random.value()));
  } else {
    // Uniform over the cone's cap around +z, starting on a disc of shapeRadius.
    const float maxAngle = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
    const float z = random.floatRange(std::cos(maxAngle), 1.0f);
    const float a = random.floatRange(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    dir = {s * std::cos(a), s * std::sin(a), z};
    // The disc needs a square root for even cover: a draw of 0.25 lands at half the radius.
    // Sharing the angle with dir makes particles lean outward from where they start.
    const float rr = shapeRadius * std::sqrt(random.value());
    offset = glm::vec3(std::cos(a) * rr, std::sin(a) * rr, 0.0f);
  }
  Particle p;
  // The floor keeps lifetime above zero, since colorOf() and sizeOf() divide by it.
  p.lifetime = std::max(draw(random, startLifetime), 1e-3f);
  p.startSize = draw(random, startSize);
  p.startColor = startColor;
  const float speed = draw(random, startSpeed);
  if (simulationSpace == SimulationSpace::World) {
    const Transform& t = transform();
    p.position = t.transformPoint(offset);
    p.velocity = glm::normalize(t.rotation() * dir) * speed;
  } else {
    p.position = offset;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::simulate(float dt, Random& random) {
  if (dt < 0.0f) {
    dt = 0.0f;
  }
  // Age and move; dead particles go (order is not kept).
  glm::vec3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
  if (simulationSpace == SimulationSpace::Local && gravityModifier != 0.0f) {
    // Local velocities need gravity in the local frame, so world down is turned by the inverse
    // rotation.
    gravity = glm::inverse(transform().rotation()) * gravity;
  }
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the moved one is still aged in this
      // step.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }

  if (!playing_ || finishedCycle_) {
    return;
  }
  // With a zero duration, a looping system would never use up remaining and the loop below would
  // not end.
  const float cycle = std::max(duration, 1e-3f);
  float remaining = dt;
  // Walk the frame through the cycle so a frame that crosses the cycle's end emits on both sides.
  while (remaining > 0.0f) {
    const float from = cycleTime_;
    // With a 5 s cycle at 4.9 s and a 0.3 s frame, the first pass covers 0.1 s and a looping
    // system spends the other 0.2 s in the next cycle.
    const bool endsCycle = remaining >= cycle - from;
    const float to = endsCycle ? cycle : from + remaining;
    remaining = endsCycle ? remaining - (cycle - from) : 0.0f;
    cycleTime_ = to;
    if (emissionEnabled) {
      // The fraction carries over between frames: 10 per second at 0.016 s adds 0.16, so from zero
      // the first particle comes in the seventh frame.
      emitCarry_ += rateOverTime * (to - from);
      const int n = static_cast<int>(emitCarry_);
      emitCarry_ -= static_cast<float>(n);
      for (int i = 0; i < n; ++i) {
        spawn(random);
      }
      // A burst fires in the step that reaches its time; late bursts fire at the cycle's end.
      for (const ParticleBurst& b : bursts) {
        // The step includes from but not to, so a burst on the boundary between two steps fires
        // once, in the later one.
        if (b.time >= from && (b.time < to || endsCycle)) {
          for (int i = 0; i < b.count; ++i) {
            spawn(random);
          }
        }
      }
    }
    if (!endsCycle) {
      break;
    }
    if (!loop) {
      finishedCycle_ = true;
      playing_ = false;
      break;
    }
    cycleTime_ = 0.0f;
  }
}

glm::vec4 ParticleSystem::colorOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  glm::vec4 k(1.0f);
  if (!colorOverLifetime.empty()) {
    const auto& keys = colorOverLifetime;
    if (t <= keys.front().time) {
      k = keys.front().color;
    } else if (t >= keys.back().time) {
      k = keys.back().color;
    } else {
      // The search takes the first key at or after t, so keys must be in ascending time. Between
      // keys at 0.2 and 0.6, t = 0.3 gives f = 0.25.
      for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
          const float span = keys[i].time - keys[i - 1].time;
          const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
          k = glm::mix(keys[i - 1].color, keys[i].color, f);
          break;
        }
      }
    }
  }
  return p.startColor * k;
}

float ParticleSystem::sizeOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.startSize * std::lerp(sizeStart, sizeEnd, t);
}

}  // namespace engine
