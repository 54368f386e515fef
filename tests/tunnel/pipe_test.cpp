/*
 * Checks a single tunnel segment: the mesh it builds, its curve angle, its random draws and how it
 * joins the segment before it. makePipe fixes the bounds so that Generate has one possible shape,
 * which the tests compare with a separate torus formula or with exact index patterns. Generate
 * must run before the mesh, radius or angle is read, and on both segments before AlignWith, which
 * depends on the earlier segment's curve.
 */
#include "tunnel/pipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "tunnel_rig.h"

namespace {

using testing_support::HeadlessGame;
using tunnel_testing::firstRing;
using tunnel_testing::lastRing;

// A float literal, since it feeds a bit-exact comparison with the segment's own single-precision
// result.
constexpr float kTwoPi = 6.2831855f;

// A lone segment with fixed bounds (the shape is then fully known).
Pipe& makePipe(HeadlessGame& h, int P, int C, float R, float ringDistance = 0.5f,
               float pipeRadius = 1.0f, bool inside = true) {
  h.scene().beginBuild();
  auto& o = h.scene().createObject("Pipe");
  o.addComponent<engine::MeshRenderer>();
  auto& p = o.addComponent<Pipe>();
  p.pipeRadius = pipeRadius;
  p.pipeSegmentCount = P;
  p.ringDistance = ringDistance;
  // Equal lower and upper bounds leave the draws no choice, so every Generate gives radius R and C
  // rings. Tests that need variation widen the bounds afterwards.
  p.minCurveRadius = p.maxCurveRadius = R;
  p.minCurveSegmentCount = p.maxCurveSegmentCount = C;
  p.inside = inside;
  h.scene().endBuild();
  return p;
}

// Requires a mesh on the renderer. The reference is to the live mesh, whose contents change with
// the next Generate because it is rebuilt in place.
const engine::Mesh& meshOf(const Pipe& p) {
  return *p.gameObject().getComponent<engine::MeshRenderer>()->mesh;
}

// The surface point in double precision, for comparing positions.
glm::dvec3 torus(double R, double r, double u, double v) {
  // The angle u runs along the curve and v around the tube. At u = 0 and v = 0, with R = 5 and r =
  // 1, the point is (0, 6, 0), the outermost point of the first ring.
  const double d = R + r * std::cos(v);
  return {d * std::sin(u), d * std::cos(u), r * std::sin(v)};
}

TEST(Pipe, CreationGivesItsOwnMeshNamedPipeToTheRenderer) {
  HeadlessGame h;
  Pipe& p = makePipe(h, 10, 3, 5.0f);
  auto* renderer = p.gameObject().getComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer->mesh, nullptr);
  EXPECT_EQ(renderer->mesh->name, "Pipe");
  const engine::Mesh* before = renderer->mesh.get();
  p.Generate();
  p.Generate();
  EXPECT_EQ(renderer->mesh.get(), before);  // rebuilt in place
}

// P is the number of quads around the tube, C the number of rings along it and R the curve radius.
struct LayoutCase {
  int P;
  int C;
  float R;
};

class PipeLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PipeLayout, CountsOrderUvsAndExactRingCopies) {
  const LayoutCase c = GetParam();
  HeadlessGame h;
  Pipe& p = makePipe(h, c.P, c.C, c.R, 0.5f, 1.25f);
  p.Generate();
  const engine::Mesh& m = meshOf(p);
  // Quads share no vertices, so each can carry its own full UV square. With P = 10 and C = 4 there
  // are 40 quads, hence 160 vertices and 240 indices.
  ASSERT_EQ(m.vertices().size(), static_cast<size_t>(4 * c.P * c.C));
  ASSERT_EQ(m.triangles().size(), static_cast<size_t>(6 * c.P * c.C));
  ASSERT_EQ(m.uv().size(), m.vertices().size());
  ASSERT_EQ(m.normals().size(), m.vertices().size());

