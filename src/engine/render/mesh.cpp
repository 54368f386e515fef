/*
 * Arrays are moved in whole and each change raises the version, so a reader can compare one number
 * instead of the data. No setter checks one array against another: new vertices leave the old
 * triangles and normals in place. Call recalculateNormals after both vertices and triangles are
 * set.
 */
#include "engine/render/mesh.h"

#include <algorithm>

namespace engine {

void Mesh::clear() {
  vertices_.clear();
  triangles_.clear();
  uv_.clear();
  normals_.clear();
  colors_.clear();
  boundsMin_ = boundsMax_ = glm::vec3(0.0f);
  ++version_;
}

void Mesh::setVertices(std::vector<glm::vec3> vertices) {
  vertices_ = std::move(vertices);
  // Starts at the first vertex, not at zero: x values 5 and 7 give 5 to 7, not 0 to 7.
  boundsMin_ = boundsMax_ = vertices_.empty() ? glm::vec3(0.0f) : vertices_.front();
  for (const auto& v : vertices_) {
    boundsMin_ = glm::min(boundsMin_, v);
    boundsMax_ = glm::max(boundsMax_, v);
  }
  ++version_;
}

void Mesh::setTriangles(std::vector<int> triangles) {
  triangles_ = std::move(triangles);
  ++version_;
}

void Mesh::setUv(std::vector<glm::vec2> uv) {
  uv_ = std::move(uv);
  ++version_;
}

void Mesh::setColors(std::vector<glm::vec4> colors) {
  colors_ = std::move(colors);
  ++version_;
}

void Mesh::setNormals(std::vector<glm::vec3> normals) {
  normals_ = std::move(normals);
  ++version_;
}

void Mesh::recalculateNormals() {
  std::vector<glm::vec3> sums(vertices_.size(), glm::vec3(0.0f));
  const size_t n = vertices_.size();
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    // A negative index becomes a huge size_t, so the test against n catches it too.
    const auto ia = static_cast<size_t>(triangles_[t]);
    const auto ib = static_cast<size_t>(triangles_[t + 1]);
    const auto ic = static_cast<size_t>(triangles_[t + 2]);
    if (ia >= n || ib >= n || ic >= n) {
      continue;  // a bad index contributes nothing instead of reading past the array
    }
    // Left unnormalised: its length is twice the triangle's area, so larger faces weigh more in
    // the sum.
    const glm::vec3 face = glm::cross(vertices_[ib] - vertices_[ia], vertices_[ic] - vertices_[ia]);
    sums[ia] += face;
    sums[ib] += face;
    sums[ic] += face;
  }
  for (auto& s : sums) {
    const float len = glm::length(s);
    s = len > 0.0f ? s / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  normals_ = std::move(sums);
  ++version_;
}

}  // namespace engine
