#include "content/vehicles/vehicle_models.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <mutex>
#include <string>

#include "content/vehicles/vehicle_effects.h"
#include "content/vehicles/vehicle_mesh_builder.h"
#include "engine/animator/animator.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/procedural_textures.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "engine/texture_registry.h"
#include "engine/transform.h"
#include "progression/game_state.h"
#include "tunnel/tunnel_names.h"

namespace content {
namespace {

using vehicles::LoftSection;
using vehicles::MeshBuilder;

constexpr const char* kPanelTexture = "vehicle_panel";
constexpr const char* kModelNames[kVehicleCount] = {"Saucer", "Dart", "TwinRacer", "Hauler"};
// A slot's intensity before the player has chosen one (the colour customisation's default).
constexpr float kDefaultIntensity = 2.3f;

// Program-start glow of each slot: base colour and intensity. Vehicle 0 starts as a fresh
// install shows it (first-run colour, slot 0 at × 2.0, slot 1 at × 1.3); the others keep
// their own colour at the default intensity so the garage reads it back unchanged.
struct SlotDefault {
  glm::vec4 base;
  float intensity;
};
constexpr glm::vec4 kFirstRunColour{0.0f, 0.6815477f, 0.9339728f, 1.0f};
const std::array<SlotDefault, 2 * kVehicleCount> kSlotDefaults = {{
    {kFirstRunColour, 2.0f},
    {kFirstRunColour, 1.3f},
    {{1.0f, 0.12f, 0.55f, 1.0f}, kDefaultIntensity},
    {{1.0f, 0.12f, 0.55f, 1.0f}, kDefaultIntensity},
    {{0.55f, 1.0f, 0.12f, 1.0f}, kDefaultIntensity},
    {{0.55f, 1.0f, 0.12f, 1.0f}, kDefaultIntensity},
    {{1.0f, 0.5f, 0.06f, 1.0f}, kDefaultIntensity},
    {{1.0f, 0.5f, 0.06f, 1.0f}, kDefaultIntensity},
}};

void applySlotDefault(engine::Material& m, int slot) {
  const SlotDefault& d = kSlotDefaults[static_cast<size_t>(slot)];
  const glm::vec4 glow = d.base * d.intensity;
  m.setColor("_Color", glm::vec4(0.16f, 0.16f, 0.18f, 1.0f));
  m.setColor("_EmissionColor", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  m.setColor("_MKGlowTexColor", glow);
  // The shader takes the brighter of the two glow colours, and only slot 0 ever has its
  // "_MKGlowColor" rewritten, so every other slot keeps it dark or a picked colour would be
  // hidden behind the start colour.
  m.setColor("_MKGlowColor", slot == 0 ? glow : glm::vec4(0.0f));
  m.setFloat("_MKGlowPower", 1.0f);
  m.setFloat("_MKGlowTexStrength", 1.0f);
  m.setFloat("_Glossiness", 0.6f);
}

// Guards the first fill of the game state's glow set: the garage on the main thread and a run
// building on the loading thread may ask for it at the same time.
std::mutex glowFillMutex;

// One set for the whole program: the garage and every run tint the same objects.
const std::vector<std::shared_ptr<engine::Material>>& glowLibrary() {
  const std::lock_guard lock(glowFillMutex);
  auto& library = gameState().vehicleGlow;
  if (library.size() != static_cast<size_t>(2 * kVehicleCount)) {
    library.clear();
    for (int slot = 0; slot < 2 * kVehicleCount; ++slot) {
      auto m = std::make_shared<engine::Material>("glow");
      m->name = std::string(kModelNames[slot / 2]) + (slot % 2 == 0 ? "GlowA" : "GlowB");
      applySlotDefault(*m, slot);
      library.push_back(std::move(m));
    }
  }
  return library;
}

void ensureTextures(engine::Scene& scene) {
  auto& textures = scene.engine().textures();
  if (!textures.has(kPanelTexture)) {
    textures.add(
        kPanelTexture,
        engine::makePanelTexture(64, glm::vec4(1.0f), glm::vec4(0.62f, 0.64f, 0.7f, 1.0f), 0.06f));
  }
}

std::shared_ptr<engine::Material> bodyMaterial(std::string name, const glm::vec3& colour,
                                               float gloss, bool panels) {
  auto m = std::make_shared<engine::Material>("lit");
  m->name = std::move(name);
  m->setColor("_Color", glm::vec4(colour, 1.0f));
  m->setFloat("_Glossiness", gloss);
  if (panels) {
    m->setTexture("_MainTex", kPanelTexture);
  }
  return m;
}

std::shared_ptr<engine::Material> glassMaterial(std::string name, const glm::vec3& tint) {
  auto m = std::make_shared<engine::Material>("lit");
  m->name = std::move(name);
  m->setColor("_Color", glm::vec4(tint, 1.0f));
  m->setColor("_EmissionColor", glm::vec4(tint * 0.15f, 1.0f));
  m->setFloat("_Glossiness", 0.95f);
  return m;
}

// A child of parent drawing the builder's solids with one material.
engine::GameObject& part(engine::Scene& scene, engine::Transform& parent, std::string name,
                         const MeshBuilder& shapes, std::shared_ptr<engine::Material> material) {
  auto& object = scene.createObject(name, &parent);
  auto& renderer = object.addComponent<engine::MeshRenderer>();
  renderer.mesh = shapes.build(std::move(name));
  renderer.setSharedMaterial(std::move(material));
  return object;
}

glm::mat4 translate(const glm::vec3& v) { return glm::translate(glm::mat4(1.0f), v); }
glm::mat4 rotate(float degrees, const glm::vec3& axis) {
  return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis);
}
glm::mat4 mirrorZ() { return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)); }
// Turns a lathe's y axis onto +x (a rotation of -90 degrees about z).
glm::mat4 alongX() { return rotate(-90.0f, {0.0f, 0.0f, 1.0f}); }