  // One ring advances by the ring distance divided by the radius, in radians: 0.5 / 5 = 0.1.
  const double uStep = 0.5 / c.R;
  const double vStep = 2.0 * M_PI / c.P;
  for (int k = 0; k < c.C; ++k) {
    for (int j = 0; j < c.P; ++j) {
      // Quads are numbered ring by ring. With P = 10, ring 2 and column 3 give quad 23, which owns
      // vertices 92 to 95.
      const size_t q = static_cast<size_t>(k * c.P + j);
      // The near edge comes first, then the far edge, each running from column j to j + 1. The UV
      // and triangle checks rely on this order.
      const glm::dvec3 expected[4] = {torus(c.R, 1.25, k * uStep, j * vStep),
                                      torus(c.R, 1.25, k * uStep, (j + 1) * vStep),
                                      torus(c.R, 1.25, (k + 1) * uStep, j * vStep),
                                      torus(c.R, 1.25, (k + 1) * uStep, (j + 1) * vStep)};
      for (int n = 0; n < 4; ++n) {
        const glm::dvec3 got(m.vertices()[4 * q + static_cast<size_t>(n)]);
        EXPECT_NEAR(glm::length(got - expected[n]), 0.0, 1e-4) << "quad " << q << " vertex " << n;
      }
      EXPECT_EQ(m.uv()[4 * q + 0], glm::vec2(0, 0));
      EXPECT_EQ(m.uv()[4 * q + 1], glm::vec2(1, 0));
      EXPECT_EQ(m.uv()[4 * q + 2], glm::vec2(0, 1));
      EXPECT_EQ(m.uv()[4 * q + 3], glm::vec2(1, 1));
      if (k > 0) {
        // The near edge of a ring is a bit-exact copy of the far edge of the ring before.
        const size_t back = q - static_cast<size_t>(c.P);
        // Exact equality rather than a tolerance: separately computed edges could differ in the
        // last bit and leave hairline gaps between rings.
        EXPECT_EQ(m.vertices()[4 * q + 0], m.vertices()[4 * back + 2]);
        EXPECT_EQ(m.vertices()[4 * q + 1], m.vertices()[4 * back + 3]);
      }
    }
  }
  // The far edge of ring 0 and of later rings comes from the same single-precision formula.
  const float u1 = static_cast<float>(0.5f / c.R);
  // Vertex 3 of quad 0 is on the far edge, one column round, so its arguments are one ring step
  // and one column step. Both are computed in float because the comparison is exact.
  EXPECT_EQ(m.vertices()[3], p.GetPointOnTorus(u1, kTwoPi / static_cast<float>(c.P)));
}

// The single-ring shape has no earlier ring to copy from, so it covers only the directly computed
// edges.
INSTANTIATE_TEST_SUITE_P(Shapes, PipeLayout,
                         ::testing::Values(LayoutCase{10, 1, 5.0f}, LayoutCase{10, 4, 5.0f},
                                           LayoutCase{3, 7, 2.5f}, LayoutCase{16, 12, 30.0f}));

TEST(Pipe, InsideTrianglesFaceTheCentreLineAndOutsideAway) {
  for (bool inside : {true, false}) {
    HeadlessGame h;
    Pipe& p = makePipe(h, 10, 5, 6.0f, 0.5f, 1.0f, inside);
    p.Generate();
    const engine::Mesh& m = meshOf(p);
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    for (size_t q = 0; q < t.size() / 6; ++q) {
      const int i = static_cast<int>(4 * q);
      // Both triangles share the diagonal from i + 1 to i + 2, and swapping two indices in each
      // reverses the facing. Quad 1 gives 4, 6, 5, 5, 6, 7 inside and 4, 5, 6, 6, 5, 7 outside.
      const std::vector<int> want = inside ? std::vector<int>{i, i + 2, i + 1, i + 1, i + 2, i + 3}
                                           : std::vector<int>{i, i + 1, i + 2, i + 2, i + 1, i + 3};
      ASSERT_EQ(std::vector<int>(t.begin() + static_cast<long>(6 * q),
                                 t.begin() + static_cast<long>(6 * q + 6)),
                want);
    }
    for (size_t f = 0; f < t.size(); f += 3) {
      const glm::vec3 a = v[static_cast<size_t>(t[f])], b = v[static_cast<size_t>(t[f + 1])],
                      c = v[static_cast<size_t>(t[f + 2])];
      const glm::vec3 centroid = (a + b + c) / 3.0f;
      // The centre line point nearest to the triangle: on the circle of radius R in z = 0.
      const glm::vec3 flat(centroid.x, centroid.y, 0.0f);
      const glm::vec3 axisPoint = glm::normalize(flat) * 6.0f;
      // The cross product is the triangle's normal by its winding. A positive dot product with the
      // direction to the centre line means the face looks inward.
      const float facing = glm::dot(glm::cross(b - a, c - a), axisPoint - centroid);
      EXPECT_EQ(facing > 0.0f, inside) << "triangle " << f / 3;
    }
  }
}

