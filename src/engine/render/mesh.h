#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

// Triangle mesh data. Arrays are replaced whole; every change bumps version() so the renderer
// re-uploads its GPU copy.
class Mesh {
 public:
  std::string name;

  void clear();
  void setVertices(std::vector<glm::vec3> vertices);
  void setTriangles(std::vector<int> triangles);
  void setUv(std::vector<glm::vec2> uv);
  void setColors(std::vector<glm::vec4> colors);
  // Per-vertex normals: the normalised sum of the face normals (b - a) x (c - a) of the
  // triangles that use the vertex.
  void recalculateNormals();
  void setNormals(std::vector<glm::vec3> normals);

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  const std::vector<glm::vec2>& uv() const { return uv_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec4>& colors() const { return colors_; }
  uint64_t version() const { return version_; }
  // Axis-aligned bounds of the vertices (zero box when empty); kept with the vertices, so
  // reading them costs nothing.
  glm::vec3 boundsMin() const { return boundsMin_; }
  glm::vec3 boundsMax() const { return boundsMax_; }

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<int> triangles_;
  std::vector<glm::vec2> uv_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec4> colors_;
  glm::vec3 boundsMin_{0.0f};
  glm::vec3 boundsMax_{0.0f};
  uint64_t version_ = 0;
};

}  // namespace engine