// A flat disc facing backwards at x, of radius r and thickness t, around (y, z).
void rearDisc(MeshBuilder& b, float x, float y, float z, float r, float t, int sides) {
  b.setTransform(translate({x, y, z}) * alongX());
  b.lathe({{0.0f, -t}, {r, -t * 0.6f}, {r, 0.0f}, {0.0f, 0.0f}}, sides);
  b.resetTransform();
}

// Vehicle 0: a flying saucer. Its hull and lights spin as "UFO_body"; the exhaust does not.
void buildSaucer(engine::Scene& scene, engine::GameObject& root) {
  auto glowA = glowLibrary()[0];
  auto glowB = glowLibrary()[1];
  auto& body = scene.createObject(TunnelNames::kUfoBody, &root.transform());

  MeshBuilder upper;
  upper.setUvScale(10.0f);
  upper.lathe({{0.0f, 0.0f},
               {0.3f, 0.0f},
               {0.29f, 0.018f},
               {0.23f, 0.038f},
               {0.15f, 0.052f},
               {0.0f, 0.056f}},
              16);
  part(scene, body.transform(), "UpperHull", upper,
       bodyMaterial("SaucerHull", {0.62f, 0.65f, 0.72f}, 0.8f, true));

  MeshBuilder lower;
  lower.lathe({{0.0f, -0.072f},
               {0.1f, -0.077f},
               {0.2f, -0.057f},
               {0.27f, -0.026f},
               {0.3f, 0.0f},
               {0.0f, 0.0f}},
              16);
  part(scene, body.transform(), "LowerHull", lower,
       bodyMaterial("SaucerBelly", {0.16f, 0.18f, 0.24f}, 0.5f, false));

  MeshBuilder dome;
  dome.lathe({{0.118f, 0.05f}, {0.113f, 0.09f}, {0.093f, 0.123f}, {0.058f, 0.148f}, {0.0f, 0.158f}},
             12);
  part(scene, body.transform(), "Dome", dome, glassMaterial("SaucerDome", {0.16f, 0.4f, 0.58f}));

  // Slot 0: pods round the rim that show the spin.
  MeshBuilder rim;
  constexpr int kRimLights = 10;
  for (int i = 0; i < kRimLights; ++i) {
    rim.setTransform(rotate(360.0f * static_cast<float>(i) / kRimLights, {0.0f, 1.0f, 0.0f}) *
                     translate({0.297f, 0.002f, 0.0f}));
    rim.box({0.0f, 0.0f, 0.0f}, {0.022f, 0.016f, 0.05f});
  }
  part(scene, body.transform(), "RimLights", rim, glowA);

  // Slot 1: the belly lens and a ring round the dome.
  MeshBuilder belly;
  belly.lathe({{0.0f, -0.094f}, {0.055f, -0.09f}, {0.085f, -0.07f}, {0.0f, -0.066f}}, 12);
  belly.lathe({{0.118f, 0.046f}, {0.136f, 0.046f}, {0.136f, 0.062f}, {0.118f, 0.062f}}, 16, true);
  part(scene, body.transform(), "BellyGlow", belly, glowB);

  auto& animator = body.addComponent<engine::Animator>();
  animator.addState("Spin", {}, {engine::Tween::spin(body.transform(), {0.0f, 1.0f, 0.0f}, 70.0f)});

  buildEngineTrail(scene, root.transform(), {-0.29f, -0.01f, 0.0f}, glowB, 0.07f);
}

