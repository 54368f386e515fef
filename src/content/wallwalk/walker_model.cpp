/*
 * Assembles the figure from boxes and lathed solids, one small mesh object per part. Empty pivot
 * nodes form the skeleton: the hips hang from the root, while the shoulders hang from the body
 * node, so moving the body carries torso, head and arms but leaves the legs in place. Part
 * coordinates are relative to their pivot, which lets a rotation of the pivot alone swing a whole
 * limb. The returned pointers refer to transforms of objects created in the scene.
 */
#include "content/wallwalk/walker_model.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "content/vehicles/vehicle_mesh_builder.h"
#include "engine/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace content {
namespace {

using vehicles::MeshBuilder;

std::shared_ptr<engine::Material> suit(const glm::vec3& colour, float gloss) {
  auto m = std::make_shared<engine::Material>("lit");
  m->name = "WalkerSuit";
  m->setColor("_Color", glm::vec4(colour, 1.0f));
  m->setFloat("_Glossiness", gloss);
  return m;
}

// Derives three colours from one: a dim base at 0.4, emission at full strength and a glow at 1.6,
// which can pass 1. A red of 1.0 gives 0.4, 1.0 and 1.6.
std::shared_ptr<engine::Material> glowing(const glm::vec3& colour) {
  auto m = std::make_shared<engine::Material>("lit");
  m->name = "WalkerGlow";
  m->setColor("_Color", glm::vec4(colour * 0.4f, 1.0f));
  m->setColor("_EmissionColor", glm::vec4(colour, 1.0f));
  m->setColor("_MKGlowColor", glm::vec4(colour * 1.6f, 1.0f));
  return m;
}

// Makes an empty pivot with no rotation of its own; at is in the parent's frame.
engine::Transform& node(engine::Scene& scene, engine::Transform& parent, const std::string& name,
                        const glm::vec3& at) {
  engine::GameObject& o = scene.createObject(name, &parent);
  o.transform().setLocalPosition(at);
  return o.transform();
}

void draw(engine::Scene& scene, engine::Transform& parent, const std::string& name,
          const MeshBuilder& shapes, std::shared_ptr<engine::Material> material) {
  engine::GameObject& o = scene.createObject(name, &parent);
  auto& renderer = o.addComponent<engine::MeshRenderer>();
  renderer.mesh = shapes.build(name);
  renderer.setSharedMaterial(std::move(material));
}

// A round solid about y: a sphere-like lathe of the given radius centred at y.
void ball(MeshBuilder& b, const glm::vec3& centre, float radius, int rings = 8) {
  // The profile runs from the bottom pole to the top as (radius, height) pairs. With 8 rings, i =
  // 0 gives about (0, -radius), i = 4 gives (radius, 0) and i = 8 closes at about (0, radius).
  std::vector<glm::vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float a = glm::pi<float>() * (static_cast<float>(i) / static_cast<float>(rings) - 0.5f);
    profile.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  b.setTransform(glm::translate(glm::mat4(1.0f), centre));
  b.lathe(profile, 16);
  b.resetTransform();
}

}  // namespace

WalkerModel buildWalkerModel(engine::Scene& scene, engine::Transform& parent, float footDrop) {
  const auto suitMaterial = suit({0.86f, 0.88f, 0.95f}, 0.55f);
  const auto darkMaterial = suit({0.16f, 0.17f, 0.24f}, 0.3f);
  const auto glowMaterial = glowing({1.0f, 0.25f, 0.62f});
  const auto visorMaterial = glowing({0.1f, 0.9f, 1.0f});

  WalkerModel m;
  // Lowering the root by footDrop lets everything below measure height from the soles.
  m.root = &node(scene, parent, "WalkerModel", {0.0f, -footDrop, 0.0f});

  // Legs hang from the hips; the soles are at the model's y = 0.
  const float hipY = 0.8f;
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -0.15f : 0.15f;
    engine::Transform& hip = node(scene, *m.root, side == 0 ? "LeftHip" : "RightHip", {x, hipY, 0});
    MeshBuilder leg;
    leg.box({0.0f, -0.36f, 0.0f}, {0.17f, 0.68f, 0.19f});
    draw(scene, hip, "Leg", leg, suitMaterial);
    MeshBuilder boot;
    // The boot's underside is 0.74 + 0.06 = 0.8 below the hip, which cancels hipY and puts the
    // sole at 0. Change hipY and these offsets together. The boot's top overlaps the leg by 0.02,
    // so no gap shows.
    boot.box({0.0f, -0.74f, 0.05f}, {0.2f, 0.12f, 0.32f});
    draw(scene, hip, "Boot", boot, darkMaterial);
    (side == 0 ? m.leftLeg : m.rightLeg) = &hip;
  }

  m.body = &node(scene, *m.root, "Body", {0.0f, 0.0f, 0.0f});
  MeshBuilder torso;
  // The profile starts at 0, so this lifts the torso to span 0.76 to 1.4; the head's lowest point
  // at 1.39 dips just inside it.
  torso.setTransform(glm::translate(glm::mat4(1.0f), {0.0f, 0.76f, 0.0f}));
  torso.lathe(
      {{0.0f, 0.0f}, {0.22f, 0.02f}, {0.27f, 0.25f}, {0.3f, 0.5f}, {0.2f, 0.62f}, {0.0f, 0.64f}},
      12);
  torso.resetTransform();
  draw(scene, *m.body, "Torso", torso, suitMaterial);
  MeshBuilder belt;
  belt.box({0.0f, 0.86f, 0.0f}, {0.5f, 0.08f, 0.5f});
  belt.box({0.0f, 1.1f, 0.25f}, {0.16f, 0.16f, 0.06f});  // chest lamp
  draw(scene, *m.body, "Stripe", belt, glowMaterial);

  MeshBuilder head;
  ball(head, {0.0f, 1.6f, 0.0f}, 0.21f);
  draw(scene, *m.body, "Head", head, suitMaterial);
  MeshBuilder visor;
  // The front face at z = 0.22 stands slightly proud of the head's 0.21 radius, so the visor stays
  // visible.
  visor.box({0.0f, 1.62f, 0.17f}, {0.3f, 0.1f, 0.1f});
  draw(scene, *m.body, "Visor", visor, visorMaterial);

  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -0.36f : 0.36f;
    engine::Transform& shoulder =
        node(scene, *m.body, side == 0 ? "LeftShoulder" : "RightShoulder", {x, 1.3f, 0});
    MeshBuilder arm;
    // The arm's inner face is 0.36 - 0.06 = 0.3 from the centre line, level with the torso's
    // widest radius.
    arm.box({0.0f, -0.27f, 0.0f}, {0.12f, 0.54f, 0.13f});
    draw(scene, shoulder, "Arm", arm, suitMaterial);
    MeshBuilder hand;
    ball(hand, {0.0f, -0.58f, 0.0f}, 0.08f, 6);
    draw(scene, shoulder, "Hand", hand, darkMaterial);
    (side == 0 ? m.leftArm : m.rightArm) = &shoulder;
  }
  return m;
}

}  // namespace content