struct AngleCase {
  float ringDistance;
  int C;
  float R;
};

TEST(Pipe, CurveAngleIsArcLengthOverRadiusInDegrees) {
  const AngleCase cases[] = {
      {0.5f, 12, 5.0f}, {1.0f, 1, 16.0f}, {0.25f, 40, 3.0f}, {1.0f, 20, 48.0f}};
  for (const AngleCase& c : cases) {
    HeadlessGame h;
    Pipe& p = makePipe(h, 10, c.C, c.R, c.ringDistance);
    p.Generate();
    const float uStep = c.ringDistance / c.R;
    // Exact equality holds only if the float operations keep this order: the step per ring, times
    // the ring count, times degrees per radian. For 12 rings of 0.5 at radius 5 that is 0.1 * 12 =
    // 1.2 radians, about 68.75 degrees. The next check confirms the value independently in double
    // precision, so it needs a tolerance.
    EXPECT_EQ(p.CurveAngle(), uStep * static_cast<float>(c.C) * 57.295776f);
    EXPECT_NEAR(p.CurveAngle(), c.ringDistance * c.C / c.R * 180.0 / M_PI, 1e-3);
    EXPECT_EQ(p.CurveRadius(), c.R);
    EXPECT_EQ(p.CurveSegmentCount(), c.C);
  }
  // Same rings, larger radius: a smaller angle.
  HeadlessGame h;
  Pipe& tight = makePipe(h, 10, 10, 5.0f);
  Pipe& wide = makePipe(h, 10, 10, 20.0f);
  tight.Generate();
  wide.Generate();
  EXPECT_LT(wide.CurveAngle(), tight.CurveAngle());
}

TEST(Pipe, GenerateDrawsTheRadiusThenTheRingCountWithAnInclusiveUpperBound) {
  HeadlessGame h(7);
  Pipe& p = makePipe(h, 10, 1, 1.0f);
  p.minCurveRadius = 4.0f;
  p.maxCurveRadius = 9.0f;
  p.minCurveSegmentCount = 3;
  p.maxCurveSegmentCount = 5;
  struct Draw {
    engine::Random::DrawKind kind;
    double lo, hi, value;
  };
  std::vector<Draw> draws;
  // The observer records each draw's kind, range and result, so the order of the draws can be
  // checked as well as their outcome. That order matters because a fixed seed gives the same
  // tunnel only while the sequence of draws stays the same.
  h.engine().random().setObserver([&](engine::Random::DrawKind k, double lo, double hi, double v) {
    draws.push_back({k, lo, hi, v});
  });
  std::set<int> counts;
  for (int i = 0; i < 200; ++i) {
    // Emptied on each pass so that the expected two draws belong to one Generate.
    draws.clear();
    p.Generate();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].kind, engine::Random::DrawKind::Float);
    EXPECT_EQ(draws[0].lo, 4.0);
    EXPECT_EQ(draws[0].hi, 9.0);
    EXPECT_EQ(static_cast<float>(draws[0].value), p.CurveRadius());
    EXPECT_EQ(draws[1].kind, engine::Random::DrawKind::Int);
    EXPECT_EQ(draws[1].lo, 3.0);
    // The integer draw excludes its upper bound, so a maximum of 5 is passed as 6. Passing 5 would
    // mean five rings never occur.
    EXPECT_EQ(draws[1].hi, 6.0);
    EXPECT_GE(p.CurveRadius(), 4.0f);
    EXPECT_LE(p.CurveRadius(), 9.0f);
    counts.insert(p.CurveSegmentCount());
  }
  // With 200 draws from a fixed seed, all three counts turn up and the result is repeatable.
  EXPECT_EQ(counts, (std::set<int>{3, 4, 5}));
}

