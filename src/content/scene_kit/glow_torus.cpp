/*
 * Assembles a spinning torus from a mesh, a new "glow" material and a Spin component, and returns
 * the parts a scene may want to change while it runs.
 */
#include "content/scene_kit/glow_torus.h"

#include <memory>

#include "content/scene_kit/spin.h"
#include "engine/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"

namespace content {

// Touches only the two colours, so it serves both the first build and a later recolouring;
// textures and glow strength stay as they were.
void applyGlowLook(engine::Material& material, const GlowLook& look) {
  material.setColor("_Color", look.color);
  material.setColor("_MKGlowTexColor", look.glowColor);
}

GlowTorus buildGlowTorus(engine::Scene& scene, const GlowTorusDef& def, engine::Transform* parent) {
  scene.beginBuild();
  auto& torus = scene.createObject("Torus", parent);
  torus.transform().setLocalRotation(def.rotation);
  GlowTorus built;
  built.spin = &torus.addComponent<Spin>();
  built.spin->degreesPerSecond = def.degreesPerSecond;
  built.renderer = &torus.addComponent<engine::MeshRenderer>();
  built.renderer->mesh = buildTorusMesh(def.mesh);
  // Made anew for each torus, so recolouring one through its shared material leaves other tori
  // alone.
  auto material = std::make_shared<engine::Material>("glow");
  material->setTexture("_MainTex", def.texture);
  material->setTexture("_MKGlowTex", def.texture);
  material->setFloat("_MKGlowTexStrength", def.glowStrength);
  applyGlowLook(*material, def.look);
  built.renderer->setSharedMaterial(material);
  scene.endBuild();
  return built;
}

}  // namespace content
