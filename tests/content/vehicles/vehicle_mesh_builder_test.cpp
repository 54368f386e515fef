/*
 * Builds simple solids with the mesh builder and checks them by geometry instead of by vertex
 * lists. Each solid must be well formed, closed, wound outwards and enclose a volume that can be
 * worked out by hand, which together catch missing caps, flipped faces and wrong sizes. Further
 * tests cover several solids in one mesh, input too small to form a solid, and the outlines used
 * for lofts.
 */
#include "content/vehicles/vehicle_mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <tuple>

#include "engine/render/mesh.h"

namespace {

using content::vehicles::LoftSection;
using content::vehicles::MeshBuilder;

// Six times the signed volume enclosed by the mesh (positive when faces point outwards).
float signedVolume6(const engine::Mesh& mesh) {
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  float sum = 0.0f;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    // Each triangle spans a tetrahedron with the origin, and this product is six times its signed
    // volume. For a closed mesh the parts outside the solid cancel, so the origin need not lie
    // inside.
    sum += glm::dot(v[t[i]], glm::cross(v[t[i + 1]], v[t[i + 2]]));
  }
  return sum;
}

using Key = std::tuple<long, long, long>;
// Flat shading gives faces their own copies of a corner, so edges cannot be matched by index.
// Positions are compared instead, rounded to steps of 0.00001 so that small float differences
// between copies do not count.
Key key(const glm::vec3& p) {
  return {std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)};
}

// Every directed edge a→b is matched by as many edges b→a: closed, consistently wound.
bool closedAndConsistent(const engine::Mesh& mesh) {
  std::map<std::pair<Key, Key>, int> edges;
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    for (int e = 0; e < 3; ++e) {
      const Key a = key(v[t[i + e]]);
      const Key b = key(v[t[i + (e + 1) % 3]]);
      ++edges[{a, b}];
    }
  }
  for (const auto& [edge, count] : edges) {
    auto back = edges.find({edge.second, edge.first});
    if (back == edges.end() || back->second != count) {
      return false;
    }
  }
  return true;
}

// A failed ASSERT leaves only this helper, not the test that called it. The order matters: indices
// are checked before they are used to read vertices, and the area before the face is normalized,
// since a zero vector has no direction.
void expectWellFormed(const engine::Mesh& mesh, const std::string& what) {
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  ASSERT_FALSE(t.empty()) << what;
  ASSERT_EQ(t.size() % 3, 0u) << what;
  ASSERT_EQ(mesh.normals().size(), v.size()) << what;
  ASSERT_EQ(mesh.uv().size(), v.size()) << what;
  for (int i : t) {
    ASSERT_GE(i, 0) << what;
    ASSERT_LT(static_cast<size_t>(i), v.size()) << what;
  }
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const glm::vec3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    ASSERT_GT(glm::length(face), 0.0f) << what << ": zero-area triangle " << i / 3;
    // Flat shading: each corner's normal is its own face's.
    EXPECT_NEAR(glm::dot(mesh.normals()[t[i]], glm::normalize(face)), 1.0f, 1e-3f) << what;
  }
}

struct SolidCase {
  const char* name;
  std::function<void(MeshBuilder&)> add;
  float volume;  // expected enclosed volume; < 0 = only check that it is positive
};

const float kPi = 3.14159265f;

const SolidCase kSolids[] = {
    {"box",
     [](MeshBuilder& b) {
       // The first argument is the centre and the second the full size: 0.2 * 0.4 * 0.5 = 0.04.
       b.box({0.1f, 0.2f, -0.3f}, {0.2f, 0.4f, 0.5f});
     },
     0.04f},
    {"mirrored box",
     [](MeshBuilder& b) {
       // A mirroring transform reverses the winding of triangles, so the builder has to turn them
       // back for the volume to stay positive.
       b.setTransform(glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)));
       b.box({0.0f, 0.0f, 0.5f}, {1.0f, 2.0f, 3.0f});
     },
     6.0f},
    // A square-section lathe is a box-like prism: 4 sides at radius r give (r√2)² per unit.
    {"lathe closed at both ends",
     [](MeshBuilder& b) {
       // Profile points are radius and height. Four sides at radius 1 form a square of area 2, and
       // the height of 2 gives 4.
       b.lathe({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 2.0f}, {0.0f, 2.0f}}, 4);
     },
     4.0f},
    {"lathe with a capped end",
     [](MeshBuilder& b) {
       // This profile starts at radius 1 and not on the axis, so the solid is closed only if the
       // builder adds the cap there.
       b.lathe({{1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}, 4);
     },
     2.0f},
    {"lathe running downwards",
     [](MeshBuilder& b) {
       b.lathe({{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}}, 4);
     },
     2.0f},
    {"ring",
     [](MeshBuilder& b) {
       // The last argument joins the profile's end to its start. The outer square has area 8 and
       // the hole 2, which leaves 6 at height 1.
       b.lathe({{1.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 1.0f}, {1.0f, 1.0f}}, 4, true);
     },
     6.0f},
    {"loft to a point",
     [](MeshBuilder& b) {
       // The second section has size 0, so the sides meet in a point and form a pyramid: 2 * 1 /
       // 3. Quads collapse to triangles there, and none of zero area may remain.
       b.loft({{1.0f, {0.0f, 0.0f}, {0.0f, 0.0f}}, {0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}}},
              content::vehicles::regularOutline(4));
     },
     2.0f / 3.0f},
    {"prism",
     [](MeshBuilder& b) {
       b.prism({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 0.0f, 0.5f);
     },
     1.0f},
    {"prism clockwise, upside down",
     [](MeshBuilder& b) {
       // The outline's direction and the order of the two heights are both reversed, yet the faces
       // must still point outwards.
       b.prism({{0, 0}, {0, 1}, {2, 1}, {2, 0}}, 0.5f, 0.0f);
     },
     1.0f},
    {"octagon loft",
     [](MeshBuilder& b) {
       // A regular octagon has the area 2√2 r²; with r = 0.5 and height 1 that is about 0.707.
       b.loft({{0.0f, {0.1f, 0.2f}, {0.5f, 0.5f}}, {1.0f, {0.1f, 0.2f}, {0.5f, 0.5f}}},
              content::vehicles::regularOutline(8));
     },
     2.0f * std::sqrt(2.0f) * 0.25f},
};

