/*
 * Builds the mesh of one tube segment and joins it to the segment before. Generate draws a random
 * curve radius and ring count, then fills vertices, triangles and texture coordinates; the texture
 * step takes its size from the vertices, and the normals come last because they need the finished
 * triangles. A quad owns four vertices, two on its near ring and two on its far ring, and the
 * index arithmetic rests on that layout. AlignWith reads the shapes of both segments, so both must
 * have been generated first.
 */
#include "tunnel/pipe.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "tunnel/tunnel_recorder.h"

namespace {

// Single-precision 2π and degrees per radian, so shapes match to the last bit everywhere.

}  // namespace

void Pipe::awake() {
  mesh = std::make_shared<engine::Mesh>();
  mesh->name = "Pipe";
  auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
  if (renderer == nullptr) {
    // A template without a renderer still gets a visible tube instead of an invisible one.
    renderer = &gameObject().addComponent<engine::MeshRenderer>();
  }
  renderer->mesh = mesh;
}

void Pipe::Generate() {
  if (recorder != nullptr) {
    recorder->generateStarted(*this);
  }
  engine::Random& random = scene().random();
  curveRadius = random.floatRange(minCurveRadius, maxCurveRadius);
  // The + 1 is there because intRange leaves out its upper bound: limits of 10 and 20 give 10 to
  // 20 rings.
  curveSegmentCount = random.intRange(minCurveSegmentCount, maxCurveSegmentCount + 1);
  if (curveSegmentCount < 1 || pipeSegmentCount < 1 || !(curveRadius > 0.0f)) {
    // A shape with no rings, no columns or no radius has no mesh; keep the segment usable as
    // a zero-length joint instead of dividing by zero.
    scene().log().error("Pipe: impossible shape (curveRadius " + std::to_string(curveRadius) +
                        ", curveSegmentCount " + std::to_string(curveSegmentCount) +
                        ", pipeSegmentCount " + std::to_string(pipeSegmentCount) +
                        "); check the segment template");
    curveSegmentCount = std::max(curveSegmentCount, 1);
    curveRadius = curveRadius > 0.0f ? curveRadius : 1.0f;
    pipeSegmentCount = std::max(pipeSegmentCount, 1);
  }
  if (mesh == nullptr) {
    awake();
  }
  mesh->clear();
  SetVertices();
  SetTriangles(inside);
  SetUV();
  mesh->recalculateNormals();

  // Destruction waits for the end of the frame, so the index loop sees every child.
  engine::Transform& t = transform();
  const int present = t.childCount();
  for (int i = 0; i < t.childCount(); ++i) {
    scene().destroy(t.child(i)->gameObject());
  }
  if (recorder != nullptr) {
    recorder->segmentGenerated(*this, present);
  }
}

// With curveRadius 10 and pipeRadius 1, u = 0 gives (0, 11, 0) at v = 0, the outer side of the
// bend, and (0, 9, 0) at v = pi.
glm::vec3 Pipe::GetPointOnTorus(float u, float v) const {
  const float r = curveRadius + pipeRadius * std::cos(v);
  return {r * std::sin(u), r * std::cos(u), pipeRadius * std::sin(v)};
}

void Pipe::SetVertices() {
  vertices = std::vector<glm::vec3>(static_cast<size_t>(4 * pipeSegmentCount * curveSegmentCount));
  // Arc length over radius is the angle in radians: rings 1 apart on a radius of 10 are 0.1 apart,
  // and 15 of them make an arc of about 85.9 degrees.
  const float uStep = ringDistance / curveRadius;
  curveAngle = uStep * static_cast<float>(curveSegmentCount) * kDegreesPerRadian;
  CreateFirstQuadRing(uStep);
  const int iDelta = pipeSegmentCount * 4;
  for (int n = 2, i = iDelta; n <= curveSegmentCount; ++n, i += iDelta) {
    CreateQuadRing(uStep * static_cast<float>(n), i);
  }
  mesh->setVertices(vertices);
}

