/*
 * Checks boxOutsideView, which takes a matrix into clip space and a box's low and high corners,
 * and reports true only if the whole box lies beyond one and the same view plane. Whatever is in
 * doubt, including broken numbers, counts as visible, so an object is drawn needlessly rather than
 * lost.
 */
#include "engine/render/view_culling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace {

// A camera at the origin looking along +z (left-handed, as the game's cameras), 60 degrees,
// square, near 0.3, far 100.
glm::mat4 viewProjection() {
  return glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.3f, 100.0f);
}

struct BoxCase {
  const char* what;
  glm::vec3 centre;
  glm::vec3 half;
  bool outside;
};

TEST(ViewCulling, OnlyBoxesWhollyBeyondOnePlaneAreLeftOut) {
  // At z = 10 the view reaches 10 × tan 30° ≈ 5.8 to each side. A box from x = -7 to -5 therefore
  // straddles the left edge and is kept, while one from -31 to -29 is out.
  const BoxCase cases[] = {
      {"ahead", {0, 0, 10}, {1, 1, 1}, false},
      {"behind the camera", {0, 0, -10}, {1, 1, 1}, true},
      {"far to the left", {-30, 0, 10}, {1, 1, 1}, true},
      {"far to the right", {30, 0, 10}, {1, 1, 1}, true},
      {"far above", {0, 30, 10}, {1, 1, 1}, true},
      {"far below", {0, -30, 10}, {1, 1, 1}, true},
      {"beyond the far plane", {0, 0, 150}, {1, 1, 1}, true},
      {"across the left edge", {-6, 0, 10}, {1, 1, 1}, false},
      {"across the near plane", {0, 0, 0.3f}, {0.5f, 0.5f, 0.5f}, false},
      {"around the camera (a tube segment)", {0, 0, 0}, {5, 5, 20}, false},
      {"beside the camera, reaching into view", {1, 0, 0}, {1, 1, 3}, false},
      {"beside the camera, out of view", {4, 0, 0}, {1, 1, 3}, true},
      // Corners beyond different planes but none beyond all: kept (the cheap test is cautious).
      {"flat and wide behind the sides", {0, 0, 1}, {50, 0.1f, 0.1f}, false},
  };
  for (const BoxCase& c : cases) {
    EXPECT_EQ(engine::boxOutsideView(viewProjection(), c.centre - c.half, c.centre + c.half),
              c.outside)
        << c.what;
  }
}

TEST(ViewCulling, TheModelTransformPlacesTheBox) {
  const glm::vec3 lo(-1.0f), hi(1.0f);
  const glm::mat4 ahead = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 10));
  const glm::mat4 behind = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -10));
  // The box stays in model space; multiplying the model matrix in on the right carries its corners
  // to clip space in one step.
  EXPECT_FALSE(engine::boxOutsideView(viewProjection() * ahead, lo, hi));
  EXPECT_TRUE(engine::boxOutsideView(viewProjection() * behind, lo, hi));
  // Turned half around, what was behind is ahead.
  const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0, 1, 0));
  // The rightmost matrix acts first: the box moves to z = -10, then the half turn about y brings
  // it to z = 10.
  EXPECT_FALSE(engine::boxOutsideView(viewProjection() * turned * behind, lo, hi));
}

TEST(ViewCulling, NonFiniteInputIsDrawn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(engine::boxOutsideView(viewProjection(), glm::vec3(nan), glm::vec3(nan)));
  // Infinity times the matrix's zero entries gives NaN, so this box also ends up with corners that
  // no comparison can place outside.
  EXPECT_FALSE(engine::boxOutsideView(viewProjection(), glm::vec3(-inf), glm::vec3(inf)));
  glm::mat4 broken = viewProjection();
  // This entry is added to the w of every corner, so all of them become NaN in w.
  broken[3][3] = nan;
  // Same box as the "behind the camera" case, which the intact matrix rejects; only the NaN keeps
  // it.
  EXPECT_FALSE(engine::boxOutsideView(broken, glm::vec3(0, 0, -11), glm::vec3(0, 0, -9)));
}

}  // namespace
