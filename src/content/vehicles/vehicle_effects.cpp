/*
 * Builds the vehicle's particle effects in two kinds. Streams run from a StreamDef through
 * buildStream and emit at a steady rate; explosions run from a list of BurstPart through
 * buildBursts and wait to be played. Both take their appearance from a ParticleLook handed to
 * applyLook, so a change of look belongs in the tables and a change of behaviour in the two
 * builders. Callers get references or plain pointers to components that live in the scene. The
 * engine trail may also get a GlowTint, which keeps its colour in step with a material.
 */
#include "content/vehicles/vehicle_effects.h"

#include <algorithm>
#include <string>

#include "content/scene_kit/particle_look.h"
#include "engine/game_object.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace content {
namespace {

// The emitters' cones open around local +z; this turn about y points them backwards along -x,
// and yawDegrees more turns them toward +z.
glm::quat facingBack(float yawDegrees = 0.0f) {
  // A turn of -90 degrees about y takes +z to -x. With yawDegrees = 12 the turn is -78, which
  // gives about (-0.98, 0, 0.21): still backwards, leaning toward +z.
  return engine::angleAxis(yawDegrees - 90.0f, {0.0f, 1.0f, 0.0f});
}
// One burst cycle of an explosion: short, so a second hit soon after plays it again.
constexpr float kBurstCycle = 0.1f;

std::shared_ptr<engine::Material> smokeMaterial() {
  // A new material for each call, so no two smoke systems share one.
  auto m = std::make_shared<engine::Material>("particle_alpha_blended");
  m->name = "VehicleSmoke";
  m->setTexture("_MainTex", "particle_dot");
  return m;
}

engine::ParticleSystem& addSystem(engine::Scene& scene, engine::Transform* parent,
                                  std::string name) {
  auto& object = scene.createObject(std::move(name), parent);
  return object.addComponent<engine::ParticleSystem>();
}

// A stream of particles from beside the vehicle, pointing backwards.
struct StreamDef {
  const char* name = "";
  glm::vec3 position{0.0f};  // in the parent
  float yawDegrees = 0.0f;   // turned this much from straight back toward +z
  engine::SimulationSpace space = engine::SimulationSpace::Local;
  bool emitting = true;  // false: playing, emission off until the run switches it on
  float rate = 10.0f;    // particles per second
  int maxParticles = 1000;
  ParticleLook look{};
};

engine::ParticleSystem& buildStream(engine::Scene& scene, engine::Transform* parent,
                                    const StreamDef& def) {
  // The system is set up fully between beginBuild and endBuild. The pairs may nest, as they do
  // when buildEngineTrail calls this, so each begin needs its end.
  scene.beginBuild();
  auto& ps = addSystem(scene, parent, def.name);
  ps.transform().setLocalPosition(def.position);
  ps.transform().setLocalRotation(facingBack(def.yawDegrees));
  ps.simulationSpace = def.space;
  ps.emissionEnabled = def.emitting;
  ps.rateOverTime = def.rate;
  ps.maxParticles = def.maxParticles;
  applyLook(ps, def.look);
  scene.endBuild();
  return ps;
}

// One member of an explosion: a one-shot burst of count particles.
struct BurstPart {
  const char* name;
  int count;
  bool smoke;  // drawn as soft, alpha-blended smoke rather than glowing
  ParticleLook look{};
};

// The members of an explosion under one object named rootName, in world space, waiting for
// play(); one play() fires one burst, and again once it has gone out.
std::vector<engine::ParticleSystem*> buildBursts(engine::Scene& scene, engine::Transform* parent,
                                                 const char* rootName,
                                                 const std::vector<BurstPart>& parts) {
  scene.beginBuild();
  auto& root = scene.createObject(rootName, parent);
  std::vector<engine::ParticleSystem*> out;
  for (const BurstPart& part : parts) {
    auto& ps = addSystem(scene, &root.transform(), part.name);
    ps.playOnAwake = false;
    ps.loop = false;
    // The cycle is much shorter than the particles' lives; it limits how soon the burst can fire
    // again, not how long it is seen.
    ps.duration = kBurstCycle;
    ps.rateOverTime = 0.0f;
    ps.bursts = {{0.0f, part.count}};
    ps.shape = engine::ParticleShape::Sphere;
    // In world space the cloud stays where the hit happened while the parent moves on.
    ps.simulationSpace = engine::SimulationSpace::World;
    // Room for three overlapping bursts. The 22 smoke puffs of buildExplosion get a cap of 66,
    // since they outlive the cycle by far.
    ps.maxParticles = part.count * 3;
    applyLook(ps, part.look);
    // Must follow applyLook, so that the smoke material is the one that stays.
    if (part.smoke) ps.material = smokeMaterial();
    // Kept in the order of parts. The root is not in the list and has no system of its own, so
    // each member has to be played.
    out.push_back(&ps);
  }
  scene.endBuild();
  return out;
}

}  // namespace

