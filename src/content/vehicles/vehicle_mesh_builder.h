#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Mesh;
}

namespace content::vehicles {

// One cross-section of a loft: the unit outline scaled by halfSize (y, z) around centre (y, z)
// at position x. A zero halfSize closes the loft to a point (a nose or a tail tip).
struct LoftSection {
  float x = 0.0f;
  glm::vec2 centre{0.0f};    // y, z
  glm::vec2 halfSize{0.0f};  // y, z
};

// Collects flat-shaded closed solids for the vehicle models and turns them into one mesh.
// Every solid is oriented on its own: its faces are flipped as a whole when its signed volume
// comes out negative, so outward faces have outward normals ((b - a) x (c - a)) whatever the
// order of the input points or the handedness of the current transform. Sizes in world units.
class MeshBuilder {
 public:
  // Applies to every solid added afterwards (model space = matrix × solid space).
  void setTransform(const glm::mat4& m) { transform_ = m; }
  void resetTransform() { transform_ = glm::mat4(1.0f); }
  // Texture tiles per world unit of the planar projection that gives each face its uv.
  void setUvScale(float tilesPerUnit) { uvScale_ = tilesPerUnit; }

  // Box with full edge lengths size, centred at centre.
  void box(const glm::vec3& centre, const glm::vec3& size);
  // Surface of revolution about the local y axis: profile points (radius, y) from one end to
  // the other, segments around. Ends with radius above zero are capped; closedLoop joins the
  // last point to the first (a ring).
  void lathe(const std::vector<glm::vec2>& profile, int segments, bool closedLoop = false,
             float startDegrees = 0.0f);
  // Sections along x joined by the same unit outline (points in y, z around the origin);
  // the end sections are capped.
  void loft(const std::vector<LoftSection>& sections, const std::vector<glm::vec2>& outline);
  // A flat outline in the x-y plane (star-shaped around its centroid) extruded from z0 to z1.
  void prism(const std::vector<glm::vec2>& outlineXY, float z0, float z1);

  // Triangles added so far.
  int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
  bool empty() const { return triangles_.empty(); }
  // A new mesh with the solids so far (normals computed).
  std::shared_ptr<engine::Mesh> build(std::string name) const;

 private:
  struct Tri {
    glm::vec3 a, b, c;
  };
  // Orients one solid, maps it through the transform and appends it.
  void addSolid(std::vector<Tri> solid);
  void appendFace(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

  glm::mat4 transform_{1.0f};
  float uvScale_ = 8.0f;
  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec2> uv_;
  std::vector<int> triangles_;
};

// A regular polygon of n corners on the unit circle in the y-z plane, the first at +y.
std::vector<glm::vec2> regularOutline(int n, float startDegrees = 0.0f);
// A unit rectangle with its corners cut by bevel (0..1 of the half size): eight corners.
std::vector<glm::vec2> bevelledOutline(float bevel);

}  // namespace content::vehicles
