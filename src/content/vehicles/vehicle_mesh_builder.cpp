/*
 * Turns simple shape descriptions into one faceted triangle mesh. box, lathe, loft and prism each
 * list triangles in local space with one consistent winding and pass them to addSolid, which
 * applies the current transform and decides which way the whole list faces. appendFace then drops
 * slivers, adds uvs and stores the corners in lists that build gives to a mesh. Transform and uv
 * scale are read as a shape is added, so set them first.
 */
#include "content/vehicles/vehicle_mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <utility>

#include "engine/render/mesh.h"

namespace content::vehicles {
namespace {

// Triangles thinner than this (squared doubled area) are dropped: they come from a ring of
// radius zero or a loft section shrunk to a point.
constexpr float kMinArea2 = 1e-14f;

// The cross product's length is twice the triangle's area. Legs of 0.001 at a right angle give
// 1e-12, which is kept; two equal corners give 0.
bool degenerate(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const glm::vec3 n = glm::cross(b - a, c - a);
  return glm::dot(n, n) < kMinArea2;
}

}  // namespace

// The first corner is not repeated at the end, since loft and prism wrap round by themselves. Up
// to rounding, n = 4 from 0 degrees gives (1, 0), (0, 1), (-1, 0), (0, -1).
std::vector<glm::vec2> regularOutline(int n, float startDegrees) {
  std::vector<glm::vec2> out;
  n = std::max(n, 3);
  for (int i = 0; i < n; ++i) {
    const float a =
        glm::radians(startDegrees + 360.0f * static_cast<float>(i) / static_cast<float>(n));
    out.emplace_back(std::cos(a), std::sin(a));
  }
  return out;
}

// A bevel of 0.35 gives b = 0.65, so one cut runs from (1, 0.65) to (0.65, 1). At 0 or 1 corners
// coincide in pairs, and appendFace drops the empty sides.
std::vector<glm::vec2> bevelledOutline(float bevel) {
  const float b = 1.0f - std::clamp(bevel, 0.0f, 1.0f);
  return {{1.0f, b},   {b, 1.0f},   {-b, 1.0f}, {-1.0f, b},
          {-1.0f, -b}, {-b, -1.0f}, {b, -1.0f}, {1.0f, -b}};
}

void MeshBuilder::box(const glm::vec3& centre, const glm::vec3& size) {
  const glm::vec3 h = size * 0.5f;
  glm::vec3 c[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose the positive side in x, y and z: corner 5 is (+, -, +).
    c[i] = centre + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
  }
  // All six faces wind inwards here. What matters is that they agree, because addSolid can only
  // flip them together.
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                           {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  std::vector<Tri> solid;
  for (const auto& f : faces) {
    solid.push_back({c[f[0]], c[f[1]], c[f[2]]});
    solid.push_back({c[f[0]], c[f[2]], c[f[3]]});
  }
  addSolid(std::move(solid));
}

void MeshBuilder::lathe(const std::vector<glm::vec2>& profile, int segments, bool closedLoop,
                        float startDegrees) {
  if (profile.size() < 2) {
    return;
  }
  segments = std::max(segments, 3);
  auto point = [&](size_t k, int j) {
    const float a =
        glm::radians(startDegrees + 360.0f * static_cast<float>(j) / static_cast<float>(segments));
    // The modulo matters for a closed loop, whose last span asks for the point after the last one.
    const glm::vec2 p = profile[k % profile.size()];
    return glm::vec3(p.x * std::cos(a), p.y, p.x * std::sin(a));
  };
  std::vector<Tri> solid;
  const size_t spans = closedLoop ? profile.size() : profile.size() - 1;
  for (size_t k = 0; k < spans; ++k) {
    for (int j = 0; j < segments; ++j) {
      const glm::vec3 a = point(k, j), b = point(k + 1, j), c = point(k + 1, j + 1),
                      d = point(k, j + 1);
      // Where one end of a span lies on the axis, two corners coincide and appendFace drops the
      // empty triangle.
      solid.push_back({a, b, c});
      solid.push_back({a, c, d});
    }
  }
  if (!closedLoop) {
    // Caps on the ends that do not meet the axis.
    for (size_t k : {size_t{0}, profile.size() - 1}) {
      if (profile[k].x <= 0.0f) {
        continue;
      }
      // The two ends run opposite ways round so the whole solid winds one way.
      const glm::vec3 centre(0.0f, profile[k].y, 0.0f);
      for (int j = 0; j < segments; ++j) {
        if (k == 0) {
          solid.push_back({centre, point(k, j), point(k, j + 1)});
        } else {
          solid.push_back({centre, point(k, j + 1), point(k, j)});
        }
      }
    }
  }
  addSolid(std::move(solid));
}

void MeshBuilder::loft(const std::vector<LoftSection>& sections,
                       const std::vector<glm::vec2>& outline) {
  if (sections.size() < 2 || outline.size() < 3) {
    return;
  }
  const size_t n = outline.size();
  // Outline x scales to y, outline y to z: centre (0.025, 0) and half size (0.08, 0.145) take
  // corner (1, 0.65) to y 0.105, z 0.094.
  auto point = [&](size_t s, size_t m) {
    const LoftSection& sec = sections[s];
    const glm::vec2 o = outline[m % n];
    return glm::vec3(sec.x, sec.centre.x + o.x * sec.halfSize.x,
                     sec.centre.y + o.y * sec.halfSize.y);
  };
  std::vector<Tri> solid;
  for (size_t s = 0; s + 1 < sections.size(); ++s) {
    for (size_t m = 0; m < n; ++m) {
      const glm::vec3 a = point(s, m), b = point(s + 1, m), c = point(s + 1, m + 1),
                      d = point(s, m + 1);
      solid.push_back({a, b, c});
      solid.push_back({a, c, d});
    }
  }
  for (size_t s : {size_t{0}, sections.size() - 1}) {
    const glm::vec3 centre(sections[s].x, sections[s].centre.x, sections[s].centre.y);
    for (size_t m = 0; m < n; ++m) {
      if (s == 0) {
        solid.push_back({centre, point(s, m), point(s, m + 1)});
      } else {
        solid.push_back({centre, point(s, m + 1), point(s, m)});
      }
    }
  }
  addSolid(std::move(solid));
}

// z0 may be above z1 and the outline may run either way round; both only change the volume's sign,
// which addSolid evens out.
void MeshBuilder::prism(const std::vector<glm::vec2>& outlineXY, float z0, float z1) {
  if (outlineXY.size() < 3) {
    return;
  }
  glm::vec2 centroid(0.0f);
  for (const glm::vec2& p : outlineXY) {
    centroid += p;
  }
  centroid /= static_cast<float>(outlineXY.size());
  const size_t n = outlineXY.size();
  std::vector<Tri> solid;
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2 p = outlineXY[i], q = outlineXY[(i + 1) % n];
    const glm::vec3 a(p, z0), b(q, z0), c(q, z1), d(p, z1);
    solid.push_back({a, b, c});
    solid.push_back({a, c, d});
    // Caps as fans from the centroid; the bottom one runs the other way round.
    solid.push_back({glm::vec3(centroid, z1), d, c});
    solid.push_back({glm::vec3(centroid, z0), b, a});
  }
  addSolid(std::move(solid));
}

// Transforming first makes a mirror show in the volume's sign. A unit box wound inwards sums to
// -6, so b and c are swapped in each triangle. Pass one closed, consistently wound solid per call,
// or a single sign cannot orient it.
void MeshBuilder::addSolid(std::vector<Tri> solid) {
  for (Tri& t : solid) {
    t.a = glm::vec3(transform_ * glm::vec4(t.a, 1.0f));
    t.b = glm::vec3(transform_ * glm::vec4(t.b, 1.0f));
    t.c = glm::vec3(transform_ * glm::vec4(t.c, 1.0f));
  }
  // Six times the signed volume, taken about a point inside so rounding stays small.
  glm::vec3 ref(0.0f);
  for (const Tri& t : solid) {
    ref += t.a;
  }
  ref /= static_cast<float>(std::max<size_t>(solid.size(), 1));
  float volume = 0.0f;
  for (const Tri& t : solid) {
    volume += glm::dot(t.a - ref, glm::cross(t.b - ref, t.c - ref));
  }
  const bool flip = volume < 0.0f;
  for (const Tri& t : solid) {
    if (flip) {
      appendFace(t.a, t.c, t.b);
    } else {
      appendFace(t.a, t.b, t.c);
    }
  }
}

// Neighbouring triangles never share vertices, so each facet can keep its own normal.
void MeshBuilder::appendFace(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  if (degenerate(a, b, c)) {
    return;
  }
  // Planar projection along the face's main axis, so panel textures sit square on each facet.
  const glm::vec3 n = glm::abs(glm::cross(b - a, c - a));
  // Ties go to x, then y. At uv scale 10, point (0.3, 0.1, 0.2) on a face looking along x gets uv
  // (2, 1).
  auto project = [&](const glm::vec3& p) {
    if (n.x >= n.y && n.x >= n.z) {
      return glm::vec2(p.z, p.y) * uvScale_;
    }
    if (n.y >= n.z) {
      return glm::vec2(p.x, p.z) * uvScale_;
    }
    return glm::vec2(p.x, p.y) * uvScale_;
  };
  const int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), {a, b, c});
  uv_.insert(uv_.end(), {project(a), project(b), project(c)});
  triangles_.insert(triangles_.end(), {base, base + 1, base + 2});
}

// The builder keeps its solids, so more can be added and built again. Normals come last because
// they depend on both positions and triangles.
std::shared_ptr<engine::Mesh> MeshBuilder::build(std::string name) const {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = std::move(name);
  mesh->setVertices(vertices_);
  mesh->setUv(uv_);
  mesh->setTriangles(triangles_);
  mesh->recalculateNormals();
  return mesh;
}

}  // namespace content::vehicles
