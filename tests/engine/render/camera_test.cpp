/*
 * Checks the camera's geometry by projecting known points and comparing where they land, then
 * covers camera choice, sorting, layer masks and shake. Each test builds its own HeadlessEngine,
 * puts a Camera on a scene object and places it through the transform before asking for matrices,
 * points or rays. clipXy carries a world point through view and projection for the tests that work
 * in normalised coordinates, and torusPoint supplies the tube wall for the triangle order test.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/render_world.h"
#include "engine/transform.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

// After the divide by w, x and y of -1 and 1 are the edges of the view. Points must lie in front
// of the camera: in its own plane w is 0, and behind it the signs flip.
glm::vec2 clipXy(const engine::Camera& cam, const glm::vec3& world) {
  const glm::vec4 c = cam.projectionMatrix() * cam.viewMatrix() * glm::vec4(world, 1.0f);
  return glm::vec2(c) / c.w;
}

TEST(Camera, LooksAlongPlusZWithXRightAndYUp) {
  HeadlessEngine h;
  auto& cam = h.scene().createObject("cam").addComponent<engine::Camera>();
  cam.transform().setPosition({1.0f, 2.0f, 3.0f});
  struct Case {
    glm::vec3 offset;
    glm::vec3 expectViewport;  // sign pattern: x vs 0.5, y vs 0.5, z vs 0
  };
  const Case cases[] = {
      {{0.0f, 0.0f, 10.0f}, {0.5f, 0.5f, 10.0f}},
      {{2.0f, 0.0f, 10.0f}, {1.0f, 0.5f, 10.0f}},    // right of the centre
      {{0.0f, 2.0f, 10.0f}, {0.5f, 1.0f, 10.0f}},    // above the centre
      {{0.0f, 0.0f, -10.0f}, {0.5f, 0.5f, -10.0f}},  // behind
  };
  for (const Case& c : cases) {
    const glm::vec3 v = cam.worldToViewportPoint(glm::vec3(1.0f, 2.0f, 3.0f) + c.offset);
    // z is the distance along the view direction and is compared as a value, while an expected x
    // or y of 1.0 only means somewhere past the centre.
    EXPECT_NEAR(v.z, c.expectViewport.z, 1e-4f);
    if (c.expectViewport.x > 0.5f) {
      EXPECT_GT(v.x, 0.5f);
    } else {
      EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    }
    if (c.expectViewport.y > 0.5f) {
      EXPECT_GT(v.y, 0.5f);
    } else {
      EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    }
  }
}

TEST(Camera, FollowsItsObjectsRotationAndIgnoresScale) {
  HeadlessEngine h;
  auto& cam = h.scene().createObject("cam").addComponent<engine::Camera>();
  // Turned 90 degrees about y, the camera looks along world +x.
  cam.transform().setLocalRotation(engine::angleAxis(90.0f, {0.0f, 1.0f, 0.0f}));
  // If the view matrix took the scale over, the depth of 5 expected below would come out as 5 / 3.
  cam.transform().setLocalScale({3.0f, 3.0f, 3.0f});
  const glm::vec3 ahead = cam.worldToViewportPoint({5.0f, 0.0f, 0.0f});
  EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
  EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
  EXPECT_NEAR(ahead.z, 5.0f, 1e-4f);
}

TEST(Camera, DepthRangeAndFieldOfView) {
  HeadlessEngine h;
  auto& cam = h.scene().createObject("cam").addComponent<engine::Camera>();
  cam.nearClipPlane = 0.5f;
  cam.farClipPlane = 200.0f;
  cam.fieldOfView = 90.0f;
  cam.setPixelSize({1000, 500});
  // Leaves the view matrix out, so z counts directly as the distance in front of the camera.
  auto depth = [&](float z) {
    const glm::vec4 c = cam.projectionMatrix() * glm::vec4(0.0f, 0.0f, z, 1.0f);
    return c.z / c.w;
  };
  EXPECT_NEAR(depth(0.5f), -1.0f, 1e-5f);
  EXPECT_NEAR(depth(200.0f), 1.0f, 1e-4f);
  // With a 90 degree vertical view, a point as high as it is far sits on the top edge; the
  // 2:1 aspect puts x = 2z on the right edge.
  const glm::vec2 top = clipXy(cam, {0.0f, 10.0f, 10.0f});
  const glm::vec2 right = clipXy(cam, {20.0f, 0.0f, 10.0f});
  EXPECT_NEAR(top.y, 1.0f, 1e-5f);
  EXPECT_NEAR(right.x, 1.0f, 1e-5f);
}

TEST(Camera, ScreenPointToRayGoesThroughThePixel) {
  HeadlessEngine h;
  auto& cam = h.scene().createObject("cam").addComponent<engine::Camera>();
  cam.transform().setPosition({0.0f, 1.0f, -5.0f});
  cam.setPixelSize({800, 600});
  const glm::vec3 target(1.5f, 0.5f, 7.0f);
  const glm::vec3 pixel = cam.worldToScreenPoint(target);
  const engine::Ray ray = cam.screenPointToRay(glm::vec2(pixel));
  // Measured from ray.origin and not from the camera's position, so the check holds wherever on
  // the line of sight the ray starts.
  const glm::vec3 toTarget = glm::normalize(target - ray.origin);
  EXPECT_GT(glm::dot(toTarget, ray.direction), 0.99999f);
  const engine::Ray centre = cam.screenPointToRay({400.0f, 300.0f});
  EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f);
}

// A point on the tube wall: centre circle of radius curve in the x-y plane, tube radius pipe.
glm::vec3 torusPoint(float curve, float pipe, float u, float v) {
  // v = 0 gives curve + pipe, the outermost wall. u = 0 lies on +y and grows towards +x, which is
  // why the camera below stands at y = curve and looks along +x.
  const float r = curve + pipe * std::cos(v);
  return {r * std::sin(u), r * std::cos(u), pipe * std::sin(v)};
}

TEST(Camera, TubeSeenFromInsideShowsItsInsideTriangleOrderAsFrontFaces) {
  HeadlessEngine h;
  auto& cam = h.scene().createObject("cam").addComponent<engine::Camera>();
  const float curve = 20.0f;
  const float pipe = 2.0f;
  // On the centre line at the start of the tube, looking along it (+x).
  cam.transform().setPosition({-1.0f, curve, 0.0f});
  cam.transform().setLocalRotation(engine::angleAxis(90.0f, {0.0f, 1.0f, 0.0f}));
  cam.fieldOfView = 100.0f;
  const int columns = 10;
  const float vStep = 6.2831855f / static_cast<float>(columns);
  int checked = 0;
  for (int j = 0; j < columns; ++j) {
    // One wall quad per column: q[0] and q[1] on the near ring, q[2] and q[3] on the far one. The
    // near ring starts at x of about 18 * sin(0.15) = 2.7, well ahead of the camera at x = -1, so
    // no corner gets a negative w that would spoil the order.
    const glm::vec3 q[4] = {
        torusPoint(curve, pipe, 0.15f, vStep * static_cast<float>(j)),
        torusPoint(curve, pipe, 0.15f, vStep * static_cast<float>(j + 1)),
        torusPoint(curve, pipe, 0.3f, vStep * static_cast<float>(j)),
        torusPoint(curve, pipe, 0.3f, vStep * static_cast<float>(j + 1)),
    };
    // Both tables cut the quad along the diagonal from q[1] to q[2]. Each outside triangle is the
    // inside one with its direction reversed, so exactly one of the two may count as front facing.
    const int inside[2][3] = {{0, 2, 1}, {1, 2, 3}};
    const int outside[2][3] = {{0, 1, 2}, {2, 1, 3}};
    for (int t = 0; t < 2; ++t) {
      auto p = [&](const int(&tri)[3], int k) { return clipXy(cam, q[tri[k]]); };
      EXPECT_TRUE(engine::isFrontFacing(p(inside[t], 0), p(inside[t], 1), p(inside[t], 2)))
          << "column " << j << " triangle " << t;
      EXPECT_FALSE(engine::isFrontFacing(p(outside[t], 0), p(outside[t], 1), p(outside[t], 2)))
          << "column " << j << " triangle " << t;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 2 * columns);
}

TEST(Camera, MainPrefersTheTaggedCameraAndWorldSortsByDepth) {
  HeadlessEngine h;
  h.scene().beginBuild();
  auto& a = h.scene().createObject("a").addComponent<engine::Camera>();
  a.depth = 5.0f;
  auto& b = h.scene().createObject("b").addComponent<engine::Camera>();
  b.depth = -1.0f;
  auto& hidden = h.scene().createObject("hidden").addComponent<engine::Camera>();
  hidden.depth = 0.0f;
  hidden.setEnabled(false);
  h.scene().endBuild();
  // With no tag set the answer is a, which is both the first camera made and the one with the
  // largest depth; the test does not tell which of the two decides.
  EXPECT_EQ(engine::Camera::main(h.scene()), &a);
  b.gameObject().setTag("MainCamera");
  EXPECT_EQ(engine::Camera::main(h.scene()), &b);

  const engine::RenderWorld world = engine::gatherRenderWorld(h.engine());
  // The disabled camera is left out, and the others come in ascending depth, -1 before 5, against
  // the order they were made in.
  ASSERT_EQ(world.cameras.size(), 2u);
  EXPECT_EQ(world.cameras[0], &b);
  EXPECT_EQ(world.cameras[1], &a);
  EXPECT_TRUE(engine::RenderWorld::layerVisible(a, 3));
  // Bit n of the mask stands for layer n, so this shows layer 2 and hides 3. Layer 40 has no bit
  // set here and must read as hidden too.
  a.cullingMask = 1u << 2;
  EXPECT_FALSE(engine::RenderWorld::layerVisible(a, 3));
  EXPECT_TRUE(engine::RenderWorld::layerVisible(a, 2));
  EXPECT_FALSE(engine::RenderWorld::layerVisible(a, 40));
}

TEST(Camera, ShakeMovesTheViewForItsDurationOnly) {
  HeadlessEngine h;
  auto& cam = h.scene().createObject("cam").addComponent<engine::Camera>();
  const glm::mat4 still = cam.viewMatrix();
  cam.shake(0.1f, 0.5f);
  h.frames(1, 0.05f);
  EXPECT_GT(glm::length(cam.shakeOffset()), 0.0f);
  EXPECT_LE(std::abs(cam.shakeOffset().x), 0.5f);
  EXPECT_NE(cam.viewMatrix(), still);
  // The first frame of 0.05 s lies inside the shake's 0.1 s; these three bring the time to 0.2 s.
  // The offset must then be exactly zero, or the view would stay displaced.
  h.frames(3, 0.05f);
  EXPECT_EQ(cam.shakeOffset(), glm::vec3(0.0f));
  EXPECT_EQ(cam.viewMatrix(), still);
}

}  // namespace
