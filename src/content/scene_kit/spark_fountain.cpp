/*
 * Builds one object with a particle system between beginBuild and endBuild, places and turns it,
 * then takes the emission rate from the definition and the rest from its look.
 */
#include "content/scene_kit/spark_fountain.h"

#include "engine/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace content {

engine::ParticleSystem& buildSparkFountain(engine::Scene& scene, const SparkFountainDef& def) {
  scene.beginBuild();
  auto& sparks = scene.createObject("Sparks");
  sparks.transform().setPosition(def.position);
  // The cone opens around local +z; this turn points it up.
  sparks.transform().setLocalRotation(engine::angleAxis(-90.0f, {1.0f, 0.0f, 0.0f}));
  auto& ps = sparks.addComponent<engine::ParticleSystem>();
  ps.simulationSpace = engine::SimulationSpace::World;
  ps.rateOverTime = def.rate;
  // Writes neither the rate nor the simulation space, so both settings above survive.
  applyLook(ps, def.look);
  scene.endBuild();
  return ps;
}

}  // namespace content