// Vehicle 1: a dart fighter with swept wings and twin canted fins.
void buildDart(engine::Scene& scene, engine::GameObject& root) {
  auto glowA = glowLibrary()[2];
  auto glowB = glowLibrary()[3];
  const auto hex = vehicles::regularOutline(6);

  MeshBuilder hull;
  hull.loft({{0.32f, {-0.005f, 0.0f}, {0.0f, 0.0f}},
             {0.2f, {0.0f, 0.0f}, {0.03f, 0.035f}},
             {0.05f, {0.005f, 0.0f}, {0.048f, 0.062f}},
             {-0.15f, {0.005f, 0.0f}, {0.05f, 0.066f}},
             {-0.27f, {0.0f, 0.0f}, {0.04f, 0.05f}}},
            hex);
  for (float side : {1.0f, -1.0f}) {
    // Fins: swept back, leaning outwards.
    hull.setTransform(translate({0.0f, 0.03f, 0.035f * side}) *
                      rotate(16.0f * side, {1.0f, 0.0f, 0.0f}));
    hull.prism({{-0.15f, 0.0f}, {-0.235f, 0.1f}, {-0.285f, 0.1f}, {-0.28f, 0.0f}}, -0.004f, 0.004f);
  }
  hull.resetTransform();
  part(scene, root.transform(), "Hull", hull,
       bodyMaterial("DartHull", {0.8f, 0.81f, 0.85f}, 0.75f, true));

  MeshBuilder wings;
  for (float side : {1.0f, -1.0f}) {
    // Planform drawn in x-y, laid flat (y onto z), mirrored for the right wing.
    glm::mat4 m = translate({0.0f, -0.016f, 0.0f});
    if (side < 0.0f) {
      m = m * mirrorZ();
    }
    wings.setTransform(m * rotate(90.0f, {1.0f, 0.0f, 0.0f}));
    wings.prism({{0.09f, 0.04f}, {-0.19f, 0.285f}, {-0.255f, 0.285f}, {-0.24f, 0.04f}}, -0.006f,
                0.006f);
  }
  part(scene, root.transform(), "Wings", wings,
       bodyMaterial("DartWing", {0.14f, 0.15f, 0.21f}, 0.55f, true));

  MeshBuilder canopy;
  canopy.loft({{0.2f, {0.03f, 0.0f}, {0.0f, 0.0f}},
               {0.13f, {0.045f, 0.0f}, {0.028f, 0.028f}},
               {0.02f, {0.05f, 0.0f}, {0.034f, 0.033f}},
               {-0.07f, {0.04f, 0.0f}, {0.014f, 0.018f}}},
              vehicles::regularOutline(8, 22.5f));
  part(scene, root.transform(), "Canopy", canopy, glassMaterial("DartCanopy", {0.2f, 0.1f, 0.3f}));

  // Slot 0: stripes along the flanks and the wing-tip pods.
  MeshBuilder stripes;
  for (float side : {1.0f, -1.0f}) {
    stripes.box({-0.03f, 0.0f, 0.056f * side}, {0.22f, 0.012f, 0.008f});
    stripes.loft({{-0.13f, {-0.016f, 0.28f * side}, {0.0f, 0.0f}},
                  {-0.17f, {-0.016f, 0.28f * side}, {0.012f, 0.012f}},
                  {-0.27f, {-0.016f, 0.28f * side}, {0.01f, 0.01f}}},
                 hex);
  }
  part(scene, root.transform(), "Stripes", stripes, glowA);

  // Slot 1: the exhaust and the fins' top edges.
  MeshBuilder exhaust;
  rearDisc(exhaust, -0.272f, 0.0f, 0.0f, 0.036f, 0.02f, 10);
  for (float side : {1.0f, -1.0f}) {
    exhaust.setTransform(translate({0.0f, 0.03f, 0.035f * side}) *
                         rotate(16.0f * side, {1.0f, 0.0f, 0.0f}));
    exhaust.box({-0.26f, 0.102f, 0.0f}, {0.055f, 0.008f, 0.011f});
  }
  part(scene, root.transform(), "Exhaust", exhaust, glowB);

  buildEngineTrail(scene, root.transform(), {-0.29f, 0.0f, 0.0f}, glowB, 0.07f);
}

