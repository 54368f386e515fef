#pragma once

#include <glm/glm.hpp>
#include <memory>

namespace engine {
class Mesh;
}

// Procedural meshes for the tunnel's items and decorations. All are centred on their local
// origin, wound so that outward faces have outward normals ((b - a) x (c - a)), with normals
// computed. Sizes are in world units.
namespace content::shapes {

// Axis-aligned box with the given full edge lengths; flat faces.
std::shared_ptr<engine::Mesh> box(const glm::vec3& size);
// Octahedron with the given radius along each axis (a gem or a spike block).
std::shared_ptr<engine::Mesh> octahedron(const glm::vec3& radii);
// A spiky ball: an octahedron core with a spike of spikeLength out of each of its 8 faces.
std::shared_ptr<engine::Mesh> spikyBall(float coreRadius, float spikeLength);
// Torus around the local x axis (a hoop in the y-z plane): ring radius and tube radius.
// arcDegrees < 360 gives an arch starting at +y and turning toward +z; startDegrees turns its
// start from +y toward +z first (negative: toward -z).
std::shared_ptr<engine::Mesh> torusX(float ringRadius, float tubeRadius, float arcDegrees = 360.0f,
                                     int ringSegments = 40, int tubeSegments = 8,
                                     float startDegrees = 0.0f);
// Torus around the local z axis (in the x-y plane) from angle 0 at +y toward +x, covering
// arcRadians: a rail that follows a segment's curve. offset moves the rail's centre line along
// the local z axis.
std::shared_ptr<engine::Mesh> railZ(float ringRadius, float tubeRadius, float arcRadians,
                                    float offsetZ, int ringSegments, int tubeSegments = 6);
// Beam along the local y axis from y = 0 to y = length with a square cross-section.
std::shared_ptr<engine::Mesh> beamY(float length, float thickness);

}  // namespace content::shapes