void Pipe::CreateFirstQuadRing(float u) {
  const float vStep = glm::two_pi<float>() / static_cast<float>(pipeSegmentCount);
  glm::vec3 vertexA = GetPointOnTorus(0.0f, 0.0f);
  glm::vec3 vertexB = GetPointOnTorus(u, 0.0f);
  for (int v = 1, i = 0; v <= pipeSegmentCount; ++v, i += 4) {
    const auto k = static_cast<size_t>(i);
    vertices[k] = vertexA;
    vertices[k + 1] = vertexA = GetPointOnTorus(0.0f, static_cast<float>(v) * vStep);
    vertices[k + 2] = vertexB;
    vertices[k + 3] = vertexB = GetPointOnTorus(u, static_cast<float>(v) * vStep);
  }
}

// Takes its near edge from the far edge of the ring before, so rings must be built in order. With
// 10 columns, ring 2 starts at vertex 40 and first copies vertices 2 and 3.
void Pipe::CreateQuadRing(float u, int i) {
  const float vStep = glm::two_pi<float>() / static_cast<float>(pipeSegmentCount);
  const int ringOffset = pipeSegmentCount * 4;
  glm::vec3 vertex = GetPointOnTorus(u, 0.0f);
  for (int v = 1; v <= pipeSegmentCount; ++v, i += 4) {
    const auto k = static_cast<size_t>(i);
    const auto back = static_cast<size_t>(i - ringOffset);
    vertices[k] = vertices[back + 2];
    vertices[k + 1] = vertices[back + 3];
    vertices[k + 2] = vertex;
    vertices[k + 3] = vertex = GetPointOnTorus(u, static_cast<float>(v) * vStep);
  }
}

void Pipe::SetTriangles(bool facesInside) {
  triangles = std::vector<int>(static_cast<size_t>(6 * pipeSegmentCount * curveSegmentCount));
  const size_t quads = static_cast<size_t>(pipeSegmentCount * curveSegmentCount);
  for (size_t q = 0; q < quads; ++q) {
    const int i = static_cast<int>(4 * q);
    int* t = &triangles[6 * q];
    // The two windings run round the same corners in opposite order, which decides the visible
    // side; both split the quad between corners 1 and 2.
    if (facesInside) {
      t[0] = i;
      t[1] = i + 2;
      t[2] = i + 1;
      t[3] = i + 1;
      t[4] = i + 2;
      t[5] = i + 3;
    } else {
      t[0] = i;
      t[1] = i + 1;
      t[2] = i + 2;
      t[3] = i + 2;
      t[4] = i + 1;
      t[5] = i + 3;
    }
  }
  mesh->setTriangles(triangles);
}

void Pipe::SetUV() {
  uv = std::vector<glm::vec2>(vertices.size());
  for (size_t i = 0; i + 3 < uv.size(); i += 4) {
    uv[i] = {0.0f, 0.0f};
    uv[i + 1] = {1.0f, 0.0f};
    uv[i + 2] = {0.0f, 1.0f};
    uv[i + 3] = {1.0f, 1.0f};
  }
  mesh->setUv(uv);
}

void Pipe::AlignWith(Pipe& pipe) {
  // A whole number of columns, so the quad edges of two segments with the same column count meet;
  // 10 columns give steps of 36 degrees.
  relativeRotation = static_cast<float>(scene().random().intRange(0, curveSegmentCount)) * 360.0f /
                     static_cast<float>(pipeSegmentCount);
  engine::Transform& t = transform();
  // As a child of pipe, this segment turns to the end of pipe's arc, moves out to the centre of
  // its last ring, twists about the tube there and comes back by its own radius. For a pipe of
  // radius 10 and arc 90 degrees that ring centre is (10, 0, 0); with no twist and an own radius
  // of 4, the origin ends at (6, 0, 0).
  t.setParent(&pipe.transform(), false);
  t.setLocalPosition(glm::vec3(0.0f));
  t.setLocalRotation(engine::angleAxis(-pipe.curveAngle, {0.0f, 0.0f, 1.0f}));
  t.translate({0.0f, pipe.curveRadius, 0.0f});
  t.rotate({1.0f, 0.0f, 0.0f}, relativeRotation);
  t.translate({0.0f, -curveRadius, 0.0f});
  t.setParent(pipe.transform().parent(), true);
  t.setLocalScale(glm::vec3(1.0f));
  if (recorder != nullptr) {
    recorder->segmentAligned(*this, pipe);
  }
}