// Keeps the hue of a glow and drops its strength by scaling the largest channel to 1. Glow (2, 1,
// 0) becomes (1, 0.5, 0), and whiten = 0.5 moves that halfway to white: (1, 0.75, 0.5). Alpha is
// set to 1 whatever the glow has.
glm::vec4 GlowTint::tintFor(const glm::vec4& glow, float whiten) {
  const glm::vec3 rgb = glm::max(glm::vec3(glow), glm::vec3(0.0f));
  const float peak = std::max({rgb.r, rgb.g, rgb.b});
  // A glow that is black or nearly so has no hue to keep; white is used and the division by zero
  // avoided.
  const glm::vec3 hue = peak > 1e-4f ? rgb / peak : glm::vec3(1.0f);
  return glm::vec4(glm::mix(hue, glm::vec3(1.0f), std::clamp(whiten, 0.0f, 1.0f)), 1.0f);
}

void GlowTint::update() {
  if (!source || target == nullptr) {
    return;
  }
  // Read again on each update, so a later change of the material's glow reaches the trail. White
  // is passed as the fallback colour.
  target->startColor = tintFor(source->color("_MKGlowTexColor", glm::vec4(1.0f)), whiten);
}

engine::ParticleSystem& buildSideTrail(engine::Scene& scene, engine::Transform* parent, bool left) {
  StreamDef def;
  def.name = left ? kSideTrailLeftName : kSideTrailRightName;
  // The two sides mirror each other: z and the yaw change sign together, so both trails lean away
  // from the vehicle.
  def.position = {-0.12f, -0.02f, left ? 0.24f : -0.24f};
  // Backwards and a little outwards, so the sparks peel off the side in a turn.
  def.yawDegrees = left ? 12.0f : -12.0f;
  def.space = engine::SimulationSpace::World;
  def.emitting = false;
  def.rate = 70.0f;
  // At 70 per second and lives of at most 0.45 seconds about 32 sparks are alive, so the cap does
  // not cut the stream. Raise it if the rate or lifetime grows much.
  def.maxParticles = 120;
  def.look = {.lifetime = {0.2f, 0.45f},
              .speed = {1.2f, 2.6f},
              .size = {0.025f, 0.05f},
              .coneAngle = 14.0f,
              .shapeRadius = 0.02f,
              .gravity = 0.05f,
              .color = {1.0f, 0.85f, 0.45f, 1.0f},
              .colors = {{0.0f, glm::vec4(1.0f)},
                         {0.5f, glm::vec4(1.0f, 0.55f, 0.2f, 0.9f)},
                         {1.0f, glm::vec4(0.8f, 0.2f, 0.05f, 0.0f)}},
              .sizeEnd = 0.3f};
  return buildStream(scene, parent, def);
}