TEST(VehicleMeshBuilder, SolidsAreClosedOutwardAndEncloseTheirVolume) {
  for (const SolidCase& c : kSolids) {
    MeshBuilder b;
    c.add(b);
    auto mesh = b.build(c.name);
    expectWellFormed(*mesh, c.name);
    EXPECT_TRUE(closedAndConsistent(*mesh)) << c.name;
    const float volume = signedVolume6(*mesh) / 6.0f;
    EXPECT_GT(volume, 0.0f) << c.name;
    if (c.volume >= 0.0f) {
      EXPECT_NEAR(volume, c.volume, c.volume * 1e-3f) << c.name;
    }
  }
}

TEST(VehicleMeshBuilder, SolidsAddUpInOneMesh) {
  MeshBuilder b;
  b.box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  // The transform applies to what is added afterwards; the first box stays at the origin. The
  // second spans x from 2 to 4, hence the bounds -0.5 and 4, and the volumes add up to 1 + 2 = 3.
  b.setTransform(glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 0.0f, 0.0f)));
  b.box({0.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 1.0f});
  auto mesh = b.build("two");
  EXPECT_EQ(b.triangleCount(), 24);
  EXPECT_TRUE(closedAndConsistent(*mesh));
  EXPECT_NEAR(signedVolume6(*mesh) / 6.0f, 3.0f, 1e-4f);
  EXPECT_NEAR(mesh->boundsMax().x, 4.0f, 1e-5f);
  EXPECT_NEAR(mesh->boundsMin().x, -0.5f, 1e-5f);
}

// One profile point, one section and a two-point outline cannot enclose anything. They are ignored
// without error, and build() still returns a mesh, only an empty one.
TEST(VehicleMeshBuilder, TooFewPointsAddNothing) {
  MeshBuilder b;
  b.lathe({{1.0f, 0.0f}}, 8);
  b.loft({{0.0f, {0.0f, 0.0f}, {1.0f, 1.0f}}}, content::vehicles::regularOutline(6));
  b.prism({{0.0f, 0.0f}, {1.0f, 0.0f}}, 0.0f, 1.0f);
  EXPECT_TRUE(b.empty());
  EXPECT_TRUE(b.build("none")->vertices().empty());
}

TEST(VehicleMeshBuilder, OutlinesStartAtPlusYAndKeepTheirCornerCount) {
  const auto hex = content::vehicles::regularOutline(6);
  ASSERT_EQ(hex.size(), 6u);
  EXPECT_NEAR(hex[0].x, 1.0f, 1e-6f);
  EXPECT_NEAR(hex[0].y, 0.0f, 1e-6f);
  // The corners of a hexagon are 60 degrees apart, so the second one lies at sin 60°, about 0.866.
  EXPECT_NEAR(hex[1].y, std::sin(kPi / 3.0f), 1e-5f);
  // Fewer than three sides make no area, so the count is raised to 3.
  EXPECT_EQ(content::vehicles::regularOutline(1).size(), 3u);
  const auto bevel = content::vehicles::bevelledOutline(0.25f);
  ASSERT_EQ(bevel.size(), 8u);
  for (const glm::vec2& p : bevel) {
    EXPECT_LE(std::max(std::abs(p.x), std::abs(p.y)), 1.0f);
    // The larger coordinate being 1 puts each corner on the border of the square from -1 to 1, so
    // bevelling cuts the corners without shrinking the outline's extent.
    EXPECT_NEAR(std::max(std::abs(p.x), std::abs(p.y)), 1.0f, 1e-6f);
  }
}

}  // namespace
