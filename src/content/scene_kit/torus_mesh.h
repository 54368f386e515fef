#pragma once

#include <memory>
#include <string>

namespace engine {
class Mesh;
}

namespace content {

// A whole torus in the local x-y plane around the z axis, its triangles facing outwards.
struct TorusMeshDef {
  std::string name = "Torus";
  float ringRadius = 2.0f;  // centre of the tube from the axis, local units
  float tubeRadius = 0.6f;
  int along = 48;   // quads around the ring
  int around = 16;  // quads around the tube
  // true: every quad has its own four vertices and flat normals, laid out like a tube segment;
  // false: one smooth surface. Either way each quad carries the whole texture once.
  bool faceted = false;
};

std::shared_ptr<engine::Mesh> buildTorusMesh(const TorusMeshDef& def);

}  // namespace content
