#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void expectVec(const glm::vec3& got, const glm::vec3& want) {
  EXPECT_FLOAT_EQ(got.x, want.x);
  EXPECT_FLOAT_EQ(got.y, want.y);
  EXPECT_FLOAT_EQ(got.z, want.z);
}

// The bounds are kept with the vertices: each replacement of the vertices and each clear must
// give the bounds of what the mesh holds now, never those of an earlier set.
TEST(Mesh, BoundsFollowEveryChangeOfTheVertices) {
  enum Action { kNothing, kSet, kClear };
  struct Step {
    const char* what;
    Action action;
    std::vector<glm::vec3> vertices;  // for kSet
    glm::vec3 min;
    glm::vec3 max;
  };
  const Step steps[] = {
      {"new mesh", kNothing, {}, {0, 0, 0}, {0, 0, 0}},
      {"one vertex", kSet, {{1, 2, 3}}, {1, 2, 3}, {1, 2, 3}},
      {"several", kSet, {{1, -2, 3}, {-4, 5, 0}, {2, 0, -6}}, {-4, -2, -6}, {2, 5, 3}},
      {"smaller set", kSet, {{0.5f, 0.5f, 0.5f}, {1, 1, 1}}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}},
      {"emptied", kSet, {}, {0, 0, 0}, {0, 0, 0}},
      {"again", kSet, {{-1, -1, -1}, {3, 3, 3}}, {-1, -1, -1}, {3, 3, 3}},
      {"cleared", kClear, {}, {0, 0, 0}, {0, 0, 0}},
  };
  engine::Mesh mesh;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.action == kSet) {
      mesh.setVertices(s.vertices);
    } else if (s.action == kClear) {
      mesh.clear();
    }
    expectVec(mesh.boundsMin(), s.min);
    expectVec(mesh.boundsMax(), s.max);
  }
}

TEST(Mesh, OtherArraysLeaveTheBoundsAlone) {
  engine::Mesh mesh;
  mesh.setVertices({{0, 0, 0}, {1, 2, 3}, {2, 0, 1}});
  mesh.setTriangles({0, 1, 2});
  mesh.setUv({{0, 0}, {1, 0}, {0, 1}});
  mesh.recalculateNormals();
  expectVec(mesh.boundsMin(), {0, 0, 0});
  expectVec(mesh.boundsMax(), {2, 2, 3});
}

}  // namespace