// Vehicle 2: two engine pods joined by a wing, a small cockpit between them, a rear spoiler.
void buildTwinRacer(engine::Scene& scene, engine::GameObject& root) {
  auto glowA = glowLibrary()[4];
  auto glowB = glowLibrary()[5];
  const auto oct = vehicles::regularOutline(8, 22.5f);
  constexpr float kPodZ = 0.165f;

  MeshBuilder pods;
  for (float side : {1.0f, -1.0f}) {
    const float z = kPodZ * side;
    pods.loft({{0.31f, {-0.012f, z}, {0.0f, 0.0f}},
               {0.22f, {-0.005f, z}, {0.036f, 0.036f}},
               {0.1f, {0.0f, z}, {0.05f, 0.05f}},
               {-0.18f, {0.0f, z}, {0.05f, 0.05f}},
               {-0.27f, {0.0f, z}, {0.042f, 0.042f}}},
              oct);
  }
  part(scene, root.transform(), "Pods", pods,
       bodyMaterial("RacerPods", {0.78f, 0.79f, 0.82f}, 0.85f, true));

  MeshBuilder frame;
  frame.loft({{0.2f, {0.0f, 0.0f}, {0.0f, 0.0f}},
              {0.12f, {0.01f, 0.0f}, {0.034f, 0.04f}},
              {-0.05f, {0.015f, 0.0f}, {0.048f, 0.055f}},
              {-0.2f, {0.01f, 0.0f}, {0.034f, 0.04f}},
              {-0.25f, {0.005f, 0.0f}, {0.012f, 0.015f}}},
             vehicles::bevelledOutline(0.45f));
  // The joining wing, swept back at the tips.
  frame.setTransform(rotate(90.0f, {1.0f, 0.0f, 0.0f}));
  frame.prism({{0.05f, -0.0f}, {0.01f, 0.165f}, {-0.09f, 0.165f}, {-0.07f, 0.0f}}, -0.006f, 0.006f);
  frame.setTransform(mirrorZ() * rotate(90.0f, {1.0f, 0.0f, 0.0f}));
  frame.prism({{0.05f, -0.0f}, {0.01f, 0.165f}, {-0.09f, 0.165f}, {-0.07f, 0.0f}}, -0.006f, 0.006f);
  frame.resetTransform();
  // Spoiler on two pylons.
  frame.box({-0.235f, 0.088f, 0.0f}, {0.055f, 0.01f, 0.4f});
  for (float side : {1.0f, -1.0f}) {
    frame.box({-0.225f, 0.062f, kPodZ * side}, {0.03f, 0.045f, 0.008f});
  }
  part(scene, root.transform(), "Frame", frame,
       bodyMaterial("RacerFrame", {0.1f, 0.1f, 0.12f}, 0.6f, false));

  MeshBuilder canopy;
  canopy.loft({{0.13f, {0.03f, 0.0f}, {0.0f, 0.0f}},
               {0.07f, {0.048f, 0.0f}, {0.024f, 0.03f}},
               {-0.04f, {0.055f, 0.0f}, {0.03f, 0.034f}},
               {-0.12f, {0.045f, 0.0f}, {0.012f, 0.016f}}},
              oct);
  part(scene, root.transform(), "Canopy", canopy,
       glassMaterial("RacerCanopy", {0.1f, 0.25f, 0.2f}));

  // Slot 0: intake rings round the pods and the spoiler's trailing edge.
  MeshBuilder rings;
  for (float side : {1.0f, -1.0f}) {
    rings.setTransform(translate({0.0f, 0.0f, kPodZ * side}) * alongX());
    rings.lathe({{0.047f, 0.12f}, {0.056f, 0.12f}, {0.056f, 0.142f}, {0.047f, 0.142f}}, 12, true);
  }
  rings.resetTransform();
  rings.box({-0.264f, 0.088f, 0.0f}, {0.008f, 0.013f, 0.404f});
  part(scene, root.transform(), "IntakeRings", rings, glowA);

  // Slot 1: the pods' exhausts and a nose light on each pod.
  MeshBuilder exhausts;
  for (float side : {1.0f, -1.0f}) {
    rearDisc(exhausts, -0.266f, 0.0f, kPodZ * side, 0.034f, 0.02f, 10);
    exhausts.box({0.2f, 0.03f, kPodZ * side}, {0.05f, 0.008f, 0.012f});
  }
  part(scene, root.transform(), "Exhausts", exhausts, glowB);

  for (float side : {1.0f, -1.0f}) {
    buildEngineTrail(scene, root.transform(), {-0.285f, 0.0f, kPodZ * side}, glowB, 0.06f);
  }
}

