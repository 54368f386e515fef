/*
 * Generates flat-shaded triangle meshes from a few dimensions. Each shape function fills its own
 * Builder with faces and gives each face a point on its inner side, from which the winding is put
 * right. Boxes and beams index a corner table, octahedra and spikes list their triangles, and the
 * ring shapes hand sweep() one function for surface points and one for the centre line. At the end
 * finish() moves the arrays into a shared mesh and computes the normals.
 */
#include "content/tunnel/mesh_shapes.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>
#include <vector>

#include "engine/render/mesh.h"

namespace content::shapes {
namespace {

// Keeps the three arrays in step: one uv per vertex, and indices that count from the start of
// vertices. finish() moves the arrays out, so a builder is good for one mesh.
struct Builder {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uv;
  std::vector<int> triangles;

  // A triangle with its own vertices (flat shading); turned around if it faces inward, so
  // callers need not care about the order.
  void face(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& centre) {
    const glm::vec3 n = glm::cross(b - a, c - a);
    // n is the normal of the given order; a negative dot product with the direction from centre to
    // the triangle's middle means it points inward. Swapping b and c reverses it. centre must lie
    // off the triangle's plane, since a zero leaves the order as given.
    if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0.0f) {
      std::swap(b, c);
    }
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    uv.insert(uv.end(), {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}});
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
  }
  void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
            const glm::vec3& centre) {
    // Splits along the a-c diagonal, so the corners must run around the outline, in either
    // direction.
    face(a, b, c, centre);
    face(a, c, d, centre);
  }
  std::shared_ptr<engine::Mesh> finish(const char* name) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = name;
    mesh->setVertices(std::move(vertices));
    mesh->setUv(std::move(uv));
    mesh->setTriangles(std::move(triangles));
    mesh->recalculateNormals();
    return mesh;
  }
};

// Grid of a swept circle: point(i, j) for i along the sweep and j around the section; each
// quad is oriented against the local section centre so normals point away from the core.
template <class Point, class Core>
void sweep(Builder& b, int along, int around, Point point, Core core) {
  // point and core are also asked for the end index, so 40 steps use 0 to 40; on a full ring the
  // last lands on the first again. No end caps are made, so a partial arc stays open at both ends.
  for (int i = 0; i < along; ++i) {
    for (int j = 0; j < around; ++j) {
      const glm::vec3 p00 = point(i, j);
      const glm::vec3 p01 = point(i, j + 1);
      const glm::vec3 p10 = point(i + 1, j);
      const glm::vec3 p11 = point(i + 1, j + 1);
      // The reference has to be on the tube's own core. The ring's centre would not do: the inner
      // side of the tube faces it, and those quads would be turned the wrong way.
      const glm::vec3 mid = (core(i) + core(i + 1)) * 0.5f;
      b.quad(p00, p10, p11, p01, mid);
    }
  }
}

}  // namespace

std::shared_ptr<engine::Mesh> box(const glm::vec3& size) {
  Builder b;
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z},
                          {-h.x, h.y, -h.z},  {-h.x, -h.y, h.z}, {h.x, -h.y, h.z},
                          {h.x, h.y, h.z},    {-h.x, h.y, h.z}};
  // Each row walks around one face's outline: {0, 1, 2, 3} is the face at -h.z. Rows need not
  // agree in direction, as face() orients every triangle.
  const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
  for (const auto& f : faces) {
    b.quad(c[f[0]], c[f[1]], c[f[2]], c[f[3]], glm::vec3(0.0f));
  }
  return b.finish("Box");
}

std::shared_ptr<engine::Mesh> octahedron(const glm::vec3& radii) {
  Builder b;
  const glm::vec3 px{radii.x, 0, 0}, nx{-radii.x, 0, 0}, py{0, radii.y, 0}, ny{0, -radii.y, 0},
      pz{0, 0, radii.z}, nz{0, 0, -radii.z};
  // Goes once around the equator for each pole, which gives 2 x 4 = 8 faces.
  for (const glm::vec3& y : {py, ny}) {
    b.face(px, y, pz, glm::vec3(0.0f));
    b.face(pz, y, nx, glm::vec3(0.0f));
    b.face(nx, y, nz, glm::vec3(0.0f));
    b.face(nz, y, px, glm::vec3(0.0f));
  }
  return b.finish("Octahedron");
}

