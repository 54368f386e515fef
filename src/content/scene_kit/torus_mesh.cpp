/*
 * Builds a torus by stepping two angles, one around the ring and one around the tube, and joining
 * neighbouring points into two triangles per quad. The faceted path gives each quad its own
 * corners and lets the mesh compute the normals; the smooth path shares grid vertices and supplies
 * exact normals.
 */
#include "content/scene_kit/torus_mesh.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/mesh.h"

namespace content {

std::shared_ptr<engine::Mesh> buildTorusMesh(const TorusMeshDef& def) {
  const float twoPi = 2.0f * std::numbers::pi_v<float>;
  const auto angle = [twoPi](int step, int steps) {
    return twoPi * static_cast<float>(step) / static_cast<float>(steps);
  };
  // u runs around the ring (from +y toward +x), v around the tube.
  const auto facetPoint = [&](float u, float v) {
    // Distance from the z axis: with radii 2 and 0.6 it runs from 2.6 at v = 0 to 1.4 at v = pi.
    const float r = def.ringRadius + def.tubeRadius * std::cos(v);
    return glm::vec3(r * std::sin(u), r * std::cos(u), def.tubeRadius * std::sin(v));
  };
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uv;
  std::vector<int> triangles;
  if (def.faceted) {
    for (int k = 0; k < def.along; ++k) {
      const float u0 = angle(k, def.along);
      const float u1 = angle(k + 1, def.along);
      for (int j = 0; j < def.around; ++j) {
        const float v0 = angle(j, def.around);
        const float v1 = angle(j + 1, def.around);
        // Index of this quad's first corner, so it must be read before the four are appended.
        const int i = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {facetPoint(u0, v0), facetPoint(u0, v1), facetPoint(u1, v0),
                                         facetPoint(u1, v1)});
        uv.insert(uv.end(), {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}});
        triangles.insert(triangles.end(), {i, i + 1, i + 2, i + 2, i + 1, i + 3});
      }
    }
  } else {
    // A grid of shared vertices; with the texture repeating, whole-number uv tile it per quad.
    for (int k = 0; k <= def.along; ++k) {
      const float u = angle(k, def.along);
      // Both loops include the end step: the seam repeats positions but needs its own uv, 48
      // rather than 0. The default 48 by 16 quads take 49 * 17 = 833 vertices.
      for (int j = 0; j <= def.around; ++j) {
        const float v = angle(j, def.around);
        const glm::vec3 normal(std::cos(v) * std::sin(u), std::cos(v) * std::cos(u), std::sin(v));
        const glm::vec3 centre(def.ringRadius * std::sin(u), def.ringRadius * std::cos(u), 0.0f);
        vertices.push_back(centre + def.tubeRadius * normal);
        normals.push_back(normal);
        uv.emplace_back(static_cast<float>(k), static_cast<float>(j));
      }
    }
    const int row = def.around + 1;
    for (int k = 0; k < def.along; ++k) {
      for (int j = 0; j < def.around; ++j) {
        // With 17 vertices a row, quad k = 1, j = 0 uses 17, 18, 34 and 35.
        const int a = k * row + j;
        const int c = a + row;
        triangles.insert(triangles.end(), {a, a + 1, c, c, a + 1, c + 1});
      }
    }
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = def.name;
  mesh->setVertices(std::move(vertices));
  mesh->setTriangles(std::move(triangles));
  mesh->setUv(std::move(uv));
  if (def.faceted) {
    mesh->recalculateNormals();
  } else {
    mesh->setNormals(std::move(normals));
  }
  return mesh;
}

}  // namespace content