// Vehicle 3: a heavy hauler, a cab and a ribbed cargo box on two skids with four thrusters.
void buildHauler(engine::Scene& scene, engine::GameObject& root) {
  auto glowA = glowLibrary()[6];
  auto glowB = glowLibrary()[7];
  const auto bevel = vehicles::bevelledOutline(0.35f);

  MeshBuilder cab;
  cab.loft({{0.305f, {0.0f, 0.0f}, {0.05f, 0.11f}},
            {0.25f, {0.025f, 0.0f}, {0.08f, 0.145f}},
            {0.1f, {0.03f, 0.0f}, {0.085f, 0.15f}}},
           bevel);
  for (float side : {1.0f, -1.0f}) {
    cab.loft({{0.27f, {-0.07f, 0.165f * side}, {0.022f, 0.022f}},
              {0.2f, {-0.07f, 0.165f * side}, {0.032f, 0.03f}},
              {-0.26f, {-0.07f, 0.165f * side}, {0.032f, 0.03f}},
              {-0.3f, {-0.07f, 0.165f * side}, {0.024f, 0.024f}}},
             bevel);
  }
  part(scene, root.transform(), "Cab", cab,
       bodyMaterial("HaulerCab", {0.3f, 0.37f, 0.46f}, 0.55f, true));

  MeshBuilder cargo;
  cargo.box({-0.085f, 0.035f, 0.0f}, {0.37f, 0.15f, 0.27f});
  part(scene, root.transform(), "Cargo", cargo,
       bodyMaterial("HaulerCargo", {0.55f, 0.14f, 0.1f}, 0.35f, true));

  MeshBuilder ribs;
  for (float x : {-0.24f, -0.135f, -0.03f, 0.075f}) {
    ribs.box({x, 0.035f, 0.0f}, {0.018f, 0.165f, 0.285f});
  }
  // Thruster housings at the back.
  for (float y : {-0.005f, 0.075f}) {
    for (float z : {0.075f, -0.075f}) {
      ribs.box({-0.285f, y, z}, {0.03f, 0.06f, 0.07f});
    }
  }
  part(scene, root.transform(), "Ribs", ribs,
       bodyMaterial("HaulerRibs", {0.14f, 0.14f, 0.16f}, 0.4f, false));

  // The windscreen lies on the cab's sloping front (45 degrees), just proud of it.
  MeshBuilder screen;
  screen.setTransform(translate({0.2795f, 0.0795f, 0.0f}) * rotate(45.0f, {0.0f, 0.0f, 1.0f}));
  screen.box({0.0f, 0.0f, 0.0f}, {0.008f, 0.06f, 0.15f});
  part(scene, root.transform(), "Windscreen", screen,
       glassMaterial("HaulerScreen", {0.15f, 0.3f, 0.4f}));

  // Slot 0: the headlight bar and marker lights along the cargo's top edges.
  MeshBuilder lights;
  lights.box({0.305f, -0.004f, 0.0f}, {0.012f, 0.018f, 0.17f});
  for (float x : {-0.19f, -0.085f, 0.02f}) {
    for (float side : {1.0f, -1.0f}) {
      lights.box({x, 0.108f, 0.13f * side}, {0.03f, 0.01f, 0.016f});
    }
  }
  part(scene, root.transform(), "Lights", lights, glowA);

  // Slot 1: four thruster mouths and the skids' tail lights.
  MeshBuilder thrusters;
  for (float y : {-0.005f, 0.075f}) {
    for (float z : {0.075f, -0.075f}) {
      rearDisc(thrusters, -0.3f, y, z, 0.024f, 0.012f, 8);
    }
  }
  for (float side : {1.0f, -1.0f}) {
    thrusters.box({-0.302f, -0.07f, 0.165f * side}, {0.006f, 0.02f, 0.03f});
  }
  part(scene, root.transform(), "Thrusters", thrusters, glowB);

  for (float z : {0.075f, -0.075f}) {
    buildEngineTrail(scene, root.transform(), {-0.31f, 0.035f, z}, glowB, 0.075f);
  }
}

}  // namespace

