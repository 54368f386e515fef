#include "content/render_check_scene.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/glow_effect.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture_registry.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace content {
namespace {

constexpr const char* kPanelTexture = "render_check_panel";

// Turns its object about its own z axis.
class RenderCheckSpin : public engine::Component {
 public:
  float degreesPerSecond = 30.0f;
  void update() override {
    transform().rotate({0.0f, 0.0f, 1.0f}, degreesPerSecond * scene().time().deltaTime);
  }
};

// A whole torus laid out like a tube segment (four vertices per quad, the whole texture on each
// quad) with the triangle order that faces away from the centre line, so it is seen from
// outside.
std::shared_ptr<engine::Mesh> makeTorus(float curveRadius, float tubeRadius, int around,
                                        int along) {
  const float twoPi = 6.2831855f;
  auto point = [&](float u, float v) {
    const float r = curveRadius + tubeRadius * std::cos(v);
    return glm::vec3(r * std::sin(u), r * std::cos(u), tubeRadius * std::sin(v));
  };
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uv;
  std::vector<int> triangles;
  for (int k = 0; k < along; ++k) {
    const float u0 = twoPi * static_cast<float>(k) / static_cast<float>(along);
    const float u1 = twoPi * static_cast<float>(k + 1) / static_cast<float>(along);
    for (int j = 0; j < around; ++j) {
      const float v0 = twoPi * static_cast<float>(j) / static_cast<float>(around);
      const float v1 = twoPi * static_cast<float>(j + 1) / static_cast<float>(around);
      const int i = static_cast<int>(vertices.size());
      vertices.insert(vertices.end(), {point(u0, v0), point(u0, v1), point(u1, v0), point(u1, v1)});
      uv.insert(uv.end(), {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}});
      triangles.insert(triangles.end(), {i, i + 1, i + 2, i + 2, i + 1, i + 3});
    }
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "RenderCheckTorus";
  mesh->setVertices(std::move(vertices));
  mesh->setTriangles(std::move(triangles));
  mesh->setUv(std::move(uv));
  mesh->recalculateNormals();
  return mesh;
}

}  // namespace

void buildRenderCheckScene(engine::Scene& scene, bool effects) {
  engine::TextureRegistry& textures = engine::TextureRegistry::of(scene.engine().services());
  if (!textures.has(kPanelTexture)) {
    textures.add(kPanelTexture, engine::makePanelTexture(64, glm::vec4(0.08f, 0.1f, 0.2f, 1.0f),
                                                         glm::vec4(1.0f), 0.12f));
  }

  scene.beginBuild();
  auto& settings = scene.createObject("RenderSettings").addComponent<engine::RenderSettings>();
  settings.ambientLight = glm::vec3(0.12f, 0.12f, 0.2f);

  auto& camObject = scene.createObject("Main Camera");
  camObject.setTag("MainCamera");
  camObject.transform().setPosition({0.0f, 2.0f, -8.0f});
  camObject.transform().setLocalRotation(engine::angleAxis(12.0f, {1.0f, 0.0f, 0.0f}));
  auto& camera = camObject.addComponent<engine::Camera>();
  camera.fieldOfView = 55.0f;
  camera.backgroundColor = glm::vec4(0.07f, 0.04f, 0.16f, 1.0f);
  if (effects) {
    auto& glow = camObject.addComponent<engine::GlowEffect>();
    glow.glowIntensity = 1.3f;
    auto& bloom = camObject.addComponent<engine::BloomEffect>();
    bloom.intensity = 4.0f;
    bloom.threshold = 0.75f;
    bloom.diffusion = 7.0f;
  }

  auto& sun = scene.createObject("Sun");
  sun.transform().setLocalRotation(engine::euler({50.0f, -30.0f, 0.0f}));
  auto& sunLight = sun.addComponent<engine::Light>();
  sunLight.intensity = 1.1f;
  sunLight.color = glm::vec3(1.0f, 0.95f, 0.9f);
  auto& lamp = scene.createObject("Lamp");
  lamp.transform().setPosition({2.5f, -1.0f, -2.0f});
  auto& lampLight = lamp.addComponent<engine::Light>();
  lampLight.type = engine::LightType::Point;
  lampLight.color = glm::vec3(1.0f, 0.3f, 0.7f);
  lampLight.intensity = 2.0f;
  lampLight.range = 8.0f;

  auto& torus = scene.createObject("Torus");
  torus.transform().setLocalRotation(engine::angleAxis(-60.0f, {1.0f, 0.0f, 0.0f}));
  torus.addComponent<RenderCheckSpin>().degreesPerSecond = 25.0f;
  auto& renderer = torus.addComponent<engine::MeshRenderer>();
  renderer.mesh = makeTorus(2.2f, 0.7f, 16, 48);
  auto material = std::make_shared<engine::Material>("glow");
  material->setColor("_Color", glm::vec4(0.25f, 0.55f, 1.0f, 1.0f));
  material->setTexture("_MainTex", kPanelTexture);
  material->setTexture("_MKGlowTex", kPanelTexture);
  material->setColor("_MKGlowTexColor", glm::vec4(0.0f, 1.36f, 1.87f, 2.0f));
  material->setFloat("_MKGlowTexStrength", 0.35f);
  renderer.setSharedMaterial(material);

  auto& sparks = scene.createObject("Sparks");
  sparks.transform().setPosition({0.0f, -2.2f, 0.0f});
  sparks.transform().setLocalRotation(engine::angleAxis(-90.0f, {1.0f, 0.0f, 0.0f}));  // +z up
  auto& ps = sparks.addComponent<engine::ParticleSystem>();
  ps.simulationSpace = engine::SimulationSpace::World;
  ps.rateOverTime = 80.0f;
  ps.startLifetime = {1.5f, 2.5f};
  ps.startSpeed = {1.5f, 3.0f};
  ps.startSize = {0.15f, 0.35f};
  ps.coneAngle = 30.0f;
  ps.shapeRadius = 1.5f;
  ps.gravityModifier = 0.05f;
  ps.startColor = glm::vec4(1.0f, 0.7f, 0.3f, 1.0f);
  ps.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 0.3f, 0.8f, 0.0f)}};
  ps.sizeEnd = 0.4f;
  scene.endBuild();
}

void registerRenderCheckScenes(engine::SceneManager& scenes) {
  scenes.registerScene(kRenderCheckScene,
                       [](engine::Scene& scene) { buildRenderCheckScene(scene, true); });
  scenes.registerScene(kRenderCheckPlainScene,
                       [](engine::Scene& scene) { buildRenderCheckScene(scene, false); });
}

}  // namespace content