engine::ParticleSystem& buildSpeedCloud(engine::Scene& scene, engine::Transform* parent) {
  StreamDef def;
  def.name = kSpeedCloudName;
  // Born ahead of the vehicle on a wide ring, they rush back past it.
  def.position = {0.9f, 0.05f, 0.0f};
  // Local space carries the streaks along with the vehicle, so their speed is relative to it.
  def.space = engine::SimulationSpace::Local;
  def.emitting = false;
  def.rate = 420.0f;
  // 420 per second for at most 0.25 seconds is 105 alive, under the cap.
  def.maxParticles = 160;
  // Speed and lifetime belong together: the shortest path is 8 * 0.15 = 1.2 units and the longest
  // 12 * 0.25 = 3, both more than the 0.9 the streaks start ahead, so all get past the origin. The
  // narrow cone keeps them nearly parallel, and the fade-in hides their birth.
  def.look = {.lifetime = {0.15f, 0.25f},
              .speed = {8.0f, 12.0f},
              .size = {0.012f, 0.028f},
              .coneAngle = 1.0f,
              .shapeRadius = 0.7f,
              .color = {0.75f, 0.9f, 1.0f, 0.9f},
              .colors = {{0.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)},
                         {0.15f, glm::vec4(1.0f)},
                         {1.0f, glm::vec4(0.6f, 0.8f, 1.0f, 0.0f)}},
              .sizeEnd = 0.6f};
  return buildStream(scene, parent, def);
}

std::vector<engine::ParticleSystem*> buildExplosion(engine::Scene& scene,
                                                    engine::Transform* parent) {
  // Built on the first call and shared by later ones; buildBursts only reads it. The parts are
  // timed to follow each other: the still flash swells and is gone in about 0.2 seconds, sparks
  // last up to 0.7 and smoke up to 1.4.
  static const std::vector<BurstPart> kParts = {
      {"Flash",
       2,
       false,
       {.lifetime = {0.18f, 0.22f},
        .speed = {0.0f, 0.0f},
        .size = {0.9f, 1.1f},
        .color = {0.8f, 0.95f, 1.0f, 1.0f},
        .colors = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(0.3f, 0.6f, 1.0f, 0.0f)}},
        .sizeStart = 0.5f,
        .sizeEnd = 1.6f}},
      {"Sparks",
       70,
       false,
       {.lifetime = {0.35f, 0.7f},
        .speed = {1.2f, 3.2f},
        .size = {0.03f, 0.07f},
        .shapeRadius = 0.08f,
        .gravity = 0.15f,
        .color = {0.85f, 0.95f, 1.0f, 1.0f},
        .colors = {{0.0f, glm::vec4(1.0f)},
                   {0.6f, glm::vec4(0.4f, 0.8f, 1.0f, 0.8f)},
                   {1.0f, glm::vec4(0.1f, 0.3f, 1.0f, 0.0f)}},
        .sizeEnd = 0.4f}},
      {"Smoke",
       22,
       true,
       {.lifetime = {0.8f, 1.4f},
        .speed = {0.3f, 0.9f},
        .size = {0.2f, 0.35f},
        .shapeRadius = 0.15f,
        .color = {0.45f, 0.47f, 0.52f, 0.7f},
        .colors = {{0.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)},
                   {0.15f, glm::vec4(1.0f)},
                   {1.0f, glm::vec4(0.6f, 0.6f, 0.65f, 0.0f)}},
        .sizeEnd = 1.7f}},
  };
  return buildBursts(scene, parent, kExplosionName, kParts);
}