engine::GameObject& buildVehicleModel(engine::Scene& scene, int vehicleIndex,
                                      engine::Transform* parent) {
  if (vehicleIndex < 0 || vehicleIndex >= kVehicleCount) {
    scene.log().warning("vehicle " + std::to_string(vehicleIndex) +
                        " does not exist; building vehicle 0");
    vehicleIndex = 0;
  }
  ensureTextures(scene);
  scene.beginBuild();
  auto& root = scene.createObject(kModelNames[vehicleIndex], parent);
  switch (vehicleIndex) {
    case 1:
      buildDart(scene, root);
      break;
    case 2:
      buildTwinRacer(scene, root);
      break;
    case 3:
      buildHauler(scene, root);
      break;
    default:
      buildSaucer(scene, root);
      break;
  }
  scene.endBuild();
  return root;
}

engine::Template vehicleTemplate(int vehicleIndex) {
  const int index = (vehicleIndex >= 0 && vehicleIndex < kVehicleCount) ? vehicleIndex : 0;
  return {kModelNames[index], [vehicleIndex](engine::Scene& scene) -> engine::GameObject& {
            return buildVehicleModel(scene, vehicleIndex, nullptr);
          }};
}

std::vector<std::shared_ptr<engine::Material>> vehicleGlowMaterials(int vehicleIndex) {
  if (vehicleIndex < 0 || vehicleIndex >= kVehicleCount) {
    return {};
  }
  const auto& library = glowLibrary();
  return {library[static_cast<size_t>(2 * vehicleIndex)],
          library[static_cast<size_t>(2 * vehicleIndex + 1)]};
}

std::vector<std::shared_ptr<engine::Material>> allVehicleGlowMaterials() {
  const auto& library = glowLibrary();
  return {library.begin(), library.end()};
}

void resetVehicleGlowMaterials() {
  const auto& library = glowLibrary();
  for (int slot = 0; slot < 2 * kVehicleCount; ++slot) {
    applySlotDefault(*library[static_cast<size_t>(slot)], slot);
  }
}

}  // namespace content
