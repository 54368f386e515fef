#pragma once

namespace engine {
class Scene;
}

namespace content {

// Name of the scene that shows the four vehicles side by side, for looking at the models.
inline constexpr const char* kVehiclePreviewScene = "VehiclePreview";

// Builds the "VehiclePreview" scene: the four models in a row on a dark stage, turned three
// quarters toward a camera with glow and bloom, lit by a key light and a coloured rim light.
void buildVehiclePreviewScene(engine::Scene& scene);

}  // namespace content