std::vector<engine::ParticleSystem*> buildFireExplosion(engine::Scene& scene,
                                                        engine::Transform* parent) {
  // Same scheme as buildExplosion, with four parts instead of three, so code that plays the result
  // should walk the list. Embers fall under positive gravity while fireball and smoke rise under
  // negative. The smoke reaches full strength only after a quarter of its life, 0.25 to 0.4
  // seconds, which lets the fireball show first.
  static const std::vector<BurstPart> kParts = {
      {"Flash",
       2,
       false,
       {.lifetime = {0.2f, 0.25f},
        .speed = {0.0f, 0.0f},
        .size = {0.8f, 0.95f},
        .color = {1.0f, 0.85f, 0.5f, 1.0f},
        .colors = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 0.3f, 0.0f, 0.0f)}},
        .sizeStart = 0.5f,
        .sizeEnd = 1.5f}},
      {"Fireball",
       45,
       false,
       {.lifetime = {0.45f, 0.8f},
        .speed = {0.4f, 1.6f},
        .size = {0.18f, 0.32f},
        .shapeRadius = 0.12f,
        .gravity = -0.05f,  // hot gas rises
        .color = {1.0f, 0.9f, 0.6f, 1.0f},
        .colors = {{0.0f, glm::vec4(1.0f)},
                   {0.3f, glm::vec4(1.0f, 0.55f, 0.15f, 1.0f)},
                   {0.7f, glm::vec4(0.85f, 0.15f, 0.03f, 0.6f)},
                   {1.0f, glm::vec4(0.3f, 0.02f, 0.0f, 0.0f)}},
        .sizeEnd = 1.8f}},
      {"Embers",
       60,
       false,
       {.lifetime = {0.5f, 1.1f},
        .speed = {2.0f, 5.0f},
        .size = {0.025f, 0.05f},
        .shapeRadius = 0.06f,
        .gravity = 0.3f,
        .color = {1.0f, 0.75f, 0.3f, 1.0f},
        .colors = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 0.25f, 0.0f, 0.0f)}},
        .sizeEnd = 0.5f}},
      {"Smoke",
       26,
       true,
       {.lifetime = {1.0f, 1.6f},
        .speed = {0.3f, 0.8f},
        .size = {0.25f, 0.4f},
        .shapeRadius = 0.15f,
        .gravity = -0.03f,
        .color = {0.16f, 0.13f, 0.12f, 0.8f},
        .colors = {{0.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)},
                   {0.25f, glm::vec4(1.0f)},
                   {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}},
        .sizeEnd = 1.8f}},
  };
  return buildBursts(scene, parent, kFireExplosionName, kParts);
}

engine::ParticleSystem& buildEngineTrail(engine::Scene& scene, engine::Transform& parent,
                                         const glm::vec3& localPosition,
                                         std::shared_ptr<engine::Material> glow, float size) {
  StreamDef def;
  def.name = kEngineTrailName;
  def.position = localPosition;
  // World space, so a turn of the vehicle leaves a curved trail behind it.
  def.space = engine::SimulationSpace::World;
  def.rate = 50.0f;
  // About 20 particles are alive at 50 per second and 0.4 seconds, a third of this cap.
  def.maxParticles = 60;
  // Everything about the width follows size: 0.1 gives particles of 0.08 to 0.12 from a radius of
  // 0.015. The colour steps are white and change only alpha, so the tint from GlowTint is not
  // shifted as particles age.
  def.look = {.lifetime = {0.25f, 0.4f},
              .speed = {0.9f, 1.3f},
              .size = {size * 0.8f, size * 1.2f},
              .coneAngle = 4.0f,
              .shapeRadius = size * 0.15f,
              .colors = {{0.0f, glm::vec4(1.0f)},
                         {0.4f, glm::vec4(1.0f, 1.0f, 1.0f, 0.6f)},
                         {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}},
              .sizeStart = 1.0f,
              .sizeEnd = 0.25f};
  // This outer pair keeps the build open past buildStream's own endBuild, so the GlowTint is added
  // and given its source and target within the same build.
  scene.beginBuild();
  auto& ps = buildStream(scene, &parent, def);
  // Without a glow material no GlowTint is added, and the trail keeps the colour its look gave it.
  if (glow) {
    auto& tint = ps.gameObject().addComponent<GlowTint>();
    tint.source = std::move(glow);
    // The tint sits on the same object as the system it points to.
    tint.target = &ps;
  }
  scene.endBuild();
  return ps;
}

}  // namespace content
