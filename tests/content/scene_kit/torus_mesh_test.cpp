/*
 * Builds the same torus in a faceted and a smooth style and checks its counts, the position of its
 * vertices and the direction of its normals. The normals are checked twice, first as built and
 * then after the engine has recalculated them, which overwrites the first set.
 */
#include "content/scene_kit/torus_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/mesh.h"

namespace {

// Distance of p from the circle of the tube's centre line (radius ring in the x-y plane).
float fromCentreLine(const glm::vec3& p, float ring) {
  // For a ring of 2, the point (2.5, 0, 0) gives (0.5, 0) and so a distance of 0.5, the tube's
  // radius.
  return glm::length(glm::vec2(std::hypot(p.x, p.y) - ring, p.z));
}

TEST(TorusMesh, BothStylesLieOnTheTubeAndFaceOutwards) {
  struct Case {
    bool faceted;
    std::size_t vertices;  // for 12 x 6 quads
  };
  // Faceted quads own their four corners, 288 vertices in all; smooth ones share them, with one
  // extra row each way to close the seams, 91 in all.
  for (const Case c : {Case{true, 12u * 6u * 4u}, Case{false, 13u * 7u}}) {
    SCOPED_TRACE(c.faceted ? "faceted" : "smooth");
    const auto mesh = content::buildTorusMesh({.name = "T",
                                               .ringRadius = 2.0f,
                                               .tubeRadius = 0.5f,
                                               .along = 12,
                                               .around = 6,
                                               .faceted = c.faceted});
    EXPECT_EQ(mesh->name, "T");
    ASSERT_EQ(mesh->vertices().size(), c.vertices);
    EXPECT_EQ(mesh->uv().size(), c.vertices);
    ASSERT_EQ(mesh->triangles().size(), 12u * 6u * 6u);
    for (const glm::vec3& v : mesh->vertices()) {
      ASSERT_NEAR(fromCentreLine(v, 2.0f), 0.5f, 1e-4f);
    }
    // Outwards: the normals given, and those the engine derives from the triangles' winding.
    const auto outwards = [&](const char* which) {
      ASSERT_EQ(mesh->normals().size(), c.vertices) << which;
      for (std::size_t i = 0; i < c.vertices; ++i) {
        const glm::vec3 v = mesh->vertices()[i];
        // The nearest point of the centre line: (2.5, 0, 0) maps to (2, 0, 0), so the outward
        // direction is (1, 0, 0).
        const glm::vec3 onLine(glm::normalize(glm::vec2(v)) * 2.0f, 0.0f);
        ASSERT_GT(glm::dot(mesh->normals()[i], glm::normalize(v - onLine)), 0.5f)
            << which << " normal of vertex " << i;
      }
    };
    outwards("built");
    mesh->recalculateNormals();
    outwards("from the winding");
  }
}

}  // namespace