std::shared_ptr<engine::Mesh> spikyBall(float coreRadius, float spikeLength) {
  Builder b;
  const float r = coreRadius;
  const glm::vec3 axes[6] = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
  // Each octahedron face (one axis of each sign pair) becomes a three-sided spike.
  for (int sx = 0; sx < 2; ++sx) {
    for (int sy = 2; sy < 4; ++sy) {
      for (int sz = 4; sz < 6; ++sz) {
        const glm::vec3 a = axes[sx], c = axes[sy], d = axes[sz];
        const glm::vec3 mid = (a + c + d) / 3.0f;
        // The tip lies on the ray from the origin through the face's middle. With coreRadius 3,
        // mid is (1, 1, 1) at length 1.73, so spikeLength 1 puts the tip 2.73 out. coreRadius must
        // not be 0, or mid has no direction.
        const glm::vec3 tip = glm::normalize(mid) * (glm::length(mid) + spikeLength);
        b.face(a, c, tip, mid * 0.5f);
        b.face(c, d, tip, mid * 0.5f);
        b.face(d, a, tip, mid * 0.5f);
      }
    }
  }
  return b.finish("SpikyBall");
}

std::shared_ptr<engine::Mesh> torusX(float ringRadius, float tubeRadius, float arcDegrees,
                                     int ringSegments, int tubeSegments, float startDegrees) {
  Builder b;
  const float arc = glm::radians(arcDegrees);
  const float start = glm::radians(startDegrees);
  // With 360 degrees, 40 segments and no start angle, each step turns 9 degrees, and i = 10 puts
  // the core at (0, 0, ringRadius).
  const auto along = [&](int i) { return start + arc * static_cast<float>(i) / ringSegments; };
  auto core = [&](int i) {
    const float a = along(i);
    return glm::vec3(0.0f, ringRadius * std::cos(a), ringRadius * std::sin(a));
  };
  auto point = [&](int i, int j) {
    const float a = along(i);
    const float t = glm::two_pi<float>() * static_cast<float>(j) / tubeSegments;
    const glm::vec3 radial(0.0f, std::cos(a), std::sin(a));
    // The section circle is spanned by the radial direction and x: t = 0 is the outermost point,
    // ringRadius + tubeRadius from the axis, and half a turn later it is ringRadius - tubeRadius.
    return core(i) + radial * (tubeRadius * std::cos(t)) +
           glm::vec3(tubeRadius * std::sin(t), 0.0f, 0.0f);
  };
  sweep(b, ringSegments, tubeSegments, point, core);
  return b.finish(arcDegrees >= 360.0f ? "Torus" : "Arch");
}

std::shared_ptr<engine::Mesh> railZ(float ringRadius, float tubeRadius, float arcRadians,
                                    float offsetZ, int ringSegments, int tubeSegments) {
  Builder b;
  const auto along = [&](int i) { return arcRadians * static_cast<float>(i) / ringSegments; };
  auto core = [&](int i) {
    const float a = along(i);
    // Sine on x and cosine on y make a growing angle turn from +y toward +x, which is a negative
    // rotation about z. SegmentRails places its dashes by this.
    return glm::vec3(ringRadius * std::sin(a), ringRadius * std::cos(a), offsetZ);
  };
  auto point = [&](int i, int j) {
    const float a = along(i);
    const float t = glm::two_pi<float>() * static_cast<float>(j) / tubeSegments;
    const glm::vec3 radial(std::sin(a), std::cos(a), 0.0f);
    return core(i) + radial * (tubeRadius * std::cos(t)) +
           glm::vec3(0.0f, 0.0f, tubeRadius * std::sin(t));
  };
  sweep(b, ringSegments, tubeSegments, point, core);
  return b.finish("Rail");
}

std::shared_ptr<engine::Mesh> beamY(float length, float thickness) {
  Builder b;
  const float h = thickness * 0.5f;
  const glm::vec3 c[8] = {{-h, 0, -h}, {h, 0, -h}, {h, length, -h}, {-h, length, -h},
                          {-h, 0, h},  {h, 0, h},  {h, length, h},  {-h, length, h}};
  const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
  // Half-way up, because the beam stands on y = 0: the origin would lie in the plane of the bottom
  // face and could not tell its inside from its outside.
  const glm::vec3 centre(0.0f, length * 0.5f, 0.0f);
  for (const auto& f : faces) {
    b.quad(c[f[0]], c[f[1]], c[f[2]], c[f[3]], centre);
  }
  return b.finish("Beam");
}

}  // namespace content::shapes
