#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/template.h"

namespace engine {
class GameObject;
class Material;
class Scene;
class Transform;
}  // namespace engine

// The four vehicles, modelled in code. Model frame: forward +x (the nose), up +y (toward the
// tube's axis when riding the wall), left +z and right -z, as seen by a camera looking along +x
// with +y up. The origin is the middle of the hull; every part lies inside kVehicleBoundsMin ..
// kVehicleBoundsMax, so a holder kVehicleRideHeight above the wall keeps the belly clear of it.
namespace content {

inline constexpr int kVehicleCount = 4;
inline constexpr glm::vec3 kVehicleBoundsMin{-0.33f, -0.12f, -0.31f};
inline constexpr glm::vec3 kVehicleBoundsMax{0.33f, 0.2f, 0.31f};
inline constexpr float kVehicleRideHeight = 0.14f;  // world units from the wall to the origin

// Builds vehicle vehicleIndex (0 saucer, 1 dart, 2 twin-pod racer, 3 hauler) under parent
// (nullptr = scene root) and returns the model's root; the scene owns it. An index outside
// 0 .. kVehicleCount - 1 is logged and builds vehicle 0. Its glow parts use the shared
// materials of vehicleGlowMaterials; each model carries its always-on engine trails.
engine::GameObject& buildVehicleModel(engine::Scene& scene, int vehicleIndex,
                                      engine::Transform* parent);

// The model as a template, for the run's vehicle list (the root at identity pose).
engine::Template vehicleTemplate(int vehicleIndex);

// The two glow materials of vehicle vehicleIndex, slots 2v and 2v + 1 in that order; created
// once per program and shared by every model of that vehicle. Empty for an index outside
// 0 .. kVehicleCount - 1.
std::vector<std::shared_ptr<engine::Material>> vehicleGlowMaterials(int vehicleIndex);
// All eight glow materials in slot order (the colour customisation's material list).
std::vector<std::shared_ptr<engine::Material>> allVehicleGlowMaterials();
// Puts every glow material's properties back to their program-start values (the same objects
// stay shared). A reset of the whole game state makes a new set instead.
void resetVehicleGlowMaterials();

}  // namespace content