TEST(Pipe, TwistStepsAreColumnsBoundedByTheRingCount) {
  struct Case {
    int C;
    std::set<float> want;
  };
  // One step is a column's width, 360 / 10 = 36 degrees, so the columns of both segments stay
  // lined up. The step number runs from 0 to C - 1: three rings allow 0, 36 and 72. Twelve rings
  // reach 396, because the angle is not wrapped at 360.
  const Case cases[] = {{3, {0.0f, 36.0f, 72.0f}},
                        {1, {0.0f}},
                        {12, {0, 36, 72, 108, 144, 180, 216, 252, 288, 324, 360, 396}}};
  for (const Case& c : cases) {
    HeadlessGame h(3);
    auto& chain = h.scene().createObject("chain");
    Pipe& a = makePipe(h, 10, 4, 5.0f);
    Pipe& b = makePipe(h, 10, c.C, 7.0f);
    a.transform().setParent(&chain.transform(), false);
    b.transform().setParent(&chain.transform(), false);
    a.Generate();
    b.Generate();
    std::set<float> seen;
    for (int i = 0; i < 400; ++i) {
      // Each call draws a new twist against the same unchanged neighbour, so repeating it collects
      // the possible values.
      b.AlignWith(a);
      seen.insert(b.RelativeRotation());
    }
    EXPECT_EQ(seen, c.want) << "C = " << c.C;
  }
}

TEST(Pipe, AlignWithPutsTheFirstRingOnThePreviousLastRing) {
  HeadlessGame h(11);
  auto& world = h.scene().createObject("world");
  // The world, the chain and the first segment all get turns or offsets of their own, so an
  // alignment that worked only with identity parents would fail.
  world.transform().setLocalRotation(engine::angleAxis(33.0f, {1, 0, 0}));
  auto& chain = h.scene().createObject("chain", &world.transform());
  chain.transform().setLocalPosition({0.0f, -4.0f, 0.0f});
  chain.transform().setLocalRotation(engine::angleAxis(17.0f, {0, 0, 1}));
  Pipe& a = makePipe(h, 10, 9, 4.0f);
  Pipe& b = makePipe(h, 10, 14, 11.0f);
  a.transform().setParent(&chain.transform(), false);
  b.transform().setParent(&chain.transform(), false);
  a.transform().setLocalPosition({1.0f, 2.0f, 3.0f});
  a.transform().setLocalRotation(engine::angleAxis(50.0f, {0, 1, 0}));
  a.Generate();
  b.Generate();
  b.AlignWith(a);
  EXPECT_EQ(b.transform().parent(), &chain.transform());
  // Aligning must leave no scale behind, which would distort the tube's radius.
  EXPECT_EQ(b.transform().localScale(), glm::vec3(1.0f));
  const auto end = lastRing(a);
  const auto start = firstRing(b);
  EXPECT_NEAR(glm::length(end.centre - start.centre), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(end.axis, start.axis), 1.0f, 1e-5f);
  // The shared ring is turned about the axis by the twist: b's v = 0 direction is a's turned.
  const float a0 = a.CurveAngle() / 57.295776f;
  const glm::vec3 aUp = a.transform().transformDirection({std::sin(a0), std::cos(a0), 0.0f});
  const glm::vec3 bUp = b.transform().transformDirection({0.0f, 1.0f, 0.0f});
  // The angle between the two directions is the twist; for 36 degrees the dot product is about
  // 0.809. The cosine checks its size but not its sense of rotation.
  EXPECT_NEAR(glm::dot(aUp, bUp), std::cos(b.RelativeRotation() / 57.295776f), 1e-4f);
}

TEST(Pipe, GenerateDestroysLastUsesChildrenButNotNewOnes) {
  HeadlessGame h;
  Pipe& p = makePipe(h, 10, 3, 5.0f);
  p.Generate();
  struct Mark : engine::Component {};
  for (int i = 0; i < 4; ++i) {
    h.scene().createObject("old", &p.transform()).addComponent<Mark>();
  }
  p.Generate();
  auto& fresh = h.scene().createObject("fresh", &p.transform());
  fresh.addComponent<Mark>();
  // Destroyed children remain until the end of the frame, so the count is meaningful only after
  // one has run. A child added after Generate must survive that same clean-up.
  h.frames(1);
  ASSERT_EQ(p.transform().childCount(), 1);
  EXPECT_EQ(&p.transform().child(0)->gameObject(), &fresh);
}

}  // namespace
