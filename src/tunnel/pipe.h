#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <memory>
#include <vector>

#include "engine/component.h"

namespace engine {
class Mesh;
}

class TunnelRecorder;

// Degrees per radian of the segments' angles: the single-precision 360 / 2pi (57.295776),
// not the correctly rounded 180 / pi, so curveAngle and the ring angles agree everywhere.
inline constexpr float kDegreesPerRadian = 360.0f / glm::two_pi<float>();
static_assert(kDegreesPerRadian == 57.295776f);

// One segment of the endless tunnel: a torus section rebuilt in place on every reuse. The
// torus' centre circle lies in the local x-y plane around the origin; the tube starts at the
// ring centred on (0, curveRadius, 0), runs along +x there and bends toward -y.
class Pipe : public engine::Component {
 public:
  // Configured on the segment template (world units, counts of quads).
  float pipeRadius = 1.0f;      // centre line to wall
  int pipeSegmentCount = 10;    // quads around the tube
  float ringDistance = 1.0f;    // arc length between two rings along the centre line
  float minCurveRadius = 4.0f;  // bounds of the random curve radius (inclusive)
  float maxCurveRadius = 20.0f;
  int minCurveSegmentCount = 10;  // bounds of the random ring count (both inclusive)
  int maxCurveSegmentCount = 20;
  bool inside = true;  // triangles face the centre line (seen from inside)
  // Diagnostics listener; not owned, may be null.
  TunnelRecorder* recorder = nullptr;

  // Creates the segment's own mesh "Pipe" and gives it to the object's MeshRenderer.
  void awake() override;

  // New random shape, mesh rebuilt, and every child (last use's items) destroyed at the end of
  // the frame. Called by the chain before the segment is filled and aligned.
  void Generate();
  // Picks relativeRotation and places this segment's first ring on pipe's last ring. pipe is
  // the segment before this one; this segment ends up a sibling of it.
  void AlignWith(Pipe& pipe);
  // Surface point at u (along the curve) and v (around the tube), radians, local frame.
  glm::vec3 GetPointOnTorus(float u, float v) const;

  // Arc of the current shape, degrees.
  float CurveAngle() const { return curveAngle; }
  // Radius of the current shape's centre circle, world units.
  float CurveRadius() const { return curveRadius; }
  // Twist about the tube's axis relative to the previous segment, degrees.
  float RelativeRotation() const { return relativeRotation; }
  // Quad rings along the curve in the current shape.
  int CurveSegmentCount() const { return curveSegmentCount; }

 private:
  void SetVertices();
  void CreateFirstQuadRing(float u);
  void CreateQuadRing(float u, int i);
  void SetTriangles(bool facesInside);
  void SetUV();

  float curveRadius = 0.0f;
  int curveSegmentCount = 0;
  std::shared_ptr<engine::Mesh> mesh;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uv;
  std::vector<int> triangles;
  float curveAngle = 0.0f;
  float relativeRotation = 0.0f;
};
